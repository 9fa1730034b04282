# Collision step: our engine/physics against a general collision library (Bullet), benchmark only.
quorvel_bench(bench_physics SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/physics_bench.cpp DEPS engine_physics)
find_package(PkgConfig QUIET)
if(PkgConfig_FOUND)
  # Single precision, like ours. Imported targets' include dirs are SYSTEM: their warnings stay out.
  pkg_check_modules(BULLET QUIET IMPORTED_TARGET bullet)
endif()
if(BULLET_FOUND)
  target_link_libraries(bench_physics PRIVATE PkgConfig::BULLET)
  target_compile_definitions(bench_physics PRIVATE QUORVEL_WITH_BULLET=1)
else()
  message(STATUS "bench_physics: Bullet not found (libbullet-dev); the base side of the comparison is left out")
endif()
