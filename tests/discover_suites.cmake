# Lists a test executable's suites (--gtest_list_tests) and writes one ctest test per suite
# (Suite.*) into OUT, so that a suite's tests share one process start: the start of a
# sanitized test program costs more than most of its tests.
# Input: -D EXE=<test program> -D OUT=<file to write> -D WORKDIR=<folder> -D TIMEOUT=<seconds>
#        -D LAUNCHER=<program>: runs each suite in a machine root of its own (support/fresh_root.sh)
#        -D LABEL=<area>: the ctest label of the area's tests (ctest -L area)
#        [-D COSTS=<file>]: lines "Suite seconds"; a listed suite gets that COST, so that ctest -j
#        starts the long suites first even before it has timings of its own.
execute_process(COMMAND ${EXE} --gtest_list_tests OUTPUT_VARIABLE _out RESULT_VARIABLE _rc TIMEOUT 60)
if(NOT _rc EQUAL 0)
  file(REMOVE ${OUT})
  message(FATAL_ERROR "${EXE} --gtest_list_tests failed: ${_rc}")
endif()
string(REPLACE ";" "\\;" _out "${_out}")
set(_costs "")
if(COSTS AND EXISTS "${COSTS}")
  file(STRINGS "${COSTS}" _costs REGEX "^[A-Za-z_][A-Za-z0-9_/]* [0-9]+$")
endif()
string(REPLACE "\n" ";" _lines "${_out}")
set(_script "")
foreach(_line IN LISTS _lines)
  # A suite line starts at the first column and ends its name with a dot; a comment may follow.
  if(_line MATCHES "^([^ #][^ ]*)\\.( .*)?$")
    set(_suite ${CMAKE_MATCH_1})
    string(APPEND _script "add_test([==[${_suite}]==] [==[${LAUNCHER}]==] [==[${EXE}]==] [==[--gtest_filter=${_suite}.*]==])\n"
      "set_tests_properties([==[${_suite}]==] PROPERTIES WORKING_DIRECTORY [==[${WORKDIR}]==] TIMEOUT ${TIMEOUT} LABELS [==[${LABEL}]==])\n")
    foreach(_row IN LISTS _costs)
      if(_row MATCHES "^([^ ]+) ([0-9]+)$" AND CMAKE_MATCH_1 STREQUAL _suite)
        string(APPEND _script "set_tests_properties([==[${_suite}]==] PROPERTIES COST ${CMAKE_MATCH_2})\n")
      endif()
    endforeach()
  endif()
endforeach()
file(WRITE ${OUT} "${_script}")
