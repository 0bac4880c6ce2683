// One connection served end to end through a real loopback TCP pair, with
// the hand-made asset table and a scratch web root.
#include "server/connection.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <random>
#include <string>
#include <thread>

#include "platform/socket.h"
#include "platform/test_support.h"
#include "server/not_found_page.h"
#include "server/web_root.h"
#include "tests/case_names.h"
#include "webres/web_res.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

std::string Response(const std::string& statusLine, const std::string& type, const std::string& body) {
  return "HTTP/1.1 " + statusLine + "\r\nContent-Type: " + type + "\r\nContent-Length: " +
         std::to_string(body.size()) + "\r\nCache-Control: no-cache\r\nConnection: close\r\n\r\n" + body;
}

std::string Asset(const std::string& path) {
  std::string bytes;
  EXPECT_TRUE(vesk::WebResGet(path, bytes, true)) << path;
  return bytes;
}

std::string NotFound(const std::string& path) {
  return Response("404 Not Found", "text/html; charset=utf-8", BuildNotFoundPage(path));
}

class ServeConnectionTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(platform::StartSockets());
    root_ = fs::temp_directory_path() / ("zorvik-conn-" + std::to_string(std::random_device{}()));
    fs::create_directories(root_);
    Write("index.html", "from disk");
    Write("a.txt", "disk a");
    Write("hidden0", "disk copy of a hidden asset");
    Write("page.css", "p{}");
    Write("zero.txt", "");
    savedRoot_ = g_strWebRoot;
    g_strWebRoot = root_.string();
    pair_ = platform::test::ConnectedPair();
    ASSERT_NE(pair_.server, INVALID_SOCKET);
    // A broken server fails the test, not the run.
    platform::SetReceiveTimeout(pair_.client, 20000);
    platform::SetSendTimeout(pair_.client, 20000);
    server_ = std::thread([this] {
      const auto start = std::chrono::steady_clock::now();
      ServeConnection(pair_.server);
      served_ = std::chrono::steady_clock::now() - start;
      done_ = true;
    });
  }
  void TearDown() override {
    if (server_.joinable()) server_.join();
    if (pair_.client != INVALID_SOCKET) platform::CloseSocket(pair_.client);
    g_strWebRoot = savedRoot_;
    std::error_code ec;
    fs::remove_all(root_, ec);
  }

  void Write(const std::string& name, const std::string& bytes) {
    std::ofstream(root_ / name, std::ios::binary) << bytes;
  }

  void Send(const std::string& bytes) {
    ASSERT_EQ(platform::Send(pair_.client, bytes.data(), static_cast<int>(bytes.size())),
              static_cast<int>(bytes.size()));
  }

  // The head's first byte, then the rest, at these times from now. The rest
  // may find the connection closed already.
  void SendHeadInTwoParts(const std::string& head, std::chrono::milliseconds firstAt,
                          std::chrono::milliseconds restAt) {
    const auto start = std::chrono::steady_clock::now();
    std::this_thread::sleep_until(start + firstAt);
    Send(head.substr(0, 1));
    std::this_thread::sleep_until(start + restAt);
    platform::Send(pair_.client, head.data() + 1, static_cast<int>(head.size() - 1));
  }

  // Everything the server sends before it closes; a reset counts as the end.
  std::string ReadAll() {
    std::string got = platform::test::ReceiveUntilClosed(pair_.client);
    server_.join();
    return got;
  }

  // Everything the server sends; the connection must end in order, with no
  // reset even after that end. The client closes only then.
  std::string ReadAllWithoutReset() {
    bool clean = false;
    std::string got = platform::test::ReceiveUntilClosed(pair_.client, &clean);
    EXPECT_FALSE(platform::test::WasReset(pair_.client, clean)) << "the connection was reset";
    platform::CloseSocket(pair_.client);
    pair_.client = INVALID_SOCKET;
    server_.join();
    return got;
  }

  fs::path root_;
  std::string savedRoot_;
  platform::test::SocketPair pair_;
  std::thread server_;
  std::chrono::steady_clock::duration served_{};  // read only after the join
  std::atomic<bool> done_{false};
};

