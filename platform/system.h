#pragma once

#include <string>

// The few process, console, file and shell services start-up and the accept
// loop need.
namespace platform {

// The console shows and reads the program's UTF-8 text as UTF-8.
void UseUtf8Console();

// The running executable's full path in UTF-8; empty when it cannot be had.
std::string ExecutablePath();

// True when something that is not a directory exists at the UTF-8 path.
bool ExistsAsNonDirectory(const std::string& utf8Path);

// Asks the desktop to open the URL in the default browser. Never waits for
// the browser and reports nothing when there is none.
void OpenInBrowser(const char* url);

// Blocks the calling thread for about `milliseconds`.
void SleepMilliseconds(int milliseconds);

}  // namespace platform
