quorvel_bench(bench_save SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/save_bench.cpp DEPS quorvel_app)
target_compile_definitions(bench_save PRIVATE QUORVEL_SOURCE_ASSETS="${PROJECT_SOURCE_DIR}/assets")
