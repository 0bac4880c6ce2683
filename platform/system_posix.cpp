#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>

#include "platform/system.h"

extern char** environ;

namespace platform {

void UseUtf8Console() {}  // a terminal here takes the bytes as they are

void UseUtf8Arguments(int&, char**&) {}  // the arguments are the bytes as given

std::string ExecutablePath() {
  char buffer[4096];
  const ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  return n > 0 ? std::string(buffer, static_cast<std::size_t>(n)) : std::string();
}

bool ExistsAsNonDirectory(const std::string& utf8Path) {
  struct stat st;
  return ::stat(utf8Path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

// xdg-open is started directly, the URL one argument and no shell between.
// An intermediate child that exits at once leaves the opener to init, so
// the server never has to reap it; its output stays off the console.
void OpenInBrowser(const char* url) {
  const pid_t child = ::fork();
  if (child < 0) return;
  if (child == 0) {
    posix_spawn_file_actions_t actions;
    ::posix_spawn_file_actions_init(&actions);
    ::posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    char program[] = "xdg-open";
    char* argv[] = {program, const_cast<char*>(url), nullptr};
    pid_t opener;
    ::posix_spawnp(&opener, program, &actions, nullptr, argv, environ);
    ::_exit(0);
  }
  int status;
  ::waitpid(child, &status, 0);
}

void SleepMilliseconds(int milliseconds) {
  timespec left{milliseconds / 1000, (milliseconds % 1000) * 1000000L};
  while (::nanosleep(&left, &left) != 0 && errno == EINTR) {
  }
}

}  // namespace platform
