# orv_add_gtests(<target>)
# Registers a GoogleTest program with CTest.
#
# By default every test case is a CTest test of its own (gtest_discover_tests):
# each case runs in a fresh process. With ORV_TESTS_PER_SUITE on (CI), every
# test suite is one CTest test running all its cases in one process
# (--gtest_filter=<suite>.*): a sanitizer-built program takes about a second to
# start and to check for leaks at exit, which, paid once per case, cost more
# than the cases themselves. The same cases run either way.
option(ORV_TESTS_PER_SUITE "Register one CTest test per test suite instead of one per case" OFF)
# With ORV_TESTS_PER_SUITE: whole suites packed into batches of at least this
# many cases, one process each (1: every suite alone).
set(ORV_TEST_BATCH_CASES 1 CACHE STRING "Least number of cases per CTest test when suites run whole")

set(ORV_LIST_SUITES_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/OrvListSuites.cmake)
# Suites whose cases each need a fresh process (they count or save and restore
# process-wide state that earlier cases of the program change): one CTest test
# per case even with ORV_TESTS_PER_SUITE.
set(ORV_SUITES_PER_CASE_FILE ${CMAKE_CURRENT_LIST_DIR}/OrvSuitesPerCase.txt)
# Suites that must start in a fresh process but may run their cases one after
# another (they check start-up registrations or process-wide counters): never
# packed into a batch with other suites (ORV_TEST_BATCH_CASES).
set(ORV_SUITES_ALONE_FILE ${CMAKE_CURRENT_LIST_DIR}/OrvSuitesAlone.txt)

function(orv_add_gtests target)
  # A test program is started thousands of times; linked position-dependent it
  # has no relative relocations to apply at each start (two million in the
  # biggest), which cuts its start-up by about 40 %. ThreadSanitizer builds stay
  # position-independent, the layout its shadow memory expects.
  if(NOT ORV_SANITIZE_THREAD)
    target_link_options(${target} PRIVATE -no-pie)
  endif()
  if(NOT ORV_TESTS_PER_SUITE)
    gtest_discover_tests(${target} DISCOVERY_TIMEOUT 120 PROPERTIES TIMEOUT 300)
    return()
  endif()
  # As gtest_discover_tests' PRE_TEST mode: CTest lists the suites when it
  # runs, again only after the program, the per-case list or the batch size
  # (this generated file) changed.
  set(suites_file "${CMAKE_CURRENT_BINARY_DIR}/${target}_suites.cmake")
  set(include_file "${CMAKE_CURRENT_BINARY_DIR}/${target}_suites_include.cmake")
  file(GENERATE OUTPUT ${include_file} CONTENT
"set(TEST_EXECUTABLE [==[$<TARGET_FILE:${target}>]==])
set(TEST_PREFIX [==[${target}]==])
set(TEST_WORKING_DIR [==[${CMAKE_CURRENT_BINARY_DIR}]==])
set(CTEST_FILE [==[${suites_file}]==])
set(PER_CASE_FILE [==[${ORV_SUITES_PER_CASE_FILE}]==])
set(BATCH_CASES [==[${ORV_TEST_BATCH_CASES}]==])
set(ALONE_FILE [==[${ORV_SUITES_ALONE_FILE}]==])
if(NOT EXISTS \"\${TEST_EXECUTABLE}\")
  add_test([==[${target}_NOT_BUILT]==] [==[${target}_NOT_BUILT]==])
else()
  if(NOT EXISTS \"\${CTEST_FILE}\" OR \"\${TEST_EXECUTABLE}\" IS_NEWER_THAN \"\${CTEST_FILE}\"
     OR \"\${PER_CASE_FILE}\" IS_NEWER_THAN \"\${CTEST_FILE}\" OR \"\${ALONE_FILE}\" IS_NEWER_THAN \"\${CTEST_FILE}\"
     OR \"\${CMAKE_CURRENT_LIST_FILE}\" IS_NEWER_THAN \"\${CTEST_FILE}\")
    include([==[${ORV_LIST_SUITES_SCRIPT}]==])
  endif()
  include(\"\${CTEST_FILE}\")
endif()
")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${include_file})
endfunction()
