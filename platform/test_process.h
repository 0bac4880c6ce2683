#pragma once

// Starting the program under test as a child process with its standard
// output on a pipe; for the end-to-end tests, which run on the build machine.

#include <string>
#include <utility>
#include <vector>

#include "platform/socket.h"

namespace platform::test {

// A started child, which StopChild stops when its owner goes: a test that
// ends early must not leave a program running, as one that holds the test's
// standard error keeps the whole run waiting for it.
struct Child {
  int pid = -1;
  int output = -1;  // read end of the child's standard output

  Child() = default;
  Child(int processId, int outputEnd) : pid(processId), output(outputEnd) {}
  Child(Child&& other) noexcept;
  Child& operator=(Child&& other) noexcept;
  ~Child();
};

// Starts argv[0] (a path, or a name looked up on PATH) in `directory`, with
// `pathPrefix` put in front of PATH when it is not empty. Standard error is
// inherited. pid -1 when it cannot be started.
Child StartChild(const std::vector<std::string>& argv, const std::string& directory, const std::string& pathPrefix);

// Starts argv[0] as StartChild does, but with a new pseudo-terminal as its
// standard input and output (so a program takes them for a console), its
// standard error written to `errorFile`, and the NAME=value entries of
// `environment` added to its environment. `output` reads the terminal. pid
// -1 also when an entry has no name.
Child StartChildOnTerminal(const std::vector<std::string>& argv, const std::vector<std::string>& environment,
                           const std::string& errorFile);

// Appends the child's output to `out` until `until` appears in it, the output
// ends, or `milliseconds` pass. True when `until` was seen, or for an empty
// `until` when the output ended in time.
bool ReadChildOutput(Child& child, std::string& out, const std::string& until, int milliseconds);

// The exit status, or -1 when the child has not ended within `milliseconds`.
int WaitChild(Child& child, int milliseconds);

// Kills the child if it still runs and releases its pipe.
void StopChild(Child& child);

// The child's open file descriptors and resident memory in KiB; -1 when
// they cannot be read.
int OpenDescriptorCount(const Child& child);
long ResidentKilobytes(const Child& child);

// The sockets among this process's open descriptors, as the system names
// them in a descriptor listing ("socket:[inode]").
std::vector<std::string> OwnSockets();

// The CPU time, user and system, that the child has used so far in
// milliseconds; -1 when it cannot be read.
long CpuMilliseconds(const Child& child);

// The child's soft limit of open descriptors (-1 when it cannot be read),
// and setting it, below or up to the hard limit, which stays.
long DescriptorLimit(const Child& child);
bool SetDescriptorLimit(const Child& child, long limit);

// A blocking TCP connection to an IPv4 address, or INVALID_SOCKET.
SOCKET ConnectTo(const char* ipv4, int port);

}  // namespace platform::test
