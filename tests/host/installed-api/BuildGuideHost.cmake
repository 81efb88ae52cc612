# Builds the host program of the installed guide for plug-in authors, runs it
# with the sample plug-in and checks what it prints: the guide's blocks marked
#   <!-- guide-host: FILE, part N -->
# followed by a fenced block are the program's files, each made of its parts
# in the order of N. Run with cmake -P after the sample was built against the
# installed package (BuildSampleAgainstInstall.cmake); every -D below is
# required.
#   WORK_DIR GENERATOR CXX_COMPILER BUILD_TYPE CXX_FLAGS LINK_FLAGS
include(${CMAKE_CURRENT_LIST_DIR}/ScriptSupport.cmake)
require_variables(WORK_DIR GENERATOR CXX_COMPILER)

set(guide ${WORK_DIR}/prefix/share/doc/kelvane/PLUGIN-AUTHORS.md)
set(dir ${WORK_DIR}/guide-host)
file(REMOVE_RECURSE ${dir})
file(READ ${guide} text)

# A marker opens a line.
set(marker "\n<!-- guide-host: ")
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
  if(NOT label MATCHES "^([A-Za-z0-9_.]+), part ([0-9]+)$")
    message(FATAL_ERROR "a host block of the guide is marked '${label}'")
  endif()
  set(name ${CMAKE_MATCH_1})
  set(part ${CMAKE_MATCH_2})
  # The fenced block right after the marker: its text between the fences.
  string(SUBSTRING "${text}" ${end} -1 text)
  string(FIND "${text}" "\n```" open)
  string(FIND "${text}" "\n" first)
  if(NOT open EQUAL first)
    message(FATAL_ERROR "no fenced block follows the host block '${label}' of the guide")
  endif()
  math(EXPR open "${open} + 4")
  string(SUBSTRING "${text}" ${open} -1 text)
  string(FIND "${text}" "\n" start)
  math(EXPR start "${start} + 1")
  string(SUBSTRING "${text}" ${start} -1 text)
  string(FIND "${text}" "\n```" close)
  if(close EQUAL -1)
    message(FATAL_ERROR "the host block '${label}' of the guide has no closing fence")
  endif()
  math(EXPR close "${close} + 1")
  string(SUBSTRING "${text}" 0 ${close} body)
  string(SUBSTRING "${text}" ${close} -1 text)
  string(MAKE_C_IDENTIFIER "${name}" id)
  if(DEFINED block_${id}_${part})
    message(FATAL_ERROR "the guide has two host blocks '${label}'")
  endif()
  set(block_${id}_${part} "${body}")
  list(APPEND parts_${id} ${part})
  list(APPEND files ${name})
endwhile()
list(REMOVE_DUPLICATES files)
foreach(name IN ITEMS CMakeLists.txt main.cpp)
  if(NOT name IN_LIST files)
    message(FATAL_ERROR "the guide holds no host blocks of ${name}")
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

# Warnings count as they do for the sample: the guide's text builds clean.
configure_against_install(${dir}/src ${dir}/build
  "-DCMAKE_CXX_FLAGS=-Wall -Wextra -Wpedantic ${CXX_FLAGS}" "-DCMAKE_EXE_LINKER_FLAGS=${LINK_FLAGS}")
run(${CMAKE_COMMAND} --build ${dir}/build)
run(${dir}/build/my_host ${WORK_DIR}/sample/libkelvane_sample.so)
message(STATUS "my_host:\n${out}")
# What the guide's program says it does: the interval its label-binding
# configuration sets (1 s; 5 s when the setting is lost), the label its
# daemon gives the first FEC, the view, the summary and the path.
foreach(line "\nlabel notifications every 1000 ms\n" "\nbound: label 16, FEC " "\nview:\n" "\nsummary: "
             "\npath: Router 1 -> Router 2 ")
  string(FIND "\n${out}" "${line}" at)
  if(at EQUAL -1)
    string(STRIP "${line}" shown)
    message(FATAL_ERROR "my_host did not print the line '${shown}'")
  endif()
endforeach()
