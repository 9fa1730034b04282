# Precompiled headers. Measured with -ftime-report, a module file spent about two thirds of its time
# parsing headers (mostly the standard library), a test file a fifth to a third (GoogleTest and the
# standard library). Each header below is compiled once per build directory and reused by every
# library (the first) or every test binary (the second). GCC is asked to warn when a target cannot
# use it (-Winvalid-pch, an error here), so a target whose flags do not fit fails instead of
# quietly building slower.
# The browser build goes without them: it keeps every file honest about its own includes.
if(EMSCRIPTEN)
  set(QUORVEL_PCH_DEFAULT OFF)
else()
  set(QUORVEL_PCH_DEFAULT ON)
endif()
option(QUORVEL_PCH "Precompile the headers most files include" ${QUORVEL_PCH_DEFAULT})

set(QUORVEL_PCH_STD
  <algorithm> <array> <cmath> <coroutine> <cstddef> <cstdint> <functional> <map> <memory>
  <optional> <ostream> <span> <sstream> <string> <string_view> <typeindex> <unordered_map>
  <utility> <variant> <vector>)

# Compiles a header into a small object library of its own, built with the same flags as the
# targets that reuse it; made on first use, once GoogleTest is found for the test one.
function(quorvel_pch_host kind)
  if(TARGET quorvel_pch_${kind})
    return()
  endif()
  set(stub ${PROJECT_BINARY_DIR}/quorvel_pch_stub.cpp)
  if(NOT EXISTS ${stub})
    file(WRITE ${stub} "// Hosts a precompiled header.\n")
  endif()
  add_library(quorvel_pch_${kind} OBJECT ${stub})
  target_compile_options(quorvel_pch_${kind} PRIVATE ${QUORVEL_WARNINGS})
  if(kind STREQUAL "test")
    target_compile_options(quorvel_pch_test PRIVATE ${QUORVEL_TEST_OPTIMIZE}) # as the tests' files
    target_link_libraries(quorvel_pch_test PRIVATE GTest::gtest)
    target_precompile_headers(quorvel_pch_test PRIVATE ${QUORVEL_PCH_STD} <filesystem> <gtest/gtest.h>)
  else()
    target_precompile_headers(quorvel_pch_lib PRIVATE ${QUORVEL_PCH_STD})
  endif()
endfunction()

# quorvel_use_pch(<target> lib|test)
function(quorvel_use_pch target kind)
  if(NOT QUORVEL_PCH)
    return()
  endif()
  quorvel_pch_host(${kind})
  set_target_properties(${target} PROPERTIES PRECOMPILE_HEADERS_REUSE_FROM quorvel_pch_${kind})
  if(kind STREQUAL "test" AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    # GCC 12 at -O3 takes some std::string copies for reads and writes out of bounds, depending on
    # the order it meets the declarations in; with the header first, a test file (ContainerTest.cpp)
    # trips them. Test code does not ship: it goes without these three warnings.
    target_compile_options(${target} PRIVATE -Wno-array-bounds -Wno-stringop-overread -Wno-stringop-overflow)
  endif()
endfunction()
