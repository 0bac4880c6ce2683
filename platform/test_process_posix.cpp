/*
 * Starts and watches the program under test on Linux. EnvironmentWithPath and Override build the
 * child's environment, which StartChild passes to posix_spawnp and StartChildOnTerminal to execvpe
 * after forkpty. Each Child holds a pid and a read descriptor that ReadChildOutput polls against a
 * deadline; WaitChild reaps it, and StopChild, which the destructor and move assignment call,
 * kills and reaps whatever is left. The measuring functions read /proc or call prlimit with the
 * child's pid, so once WaitChild has reaped it (pid -1) they fail. ConnectTo gives tests a client
 * socket.
 */
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "platform/test_process.h"

extern char** environ;

namespace platform::test {

namespace {

// Copies every variable but PATH, then appends one PATH: the prefix, a colon and this process's
// PATH, or "/usr/bin:/bin" when it has none; e.g. prefix "/tmp/bin" and PATH "/usr/bin" give
// "PATH=/tmp/bin:/usr/bin".
std::vector<std::string> EnvironmentWithPath(const std::string& pathPrefix) {
  std::vector<std::string> env;
  for (char** e = environ; *e != nullptr; ++e) {
    if (std::string(*e).rfind("PATH=", 0) != 0) env.emplace_back(*e);
  }
  const char* path = std::getenv("PATH");
  std::string value = path != nullptr ? path : "/usr/bin:/bin";
  if (!pathPrefix.empty()) value = pathPrefix + ":" + value;
  env.push_back("PATH=" + value);
  return env;
}

// The variables of `overrides` (NAME=value) replace those of `env`. False
// for an entry without a name, which would match every variable.
bool Override(std::vector<std::string>& env, const std::vector<std::string>& overrides) {
  for (const auto& entry : overrides) {
    const std::size_t equals = entry.find('=');
    if (equals == std::string::npos || equals == 0) return false;
    // The name keeps its '=', so overriding "PATH=" does not also remove "PATHEXT=...".
    const std::string name = entry.substr(0, equals + 1);
    // Earlier entries of the name go too, including one added by an earlier override, so the last
    // of two duplicates wins.
    std::erase_if(env, [&](const std::string& e) { return e.rfind(name, 0) == 0; });
    env.push_back(entry);
  }
  return true;
}

// The pointers point into `strings`, which must outlive them and keep its size; the closing null
// is what exec expects.
std::vector<char*> Pointers(std::vector<std::string>& strings) {
  std::vector<char*> pointers;
  for (auto& s : strings) pointers.push_back(s.data());
  pointers.push_back(nullptr);
  return pointers;
}

}  // namespace

Child::Child(Child&& other) noexcept
    : pid(std::exchange(other.pid, -1)), output(std::exchange(other.output, -1)) {}

// The child this object held is stopped before it takes over the other's.
Child& Child::operator=(Child&& other) noexcept {
  if (this != &other) {
    StopChild(*this);
    pid = std::exchange(other.pid, -1);
    output = std::exchange(other.output, -1);
  }
  return *this;
}

Child::~Child() { StopChild(*this); }

Child StartChildOnTerminal(const std::vector<std::string>& argv, const std::vector<std::string>& environment,
                           const std::string& errorFile) {
  // A copy, so that data() gives the non-const char pointers exec takes.
  std::vector<std::string> args = argv;
  std::vector<std::string> env = EnvironmentWithPath({});
  if (!Override(env, environment)) return {};
  auto argp = Pointers(args);
  auto envp = Pointers(env);
  // Close-on-exec keeps this descriptor out of the child; the copy dup2 makes as standard error
  // does not carry the flag.
  const int error = ::open(errorFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (error < 0) return {};
  int terminal = -1;
  // The child gets the terminal's other side as standard input, output and error; the parent gets
  // this side in `terminal`.
  const pid_t pid = ::forkpty(&terminal, nullptr, nullptr, nullptr);
  if (pid == 0) {
    // Only async-signal-safe calls between fork and exec.
    ::dup2(error, STDERR_FILENO);
    ::execvpe(argp[0], argp.data(), envp.data());
    ::_exit(127);
  }
  ::close(error);
  if (pid < 0) return {};
  ::fcntl(terminal, F_SETFD, FD_CLOEXEC);
  return Child{pid, terminal};
}

Child StartChild(const std::vector<std::string>& argv, const std::string& directory, const std::string& pathPrefix) {
  int pipeEnds[2];
  // Both ends are close-on-exec; the child gets its own copy through dup2, and the parent closes
  // the write end after the spawn so that read sees end of file once the child exits.
  if (::pipe2(pipeEnds, O_CLOEXEC) != 0) return {};
  std::vector<std::string> args = argv;
  std::vector<std::string> env = EnvironmentWithPath(pathPrefix);
  auto argp = Pointers(args);
  auto envp = Pointers(env);
  posix_spawn_file_actions_t actions;
  ::posix_spawn_file_actions_init(&actions);
  ::posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
  ::posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  // An empty directory leaves the child in this process's working directory.
  if (!directory.empty()) ::posix_spawn_file_actions_addchdir_np(&actions, directory.c_str());
  pid_t pid = -1;
  // The search uses this process's PATH; the child gets the prefixed one.
  const int rc = ::posix_spawnp(&pid, argp[0], &actions, nullptr, argp.data(), envp.data());
  ::posix_spawn_file_actions_destroy(&actions);
  ::close(pipeEnds[1]);
  // posix_spawnp reports failure by a nonzero error number, not -1.
  if (rc != 0) {
    ::close(pipeEnds[0]);
    return {};
  }
  return Child{pid, pipeEnds[0]};
}

bool ReadChildOutput(Child& child, std::string& out, const std::string& until, int milliseconds) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
  // An empty `until` never counts as found, so the loop then reads until end of file or the
  // deadline.
  while (until.empty() || out.find(until) == std::string::npos) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
    if (left <= 0 || child.output < 0) return false;
    pollfd p{child.output, POLLIN, 0};
    // A time-out or a failed poll goes round again; the recomputed time left then ends the loop.
    if (::poll(&p, 1, static_cast<int>(left)) <= 0) continue;
    char chunk[4096];
    const ssize_t n = ::read(child.output, chunk, sizeof chunk);
    // End of file, or a read error such as the EIO of a terminal whose other side has closed, ends
    // the wait.
    if (n <= 0) return until.empty() || out.find(until) != std::string::npos;
    out.append(chunk, static_cast<std::size_t>(n));
  }
  return true;
}

