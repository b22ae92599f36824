# A walk is the same every run: its seed, language and first actions give the same action list and
# the same screens step by step, and the replay of its list gives those screens again. The walk
# runs once writing its list and a trace of its screens, then again and as a replay, each held
# against that trace (--same-as): the first step whose action or screen differs fails it.
#
#   cmake -DEXPLORER=qbt_explorer -DWORK=folder -DSEED=1 -DLANGUAGE=507 -DSTEPS=200
#         "-DSTARTS=road panel 0|wait 3000" -P SameScreens.cmake

file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
set(walk --seed ${SEED} --language ${LANGUAGE} --steps ${STEPS})
string(REPLACE "|" ";" starts "${STARTS}")
foreach(start IN LISTS starts)
  list(APPEND walk --start "${start}")
endforeach()

function(run what)
  execute_process(COMMAND "${EXPLORER}" ${ARGN} RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(NOT result EQUAL 0)
    string(REGEX MATCH "qbt_explorer: invariant broken[^\n]*\n[^\n]*" told "${out}")
    message(FATAL_ERROR "${what} (exit ${result}):\n${told}\n\nits output:\n${out}")
  endif()
endfunction()

run("the first walk failed" ${walk} --record "${WORK}/walk.actions" --trace "${WORK}/walk.trace")
run("the same walk again did not walk the same screens" ${walk} --same-as "${WORK}/walk.trace")
run("the replay of the walk's list did not walk its screens" --replay "${WORK}/walk.actions"
    --same-as "${WORK}/walk.trace")
