# Navigation: agent frames with re-pathing, single path queries and rebuilds on a 40 x 40 tile level.
quorvel_bench(bench_nav SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/nav_bench.cpp DEPS engine_nav quorvel_test_alloc)
