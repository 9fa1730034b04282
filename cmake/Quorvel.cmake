# Helpers shared by every module. One folder = one library, its tests in tests/<same path>.

set(QUORVEL_WARNINGS -Wall -Wextra -Wpedantic -Wshadow)
if(QUORVEL_WERROR)
  list(APPEND QUORVEL_WARNINGS -Werror)
endif()
if(QUORVEL_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
  # Leak checks: the system's GL driver, which the platform layer's EGL loads and unloads at run
  # time, is kept resident in test processes (and the game binary they start), so that what it
  # keeps for the process stays reachable and its frames keep their library names for the
  # suppressions file (scripts/lsan.supp, which names the driver only). The sanitizer runtime
  # must come first.
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=libasan.so
                  OUTPUT_VARIABLE quorvel_asan_runtime OUTPUT_STRIP_TRAILING_WHITESPACE)
  set(QUORVEL_TEST_PRELOAD ${quorvel_asan_runtime})
  foreach(driver libEGL_mesa.so.0 dri/swrast_dri.so)
    if(EXISTS /usr/lib/${CMAKE_LIBRARY_ARCHITECTURE}/${driver})
      string(APPEND QUORVEL_TEST_PRELOAD " /usr/lib/${CMAKE_LIBRARY_ARCHITECTURE}/${driver}")
    endif()
  endforeach()
endif()
# Test code is compiled for a quick build, not for speed: the libraries it tests keep the build
# type's optimisation (what ships), a test binary's own files take this. Measured on the heaviest
# test files, -Og compiles in 55-75% of the CPU time of -O3; what the tests run is the libraries'
# code or the game binary. Empty: the build type's flags.
if(NOT EMSCRIPTEN AND CMAKE_BUILD_TYPE STREQUAL "Release")
  set(quorvel_test_optimize_default -Og)
else()
  set(quorvel_test_optimize_default "")
endif()
option(QUORVEL_TEST_UNITY "Compile a test binary's files four at a time (one translation unit)" ON)
set(QUORVEL_TEST_OPTIMIZE "${quorvel_test_optimize_default}" CACHE STRING
    "Optimisation flag for test binaries' own sources (empty: the build type's)")
include(${CMAKE_CURRENT_LIST_DIR}/Precompiled.cmake)

