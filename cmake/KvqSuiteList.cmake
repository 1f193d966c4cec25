# Run at build time by kvq_suite_tests: lists the GoogleTest program's tests
# and writes one ctest test per test suite (--gtest_filter=<suite>.*), or per
# test of the suites that TEST_SPLIT matches (<suite>.<test>), into
# CTEST_FILE, which ctest includes.
#   TEST_EXECUTABLE  the program
#   CTEST_FILE       the file to write
#   TEST_WORKDIR     the tests' working directory
#   TEST_ENV         the tests' environment, as a ;-list of NAME=VALUE (| for ;)
#   TEST_SPLIT       a regular expression of suite names, or empty
#   TEST_LABELS      the tests' labels (| for ;), or empty
#   TEST_TIMEOUT     the seconds after which ctest stops each test, or empty
#   TEST_SUITE_LABELS  labels given by suite name (| for ;), each with
#                    TEST_SUITE_LABEL_<label>, a regular expression of the
#                    suite names that carry it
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
set(_properties "WORKING_DIRECTORY [==[${TEST_WORKDIR}]==] ENVIRONMENT [==[${_env}]==]")
if(TEST_TIMEOUT)
  string(APPEND _properties " TIMEOUT ${TEST_TIMEOUT}")
endif()
string(REPLACE "|" ";" _labels "${TEST_LABELS}")
string(REPLACE "|" ";" _suite_labels "${TEST_SUITE_LABELS}")
macro(_kvq_add_test name filter)
  set(_these ${_labels})
  foreach(_label IN LISTS _suite_labels)
    if(_suite MATCHES "${TEST_SUITE_LABEL_${_label}}")
      list(APPEND _these ${_label})
    endif()
  endforeach()
  set(_these_properties "${_properties}")
  if(_these)
    string(APPEND _these_properties " LABELS [==[${_these}]==]")
  endif()
  string(APPEND _script
    "add_test([==[${name}]==] [==[${TEST_EXECUTABLE}]==] [==[--gtest_filter=${filter}]==])\n"
    "set_tests_properties([==[${name}]==] PROPERTIES ${_these_properties})\n")
endmacro()
set(_split FALSE)
string(REPLACE "\n" ";" _lines "${_listing}")
foreach(_line IN LISTS _lines)
  # A suite's line starts in column one and ends with '.' before any comment
  # ("Suite.  # TypeParam = int"); its tests follow, indented
  # ("  Test/0  # GetParam() = 1").
  if(_line MATCHES "^([^ #][^ ]*)\\.( .*)?$")
    set(_suite "${CMAKE_MATCH_1}")
    set(_split FALSE)
    if(_suite MATCHES "(^|/)DISABLED_")
      set(_suite "")
    elseif(TEST_SPLIT AND _suite MATCHES "${TEST_SPLIT}")
      set(_split TRUE)
    else()
      _kvq_add_test("${_suite}" "${_suite}.*")
    endif()
    if(_suite)
      math(EXPR _suites "${_suites} + 1")
    endif()
  elseif(_split AND _line MATCHES "^  ([^ ]+)")
    set(_test "${CMAKE_MATCH_1}")
    if(NOT _test MATCHES "^DISABLED_")
      _kvq_add_test("${_suite}.${_test}" "${_suite}.${_test}")
    endif()
  endif()
endforeach()
if(_suites EQUAL 0)
  message(FATAL_ERROR "${TEST_EXECUTABLE} lists no test suite:\n${_listing}")
endif()
file(WRITE "${CTEST_FILE}" "${_script}")
