#pragma once

// Platform pieces that only the tests need: a real connected TCP pair and
// special files to aim the server's file reads at.

#include <chrono>
#include <cstdio>
#include <string>

#include "platform/socket.h"

namespace platform::test {

struct SocketPair {
  SOCKET server = INVALID_SOCKET;  // the accepted side, as the server holds it
  SOCKET client = INVALID_SOCKET;
};

// A blocking TCP connection over loopback; both ends INVALID_SOCKET on failure.
SocketPair ConnectedPair();

// Everything received until the peer closes (or resets) the connection;
// `endedCleanly`, when given, tells a normal end from a reset or an error.
std::string ReceiveUntilClosed(SOCKET socket, bool* endedCleanly = nullptr);

// After ReceiveUntilClosed: whether the connection was reset, before its end
// (`endedCleanly` false) or after it, as a close with unread bytes does. A
// Linux client still reads a response that a reset follows, so only the
// check after the end shows it there; a Windows client loses whatever it has
// not read yet. That check waits up to `within` for the reset. On loopback
// one comes back at once, unless the unread byte is still queued at this end
// for the closed peer's window. Nothing is sent.
bool WasReset(SOCKET socket, bool endedCleanly, std::chrono::milliseconds within = std::chrono::milliseconds(50));

// Closing the socket afterwards resets the connection instead of ending it.
void ResetOnClose(SOCKET socket);

// A send time-out and a small send buffer on `socket`, so that a send to a
// slow reader returns early with only part of its bytes written. False where
// a timed-out send fails instead (Windows: the socket is then unusable).
bool SetPartialSendTimeout(SOCKET socket, int milliseconds);

// Caps the receive buffer of `socket`, so that a slow reader holds back the
// sender at once instead of after megabytes.
bool LimitReceiveBuffer(SOCKET socket, int bytes);

// Caps the send buffer of `socket`, so that what its sends accept stays
// close to what the peer has read.
bool LimitSendBuffer(SOCKET socket, int bytes);

// Creates a FIFO at `path`; false where the platform has none.
bool MakeFifo(const std::string& path);

// Opens the FIFO at `path` as a writer without waiting for a reader and
// queues `bytes` in it; the descriptor, or -1.
int OpenFifoWithBytes(const std::string& path, const std::string& bytes);
void CloseFifo(int descriptor);

// A stream that gives `bytes` and then fails every further read, as a disk
// error part-way through a file would; nullptr where none can be made.
std::FILE* StreamFailingAfter(const std::string& bytes);

}  // namespace platform::test
