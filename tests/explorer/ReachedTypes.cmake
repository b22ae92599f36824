# The explorer's fixed walks together reach every page and dialog type the default scenario can
# show: each walk writes the types it saw (--seen), and this script, run after them, fails naming
# every type of the list that none of them saw.
#
#   cmake -DSEEN_FILES="a.txt;b.txt" -DREACHABLE=reachable-types.txt -P ReachedTypes.cmake

cmake_policy(SET CMP0057 NEW)
set(seen "")
foreach(file IN LISTS SEEN_FILES)
  if(NOT EXISTS "${file}")
    message(FATAL_ERROR "no types seen by a walk: ${file} is missing (did the walk run?)")
  endif()
  file(STRINGS "${file}" lines)
  foreach(line IN LISTS lines)
    string(REGEX MATCH "^(page|dialog) [0-9]+" key "${line}")
    list(APPEND seen "${key}")
  endforeach()
endforeach()

file(STRINGS "${REACHABLE}" wanted REGEX "^(page|dialog) [0-9]+")
set(missing "")
foreach(line IN LISTS wanted)
  string(REGEX MATCH "^(page|dialog) [0-9]+" key "${line}")
  if(NOT key IN_LIST seen)
    string(APPEND missing "\n  ${line}")
  endif()
endforeach()
if(missing)
  message(FATAL_ERROR "types the walks should reach and none did:${missing}")
endif()
list(LENGTH wanted count)
message(STATUS "the walks reached all ${count} types of ${REACHABLE}")
