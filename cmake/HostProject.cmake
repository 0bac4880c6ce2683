# zorvik_host_project(<name> <source dir> <product>): builds a directory of
# this repository as a project of its own with the build machine's compiler,
# into ${CMAKE_BINARY_DIR}/<name>; sets <name>_PRODUCT to the built file.
include(ExternalProject)
function(zorvik_host_project name source product)
  set(_dir ${CMAKE_BINARY_DIR}/${name})
  ExternalProject_Add(${name}
    SOURCE_DIR ${source}
    BINARY_DIR ${_dir}
    CMAKE_ARGS -DCMAKE_BUILD_TYPE=Release
    INSTALL_COMMAND ""
    BUILD_ALWAYS ON
    BUILD_BYPRODUCTS ${_dir}/${product})
  set(${name}_PRODUCT ${_dir}/${product} PARENT_SCOPE)
endfunction()
