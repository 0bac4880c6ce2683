# Natively the system GoogleTest; cross builds compile Debian's shipped sources.
if(CMAKE_CROSSCOMPILING)
  set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)  # defines GTest::gtest_main
else()
  find_package(GTest REQUIRED)
endif()
include(GoogleTest)

# Tests that run the built program: natively, or under the emulator. A 32-bit
# Windows build without its wine (scripts/wine32.sh) only builds them.
if(NOT CMAKE_CROSSCOMPILING OR CMAKE_CROSSCOMPILING_EMULATOR)
  set(ZORVIK_RUN_TARGET_TESTS ON)
else()
  set(ZORVIK_RUN_TARGET_TESTS OFF)
endif()

# The private 32-bit wine gets a prefix for this build tree, so that the
# tree has a wineserver of its own: runs of other trees neither share it nor
# end it.
set(ZORVIK_WINEPREFIX ${CMAKE_BINARY_DIR}/wineprefix)

# zorvik_emulated_test(<test> <seconds>): a test that starts wine.
function(zorvik_emulated_test test timeout)
  set(env WINEDEBUG=-all)
  if(ZORVIK_WINE32_SETUP)
    list(APPEND env WINEPREFIX=${ZORVIK_WINEPREFIX})
    set_tests_properties(${test} PROPERTIES FIXTURES_REQUIRED wineserver)
  endif()
  set_tests_properties(${test} PROPERTIES ENVIRONMENT "${env}" TIMEOUT ${timeout})
endfunction()

# Under qemu every start of the wineserver and of wine's own services costs
# seconds, so they are started once for the whole run, replacing a server
# left from before. Cut short, the server ends by itself two minutes after
# its last program. The tree's prefix is a copy of the set-up's template,
# far quicker than wineboot under qemu, made again when the set-up has
# changed.
if(ZORVIK_RUN_TARGET_TESTS AND ZORVIK_WINE32_SETUP)
  set(_tree_wine bash ${CMAKE_SOURCE_DIR}/scripts/wine32-tree.sh)
  add_test(NAME wine_start COMMAND ${_tree_wine} start ${ZORVIK_WINE32_CURRENT} ${ZORVIK_WINE32_SETUP})
  # Fails only if the server is gone, which the tests show already.
  add_test(NAME wine_stop COMMAND ${_tree_wine} stop ${ZORVIK_WINE32_SETUP})
  set_tests_properties(wine_start PROPERTIES FIXTURES_SETUP wineserver TIMEOUT 120
    ENVIRONMENT "WINEPREFIX=${ZORVIK_WINEPREFIX}")
  set_tests_properties(wine_stop PROPERTIES FIXTURES_CLEANUP wineserver TIMEOUT 60
    ENVIRONMENT "WINEPREFIX=${ZORVIK_WINEPREFIX}")
endif()

# zorvik_gtest(<name> SOURCES ... LIBS ...)
function(zorvik_gtest name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest_main zorvik_warnings)
  if(NOT ZORVIK_RUN_TARGET_TESTS)
    return()
  endif()
  if(CMAKE_CROSSCOMPILING)
    # One entry per binary: each wine start costs far more than the tests.
    add_test(NAME ${name} COMMAND ${name} WORKING_DIRECTORY ${CMAKE_SOURCE_DIR})
    zorvik_emulated_test(${name} 120)
  else()
    # A hang (a read that waits for ever) fails the test instead of the run.
    # The cases of a parameterised test keep the names their suite gives them,
    # not a print of the parameter's bytes.
    gtest_discover_tests(${name} WORKING_DIRECTORY ${CMAKE_SOURCE_DIR} NO_PRETTY_VALUES PROPERTIES TIMEOUT 60)
  endif()
endfunction()
