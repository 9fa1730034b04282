quorvel_bench(bench_prefs SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/prefs_bench.cpp DEPS engine_prefs)
