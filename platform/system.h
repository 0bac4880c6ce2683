#pragma once

#include <string>

// The few process, console, file and shell services start-up and the accept
// loop need.
namespace platform {

// The console shows and reads the program's UTF-8 text as UTF-8. Standard
// output reaches it in writes of whole lines, so no character is split
// between two writes.
void UseUtf8Console();

// Replaces argc and argv by the program's arguments in UTF-8, split as the C
// run time splits them and with no wildcard expanded. They live as long as
// the program.
void UseUtf8Arguments(int& argc, char**& argv);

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
