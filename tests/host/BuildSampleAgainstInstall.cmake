# Installs the build tree into a fresh prefix, then configures and builds the
# sample plug-in against that prefix with find_package(kelvane), from the
# sources the package installs beside the guide (share/doc/kelvane/examples),
# so that what the guide points at is what builds.
# Run with cmake -P; every -D below is required.
#   BUILD_DIR SOURCE_DIR WORK_DIR GENERATOR CXX_COMPILER BUILD_TYPE CXX_FLAGS LINK_FLAGS NM
include(${CMAKE_CURRENT_LIST_DIR}/installed-api/ScriptSupport.cmake)
require_variables(BUILD_DIR SOURCE_DIR WORK_DIR GENERATOR CXX_COMPILER NM)

file(REMOVE_RECURSE ${WORK_DIR})
run(${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${WORK_DIR}/prefix)
set(docs ${WORK_DIR}/prefix/share/doc/kelvane)
# The installed sample is the source tree's, file for file.
file(GLOB sources RELATIVE ${SOURCE_DIR}/examples ${SOURCE_DIR}/examples/*)
file(GLOB installed RELATIVE ${docs}/examples ${docs}/examples/*)
if(NOT sources STREQUAL installed)
  message(FATAL_ERROR "the package installs the sample's files '${installed}', not '${sources}'")
endif()
# Nothing of the build or source tree may be found: only the installed package.
configure_against_install(${docs}/examples ${WORK_DIR}/sample
  "-DCMAKE_CXX_FLAGS=${CXX_FLAGS}" "-DCMAKE_SHARED_LINKER_FLAGS=${LINK_FLAGS}")
run(${CMAKE_COMMAND} --build ${WORK_DIR}/sample)
if(NOT EXISTS ${WORK_DIR}/sample/libkelvane_sample.so)
  message(FATAL_ERROR "the sample plug-in was not built")
endif()
# What a plug-in may call of the exported headers beyond the sample's calls,
# and a class derived from each exported model base, link against the
# installed plug-in library.
configure_against_install(${SOURCE_DIR}/tests/host/installed-api ${WORK_DIR}/installed-api
  "-DCMAKE_CXX_FLAGS=${CXX_FLAGS}" "-DCMAKE_EXE_LINKER_FLAGS=${LINK_FLAGS}"
  "-DCMAKE_SHARED_LINKER_FLAGS=${LINK_FLAGS}")
run(${CMAKE_COMMAND} --build ${WORK_DIR}/installed-api)
run(${WORK_DIR}/installed-api/installed_api)
# Built with hidden visibility, the sample shows the host its plain entry
# points and none of its own classes.
execute_process(COMMAND ${NM} -D --defined-only ${WORK_DIR}/sample/libkelvane_sample.so
  RESULT_VARIABLE rc OUTPUT_VARIABLE symbols ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "failed (${rc}): ${NM} -D on the sample plug-in\n${err}")
endif()
foreach(entry SamplePluginRegister SamplePluginUnregister SampleCreateMplsInterfaces SampleSimulatorStart
              SampleSimulatorSendStats SampleSimulatorEntries SampleSimulatorStop SampleSaveTopology)
  if(NOT symbols MATCHES " T ${entry}\n")
    message(FATAL_ERROR "the sample plug-in does not export ${entry}")
  endif()
endforeach()
string(REGEX MATCHALL "[^\n]*N3zel6sample[^\n]*" own "${symbols}")
if(own)
  message(FATAL_ERROR "the sample plug-in exports its own classes:\n${own}")
endif()
# The package names its plug-in library for hosts that load it by path; the
# host tests load the one it names.
file(READ ${WORK_DIR}/sample/kelvane-plugin-library.txt library)
string(STRIP "${library}" library)
string(FIND "${library}" "${WORK_DIR}/prefix/" at)
if(NOT at EQUAL 0 OR NOT EXISTS "${library}")
  message(FATAL_ERROR "the package names no plug-in library of its own: '${library}'")
endif()
foreach(document PLUGIN-AUTHORS.md HOST-PROGRAM.md)
  if(NOT EXISTS ${docs}/${document})
    message(FATAL_ERROR "the package does not install ${document}")
  endif()
endforeach()
