# Run by `cmake -P` after a test program is linked: writes CTEST_FILE with one CTest
# test per GoogleTest suite of TEST_EXECUTABLE, whose cases then share one process.
# Starting a test program (loading Qt, FFmpeg and OpenCV with all they pull in) costs
# more CPU than most cases do, so a process per case made that start most of the run.
# The cases of the suites named in SEPARATE_CASES still run each in its own process,
# for suites whose cases cannot yet share one. The suites named in SERIAL run alone,
# for those that keep time with a real device and fail when the machine is overloaded.
#
# Input: TEST_EXECUTABLE, CTEST_FILE, WORKING_DIRECTORY, ENVIRONMENT, SEPARATE_CASES, SERIAL.
cmake_minimum_required(VERSION 3.25)

execute_process(COMMAND "${TEST_EXECUTABLE}" --gtest_list_tests
                WORKING_DIRECTORY "${WORKING_DIRECTORY}"
                OUTPUT_VARIABLE listing ERROR_VARIABLE errors RESULT_VARIABLE result TIMEOUT 60)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "Listing the tests of ${TEST_EXECUTABLE} failed (${result}):\n${listing}${errors}")
endif()

# A suite whose every case was skipped shows as skipped; one failure among skipped
# cases puts a "[  FAILED  ]" line after the list of skipped ones, so it never matches.
set(all_skipped "\\[  PASSED  \\] 0 tests\\.\n\\[  SKIPPED \\] [0-9]+ tests?, listed below:\n(\\[  SKIPPED \\] [^\n]*\n)*$")

set(script "")
macro(add_suite_test name filter)
  if(suite IN_LIST SERIAL)
    set(run_serial TRUE)
  else()
    set(run_serial FALSE)
  endif()
  string(APPEND script
         "add_test([==[${name}]==] [==[${TEST_EXECUTABLE}]==] [==[--gtest_filter=${filter}]==])\n"
         "set_tests_properties([==[${name}]==] PROPERTIES WORKING_DIRECTORY [==[${WORKING_DIRECTORY}]==]"
         " ENVIRONMENT [==[${ENVIRONMENT}]==] SKIP_REGULAR_EXPRESSION [==[${all_skipped}]==]"
         " RUN_SERIAL ${run_serial})\n")
endmacro()

# Parameter comments ("  # GetParam() = ...") may hold any character; names never do.
string(REGEX REPLACE "  #[^\n]*" "" listing "${listing}")
string(REPLACE "\n" ";" lines "${listing}")
foreach(line IN LISTS lines)
  if(line MATCHES "^([^ ]+)\\.$")
    set(suite "${CMAKE_MATCH_1}")
    # A suite disabled as a whole runs only when a test starts it in a child process.
    if(suite MATCHES "^DISABLED_")
      continue()
    endif()
    if(NOT suite IN_LIST SEPARATE_CASES)
      add_suite_test("${suite}" "${suite}.*")
    endif()
  elseif(line MATCHES "^  ([^ ]+)$" AND suite IN_LIST SEPARATE_CASES)
    add_suite_test("${suite}.${CMAKE_MATCH_1}" "${suite}.${CMAKE_MATCH_1}")
  endif()
endforeach()
file(WRITE "${CTEST_FILE}" "${script}")
