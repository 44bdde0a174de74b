# SPDX-License-Identifier: GPL-3.0-or-later
# Settings of the Windows cross build, included by the top-level CMakeLists.

# GoogleTest built from Debian's source (package googletest) with the same
# compiler as the code under test.
set(KELVORAN_GOOGLETEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest source")
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
add_subdirectory(${KELVORAN_GOOGLETEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
foreach(lib gtest gtest_main gmock gmock_main)
  if(NOT TARGET GTest::${lib})
    add_library(GTest::${lib} ALIAS ${lib})
  endif()
endforeach()

# Google Benchmark has no Windows build here: the benchmarks are left out.
find_package(benchmark QUIET)

# Under Wine every process start costs a second or more (a Qt program about
# three), so each test program runs once with all its tests instead of once
# per test. Its XML results (GTEST_OUTPUT, set by tools/test-windows) tell
# the tests apart.
function(gtest_discover_tests target)
  cmake_parse_arguments(arg "" "" "PROPERTIES" ${ARGN})
  add_test(NAME ${target} COMMAND ${target})
  if(arg_PROPERTIES)
    set_tests_properties(${target} PROPERTIES ${arg_PROPERTIES})
  endif()
endfunction()
