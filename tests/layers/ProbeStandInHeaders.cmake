# Compiles, with one include path, the host's interface headers (each must
# build) and every stand-in-only header under the stand-ins' own roots: with
# EXPECT=HIDDEN each must be missing (the plug-in's layers, the installed
# package), with EXPECT=SEEN all must build (the host program, the tests).
# Run with cmake -P; every -D below is required (lists separated by ";").
#   CXX_COMPILER INCLUDES STANDIN_ROOTS INTERFACE_HEADERS EXPECT WORK_DIR
foreach(var CXX_COMPILER INCLUDES STANDIN_ROOTS INTERFACE_HEADERS EXPECT WORK_DIR)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "${var} is not set")
  endif()
endforeach()

set(flags -std=c++20 -fsyntax-only)
foreach(dir IN LISTS INCLUDES)
  if(dir)
    list(APPEND flags -I${dir})
  endif()
endforeach()

set(headers)
foreach(root IN LISTS STANDIN_ROOTS)
  file(GLOB_RECURSE found RELATIVE ${root} ${root}/*.h)
  list(APPEND headers ${found})
endforeach()
list(SORT headers)
if(NOT headers)
  message(FATAL_ERROR "no stand-in-only header under ${STANDIN_ROOTS}")
endif()

file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR})

# Compiles a source that includes `list`; sets rc and err in the caller.
function(probe name list)
  set(text "")
  foreach(header IN LISTS list)
    string(APPEND text "#include \"${header}\"\n")
  endforeach()
  file(WRITE ${WORK_DIR}/${name}.cpp "${text}")
  execute_process(COMMAND ${CXX_COMPILER} ${flags} ${WORK_DIR}/${name}.cpp
    RESULT_VARIABLE result ERROR_VARIABLE error OUTPUT_QUIET)
  set(rc ${result} PARENT_SCOPE)
  set(err "${error}" PARENT_SCOPE)
endfunction()

# The path reaches the host's interface: a missing stand-in header below is
# missing for its root alone.
probe(interface "${INTERFACE_HEADERS}")
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the host's interface headers do not build with ${INCLUDES}:\n${err}")
endif()

if(EXPECT STREQUAL "SEEN")
  probe(standin "${headers}")
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "the stand-in-only headers do not build with ${INCLUDES}:\n${err}")
  endif()
elseif(EXPECT STREQUAL "HIDDEN")
  set(seen)
  set(index 0)
  foreach(header IN LISTS headers)
    math(EXPR index "${index} + 1")
    probe(standin${index} "${header}")
    string(REGEX REPLACE "([.+])" "\\\\\\1" pattern "${header}")
    if(rc EQUAL 0 OR NOT err MATCHES "${pattern}: No such file or directory")
      list(APPEND seen ${header})
    endif()
  endforeach()
  if(seen)
    list(JOIN seen "\n  " text)
    message(FATAL_ERROR "stand-in-only headers reachable with ${INCLUDES}:\n  ${text}")
  endif()
  list(LENGTH headers count)
  message(STATUS "${count} stand-in-only headers, none reachable with ${INCLUDES}")
else()
  message(FATAL_ERROR "EXPECT is HIDDEN or SEEN, not ${EXPECT}")
endif()
