# Built and inspected only: this machine cannot run 32-bit programs.
set(CMAKE_SYSTEM_PROCESSOR x86)
set(ZORVIK_MINGW_TRIPLE i686-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/toolchain-mingw.cmake)
