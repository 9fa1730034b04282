quorvel_bench(bench_audio SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/audio_bench.cpp DEPS engine_audio quorvel_test_alloc)
