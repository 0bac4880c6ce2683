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
# Windows build has neither, so its test programs are only built.
if(NOT CMAKE_CROSSCOMPILING OR CMAKE_CROSSCOMPILING_EMULATOR)
  set(ZORVIK_RUN_TARGET_TESTS ON)
else()
  set(ZORVIK_RUN_TARGET_TESTS OFF)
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
    set_tests_properties(${name} PROPERTIES ENVIRONMENT "WINEDEBUG=-all" TIMEOUT 120)
  else()
    # A hang (a read that waits for ever) fails the test instead of the run.
    # The cases of a parameterised test keep the names their suite gives them,
    # not a print of the parameter's bytes.
    gtest_discover_tests(${name} WORKING_DIRECTORY ${CMAKE_SOURCE_DIR} NO_PRETTY_VALUES PROPERTIES TIMEOUT 60)
  endif()
endfunction()
