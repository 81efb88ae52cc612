# Builds one program of an installed document (the host programs of
# HOST-PROGRAM.md, the guide's own code in PLUGIN-AUTHORS.md), runs it with
# the sample plug-in's path and checks what it prints. The document's blocks
# marked
#   <!-- guide-host HOST [HOST ...]: FILE, part N -->
# followed by a fenced block are the files of the hosts named, each file made
# of its parts in the order of N; a block may serve several hosts. Run with
# cmake -P after the sample was built against the installed package
# (BuildSampleAgainstInstall.cmake); every -D below is required.
#   DOCUMENT HOST WORK_DIR GENERATOR CXX_COMPILER BUILD_TYPE CXX_FLAGS LINK_FLAGS
include(${CMAKE_CURRENT_LIST_DIR}/ScriptSupport.cmake)
require_variables(DOCUMENT HOST WORK_DIR GENERATOR CXX_COMPILER)

# What each host says it does, line by line, in the order printed.
if(HOST STREQUAL "my_host")
  # The interval its label-binding configuration sets (1 s; 5 s when the
  # setting is lost), the label its daemon gives the first FEC, the view,
  # the summary and the path.
  set(expected "label notifications every 1000 ms" "bound: label 16, FEC " "view:" "summary: "
    "path: Router 1 -> Router 2 ")
elseif(HOST STREQUAL "protocol_host")
  # The wizard's blocks on the routers that have an interface of the family,
  # both configurations up after the establish, statistics in each
  # configuration's result object, the routing events over, a save that
  # cannot be written naming the system's reason, the topology file a
  # Graphviz digraph.
  set(expected "route blocks: 2 route blocks, 20 routes"
    "state: Bgp 1 PROTOCOL_UP" "state: Bgp 2 PROTOCOL_UP"
    "statistics: Bgp 1 1 update, 1 open sent" "statistics: Bgp 2 1 update, 1 open sent"
    "routing events: Routing Events done."
    "topology: not saved: Cannot open the topology file no-such-directory/topology.dot: No such file or directory"
    "topology: digraph of 5 routers")
elseif(HOST STREQUAL "guide_code")
  # The BFD instance manager's first creator kept and the empty slot's false,
  # the simulated BFD daemon's answer, the utilities' refusals, and a
  # router's interface found by route generation only through
  # REL_ROUTER_INTERFACE, and the topology walk over a tree on transit
  # networks, every end listed back by its peer.
  set(expected "bfd creator: the first kept" "bfd creator cleared: false" "BFD_1 reconfiguration: BFDD, FINISHED"
    "as number: AS number division by zero" "as number: AS number remainder by zero"
    "prefixes: SkipIpAddressRange: the distance between prefixes is zero (step 0 at prefix length 24)"
    "router interface: none by REL_PRIMARY_IF alone, found by REL_ROUTER_INTERFACE"
    "topology walk: 7 nodes, 1 emulated, 0 point-to-point ends, transit networks of 4 and 2 members, 0 unlinked")
else()
  message(FATAL_ERROR "no host program ${HOST} is known")
endif()

set(document ${WORK_DIR}/prefix/share/doc/kelvane/${DOCUMENT})
set(dir ${WORK_DIR}/${HOST})
file(REMOVE_RECURSE ${dir})
file(READ ${document} text)

# A marker opens a line.
set(marker "\n<!-- guide-host ")
set(files)
while(TRUE)
  string(FIND "${text}" "${marker}" at)
  if(at EQUAL -1)
    break()
  endif()
  string(LENGTH "${marker}" length)
  math(EXPR at "${at} + ${length}")
  string(SUBSTRING "${text}" ${at} -1 text)
  string(FIND "${text}" " -->" end)
  string(SUBSTRING "${text}" 0 ${end} label)
  if(NOT label MATCHES "^([a-z_ ]+): ([A-Za-z0-9_.]+), part ([0-9]+)$")
    message(FATAL_ERROR "a host block of the document is marked '${label}'")
  endif()
  string(REPLACE " " ";" hosts "${CMAKE_MATCH_1}")
  set(name ${CMAKE_MATCH_2})
  set(part ${CMAKE_MATCH_3})
  # The fenced block right after the marker: its text between the fences.
  string(SUBSTRING "${text}" ${end} -1 text)
  string(FIND "${text}" "\n```" open)
  string(FIND "${text}" "\n" first)
  if(NOT open EQUAL first)
    message(FATAL_ERROR "no fenced block follows the host block '${label}' of the document")
  endif()
  math(EXPR open "${open} + 4")
  string(SUBSTRING "${text}" ${open} -1 text)
  string(FIND "${text}" "\n" start)
  math(EXPR start "${start} + 1")
  string(SUBSTRING "${text}" ${start} -1 text)
  string(FIND "${text}" "\n```" close)
  if(close EQUAL -1)
    message(FATAL_ERROR "the host block '${label}' of the document has no closing fence")
  endif()
  math(EXPR close "${close} + 1")
  string(SUBSTRING "${text}" 0 ${close} body)
  string(SUBSTRING "${text}" ${close} -1 text)
  if(NOT HOST IN_LIST hosts)
    continue()
  endif()
  string(MAKE_C_IDENTIFIER "${name}" id)
  if(DEFINED block_${id}_${part})
    message(FATAL_ERROR "the document has two blocks of ${HOST}'s ${name}, part ${part}")
  endif()
  set(block_${id}_${part} "${body}")
  list(APPEND parts_${id} ${part})
  list(APPEND files ${name})
endwhile()
list(REMOVE_DUPLICATES files)
foreach(name IN ITEMS CMakeLists.txt main.cpp)
  if(NOT name IN_LIST files)
    message(FATAL_ERROR "the document holds no blocks of ${HOST}'s ${name}")
  endif()
endforeach()
foreach(name IN LISTS files)
  string(MAKE_C_IDENTIFIER "${name}" id)
  list(SORT parts_${id} COMPARE NATURAL)
  # A blank line between parts.
  file(WRITE ${dir}/src/${name} "")
  foreach(part IN LISTS parts_${id})
    file(APPEND ${dir}/src/${name} "${block_${id}_${part}}\n")
  endforeach()
endforeach()

# Warnings count as they do for the sample: the document's text builds clean.
configure_against_install(${dir}/src ${dir}/build
  "-DCMAKE_CXX_FLAGS=-Wall -Wextra -Wpedantic ${CXX_FLAGS}" "-DCMAKE_EXE_LINKER_FLAGS=${LINK_FLAGS}")
run(${CMAKE_COMMAND} --build ${dir}/build)
# Run in its own directory: a host may write files there.
execute_process(COMMAND ${dir}/build/${HOST} ${WORK_DIR}/sample/libkelvane_sample.so WORKING_DIRECTORY ${dir}
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${HOST} failed (${rc}):\n${out}\n${err}")
endif()
message(STATUS "${HOST}:\n${out}")
set(rest "\n${out}")
foreach(line IN LISTS expected)
  string(FIND "${rest}" "\n${line}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "${HOST} did not print the line '${line}' (in its place)")
  endif()
  string(SUBSTRING "${rest}" ${at} -1 rest)
  string(LENGTH "\n${line}" length)
  string(SUBSTRING "${rest}" ${length} -1 rest)
endforeach()
