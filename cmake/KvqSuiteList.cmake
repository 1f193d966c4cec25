# Run at build time by kvq_suite_tests: lists the GoogleTest program's tests
# and writes one ctest test per test suite (--gtest_filter=<suite>.*) into
# CTEST_FILE, which ctest includes.
#   TEST_EXECUTABLE  the program
#   CTEST_FILE       the file to write
#   TEST_WORKDIR     the tests' working directory
#   TEST_ENV         the tests' environment, as a ;-list of NAME=VALUE (| for ;)
string(REPLACE "|" ";" _env "${TEST_ENV}")
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env ${_env} ${TEST_EXECUTABLE} --gtest_list_tests
  WORKING_DIRECTORY ${TEST_WORKDIR}
  OUTPUT_VARIABLE _listing
  ERROR_VARIABLE _errors
  RESULT_VARIABLE _rc
  TIMEOUT 60)
if(NOT _rc EQUAL 0)
  message(FATAL_ERROR "${TEST_EXECUTABLE} --gtest_list_tests failed (${_rc}):\n${_listing}\n${_errors}")
endif()

set(_script "")
set(_suites 0)
string(REPLACE "\n" ";" _lines "${_listing}")
foreach(_line IN LISTS _lines)
  # A suite's line starts in column one and ends with '.' before any comment
  # ("Suite.  # TypeParam = int"); its tests follow, indented.
  if(_line MATCHES "^([^ #][^ ]*)\\.( .*)?$")
    set(_suite "${CMAKE_MATCH_1}")
    if(_suite MATCHES "(^|/)DISABLED_")
      continue()
    endif()
    string(APPEND _script
      "add_test([==[${_suite}]==] [==[${TEST_EXECUTABLE}]==] [==[--gtest_filter=${_suite}.*]==])\n"
      "set_tests_properties([==[${_suite}]==] PROPERTIES WORKING_DIRECTORY [==[${TEST_WORKDIR}]==]"
      " ENVIRONMENT [==[${_env}]==])\n")
    math(EXPR _suites "${_suites} + 1")
  endif()
endforeach()
if(_suites EQUAL 0)
  message(FATAL_ERROR "${TEST_EXECUTABLE} lists no test suite:\n${_listing}")
endif()
file(WRITE "${CTEST_FILE}" "${_script}")
