quorvel_bench(bench_ecs SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/ecs_bench.cpp DEPS engine_ecs quorvel_test_alloc)
