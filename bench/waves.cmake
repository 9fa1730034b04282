quorvel_bench(bench_waves SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/waves_bench.cpp DEPS game_general)