# Adds every direct child folder of DIR that holds a CMakeLists.txt.
function(quorvel_add_subdirectories dir)
  file(GLOB children RELATIVE ${PROJECT_SOURCE_DIR}/${dir} ${PROJECT_SOURCE_DIR}/${dir}/*)
  list(SORT children)
  foreach(child IN LISTS children)
    if(dir STREQUAL "tests" AND child STREQUAL "support")
      continue() # added once by the top level: the benchmarks use it too
    endif()
    if(IS_DIRECTORY ${PROJECT_SOURCE_DIR}/${dir}/${child} AND EXISTS ${PROJECT_SOURCE_DIR}/${dir}/${child}/CMakeLists.txt)
      add_subdirectory(${PROJECT_SOURCE_DIR}/${dir}/${child} ${PROJECT_BINARY_DIR}/${dir}/${child})
    endif()
  endforeach()
endfunction()

# Drops from `srcs_var` the files of a backend this build does not use: NATIVE_SOURCES only join
# the native build, WEB_SOURCES only the browser build (names relative to the current folder).
function(quorvel_backend_sources srcs_var native web)
  if(EMSCRIPTEN)
    set(unused ${native})
  else()
    set(unused ${web})
  endif()
  foreach(file IN LISTS unused)
    list(REMOVE_ITEM ${srcs_var} ${CMAKE_CURRENT_SOURCE_DIR}/${file})
  endforeach()
  set(${srcs_var} ${${srcs_var}} PARENT_SCOPE)
endfunction()

# quorvel_library(<target> [DEPS <targets...>] [SYSTEM_DEPS <targets...>]
#                 [NATIVE_SOURCES <files...>] [WEB_SOURCES <files...>])
# Builds every .cpp of the current folder (recursively) into one static library. Headers are
# included from the repository root: #include "engine/core/Vector3.h".
function(quorvel_library name)
  cmake_parse_arguments(A "" "" "DEPS;SYSTEM_DEPS;NATIVE_SOURCES;WEB_SOURCES" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  quorvel_backend_sources(srcs "${A_NATIVE_SOURCES}" "${A_WEB_SOURCES}")
  if(srcs)
    add_library(${name} STATIC ${srcs})
    quorvel_use_pch(${name} lib)
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
    target_compile_options(${name} PRIVATE ${QUORVEL_WARNINGS})
    target_link_libraries(${name} PUBLIC ${A_DEPS} ${A_SYSTEM_DEPS})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${A_DEPS} ${A_SYSTEM_DEPS})
  endif()
endfunction()

# quorvel_test(<target> [LABEL unit|integration] DEPS <targets...> [NATIVE_SOURCES ...] [WEB_SOURCES ...])
# Builds every .cpp of the current folder into one GoogleTest binary; each test case is its own
# CTest entry. The sanitizer pass of ./test.sh runs the "unit" label.
function(quorvel_test name)
  cmake_parse_arguments(A "" "LABEL" "DEPS;NATIVE_SOURCES;WEB_SOURCES" ${ARGN})
  if(NOT A_LABEL)
    set(A_LABEL unit)
  endif()
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  quorvel_backend_sources(srcs "${A_NATIVE_SOURCES}" "${A_WEB_SOURCES}")
  if(NOT srcs)
    return()
  endif()
  if(EMSCRIPTEN AND A_LABEL STREQUAL "integration")
    # They open GL through SDL's offscreen driver or run the native binaries; the browser test
    # covers the page instead.
    quorvel_web_test_list(${name} "skip:integration (needs a GL display or the native binaries)")
    return()
  endif()
  add_executable(${name} ${srcs})
  set_target_properties(${name} PROPERTIES UNITY_BUILD ${QUORVEL_TEST_UNITY} UNITY_BUILD_BATCH_SIZE 8)
  quorvel_use_pch(${name} test)
  target_compile_options(${name} PRIVATE ${QUORVEL_WARNINGS} ${QUORVEL_TEST_OPTIMIZE})
  target_link_libraries(${name} PRIVATE ${A_DEPS} GTest::gmock GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE
    QUORVEL_SOURCE_DIR="${PROJECT_SOURCE_DIR}" QUORVEL_BINARY_DIR="${PROJECT_BINARY_DIR}")
  if(EMSCRIPTEN)
    quorvel_web_test(${name}) # run under node by tests/web/unit.js, not by ctest
    return()
  endif()
  # The sanitizer pass builds only what it runs: `--target quorvel_unit_tests`.
  if(A_LABEL STREQUAL "unit")
    if(NOT TARGET quorvel_unit_tests)
      add_custom_target(quorvel_unit_tests)
    endif()
    add_dependencies(quorvel_unit_tests ${name})
  endif()
  set(test_environment)
  if(QUORVEL_TEST_PRELOAD)
    set(test_environment ENVIRONMENT "LD_PRELOAD=${QUORVEL_TEST_PRELOAD}")
  endif()
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST PROPERTIES LABELS ${A_LABEL} ${test_environment}
    WORKING_DIRECTORY ${PROJECT_BINARY_DIR} DISCOVERY_TIMEOUT 60)
endfunction()

# quorvel_bench(<target> DEPS <targets...>): one Google Benchmark binary from the listed sources.
function(quorvel_bench name)
  cmake_parse_arguments(A "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  target_compile_options(${name} PRIVATE ${QUORVEL_WARNINGS})
  target_link_libraries(${name} PRIVATE ${A_DEPS} benchmark::benchmark)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/bench)
endfunction()
