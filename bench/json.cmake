quorvel_bench(bench_json SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/json_bench.cpp DEPS engine_scene)