TEST_F(ServeConnectionTest, RootInOnePieceGetsTheCompiledInPage) {
  Send("GET / HTTP/1.1\r\nHost: x\r\n\r\n");
  EXPECT_EQ(ReadAll(), Response("200 OK", "text/html; charset=utf-8", Asset("/index.html")));
}

TEST_F(ServeConnectionTest, HeadSentOneByteAtATimeIsAnsweredTheSame) {
  for (char c : std::string("GET /a.txt HTTP/1.1\r\nHost: x\r\n\r\n")) Send(std::string(1, c));
  EXPECT_EQ(ReadAll(), Response("200 OK", "application/octet-stream", Asset("/a.txt")));
}

TEST_F(ServeConnectionTest, TerminatorSplitAcrossSegmentsIsFound) {
  Send("GET /a.txt HTTP/1.1\r\nHost: x\r\n");
  std::this_thread::sleep_for(50ms);
  Send("\r\n");
  EXPECT_EQ(ReadAll(), Response("200 OK", "application/octet-stream", Asset("/a.txt")));
}

TEST_F(ServeConnectionTest, EmptyHeadServesThePage) {
  Send("\r\n\r\n");
  EXPECT_EQ(ReadAll(), Response("200 OK", "text/html; charset=utf-8", Asset("/index.html")));
}

TEST_F(ServeConnectionTest, BytesAfterTheHeadAreIgnored) {
  Send("POST /a.txt HTTP/1.1\r\nContent-Length: 5\r\n\r\nhelloGET /page.css HTTP/1.1\r\n\r\n");
  EXPECT_EQ(ReadAll(), Response("200 OK", "application/octet-stream", Asset("/a.txt")));
}

TEST_F(ServeConnectionTest, AssetTakesPrecedenceOverTheSameFileOnDisk) {
  Send("GET /index.html HTTP/1.1\r\n\r\n");
  EXPECT_EQ(ReadAll(), Response("200 OK", "text/html; charset=utf-8", Asset("/index.html")));
}

TEST_F(ServeConnectionTest, AssetNotMarkedServableFallsBackToTheDisk) {
  Send("GET /hidden0 HTTP/1.1\r\n\r\n");
  EXPECT_EQ(ReadAll(), Response("200 OK", "application/octet-stream", "disk copy of a hidden asset"));
}

TEST_F(ServeConnectionTest, DiskFileIsTypedByItsPath) {
  Send("GET /page.css?v=2 HTTP/1.1\r\n\r\n");
  EXPECT_EQ(ReadAll(), Response("200 OK", "text/css; charset=utf-8", "p{}"));
}

TEST_F(ServeConnectionTest, ZeroByteFileGetsTheNotFoundPage) {
  Send("GET /zero.txt HTTP/1.1\r\n\r\n");
  EXPECT_EQ(ReadAll(), NotFound("/zero.txt"));
}

TEST_F(ServeConnectionTest, MissingPathGetsTheNotFoundPageNamingIt) {
  Send("GET /no/<such>&\"file' HTTP/1.1\r\n\r\n");
  EXPECT_EQ(ReadAll(), NotFound("/no/<such>&\"file'"));
}

TEST_F(ServeConnectionTest, PathLeavingTheWebRootGetsTheNotFoundPage) {
  Send("GET /../" + root_.filename().string() + "/a.txt HTTP/1.1\r\n\r\n");
  EXPECT_EQ(ReadAll(), NotFound("/../" + root_.filename().string() + "/a.txt"));
}

TEST_F(ServeConnectionTest, PeerThatClosesAtOnceGetsNothing) {
  platform::CloseSocket(pair_.client);
  pair_.client = INVALID_SOCKET;
  server_.join();
  // The end of the stream frees the server at once, not at a receive time-out.
  EXPECT_LT(served_, 500ms);
}

TEST_F(ServeConnectionTest, BareLineFeedHeadNeverCompletes) {
  Send("GET /a.txt HTTP/1.1\nHost: x\n\n");
  platform::ShutdownSend(pair_.client);
  EXPECT_EQ(ReadAll(), "");
}

