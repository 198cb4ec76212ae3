# Writes CTEST_FILE: one CTest test per test suite of TEST_EXECUTABLE, named
# TEST_PREFIX:<suite>, running the suite's cases in one process. Each test's
# cost is its number of cases, so that CTest starts the big suites first.
# The suites listed in PER_CASE_FILE (one name a line) get one test per case,
# named TEST_PREFIX:<suite>.<case>. Run by orv_add_gtests() after each link.
execute_process(
  COMMAND "${TEST_EXECUTABLE}" --gtest_list_tests
  WORKING_DIRECTORY "${TEST_WORKING_DIR}"
  TIMEOUT 120
  RESULT_VARIABLE result
  OUTPUT_VARIABLE output
  ERROR_VARIABLE errors)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "Listing the tests of ${TEST_EXECUTABLE} failed (${result}):\n${output}\n${errors}")
endif()

# No list splitting on the program's own semicolons.
string(REPLACE ";" "\\;" output "${output}")
string(REPLACE "\n" ";" lines "${output}")
set(per_case "")
if(PER_CASE_FILE AND EXISTS "${PER_CASE_FILE}")
  file(STRINGS "${PER_CASE_FILE}" per_case REGEX "^[^#]")
endif()

set(suites "")
set(suite "")
set(total 0)
foreach(line IN LISTS lines)
  if(line MATCHES "^([^ #][^ ]*)\\.( |$)")
    set(suite "${CMAKE_MATCH_1}")
    list(APPEND suites "${suite}")
    set(count_${suite} 0)
  elseif(suite AND line MATCHES "^  ([^ ]+)")
    list(APPEND cases_${suite} "${CMAKE_MATCH_1}")
    math(EXPR count_${suite} "${count_${suite}} + 1")
    math(EXPR total "${total} + 1")
  endif()
endforeach()

set(content "# ${TEST_PREFIX}: cases ${total}\n")
foreach(suite IN LISTS suites)
  list(FIND per_case "${suite}" alone)
  if(NOT alone EQUAL -1)
    foreach(case IN LISTS cases_${suite})
      set(name "${TEST_PREFIX}:${suite}.${case}")
      string(APPEND content
             "add_test([==[${name}]==] [==[${TEST_EXECUTABLE}]==] [==[--gtest_filter=${suite}.${case}]==])\n"
             "set_tests_properties([==[${name}]==] PROPERTIES WORKING_DIRECTORY [==[${TEST_WORKING_DIR}]==]"
             " TIMEOUT 300)\n")
    endforeach()
    continue()
  endif()
  set(name "${TEST_PREFIX}:${suite}")
  string(APPEND content
         "add_test([==[${name}]==] [==[${TEST_EXECUTABLE}]==] [==[--gtest_filter=${suite}.*]==])\n"
         "set_tests_properties([==[${name}]==] PROPERTIES WORKING_DIRECTORY [==[${TEST_WORKING_DIR}]==]"
         " TIMEOUT 1200 COST ${count_${suite}})\n")
endforeach()
file(WRITE "${CTEST_FILE}" "${content}")
