set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(ZORVIK_MINGW_TRIPLE x86_64-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/toolchain-mingw.cmake)
# Tests run under wine64; Debian keeps it outside PATH.
find_program(ZORVIK_WINE64 NAMES wine64 wine PATHS /usr/lib/wine NO_CMAKE_FIND_ROOT_PATH)
if(ZORVIK_WINE64)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${ZORVIK_WINE64})
endif()
