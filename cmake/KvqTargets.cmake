# Test sources compiled together: every KVQ_UNITY_BATCH .cpp files of a test
# program form one compile, a file in the build tree that includes them in
# turn. A test file spends most of its compile on the headers (GoogleTest, the
# standard library, Qt), which a group reads once. The program's own code
# stays one compile per file: a group makes other code (its size among it,
# which the fault sweeps count in 64 KiB writes of its own copy) and lets a
# function of one file take the calls of another's. A group names its files
# by paths relative to itself, so that it reads the same in every checkout and
# a compiler cache filled by another checkout serves it (CMake's own unity
# build names them by whole paths). Names with internal linkage must therefore
# be unique within a test folder (kvq_tests checks it). 1 compiles each file
# alone.
set(KVQ_UNITY_BATCH 8 CACHE STRING "Sources per compile of a test program (1: each alone)")

# kvq_unity_sources(<out-var> <group-name> <sources>...)
function(kvq_unity_sources out name)
  set(result "")
  set(batch "")
  set(groups "")
  foreach(src IN LISTS ARGN)
    if(KVQ_UNITY_BATCH GREATER 1 AND src MATCHES "\\.cpp$")
      list(APPEND batch ${src})
      list(LENGTH batch count)
      if(count EQUAL KVQ_UNITY_BATCH)
        list(JOIN batch "|" joined)
        list(APPEND groups "${joined}")
        set(batch "")
      endif()
    else()
      list(APPEND result ${src})
    endif()
  endforeach()
  if(batch)
    list(JOIN batch "|" joined)
    list(APPEND groups "${joined}")
  endif()
  # The grouping's rule, checked whenever one of the sources changes: a name
  # that two of them give internal linkage fails the build of the program
  # that lists them, whatever the groups are.
  if(TARGET testnames)
    set(cpps ${ARGN})
    list(FILTER cpps INCLUDE REGEX "\\.cpp$")
    set(stamp ${CMAKE_CURRENT_BINARY_DIR}/${name}.names)
    add_custom_command(OUTPUT ${stamp} COMMAND testnames ${stamp} ${cpps} DEPENDS testnames ${cpps}
                       COMMENT "Checking the internal names of ${name}'s sources" VERBATIM)
    list(APPEND result ${stamp})
  endif()
  set(dir ${CMAKE_CURRENT_BINARY_DIR}/unity)
  set(index 0)
  foreach(group IN LISTS groups)
    string(REPLACE "|" ";" files "${group}")
    # GCC takes an included source for a header and warns of every type of
    # it that uses its unnamed namespace: in a source that is no fault.
    set(content "// Generated: these sources compile as one.\n#if defined(__GNUC__) && !defined(__clang__)\n#pragma GCC diagnostic ignored \"-Wsubobject-linkage\"\n#endif\n")
    foreach(src IN LISTS files)
      file(RELATIVE_PATH rel ${dir} ${src})
      string(APPEND content "#include \"${rel}\"\n")
    endforeach()
    set(unit ${dir}/${name}_${index}.cpp)
    set(old "")
    if(EXISTS ${unit})
      file(READ ${unit} old)
    endif()
    if(NOT old STREQUAL content)
      file(WRITE ${unit} "${content}")
    endif()
    list(APPEND result ${unit})
    math(EXPR index "${index} + 1")
  endforeach()
  set(${out} ${result} PARENT_SCOPE)
endfunction()

