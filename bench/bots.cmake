# Bots: 20 bots collecting on a large generated level (whole game frames), and path queries of our
# grid search against a plain A* over the same cells.
quorvel_bench(bench_bots SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/bots_bench.cpp ${CMAKE_CURRENT_SOURCE_DIR}/support/GeneratedLevel.cpp DEPS quorvel_app game_pools game_bots
  engine_nav quorvel_test_alloc)
target_compile_definitions(bench_bots PRIVATE QUORVEL_SOURCE_ASSETS="${PROJECT_SOURCE_DIR}/assets")
