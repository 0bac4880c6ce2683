// Responses read back through a real connected TCP pair.
#include "server/response.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "platform/socket.h"
#include "platform/test_support.h"

using namespace std::string_literals;

namespace {

class SendResponseTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(platform::StartSockets());
    pair_ = platform::test::ConnectedPair();
    ASSERT_NE(pair_.server, INVALID_SOCKET);
  }
  void TearDown() override {
    if (pair_.client != INVALID_SOCKET) platform::CloseSocket(pair_.client);
  }

  // Everything the client receives until the server side is closed.
  std::string ReadAll(std::chrono::microseconds pause = {}) {
    std::string got;
    char chunk[4096];
    for (int n; (n = platform::Recv(pair_.client, chunk, sizeof chunk)) > 0;) {
      got.append(chunk, static_cast<std::size_t>(n));
      if (pause.count() > 0) std::this_thread::sleep_for(pause);
    }
    return got;
  }

  // Sends from a second thread, as a body larger than the socket buffers
  // would otherwise block the test against its own reader.
  std::string Exchange(int status, const char* reason, const std::string& type, const std::string& body,
                       std::chrono::microseconds pause = {}) {
    std::thread sender([&] {
      SendResponse(pair_.server, status, reason, type, body);
      platform::CloseSocket(pair_.server);
    });
    std::string got = ReadAll(pause);
    sender.join();
    return got;
  }

  platform::test::SocketPair pair_;
};

std::string Header(const std::string& statusLine, const std::string& type, const std::string& length) {
  return "HTTP/1.1 " + statusLine + "\r\nContent-Type: " + type + "\r\nContent-Length: " + length +
         "\r\nCache-Control: no-cache\r\nConnection: close\r\n\r\n";
}

TEST_F(SendResponseTest, EmptyBodyIsTheHeaderBlockAlone) {
  const std::string got = Exchange(200, "OK", "image/png", "");
  EXPECT_EQ(got,
            "HTTP/1.1 200 OK\r\nContent-Type: image/png\r\nContent-Length: 0\r\n"
            "Cache-Control: no-cache\r\nConnection: close\r\n\r\n");
  EXPECT_EQ(got.size(), 107u);
}

TEST_F(SendResponseTest, HundredByteBodyGivesTheWorkedSize) {
  const std::string body(100, 'x');
  const std::string got = Exchange(200, "OK", "text/html; charset=utf-8", body);
  EXPECT_EQ(got, Header("200 OK", "text/html; charset=utf-8", "100") + body);
  EXPECT_EQ(got.size(), 224u);
}

TEST_F(SendResponseTest, NotFoundWithHundredByteBodyGivesTheWorkedSize) {
  const std::string body(100, 'y');
  const std::string got = Exchange(404, "Not Found", "text/html; charset=utf-8", body);
  EXPECT_EQ(got, Header("404 Not Found", "text/html; charset=utf-8", "100") + body);
  EXPECT_EQ(got.size(), 231u);
}

TEST_F(SendResponseTest, BodyBytesPassUnchangedNulIncluded) {
  const std::string body = "a\0b\r\n\r\n\x1a\xff\0"s;
  EXPECT_EQ(Exchange(200, "OK", "application/octet-stream", body),
            Header("200 OK", "application/octet-stream", "10") + body);
}

TEST_F(SendResponseTest, EmptyReasonEndsTheStatusLineWithTheSpace) {
  EXPECT_EQ(Exchange(200, "", "image/png", "z"), Header("200 ", "image/png", "1") + "z");
}

TEST_F(SendResponseTest, BodyLargerThanTheSocketBuffersArrivesWhole) {
  std::string body(6 * 1024 * 1024 + 3, '\0');
  for (std::size_t i = 0; i < body.size(); ++i) body[i] = static_cast<char>(i * 131 + (i >> 13));
  EXPECT_EQ(Exchange(200, "OK", "image/png", body), Header("200 OK", "image/png", "6291459") + body);
}

// A send time-out makes a send call return after writing only part of the
// response; the rest must still follow. The reader takes 4 KiB every 32 ms
// (at most 128 KiB/s) through small buffers: a send call of more than
// 128 KiB outlasts the 1 s time-out, while bytes keep moving far more often
// than once a second, so no call times out with nothing written (which would
// end the response) unless the reader stalls for most of a second.
TEST_F(SendResponseTest, PartialSendsAreContinuedUntilAllIsWritten) {
  if (!platform::test::SetPartialSendTimeout(pair_.server, 1000)) {
    GTEST_SKIP() << "a timed-out send here fails instead of returning a partial count";
  }
  ASSERT_TRUE(platform::test::LimitReceiveBuffer(pair_.client, 16384));
  std::string body(384 * 1024, '\0');
  for (std::size_t i = 0; i < body.size(); ++i) body[i] = static_cast<char>(i % 251);
  const std::string got = Exchange(200, "OK", "image/png", body, std::chrono::milliseconds(32));
  ASSERT_EQ(got.size(), Header("200 OK", "image/png", "393216").size() + body.size());
  EXPECT_TRUE(got == Header("200 OK", "image/png", "393216") + body);
}

// The first send lands in the socket buffer and draws a reset from the closed
// peer; the second then fails, which must not raise a signal that ends the process.
TEST_F(SendResponseTest, PeerThatHasGoneAwayEndsTheSendQuietly) {
  platform::CloseSocket(pair_.client);
  pair_.client = INVALID_SOCKET;
  for (int i = 0; i < 2; ++i) {
    SendResponse(pair_.server, 200, "OK", "image/png", std::string(1000, 'q'));
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  platform::CloseSocket(pair_.server);
}

}  // namespace
