# What the installed-package scripts (run with cmake -P) share.
cmake_minimum_required(VERSION 3.25)

# Stops the script unless every variable named is set (with -D).
function(require_variables)
  foreach(var IN LISTS ARGN)
    if(NOT DEFINED ${var})
      message(FATAL_ERROR "${var} is not set")
    endif()
  endforeach()
endfunction()

# Runs the command and stops the script when it fails; its standard output
# is left in `out`.
function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "failed (${rc}): ${ARGN}\n${out}\n${err}")
  endif()
  set(out "${out}" PARENT_SCOPE)
endfunction()

# Configures the project of `source` in `build` against the package installed
# in ${WORK_DIR}/prefix and nothing else, with the generator, compiler and
# build type given to the script; the further arguments go to cmake as they
# are (the flags).
function(configure_against_install source build)
  run(${CMAKE_COMMAND} -S ${source} -B ${build} -G ${GENERATOR}
    -DCMAKE_CXX_COMPILER=${CXX_COMPILER}
    -DCMAKE_BUILD_TYPE=${BUILD_TYPE}
    -DCMAKE_PREFIX_PATH=${WORK_DIR}/prefix
    -DCMAKE_FIND_USE_PACKAGE_REGISTRY=OFF
    ${ARGN})
endfunction()