# kvq_library(<name> [DEPS <targets>...])
# One static library per source folder; every .cpp of the folder belongs to it,
# so adding a source file needs no edit here.
function(kvq_library name)
  cmake_parse_arguments(ARG "" "" "DEPS;EXCLUDE" ${ARGN})
  file(GLOB _srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  foreach(ex IN LISTS ARG_EXCLUDE)
    list(REMOVE_ITEM _srcs ${CMAKE_CURRENT_SOURCE_DIR}/${ex})
  endforeach()
  add_library(${name} STATIC ${_srcs})
  target_include_directories(${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
  if(ARG_DEPS)
    target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  endif()
endfunction()

set(KVQ_TEST_ENVIRONMENT "LC_ALL=C;QT_QPA_PLATFORM=offscreen")
# Seconds after which ctest stops a test that hangs, so that a hang fails
# rather than holding the run: some ten times what the slowest test takes
# under the sanitizers, so that a slow machine does not trip it.
set(KVQ_TEST_TIMEOUT 900)

# kvq_suite_tests(<target> [SPLIT <regex>] [LABELS <label>...] [TIMEOUT <seconds>]
#                 [SUITE_LABELS <label> <regex> [<label> <regex>]...])
# One ctest test per test suite of a GoogleTest program, listed after each
# build. A sanitized program's start costs a tenth of a second or more, more
# than most tests take, so the tests of a suite share a process. The suites
# that SPLIT matches run one ctest test per test, named <suite>.<test>: long
# tests, which ctest then spreads over the cores, and tests that wait out a
# timeout. LABELS label every test of the program; SUITE_LABELS label the
# tests of the suites each regex matches. The test command runs the labels
# `waits` (tests that wait out a timeout) and `polls` (tests that wait for
# the wizards' polls) beside the others. TIMEOUT (KVQ_TEST_TIMEOUT unless
# given) is each test's time limit.
function(kvq_suite_tests target)
  cmake_parse_arguments(ARG "" "SPLIT;TIMEOUT" "LABELS;SUITE_LABELS" ${ARGN})
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT ${KVQ_TEST_TIMEOUT})
  endif()
  set(ctest_file "${CMAKE_CURRENT_BINARY_DIR}/${target}_suites.cmake")
  string(REPLACE ";" "|" env "${KVQ_TEST_ENVIRONMENT}")
  string(REPLACE ";" "|" labels "${ARG_LABELS}")
  set(suite_labels "")
  set(suite_label_defs "")
  while(ARG_SUITE_LABELS)
    list(POP_FRONT ARG_SUITE_LABELS label regex)
    list(APPEND suite_labels ${label})
    list(APPEND suite_label_defs -D "TEST_SUITE_LABEL_${label}=${regex}")
  endwhile()
  string(REPLACE ";" "|" suite_labels "${suite_labels}")
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_COMMAND}
      -D TEST_EXECUTABLE=$<TARGET_FILE:${target}>
      -D CTEST_FILE=${ctest_file}
      -D TEST_WORKDIR=${CMAKE_CURRENT_BINARY_DIR}
      -D TEST_ENV=${env}
      -D TEST_SPLIT=${ARG_SPLIT}
      -D TEST_LABELS=${labels}
      -D TEST_TIMEOUT=${ARG_TIMEOUT}
      -D TEST_SUITE_LABELS=${suite_labels}
      ${suite_label_defs}
      -P ${PROJECT_SOURCE_DIR}/cmake/KvqSuiteList.cmake
    BYPRODUCTS ${ctest_file}
    VERBATIM)
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${ctest_file})
endfunction()

# kvq_tests(<name> DEPS <targets>... [SPLIT <regex>] [SUITE_LABELS <label> <regex>...])
# One GoogleTest executable per tests/ folder, every .cpp in it; a ctest test
# per suite, or per test for the suites that SPLIT matches (kvq_suite_tests).
function(kvq_tests name)
  cmake_parse_arguments(ARG "" "SPLIT" "DEPS;SUITE_LABELS" ${ARGN})
  file(GLOB _srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT _srcs)
    return()
  endif()
  kvq_unity_sources(_srcs ${name} ${_srcs})
  add_executable(${name} ${_srcs})
  target_include_directories(${name} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/tests/support)
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gtest_main)
  kvq_suite_tests(${name} SPLIT "${ARG_SPLIT}" SUITE_LABELS ${ARG_SUITE_LABELS})
endfunction()

# kvq_test_paths(<target> <PUBLIC|PRIVATE> <NAME> <TARGET:t|BUILD:path|SOURCE:path>...)
# Defines each NAME as the test's path to a program of the build, a file of
# the build tree or one of the source tree. The path is compiled in relative
# to its tree and made whole at run time (tests/support/testpaths.h), so that
# test code compiles to the same object in every checkout and a compiler cache
# filled by another checkout serves it.
function(kvq_test_paths target scope)
  set(defs "")
  set(args ${ARGN})
  while(args)
    list(POP_FRONT args name where)
    if(where MATCHES "^TARGET:(.+)$")
      set(rel "$<PATH:RELATIVE_PATH,$<TARGET_FILE:${CMAKE_MATCH_1}>,${PROJECT_BINARY_DIR}>")
      set(root InBuild)
    elseif(where MATCHES "^BUILD:(.+)$")
      set(rel "${CMAKE_MATCH_1}")
      set(root InBuild)
    elseif(where MATCHES "^SOURCE:(.+)$")
      set(rel "${CMAKE_MATCH_1}")
      set(root InSource)
    else()
      message(FATAL_ERROR "kvq_test_paths: ${name} ${where}")
    endif()
    list(APPEND defs "${name}=kvqtest::${root}(\"${rel}\")")
  endwhile()
  target_compile_definitions(${target} ${scope} ${defs})
endfunction()
