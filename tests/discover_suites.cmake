# Lists a test executable's suites (--gtest_list_tests) and writes one ctest test per suite
# (Suite.*) into OUT, so that a suite's tests share one process start: the start of a
# sanitized test program costs more than most of its tests.
# Input: -D EXE=<test program> -D OUT=<file to write> -D WORKDIR=<folder> -D TIMEOUT=<seconds>
#        -D LAUNCHER=<program>: runs each suite in a machine root of its own (support/fresh_root.sh)
#        -D LABEL=<area>: the ctest label of the area's tests (ctest -L area)
#        [-D COSTS=<file>]: lines "Suite seconds"; a listed suite gets that COST, so that ctest -j
#        starts the long suites first even before it has timings of its own. A line "Suite seconds
#        split" makes one ctest test per test of the suite instead (Suite.Test, each with that
#        COST), so that ctest -j runs a long suite's tests side by side.
execute_process(COMMAND ${EXE} --gtest_list_tests OUTPUT_VARIABLE _out RESULT_VARIABLE _rc TIMEOUT 60)
if(NOT _rc EQUAL 0)
  file(REMOVE ${OUT})
  message(FATAL_ERROR "${EXE} --gtest_list_tests failed: ${_rc}")
endif()
string(REPLACE ";" "\\;" _out "${_out}")
set(_costs "")
if(COSTS AND EXISTS "${COSTS}")
  file(STRINGS "${COSTS}" _costs REGEX "^[A-Za-z_][A-Za-z0-9_/]* [0-9]+( split)?$")
endif()
string(REPLACE "\n" ";" _lines "${_out}")
set(_script "")
# One ctest test: its name, the gtest filter it runs, the suite's cost ("" for none).
function(_vplx_add_entry name filter cost)
  string(CONCAT _s "add_test([==[${name}]==] [==[${LAUNCHER}]==] [==[${EXE}]==] [==[--gtest_filter=${filter}]==])\n"
    "set_tests_properties([==[${name}]==] PROPERTIES WORKING_DIRECTORY [==[${WORKDIR}]==] TIMEOUT ${TIMEOUT} LABELS [==[${LABEL}]==])\n")
  if(NOT cost STREQUAL "")
    string(APPEND _s "set_tests_properties([==[${name}]==] PROPERTIES COST ${cost})\n")
  endif()
  set(_script "${_script}${_s}" PARENT_SCOPE)
endfunction()
set(_suite "")
set(_split FALSE)
foreach(_line IN LISTS _lines)
  # A suite line starts at the first column and ends its name with a dot; a comment may follow.
  if(_line MATCHES "^([^ #][^ ]*)\\.( .*)?$")
    set(_suite ${CMAKE_MATCH_1})
    set(_cost "")
    set(_split FALSE)
    foreach(_row IN LISTS _costs)
      if(_row MATCHES "^([^ ]+) ([0-9]+)( split)?$" AND CMAKE_MATCH_1 STREQUAL _suite)
        set(_cost ${CMAKE_MATCH_2})
        if(CMAKE_MATCH_3)
          set(_split TRUE)
        endif()
      endif()
    endforeach()
    if(NOT _split)
      _vplx_add_entry("${_suite}" "${_suite}.*" "${_cost}")
    endif()
  # A test line of the suite: indented by two spaces, the name, perhaps a comment (the parameter).
  elseif(_split AND _line MATCHES "^  ([^ #][^ ]*)( .*)?$")
    _vplx_add_entry("${_suite}.${CMAKE_MATCH_1}" "${_suite}.${CMAKE_MATCH_1}" "${_cost}")
  endif()
endforeach()
file(WRITE ${OUT} "${_script}")
