# A plug-in of another major version is refused by the installed package:
# find_package(kelvane 1.0) and (kelvane 2.0) find no compatible package, and
# a program that asks the dynamic loader for libkelvane.so (the soname of
# 1.0) or libkelvane.so.2 (that of 2.0), as a plug-in built against either
# does, finds no such library in the prefix.
# Run with cmake -P after BuildSampleAgainstInstall.cmake; every -D below is
# required.
#   WORK_DIR GENERATOR CXX_COMPILER
include(${CMAKE_CURRENT_LIST_DIR}/ScriptSupport.cmake)
require_variables(WORK_DIR GENERATOR CXX_COMPILER)

set(prefix ${WORK_DIR}/prefix)
set(dir ${WORK_DIR}/other-major)
file(REMOVE_RECURSE ${dir})

# At configuration: the package of version 3 is found and refused for 1.0 and 2.0.
foreach(wanted 1.0 2.0)
  string(REPLACE "." "_" name "wants_${wanted}")
  file(WRITE ${dir}/${name}/CMakeLists.txt
    "cmake_minimum_required(VERSION 3.25)\nproject(${name} LANGUAGES NONE)\nfind_package(kelvane ${wanted} REQUIRED CONFIG)\n")
  execute_process(COMMAND ${CMAKE_COMMAND} -S ${dir}/${name} -B ${dir}/${name}/build -G ${GENERATOR}
      -DCMAKE_PREFIX_PATH=${prefix} -DCMAKE_FIND_USE_PACKAGE_REGISTRY=OFF
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  string(REPLACE "." "\\." pattern "${wanted}")
  if(rc EQUAL 0 OR NOT err MATCHES "compatible with requested version \"${pattern}\"")
    message(FATAL_ERROR "find_package(kelvane ${wanted}) was not refused (${rc}):\n${out}\n${err}")
  endif()
endforeach()

# At load: the library's directory holds its soname and no unversioned name.
file(READ ${WORK_DIR}/sample/kelvane-plugin-library.txt library)
string(STRIP "${library}" library)
get_filename_component(libdir "${library}" DIRECTORY)
get_filename_component(soname "${library}" NAME)
if(NOT soname STREQUAL "libkelvane.so.3")
  message(FATAL_ERROR "the package names ${library}, not the library of major version 3")
endif()
if(EXISTS ${libdir}/libkelvane.so)
  message(FATAL_ERROR "the package installs an unversioned ${libdir}/libkelvane.so")
endif()
# A program linked against a library whose soname is that of an earlier
# major version, the package's library directory its run path: the loader
# does not start it.
file(WRITE ${dir}/stub.cpp "extern \"C\" int PluginRegister() { return 0; }\n")
file(WRITE ${dir}/old.cpp "extern \"C\" int PluginRegister();\nint main() { return PluginRegister(); }\n")
foreach(old_soname libkelvane.so libkelvane.so.2)
  string(REPLACE "." "_" name "${old_soname}")
  file(MAKE_DIRECTORY ${dir}/${name})
  run(${CXX_COMPILER} -shared -fPIC -Wl,-soname,${old_soname} -o ${dir}/${name}/libkelvane.so ${dir}/stub.cpp)
  run(${CXX_COMPILER} -o ${dir}/${name}/old ${dir}/old.cpp -L${dir}/${name} -lkelvane -Wl,-rpath,${libdir})
  file(REMOVE ${dir}/${name}/libkelvane.so)
  execute_process(COMMAND ${CMAKE_COMMAND} -E env --unset=LD_LIBRARY_PATH ${dir}/${name}/old
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  string(REPLACE "." "\\." pattern "${old_soname}")
  if(rc EQUAL 0 OR NOT err MATCHES "${pattern}: cannot open shared object file")
    message(FATAL_ERROR "a program that asks for ${old_soname} was loaded (${rc}):\n${out}\n${err}")
  endif()
endforeach()
