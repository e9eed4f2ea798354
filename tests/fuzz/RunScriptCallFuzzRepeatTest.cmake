# Checks RunScriptCallFuzz.cmake's repeat after the leak checker's thread-walker crash, with a stand-in for the
# program that plays each case: only a run that otherwise succeeded is repeated, with the repeat's options,
# and at most three runs are made. Variables: WORK (scratch folder).
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}/game")
set(program "${WORK}/program")
# The stand-in counts its runs in a file beside the run folder (which each attempt makes afresh).
file(WRITE "${program}" [=[#!/bin/sh
echo run >> "$FAKE_COUNT"
[ "$FAKE_DONE" = 1 ] && echo "script_call_fuzz: done $TESSERA_FUZZ_CALLS calls"
case "$FAKE_MODE" in
  flaky) case "$ASAN_OPTIONS" in *intercept_tls_get_addr=0*) exit 0 ;; esac ;;
  leak) echo "==1==ERROR: LeakSanitizer: detected memory leaks" >&2 ;;
esac
echo "Tracer caught signal 11: addr=0x1548 pc=0x7f0000000000 sp=0x7f0000000000" >&2
echo "==1==LeakSanitizer has encountered a fatal error." >&2
exit 1
]=])
file(CHMOD "${program}" PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)

# mode, whether the fuzzer reports it is done, expected result (0 passes), expected runs
set(cases "flaky 1 0 2" "always 1 1 3" "leak 1 1 1" "always 0 1 1")
set(failures "")
foreach(case IN LISTS cases)
  separate_arguments(fields UNIX_COMMAND "${case}")
  list(GET fields 0 mode)
  list(GET fields 1 finished)
  list(GET fields 2 expected)
  list(GET fields 3 runs)
  set(count "${WORK}/${mode}-${finished}.count")
  set(ENV{FAKE_MODE} ${mode})
  set(ENV{FAKE_DONE} ${finished})
  set(ENV{FAKE_COUNT} "${count}")
  set(ENV{ASAN_OPTIONS} "detect_leaks=1")
  execute_process(COMMAND ${CMAKE_COMMAND} -DPROGRAM=${program} -DGAME=${WORK}/game -DWORK=${WORK}/run -DSEED=1
                          -DCALLS=10 -P ${CMAKE_CURRENT_LIST_DIR}/RunScriptCallFuzz.cmake
                  RESULT_VARIABLE result OUTPUT_QUIET ERROR_QUIET)
  file(STRINGS "${count}" made)
  list(LENGTH made made)
  if(result EQUAL 0)
    set(passed 0)
  else()
    set(passed 1)
  endif()
  if(NOT passed EQUAL expected OR NOT made EQUAL runs)
    string(APPEND failures "\n  ${mode}, done=${finished}: result ${passed} after ${made} runs (expected ${expected} after ${runs})")
  endif()
endforeach()
if(failures)
  message(FATAL_ERROR "the repeat after the thread-walker crash went wrong:${failures}")
endif()
