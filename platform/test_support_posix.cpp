/*
 * Linux socket options and special files for the tests. The send, receive and linger settings are
 * plain setsockopt calls; FIFOs are opened for reading and writing, so no reader is needed, and a
 * stream made by fopencookie gives a copy of the bytes and then fails every read with EIO, its
 * copy freed when the stream closes.
 */
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/test_support.h"

namespace platform::test {

bool SetPartialSendTimeout(SOCKET socket, int milliseconds) {
  // E.g. 1500 ms gives 1 s and 500000 microseconds.
  timeval tv{milliseconds / 1000, (milliseconds % 1000) * 1000};
  return ::setsockopt(socket, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv) == 0 && LimitSendBuffer(socket, 16384);
}

bool LimitReceiveBuffer(SOCKET socket, int bytes) {
  return ::setsockopt(socket, SOL_SOCKET, SO_RCVBUF, &bytes, sizeof bytes) == 0;
}

bool LimitSendBuffer(SOCKET socket, int bytes) {
  return ::setsockopt(socket, SOL_SOCKET, SO_SNDBUF, &bytes, sizeof bytes) == 0;
}

void ResetOnClose(SOCKET socket) {
  // Linger on with a zero time makes close discard unsent data and send a reset.
  const linger l{1, 0};
  ::setsockopt(socket, SOL_SOCKET, SO_LINGER, &l, sizeof l);
}

bool MakeFifo(const std::string& path) { return ::mkfifo(path.c_str(), 0600) == 0; }

int OpenFifoWithBytes(const std::string& path, const std::string& bytes) {
  // Read and write: Linux opens a FIFO so at once, where write-only would wait.
  const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
  if (fd < 0) return -1;
  // A short write, as when the bytes exceed the FIFO's buffer, closes and fails.
  if (::write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) {
    ::close(fd);
    return -1;
  }
  return fd;
}

void CloseFifo(int descriptor) { ::close(descriptor); }

namespace {

struct FailingSource {
  std::string bytes;
  std::size_t at = 0;
};

ssize_t ReadThenFail(void* cookie, char* out, size_t size) {
  auto* source = static_cast<FailingSource*>(cookie);
  // Once every byte has been given, reads fail with EIO rather than giving end of file.
  if (source->at == source->bytes.size()) {
    errno = EIO;
    return -1;
  }
  const std::size_t n = std::min(size, source->bytes.size() - source->at);
  std::memcpy(out, source->bytes.data() + source->at, n);
  source->at += n;
  return static_cast<ssize_t>(n);
}

int DropSource(void* cookie) {
  delete static_cast<FailingSource*>(cookie);
  return 0;
}

}  // namespace

std::FILE* StreamFailingAfter(const std::string& bytes) {
  auto* source = new FailingSource{bytes};
  std::FILE* stream = ::fopencookie(source, "rb", {ReadThenFail, nullptr, nullptr, DropSource});
  // When fopencookie fails nothing will call DropSource, so the copy is freed here.
  if (stream == nullptr) delete source;
  return stream;
}

}  // namespace platform::test