TEST_F(ServeConnectionTest, ExactlyTheLimitWithoutTerminatorIsReadFurther) {
  Send("GET /a.txt HTTP/1.1\r\nX: " + std::string(262144 - 24, 'a'));
  std::this_thread::sleep_for(100ms);
  Send("\r\n\r\n");
  EXPECT_EQ(ReadAll(), Response("200 OK", "application/octet-stream", Asset("/a.txt")));
}

TEST_F(ServeConnectionTest, OneByteOverTheLimitWithoutTerminatorIsDropped) {
  Send("GET /a.txt HTTP/1.1\r\nX: " + std::string(262145 - 24, 'a'));
  EXPECT_EQ(ReadAll(), "");
  // Dropped for its size, not for the time it took.
  EXPECT_LT(served_, kHeadDeadline / 2);
}

TEST_F(ServeConnectionTest, TerminatorInTheChunkThatCrossesTheLimitIsServed) {
  // 262145 bytes in all: the buffer only passes the limit with the last byte,
  // which completes the terminator.
  Send("GET /a.txt HTTP/1.1\r\nX: " + std::string(262141 - 24, 'a') + "\r\n\r\n");
  EXPECT_EQ(ReadAll(), Response("200 OK", "application/octet-stream", Asset("/a.txt")));
}

TEST_F(ServeConnectionTest, SilentPeerIsDroppedAtTheFirstByteWait) {
  EXPECT_EQ(ReadAll(), "");
  EXPECT_GE(served_, kFirstByteWait - 100ms);
  EXPECT_LT(served_, kFirstByteWait + 2s);
}

TEST_F(ServeConnectionTest, FirstByteInTimeGivesTheRestUntilTheHeadDeadline) {
  SendHeadInTwoParts("GET /a.txt HTTP/1.1\r\n\r\n", 500ms, 3500ms);
  EXPECT_EQ(ReadAll(), Response("200 OK", "application/octet-stream", Asset("/a.txt")));
}

TEST_F(ServeConnectionTest, FirstByteInTimeButTheRestAfterTheHeadDeadlineIsDropped) {
  SendHeadInTwoParts("GET /a.txt HTTP/1.1\r\n\r\n", 200ms, 6000ms);
  EXPECT_EQ(ReadAll(), "");
  EXPECT_GE(served_, kHeadDeadline - 100ms);
}

TEST_F(ServeConnectionTest, TricklingPeerCannotRenewTheDeadline) {
  const std::string head = "GET /a.txt HTTP/1.1\r\nX: " + std::string(40, 'a');
  for (std::size_t i = 0; i < head.size() && !done_; ++i) {
    if (platform::Send(pair_.client, &head[i], 1) != 1) break;
    std::this_thread::sleep_for(200ms);
  }
  EXPECT_EQ(ReadAll(), "");
  EXPECT_LT(served_, kHeadDeadline + 2s);
}

TEST_F(ServeConnectionTest, BodyAfterTheHeadEndsInACleanClose) {
  Send("POST /a.txt HTTP/1.1\r\nContent-Length: 100000\r\n\r\n" + std::string(100000, 'b'));
  EXPECT_EQ(ReadAllWithoutReset(), Response("200 OK", "application/octet-stream", Asset("/a.txt")));
}

// A body that a client writes after its head, as browsers write larger
// ones, arrives when an asset has long been answered.
struct LaterBody {
  const char* field;
  std::string body;
  std::chrono::milliseconds pause;
};

void PrintTo(const LaterBody& c, std::ostream* out) { *out << c.field << " after " << c.pause.count() << " ms"; }

class BodyAsASecondWrite : public ServeConnectionTest, public testing::WithParamInterface<LaterBody> {};

TEST_P(BodyAsASecondWrite, EndsInACleanClose) {
  Send(std::string("POST /a.txt HTTP/1.1\r\nHost: x\r\n") + GetParam().field + "\r\n\r\n");
  std::this_thread::sleep_for(GetParam().pause);
  Send(GetParam().body);
  EXPECT_EQ(ReadAllWithoutReset(), Response("200 OK", "application/octet-stream", Asset("/a.txt")));
}

