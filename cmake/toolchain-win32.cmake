set(CMAKE_SYSTEM_PROCESSOR x86)
set(ZORVIK_MINGW_TRIPLE i686-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/toolchain-mingw.cmake)
# Tests run under the private 32-bit wine that scripts/wine32.sh sets up:
# this kernel cannot execute 32-bit code, so wine runs under qemu user mode.
# The same cache directory as the script chooses, and its link to the
# set-up made last, so that a tree follows a changed set-up.
if(NOT "$ENV{ZORVIK_CACHE}" STREQUAL "")
  set(_wine32_bin $ENV{ZORVIK_CACHE}/wine32-current/bin)
elseif(NOT "$ENV{XDG_CACHE_HOME}" STREQUAL "")
  set(_wine32_bin $ENV{XDG_CACHE_HOME}/zorvik/wine32-current/bin)
else()
  set(_wine32_bin $ENV{HOME}/.cache/zorvik/wine32-current/bin)
endif()
# Looked up afresh at each configure: a path kept from before may be gone.
unset(ZORVIK_WINE32 CACHE)
unset(ZORVIK_WINESERVER CACHE)
find_program(ZORVIK_WINE32 NAMES wine PATHS ${_wine32_bin} NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
find_program(ZORVIK_WINESERVER NAMES wineserver PATHS ${_wine32_bin} NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
if(ZORVIK_WINE32 AND ZORVIK_WINESERVER)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${ZORVIK_WINE32})
endif()
