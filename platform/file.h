#pragma once

#include <cstdio>
#include <string>

namespace platform {

// Opens the file at a UTF-8 path for reading bytes, but only when it is a
// regular file: a directory, device, pipe or FIFO is closed unread (and never
// waited on) and gives nullptr, as does a path that cannot be opened.
std::FILE* OpenRegularFile(const std::string& utf8Path);

}  // namespace platform
