# Builds one program of an installed document (the host programs of
# HOST-PROGRAM.md, the guide's own code in PLUGIN-AUTHORS.md), runs it with
# the sample plug-in's path and checks what it prints. The document's blocks
# marked
#   <!-- guide-host HOST [HOST ...]: FILE, part N -->
# followed by a fenced block are the files of the hosts named, each file made
# of its parts in the order of N; a block may serve several hosts. The
# blocks of either installed document marked
#   <!-- output of HOST -->
# are what the host prints: each line of a block is a whole line of its
# output (trailing blanks aside), the lines of a block in a row and in their
# order, a line "..." standing for any lines between. Run with cmake -P after
# the sample was built against the installed package
# (BuildSampleAgainstInstall.cmake); every -D below is required.
#   DOCUMENT HOST WORK_DIR GENERATOR CXX_COMPILER BUILD_TYPE CXX_FLAGS LINK_FLAGS
include(${CMAKE_CURRENT_LIST_DIR}/ScriptSupport.cmake)
require_variables(DOCUMENT HOST WORK_DIR GENERATOR CXX_COMPILER)

set(document ${WORK_DIR}/prefix/share/doc/kelvane/${DOCUMENT})
set(dir ${WORK_DIR}/${HOST})
file(REMOVE_RECURSE ${dir})
file(READ ${document} text)

# The fenced block on the line after `text`'s first: its lines between the
# fences in `body`, the text after it in `text`.
macro(take_fenced_block what)
  string(FIND "${text}" "\n```" open)
  string(FIND "${text}" "\n" first)
  if(NOT open EQUAL first)
    message(FATAL_ERROR "no fenced block follows the ${what} of the document")
  endif()
  math(EXPR open "${open} + 4")
  string(SUBSTRING "${text}" ${open} -1 text)
  string(FIND "${text}" "\n" start)
  math(EXPR start "${start} + 1")
  string(SUBSTRING "${text}" ${start} -1 text)
  string(FIND "${text}" "\n```" close)
  if(close EQUAL -1)
    message(FATAL_ERROR "the ${what} of the document has no closing fence")
  endif()
  math(EXPR close "${close} + 1")
  string(SUBSTRING "${text}" 0 ${close} body)
  string(SUBSTRING "${text}" ${close} -1 text)
endmacro()

# Moves `text` past the next `marker`; `found` is false when there is none.
macro(skip_past_marker)
  string(FIND "${text}" "${marker}" at)
  set(found FALSE)
  if(NOT at EQUAL -1)
    set(found TRUE)
    string(LENGTH "${marker}" length)
    math(EXPR at "${at} + ${length}")
    string(SUBSTRING "${text}" ${at} -1 text)
  endif()
endmacro()

# A marker opens a line.
set(marker "\n<!-- guide-host ")
set(files)
while(TRUE)
  skip_past_marker()
  if(NOT found)
    break()
  endif()
  string(FIND "${text}" " -->" end)
  string(SUBSTRING "${text}" 0 ${end} label)
  if(NOT label MATCHES "^([a-z_ ]+): ([A-Za-z0-9_.]+), part ([0-9]+)$")
    message(FATAL_ERROR "a host block of the document is marked '${label}'")
  endif()
  string(REPLACE " " ";" hosts "${CMAKE_MATCH_1}")
  set(name ${CMAKE_MATCH_2})
  set(part ${CMAKE_MATCH_3})
  string(SUBSTRING "${text}" ${end} -1 text)
  take_fenced_block("host block '${label}'")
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

# Whole lines: blanks at a line's end do not count, on either side.
string(REGEX REPLACE "[ \t]+\n" "\n" out "${out}")
set(printed "\n${out}")
if(NOT printed MATCHES "\n$")
  string(APPEND printed "\n")
endif()
set(outputs 0)
foreach(doc PLUGIN-AUTHORS.md HOST-PROGRAM.md)
  file(READ ${WORK_DIR}/prefix/share/doc/kelvane/${doc} text)
  set(marker "\n<!-- output of ${HOST} -->")
  while(TRUE)
    skip_past_marker()
    if(NOT found)
      break()
    endif()
    take_fenced_block("output of ${HOST}")
    math(EXPR outputs "${outputs} + 1")
    string(REGEX REPLACE "[ \t]+\n" "\n" block "${body}")
    # Runs of lines between "..." lines: each run whole and in a row, the
    # runs in their order.
    set(rest "${printed}")
    set(pending "\n${block}")
    while(NOT pending STREQUAL "")
      string(FIND "${pending}" "\n...\n" gap)
      if(gap EQUAL -1)
        set(run "${pending}")
        set(pending "")
      else()
        math(EXPR cut "${gap} + 1")
        string(SUBSTRING "${pending}" 0 ${cut} run)
        math(EXPR cut "${gap} + 4")
        string(SUBSTRING "${pending}" ${cut} -1 pending)
      endif()
      if(run STREQUAL "\n")
        continue()
      endif()
      string(FIND "${rest}" "${run}" found)
      if(found EQUAL -1)
        message(FATAL_ERROR "${HOST} did not print, whole and in its place, what ${doc} shows:${run}")
      endif()
      string(LENGTH "${run}" length)
      math(EXPR found "${found} + ${length} - 1")
      string(SUBSTRING "${rest}" ${found} -1 rest)
    endwhile()
  endwhile()
endforeach()
if(outputs EQUAL 0)
  message(FATAL_ERROR "no document shows what ${HOST} prints")
endif()