int WaitChild(Child& child, int milliseconds) {
  if (child.pid < 0) return -1;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
  for (;;) {
    int status = 0;
    const pid_t done = ::waitpid(child.pid, &status, WNOHANG);
    if (done == child.pid) {
      child.pid = -1;
      // A child killed by a signal gives 128 plus its number, e.g. 137 for SIGKILL.
      return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    // A failing waitpid also gives -1 at once; otherwise the check repeats every 10 ms.
    if (done < 0 || std::chrono::steady_clock::now() >= deadline) return -1;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

// Waiting after the kill leaves no zombie; an empty Child passes both tests untouched.
void StopChild(Child& child) {
  if (child.pid > 0) {
    ::kill(child.pid, SIGKILL);
    int status;
    ::waitpid(child.pid, &status, 0);
    child.pid = -1;
  }
  if (child.output >= 0) {
    ::close(child.output);
    child.output = -1;
  }
}

// Each entry of /proc/<pid>/fd is one open descriptor.
int OpenDescriptorCount(const Child& child) {
  std::error_code ec;
  int count = 0;
  for (std::filesystem::directory_iterator it("/proc/" + std::to_string(child.pid) + "/fd", ec), end;
       !ec && it != end; it.increment(ec)) {
    ++count;
  }
  return ec ? -1 : count;
}

long ResidentKilobytes(const Child& child) {
  std::ifstream status("/proc/" + std::to_string(child.pid) + "/status");
  for (std::string line; std::getline(status, line);) {
    // The number after "VmRSS:" is in kB; atol skips the leading spaces and stops at " kB".
    if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
  }
  return -1;
}

std::vector<std::string> OwnSockets() {
  std::vector<std::string> sockets;
  std::error_code ec;
  for (std::filesystem::directory_iterator it("/proc/self/fd", ec), end; !ec && it != end; it.increment(ec)) {
    // A descriptor closed between listing and reading gives an error, cleared so that the listing
    // goes on.
    const std::string target = std::filesystem::read_symlink(it->path(), ec).string();
    if (!ec && target.rfind("socket:", 0) == 0) sockets.push_back(target);
    ec.clear();
  }
  return sockets;
}

long CpuMilliseconds(const Child& child) {
  std::ifstream stat("/proc/" + std::to_string(child.pid) + "/stat");
  std::string line;
  if (!std::getline(stat, line)) return -1;
  // The fields after the name, which ends with the last ')': utime and stime
  // are the 12th and 13th, in clock ticks.
  const std::size_t nameEnd = line.rfind(')');
  if (nameEnd == std::string::npos) return -1;
  std::istringstream fields(line.substr(nameEnd + 1));
  std::string skipped;
  // Skips state, ppid, pgrp, session, tty_nr, tpgid, flags and the four fault counts.
  for (int i = 0; i < 11; ++i) fields >> skipped;
  long user = -1, system = -1;
  fields >> user >> system;
  const long ticks = ::sysconf(_SC_CLK_TCK);
  // A line too short for both fields leaves the stream failed.
  if (!fields || ticks <= 0) return -1;
  // E.g. 150 user and 50 system ticks at 100 a second give (200 * 1000) / 100 = 2000 ms.
  return (user + system) * 1000 / ticks;
}

long DescriptorLimit(const Child& child) {
  rlimit limit{};
  if (::prlimit(child.pid, RLIMIT_NOFILE, nullptr, &limit) != 0) return -1;
  return static_cast<long>(limit.rlim_cur);
}

bool SetDescriptorLimit(const Child& child, long soft) {
  rlimit limit{};
  // Read first, so the hard limit is written back as it was.
  if (::prlimit(child.pid, RLIMIT_NOFILE, nullptr, &limit) != 0) return false;
  limit.rlim_cur = static_cast<rlim_t>(soft);
  return ::prlimit(child.pid, RLIMIT_NOFILE, &limit, nullptr) == 0;
}

SOCKET ConnectTo(const char* ipv4, int port) {
  const SOCKET s = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (s < 0) return INVALID_SOCKET;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<std::uint16_t>(port));
  address.sin_addr.s_addr = inet_addr(ipv4);
  if (::connect(s, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    ::close(s);
    return INVALID_SOCKET;
  }
  return s;
}

}  // namespace platform::test
