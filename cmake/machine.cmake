# This machine's facts (scripts/machine.env), for CMake: each KEY=VALUE line becomes
# the variable MACHINE_<KEY>.
file(STRINGS ${CMAKE_CURRENT_LIST_DIR}/../scripts/machine.env machine_facts REGEX "^[A-Z0-9_]+=")
foreach(fact IN LISTS machine_facts)
  string(FIND "${fact}" "=" at)
  string(SUBSTRING "${fact}" 0 ${at} key)
  math(EXPR at "${at} + 1")
  string(SUBSTRING "${fact}" ${at} -1 MACHINE_${key})
endforeach()
