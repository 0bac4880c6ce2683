#pragma once

#include <chrono>
#include <cstddef>

#include "platform/socket.h"

// Each receive of a request head asks for at most this many bytes.
inline constexpr std::size_t kReceiveChunk = 8192;

// The whole request head must arrive within this time of the accept. A
// browser sends its head at once when it uses a connection, while the
// one-thread server must not be held for long by a peer that trickles.
inline constexpr std::chrono::milliseconds kHeadDeadline{5000};

// The first byte of the head must arrive within this time of the accept.
// Browsers open spare connections ahead of need and may leave them idle;
// each would otherwise hold the server for the whole head deadline.
inline constexpr std::chrono::milliseconds kFirstByteWait{1000};

// A send that makes no progress for this long ends the response: a peer
// that stops reading must not wedge the server, and a slow but live one
// keeps its connection since every chunk gets the time afresh.
inline constexpr int kSendStallMilliseconds = 10000;

// Closing a socket with unread request bytes resets the connection, which
// can erase the response before the client reads it. So after answering a
// request that sent or announced more than its head, the server ends its
// sending side and reads and drops what still comes until the client closes,
// but no longer than this and no more than this many bytes.
inline constexpr std::chrono::milliseconds kDrainDeadline{1000};
inline constexpr std::size_t kDrainLimit = 1u << 20;

// Serves the connections of `listener` one after another; never returns.
[[noreturn]] void RunAcceptLoop(SOCKET listener);

// Reads one request head, sends one response (or none when no complete head
// arrives) and closes the connection.
void ServeConnection(SOCKET connection);
