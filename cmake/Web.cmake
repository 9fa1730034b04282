# The browser build: WebAssembly through emscripten, WebGL 2, the html5 platform backend and the
# localStorage preference store. The top level includes this when the toolchain is emscripten.

# Debian's emscripten finds packages only in its own sysroot, and -I/usr/include would shadow its
# libc: the header-only libraries the build uses are reached through a folder of links instead.
set(QUORVEL_WEB_INCLUDE ${PROJECT_BINARY_DIR}/web-include)
file(MAKE_DIRECTORY ${QUORVEL_WEB_INCLUDE})
foreach(dir nlohmann stb)
  if(NOT EXISTS /usr/include/${dir})
    message(FATAL_ERROR "/usr/include/${dir} is missing: run scripts/deps.sh")
  endif()
  if(NOT EXISTS ${QUORVEL_WEB_INCLUDE}/${dir})
    file(CREATE_LINK /usr/include/${dir} ${QUORVEL_WEB_INCLUDE}/${dir} SYMBOLIC)
  endif()
endforeach()
include_directories(SYSTEM ${QUORVEL_WEB_INCLUDE})
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED GLOBAL)
target_include_directories(nlohmann_json::nlohmann_json SYSTEM INTERFACE ${QUORVEL_WEB_INCLUDE})

# Routines resume each other by symmetric transfer, which needs real tail calls; the engine throws
# and catches C++ exceptions, which emscripten leaves off unless asked.
# -fno-optimize-sibling-calls: with tail calls on, clang 14's wasm backend also turns ordinary calls
# in tail position into return_call where the callee still reads the caller's stack (a temporary
# passed by reference), which gave wrong results at -O2 and above; the coroutines' transfers are
# musttail and stay tail calls.
add_compile_options(-fexceptions -mtail-call -fno-optimize-sibling-calls)
# Its libc++ has only <experimental/coroutine> (engine/core/Compat.h), which clang 14 calls deprecated.
list(APPEND QUORVEL_WARNINGS -Wno-deprecated-experimental-coroutine)
add_link_options(-fexceptions -mtail-call -sALLOW_MEMORY_GROWTH=1 -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2)

# GoogleTest from Debian's sources, built for wasm (no threads there).
if(QUORVEL_TESTS)
  if(NOT EXISTS /usr/src/googletest/CMakeLists.txt)
    message(FATAL_ERROR "/usr/src/googletest is missing: run scripts/deps.sh --web")
  endif()
  set(gtest_disable_pthreads ON CACHE BOOL "" FORCE)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  add_subdirectory(/usr/src/googletest ${PROJECT_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
  foreach(lib gtest gmock gtest_main)
    if(NOT TARGET GTest::${lib})
      add_library(GTest::${lib} ALIAS ${lib})
    endif()
  endforeach()
  # Every test binary's own process id (emscripten's getpid() is 42 everywhere).
  add_library(quorvel_web_process_id OBJECT ${PROJECT_SOURCE_DIR}/tests/web/ProcessId.cpp)
  target_compile_options(quorvel_web_process_id PRIVATE ${QUORVEL_WARNINGS})
endif()

# web-tests.txt lists every test binary, "<name> <path of its .js>" or "<name> skip:<reason>",
# for the node runner (tests/web/unit.js).
set(QUORVEL_WEB_TEST_LIST ${PROJECT_BINARY_DIR}/web-tests.txt)
file(WRITE ${QUORVEL_WEB_TEST_LIST} "")
function(quorvel_web_test_list name what)
  file(APPEND ${QUORVEL_WEB_TEST_LIST} "${name} ${what}\n")
endfunction()

# A unit test binary runs under node with the real file system (the tests read the source tree's
# assets and write temporary folders) and a stand-in for the page's localStorage.
# The libraries under test are compiled as the page ships them (-O3); the tests' own sources at
# -O0 and the link without binaryen's passes, which would cost as much again for every binary.
# -O0 compiles the test files in about 55% of the time -O1 takes (the wasm backend's code
# generation is most of it); the binaries then spend about 10 CPU-seconds more under node in all.
function(quorvel_web_test name)
  target_compile_options(${name} PRIVATE -O0)
  target_link_options(${name} PRIVATE -O1 -sENVIRONMENT=node -sNODERAWFS=1 -sEXIT_RUNTIME=1 -sTOTAL_STACK=4MB
    "SHELL:--pre-js ${PROJECT_SOURCE_DIR}/tests/web/node-storage.js")
  target_sources(${name} PRIVATE $<TARGET_OBJECTS:quorvel_web_process_id>)
  set_property(TARGET ${name} APPEND PROPERTY LINK_DEPENDS ${PROJECT_SOURCE_DIR}/tests/web/node-storage.js)
  get_target_property(dir ${name} RUNTIME_OUTPUT_DIRECTORY)
  if(NOT dir)
    set(dir ${CMAKE_CURRENT_BINARY_DIR})
  endif()
  quorvel_web_test_list(${name} ${dir}/${name}.js)
endfunction()
