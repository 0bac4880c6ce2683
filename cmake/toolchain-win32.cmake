set(CMAKE_SYSTEM_PROCESSOR x86)
set(ZORVIK_MINGW_TRIPLE i686-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/toolchain-mingw.cmake)
# Tests run under the private 32-bit wine that scripts/wine32.sh sets up:
# this kernel cannot execute 32-bit code, so wine runs under qemu user mode.
# The same cache directory as the script chooses, and its link to the
# set-up made last.
if(NOT "$ENV{ZORVIK_CACHE}" STREQUAL "")
  set(ZORVIK_WINE32_CURRENT $ENV{ZORVIK_CACHE}/wine32-current)
elseif(NOT "$ENV{XDG_CACHE_HOME}" STREQUAL "")
  set(ZORVIK_WINE32_CURRENT $ENV{XDG_CACHE_HOME}/zorvik/wine32-current)
else()
  set(ZORVIK_WINE32_CURRENT $ENV{HOME}/.cache/zorvik/wine32-current)
endif()
# A test run pins the set-up that link names as the run starts, in a link of
# the tree's own (scripts/wine32-tree.sh), and starts every program through
# it: a set-up switched in during a run never meets the old one's server.
if(EXISTS ${ZORVIK_WINE32_CURRENT}/bin/wine AND EXISTS ${ZORVIK_WINE32_CURRENT}/bin/wineserver)
  set(ZORVIK_WINE32_SETUP ${CMAKE_BINARY_DIR}/wine32-setup)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${ZORVIK_WINE32_SETUP}/bin/wine)
endif()