INSTANTIATE_TEST_SUITE_P(
    Bodies, BodyAsASecondWrite,
    testing::Values(LaterBody{"Content-Length: 100000", std::string(100000, 'b'), 0ms},
                    LaterBody{"Content-Length: 100000", std::string(100000, 'b'), 20ms},
                    LaterBody{"content-length: 5000", std::string(5000, 'b'), 20ms},
                    LaterBody{"Transfer-Encoding: chunked", "5\r\nhello\r\n0\r\n\r\n", 20ms}),
    [](const testing::TestParamInfo<LaterBody>& item) {
      return CaseName(item.index, {item.param.field, std::to_string(item.param.pause.count()) + "ms"});
    });

class HeadOnly : public ServeConnectionTest, public testing::WithParamInterface<const char*> {};

TEST_P(HeadOnly, IsClosedAtOnce) {
  Send(GetParam());
  // The client stays open: only a server that waits for it would be slow.
  EXPECT_EQ(ReadAll(), Response("200 OK", "application/octet-stream", Asset("/a.txt")));
  EXPECT_LT(served_, kDrainDeadline / 2);
}

INSTANTIATE_TEST_SUITE_P(Requests, HeadOnly,
                         testing::Values("GET /a.txt HTTP/1.1\r\n\r\n",
                                         "POST /a.txt HTTP/1.1\r\nContent-Length: 0\r\n\r\n",
                                         "POST /a.txt HTTP/1.1\r\nContent-Length: 0\r\nHost: x\r\n\r\n",
                                         "GET /a.txt HTTP/1.1\r\nX-Content-Length: 9\r\n\r\n"),
                         [](const testing::TestParamInfo<const char*>& item) {
                           return CaseName(item.index, {item.param});
                         });

TEST_F(ServeConnectionTest, ClientThatNeverClosesIsLeftAtTheDrainDeadline) {
  Send("POST /a.txt HTTP/1.1\r\nContent-Length: 10\r\n\r\n0123456789");
  EXPECT_EQ(ReadAll(), Response("200 OK", "application/octet-stream", Asset("/a.txt")));
  EXPECT_GE(served_, kDrainDeadline - 100ms);
  EXPECT_LT(served_, kDrainDeadline + 2s);
}

TEST_F(ServeConnectionTest, FloodingClientIsLeftAtTheDrainLimit) {
  // Announced, so the server drains however late the flood arrives.
  Send("POST /a.txt HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n");
  // Small buffers on both sides keep what the client's sends accept close to
  // what the server has read.
  ASSERT_TRUE(platform::test::LimitSendBuffer(pair_.client, 65536));
  ASSERT_TRUE(platform::test::LimitReceiveBuffer(pair_.server, 65536));
  // Past the limit, so bytes are left over, but by less than the buffers
  // hold: no send is then still waiting when the server's reset comes, which
  // wine would leave blocked until its time-out. The loop ends early only
  // when the server has gone.
  const std::string piece(65536, 'b');
  std::size_t sent = 0;
  while (sent < kDrainLimit + piece.size()) {
    const int n = platform::Send(pair_.client, piece.data(), static_cast<int>(piece.size()));
    if (n <= 0) break;
    sent += static_cast<std::size_t>(n);
  }
  bool clean = false;
  EXPECT_EQ(platform::test::ReceiveUntilClosed(pair_.client, &clean),
            Response("200 OK", "application/octet-stream", Asset("/a.txt")));
  server_.join();
  // The response ended in order, and the server read on until its byte
  // count stopped it, long before the deadline, with the flood unread.
  EXPECT_TRUE(clean) << "reset without an orderly end first";
  EXPECT_GE(sent, kDrainLimit) << "the server stopped reading early";
  EXPECT_LT(served_, kDrainDeadline / 2);
  EXPECT_TRUE(platform::test::WasReset(pair_.client, clean, 5s)) << "the flood was read to its end";
}

