# Writes CTEST_FILE: one CTest test per test suite of TEST_EXECUTABLE, named
# TEST_PREFIX:<suite>, running the suite's cases in one process, or, with
# BATCH_CASES above 1, one per batch of consecutive suites holding at least
# that many cases (named TEST_PREFIX:<first suite>..<last suite>). Each test's
# cost is its number of cases, so that CTest starts the big ones first.
# The suites listed in PER_CASE_FILE (one name a line) get one test per case,
# named TEST_PREFIX:<suite>.<case>; those listed in ALONE_FILE are never
# batched with others. Run by orv_add_gtests() after each link.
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
set(own_suites "")
if(ALONE_FILE AND EXISTS "${ALONE_FILE}")
  file(STRINGS "${ALONE_FILE}" own_suites REGEX "^[^#]")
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
# Whole suites are packed, in the program's order, into batches of at least
# BATCH_CASES cases (a suite is never split); each batch is one CTest test
# and one process. BATCH_CASES 1 (the default) makes each suite a batch.
if(NOT BATCH_CASES OR BATCH_CASES LESS 1)
  set(BATCH_CASES 1)
endif()
set(batch "")
set(batch_cases 0)
macro(orv_write_batch)
  if(batch)
    list(LENGTH batch batch_size)
    list(GET batch 0 first)
    if(batch_size EQUAL 1)
      set(name "${TEST_PREFIX}:${first}")
    else()
      list(GET batch -1 last)
      set(name "${TEST_PREFIX}:${first}..${last}")
    endif()
    list(TRANSFORM batch APPEND ".*")
    string(REPLACE ";" ":" filter "${batch}")
    string(APPEND content
           "add_test([==[${name}]==] [==[${TEST_EXECUTABLE}]==] [==[--gtest_filter=${filter}]==])\n"
           "set_tests_properties([==[${name}]==] PROPERTIES WORKING_DIRECTORY [==[${TEST_WORKING_DIR}]==]"
           " TIMEOUT 1200 COST ${batch_cases})\n")
    set(batch "")
    set(batch_cases 0)
  endif()
endmacro()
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
  list(FIND own_suites "${suite}" own_process)
  if(NOT own_process EQUAL -1)
    orv_write_batch()
  endif()
  list(APPEND batch "${suite}")
  math(EXPR batch_cases "${batch_cases} + ${count_${suite}}")
  if(NOT batch_cases LESS BATCH_CASES OR NOT own_process EQUAL -1)
    orv_write_batch()
  endif()
endforeach()
orv_write_batch()
file(WRITE "${CTEST_FILE}" "${content}")
