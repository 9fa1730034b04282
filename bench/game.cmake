quorvel_bench(bench_game SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/game_bench.cpp ${CMAKE_CURRENT_SOURCE_DIR}/support/GeneratedLevel.cpp DEPS quorvel_app game_pools quorvel_test_alloc)
target_compile_definitions(bench_game PRIVATE QUORVEL_SOURCE_ASSETS="${PROJECT_SOURCE_DIR}/assets")
target_link_libraries(bench_game PRIVATE nlohmann_json::nlohmann_json)