// The client sends this much body and stays open: the server reads up to its
// limit and not a byte further, and then must not wait for more.
class BodyAtTheDrainLimit : public ServeConnectionTest, public testing::WithParamInterface<std::size_t> {};

TEST_P(BodyAtTheDrainLimit, EndsTheDrainWithoutWaiting) {
  const std::size_t size = GetParam();
  const std::string body(size, 'b');
  // The writes, not the scheduler, decide where a receive can end. The
  // head's write carries the body's first byte, so the drain always starts
  // with a byte counted. The last two bytes go in a write of their own, so a
  // limit one byte before the end falls inside one write: no receive ends
  // there, and one that asks for more than is left to the limit reads past it.
  Send("POST /a.txt HTTP/1.1\r\nContent-Length: " + std::to_string(size) + "\r\n\r\n" + body.substr(0, 1));
  for (std::size_t at = 1; at < body.size() - 2;) {
    const int n = platform::Send(pair_.client, body.data() + at, static_cast<int>(body.size() - 2 - at));
    ASSERT_GT(n, 0);
    at += static_cast<std::size_t>(n);
  }
  Send(body.substr(body.size() - 2));
  bool clean = false;
  EXPECT_EQ(platform::test::ReceiveUntilClosed(pair_.client, &clean),
            Response("200 OK", "application/octet-stream", Asset("/a.txt")));
  server_.join();
  EXPECT_LT(served_, kDrainDeadline / 2);
  // The close resets the connection exactly when a byte was left unread.
  // That byte may still be queued here, waiting for the closed peer's window.
  if (size > kDrainLimit) {
    EXPECT_TRUE(platform::test::WasReset(pair_.client, clean, 5s)) << "the byte past the limit was read";
  } else {
    EXPECT_FALSE(platform::test::WasReset(pair_.client, clean)) << "the connection was reset";
  }
}

INSTANTIATE_TEST_SUITE_P(Sizes, BodyAtTheDrainLimit, testing::Values(kDrainLimit, kDrainLimit + 1),
                         [](const testing::TestParamInfo<std::size_t>& item) {
                           return CaseName(item.index, {std::to_string(item.param) + " bytes"});
                         });

// The head fills the first receive exactly, so the body is only known as
// bytes waiting on the socket.
TEST(ServeConnectionPendingBody, BodyWaitingBehindTheHeadEndsInACleanClose) {
  ASSERT_TRUE(platform::StartSockets());
  const platform::test::SocketPair pair = platform::test::ConnectedPair();
  ASSERT_NE(pair.server, INVALID_SOCKET);
  platform::SetReceiveTimeout(pair.client, 20000);
  std::string head = "GET /a.txt HTTP/1.1\r\nX: ";
  head += std::string(kReceiveChunk - head.size() - 4, 'a') + "\r\n\r\n";
  const std::string request = head + std::string(20000, 'b');
  ASSERT_EQ(platform::Send(pair.client, request.data(), static_cast<int>(request.size())),
            static_cast<int>(request.size()));
  std::this_thread::sleep_for(100ms);
  std::thread server([&] { ServeConnection(pair.server); });
  bool clean = false;
  EXPECT_EQ(platform::test::ReceiveUntilClosed(pair.client, &clean),
            Response("200 OK", "application/octet-stream", Asset("/a.txt")));
  EXPECT_FALSE(platform::test::WasReset(pair.client, clean)) << "the connection was reset";
  platform::CloseSocket(pair.client);
  server.join();
}

class AnyMethod : public ServeConnectionTest, public testing::WithParamInterface<const char*> {};

TEST_P(AnyMethod, GetsTheSameAnswerAsGet) {
  Send(std::string(GetParam()) + " /a.txt HTTP/1.1\r\n\r\n");
  EXPECT_EQ(ReadAll(), Response("200 OK", "application/octet-stream", Asset("/a.txt")));
}

INSTANTIATE_TEST_SUITE_P(Methods, AnyMethod, testing::Values("GET", "HEAD", "POST", "DELETE", "BREW", ""),
                         [](const testing::TestParamInfo<const char*>& item) {
                           return CaseName(item.index, {item.param});
                         });

}  // namespace
