# A plug-in of another major version is refused by the installed package:
# find_package(kelvane 1.0) finds no compatible package, and a program that
# asks the dynamic loader for libkelvane.so, the soname of 1.0 (and what a
# plug-in built against it asks for), finds no such library in the prefix.
# Run with cmake -P after BuildSampleAgainstInstall.cmake; every -D below is
# required.
#   WORK_DIR GENERATOR CXX_COMPILER
include(${CMAKE_CURRENT_LIST_DIR}/ScriptSupport.cmake)
require_variables(WORK_DIR GENERATOR CXX_COMPILER)

set(prefix ${WORK_DIR}/prefix)
set(dir ${WORK_DIR}/other-major)
file(REMOVE_RECURSE ${dir})

# At configuration: the package of version 2 is found and refused for 1.0.
file(WRITE ${dir}/wants-1.0/CMakeLists.txt
  "cmake_minimum_required(VERSION 3.25)\nproject(wants_1_0 LANGUAGES NONE)\nfind_package(kelvane 1.0 REQUIRED CONFIG)\n")
execute_process(COMMAND ${CMAKE_COMMAND} -S ${dir}/wants-1.0 -B ${dir}/wants-1.0/build -G ${GENERATOR}
    -DCMAKE_PREFIX_PATH=${prefix} -DCMAKE_FIND_USE_PACKAGE_REGISTRY=OFF
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(rc EQUAL 0 OR NOT err MATCHES "compatible with requested version \"1\\.0\"")
  message(FATAL_ERROR "find_package(kelvane 1.0) was not refused (${rc}):\n${out}\n${err}")
endif()

# At load: the library's directory holds its soname and no unversioned name.
file(READ ${WORK_DIR}/sample/kelvane-plugin-library.txt library)
string(STRIP "${library}" library)
get_filename_component(libdir "${library}" DIRECTORY)
get_filename_component(soname "${library}" NAME)
if(NOT soname STREQUAL "libkelvane.so.2")
  message(FATAL_ERROR "the package names ${library}, not the library of major version 2")
endif()
if(EXISTS ${libdir}/libkelvane.so)
  message(FATAL_ERROR "the package installs an unversioned ${libdir}/libkelvane.so")
endif()
# A program linked against a library whose soname is libkelvane.so, the
# package's library directory its run path: the loader does not start it.
file(WRITE ${dir}/stub.cpp "extern \"C\" int PluginRegister() { return 0; }\n")
file(WRITE ${dir}/old.cpp "extern \"C\" int PluginRegister();\nint main() { return PluginRegister(); }\n")
file(MAKE_DIRECTORY ${dir}/stub)
run(${CXX_COMPILER} -shared -fPIC -Wl,-soname,libkelvane.so -o ${dir}/stub/libkelvane.so ${dir}/stub.cpp)
run(${CXX_COMPILER} -o ${dir}/old ${dir}/old.cpp -L${dir}/stub -lkelvane -Wl,-rpath,${libdir})
file(REMOVE ${dir}/stub/libkelvane.so)
execute_process(COMMAND ${CMAKE_COMMAND} -E env --unset=LD_LIBRARY_PATH ${dir}/old
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(rc EQUAL 0 OR NOT err MATCHES "libkelvane\\.so: cannot open shared object file")
  message(FATAL_ERROR "a program that asks for libkelvane.so was loaded (${rc}):\n${out}\n${err}")
endif()
