quorvel_bench(bench_scene SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/scene_bench.cpp DEPS engine_scene)
