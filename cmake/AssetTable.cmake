# The asset build step always runs on the build machine: natively it is a
# target of this build, in a cross build a host-compiled copy of tools/.
if(CMAKE_CROSSCOMPILING)
  include(${CMAKE_CURRENT_LIST_DIR}/HostProject.cmake)
  zorvik_host_project(host_tools ${CMAKE_SOURCE_DIR}/tools pack_assets)
  set(ZORVIK_PACK_ASSETS ${host_tools_PRODUCT})
  set(ZORVIK_PACK_ASSETS_TARGET host_tools)
else()
  add_subdirectory(tools)
  set(ZORVIK_PACK_ASSETS $<TARGET_FILE:pack_assets>)
  set(ZORVIK_PACK_ASSETS_TARGET pack_assets)
endif()

# zorvik_asset_table(<output.cpp> <ui-dir>|EMPTY): generates an asset table
# source that is rewritten whenever a file below the UI directory changes.
function(zorvik_asset_table output source)
  if(source STREQUAL "EMPTY")
    set(_args --empty)
    set(_deps)
  else()
    file(GLOB_RECURSE _deps CONFIGURE_DEPENDS LIST_DIRECTORIES false ${source}/*)
    set(_args ${source})
  endif()
  add_custom_command(
    OUTPUT ${output}
    COMMAND ${ZORVIK_PACK_ASSETS} ${_args} ${output}
    DEPENDS ${ZORVIK_PACK_ASSETS_TARGET} ${_deps}
    COMMENT "Packing UI assets into ${output}"
    VERBATIM)
endfunction()
