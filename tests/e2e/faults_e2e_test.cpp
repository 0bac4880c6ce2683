// Slow, broken and hostile peers against the running program: it must stay
// up, answer the next client, keep its resources flat and never show a file
// outside its web root.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "tests/e2e/e2e_support.h"

namespace {

using namespace e2e;
using Clock = std::chrono::steady_clock;

constexpr std::size_t kLargeFileBytes = 64u << 20;
const std::string kSecret = "TOP-SECRET-7731";

std::string Pattern(std::size_t n) {
  std::string s(n, '\0');
  for (std::size_t i = 0; i < n; ++i) s[i] = static_cast<char>((i * 131 + i / 4096) & 0xFF);
  return s;
}

// <scratch>/www is the web root; the secrets lie beside it.
class Faults : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    scratch_ = new fs::path(ScratchDir("faults"));
    WriteFile(Root() / "notes.txt", "notes from disk");
    WriteFile(Root() / "sub" / "page.html", "<p>sub</p>");
    WriteFile(Root() / "large.bin", Pattern(kLargeFileBytes));
    WriteFile(*scratch_ / "secret.txt", kSecret);
    WriteFile(*scratch_ / "SECRET.TXT", kSecret);
    WriteFile(*scratch_ / "www-secret.txt", kSecret);
    server_ = new Running(Start(g_target.program, {"-n", "0", Root().string()}));
  }
  static void TearDownTestSuite() {
    platform::test::StopChild(server_->child);
    std::error_code ec;
    fs::remove_all(*scratch_, ec);
    delete server_;
    delete scratch_;
  }
  void SetUp() override { ASSERT_TRUE(server_->started) << server_->output; }

  static fs::path Root() { return *scratch_ / "www"; }
  static int Port() { return server_->port; }

  // How long a normal client waits for its answer.
  static Clock::duration TimeServedGet() {
    const auto start = Clock::now();
    const std::string got = Get(Port(), "/notes.txt");
    const auto waited = Clock::now() - start;
    EXPECT_TRUE(Served(got)) << got.substr(0, 200);
    return waited;
  }

  // How long a normal client, arriving while `occupy` keeps the server busy, waits for its answer.
  static Clock::duration WaitBehind(const std::function<void()>& occupy) {
    std::thread busy(occupy);
    std::this_thread::sleep_for(300ms);
    const auto waited = TimeServedGet();
    busy.join();
    return waited;
  }

  static fs::path* scratch_;
  static Running* server_;
};
fs::path* Faults::scratch_;
Running* Faults::server_;

SOCKET Connect(int port) {
  const SOCKET s = platform::test::ConnectTo("127.0.0.1", port);
  EXPECT_NE(s, INVALID_SOCKET);
  platform::SetReceiveTimeout(s, 60000);
  return s;
}

// A connection that has sent `request` and is left open.
SOCKET SendRequest(int port, const std::string& request) {
  const SOCKET s = Connect(port);
  platform::Send(s, request.data(), static_cast<int>(request.size()));
  return s;
}

// True when the server closed the connection without sending a byte.
bool ClosedWithoutAnswer(SOCKET s) {
  char byte;
  return platform::Recv(s, &byte, 1) <= 0;
}

TEST_F(Faults, TricklingPeerHoldsTheServerNoLongerThanTheHeadDeadline) {
  std::atomic<bool> answered{false};
  const auto waited = WaitBehind([&] {
    const SOCKET s = Connect(Port());
    const std::string head = "GET /notes.txt HTTP/1.1\r\nX-Slow: " + std::string(100, 'a');
    // One byte every half second, far longer than the deadline allows.
    for (char c : head) {
      if (platform::Send(s, &c, 1) != 1) break;
      std::this_thread::sleep_for(500ms);
      if (answered) break;
    }
    EXPECT_TRUE(ClosedWithoutAnswer(s));
    platform::CloseSocket(s);
  });
  answered = true;
  EXPECT_LT(waited, 9s);
}

TEST_F(Faults, SilentPeerHoldsTheServerNoLongerThanTheFirstByteWait) {
  const auto waited = WaitBehind([&] {
    const SOCKET s = Connect(Port());
    EXPECT_TRUE(ClosedWithoutAnswer(s));
    platform::CloseSocket(s);
  });
  // It connected 300 ms before the client and is dropped 1 s after its accept.
  EXPECT_GT(waited, 300ms);
  EXPECT_LT(waited, 3s);
}

// What a browser leaves behind: connections opened ahead of need, then idle.
TEST_F(Faults, IdleSpareConnectionsDelayTheNextRequestOnlyBriefly) {
  const SOCKET spares[] = {Connect(Port()), Connect(Port())};
  const auto waited = TimeServedGet();
  for (const SOCKET s : spares) {
    EXPECT_TRUE(ClosedWithoutAnswer(s));
    platform::CloseSocket(s);
  }
  // A wait of 1 s for each spare's first byte; the head deadline would be 10 s.
  EXPECT_GT(waited, 1500ms);
  EXPECT_LT(waited, 4s);
}

TEST_F(Faults, PeerThatNeverReadsALargeFileIsDroppedAfterTheSendTimeout) {
  const SOCKET stalled = SendRequest(Port(), "GET /large.bin HTTP/1.1\r\n\r\n");
  std::this_thread::sleep_for(300ms);
  const auto waited = TimeServedGet();
  platform::CloseSocket(stalled);
  // Released once a send has made no progress for 10 s. While the socket
  // buffers still grow a send can move a little more, so here that takes
  // one to three such waits.
  EXPECT_GT(waited, 8s);
  EXPECT_LT(waited, 45s);
}

TEST_F(Faults, PeerThatResetsInTheMiddleOfAResponse) {
  const SOCKET s = SendRequest(Port(), "GET /large.bin HTTP/1.1\r\n\r\n");
  char chunk[65536];
  ASSERT_GT(platform::Recv(s, chunk, sizeof chunk), 0);
  platform::test::ResetOnClose(s);
  platform::CloseSocket(s);
  EXPECT_LT(TimeServedGet(), 5s);
}

TEST_F(Faults, LargeFileIsServedIntactWithAnExactLength) {
  const std::string got = Get(Port(), "/large.bin");
  const std::string head = "HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\nContent-Length: " +
                           std::to_string(kLargeFileBytes) + "\r\nCache-Control: no-cache\r\nConnection: close\r\n\r\n";
  ASSERT_EQ(got.size(), head.size() + kLargeFileBytes);
  EXPECT_EQ(got.compare(0, head.size(), head), 0);
  EXPECT_TRUE(got.compare(head.size(), std::string::npos, Pattern(kLargeFileBytes)) == 0);
}

TEST_F(Faults, BadHeadsGetTheirOwnOutcomeAndTheNextClientIsServed) {
  // More than the head limit without a terminator: dropped as soon as it is exceeded.
  EXPECT_EQ(SendInParts(Port(), {std::string(300000, 'G')}), "");
  EXPECT_TRUE(Served(Get(Port(), "/notes.txt")));

  // Random bytes without a terminator, then the end of the stream: dropped.
  std::mt19937 random(7);
  std::string noise(50000, '\0');
  for (char& c : noise) c = static_cast<char>(random() % 256);
  for (std::size_t at; (at = noise.find("\r\n\r\n")) != std::string::npos;) noise[at] = 'x';
  EXPECT_EQ(SendInParts(Port(), {noise}, true), "");
  EXPECT_TRUE(Served(Get(Port(), "/notes.txt")));

  // NUL bytes in the path: the disk is not asked, the page names the path.
  const std::string nul = Exchange(Port(), std::string("GET /notes.txt\0/../x HTTP/1.1\r\n\r\n", 33));
  EXPECT_TRUE(NotFound(nul)) << nul.substr(0, 100);

  // A request line of 100,000 bytes: a 404 page whose length is what it says.
  const std::string path = "/" + std::string(100000, 'p');
  const std::string longLine = Get(Port(), path);
  ASSERT_TRUE(NotFound(longLine));
  const std::string body = Body(longLine);
  EXPECT_NE(longLine.find("Content-Length: " + std::to_string(body.size()) + "\r\n"), std::string::npos);
  EXPECT_NE(body.find(path), std::string::npos);
  EXPECT_TRUE(Served(Get(Port(), "/notes.txt")));
}

TEST_F(Faults, ManySequentialRequestsKeepDescriptorsAndMemoryFlat) {
  const std::vector<std::string> paths = {"/", "/assets/index-BriLZoa8.js", "/notes.txt", "/missing/page",
                                          "/sub/page.html", "/../secret.txt"};
  auto run = [&](int count) {
    for (int i = 0; i < count; ++i) {
      const std::string got = Get(Port(), paths[static_cast<std::size_t>(i) % paths.size()]);
      if (got.rfind("HTTP/1.1 ", 0) != 0) {
        ADD_FAILURE() << "request " << i << " got no response";
        return;
      }
    }
  };
  run(1000);
  const int descriptors = platform::test::OpenDescriptorCount(server_->child);
  const long resident = platform::test::ResidentKilobytes(server_->child);
  ASSERT_GT(descriptors, 0);
  ASSERT_GT(resident, 0);
  run(9000);
  EXPECT_EQ(platform::test::OpenDescriptorCount(server_->child), descriptors);
  if (g_target.memoryFlat) {
    EXPECT_LE(platform::test::ResidentKilobytes(server_->child), resident + 1024);
  }
}

// How a client may write a body: with its head, or after it as a second
// write, at once or after a pause. A body that arrives after the answer, to
// a socket already closed, would be answered with a reset, and a Windows
// client then loses the response it has not read.
struct BodyWrite {
  std::size_t size;
  bool secondWrite;
  std::chrono::milliseconds pause;
};

TEST_F(Faults, RequestBodiesGetTheWholeResponseAndNoReset) {
  const BodyWrite writes[] = {{100000, false, 0ms}, {100000, true, 0ms}, {100000, true, 2ms}, {5000, true, 2ms}};
  for (const BodyWrite& write : writes) {
    const std::string head =
        "POST /notes.txt HTTP/1.1\r\nHost: localhost\r\nContent-Length: " + std::to_string(write.size) + "\r\n\r\n";
    const std::string body(write.size, 'b');
    const std::string label = std::to_string(write.size) + " bytes" +
                              (write.secondWrite ? " after " + std::to_string(write.pause.count()) + " ms" : " with the head");
    int resets = 0;
    for (int i = 0; i < 20; ++i) {
      const SOCKET s = SendRequest(Port(), write.secondWrite ? head : head + body);
      if (write.secondWrite) {
        std::this_thread::sleep_for(write.pause);
        platform::Send(s, body.data(), static_cast<int>(body.size()));
      }
      bool clean = false;
      const std::string got = platform::test::ReceiveUntilClosed(s, &clean);
      if (platform::test::WasReset(s, clean)) ++resets;
      platform::CloseSocket(s);
      EXPECT_TRUE(Served(got)) << label << ", request " << i << ": " << got.substr(0, 100);
      EXPECT_EQ(Body(got), "notes from disk") << label << ", request " << i;
    }
    EXPECT_EQ(resets, 0) << "of 20 with a body of " << label;
  }
  EXPECT_TRUE(Served(Get(Port(), "/notes.txt")));
}

TEST_F(Faults, RequestsWithoutABodyAreClosedAtOnce) {
  for (const char* request : {"GET /notes.txt HTTP/1.1\r\n\r\n", "POST /notes.txt HTTP/1.1\r\nContent-Length: 0\r\n\r\n"}) {
    // The first client stays open after its answer, so a server that
    // waited for more from it would hold the next one for 1 s.
    auto fastest = Clock::duration::max();
    for (int i = 0; i < 3; ++i) {
      const SOCKET first = SendRequest(Port(), request);
      EXPECT_TRUE(Served(platform::test::ReceiveUntilClosed(first))) << request;
      fastest = std::min(fastest, TimeServedGet());
      platform::CloseSocket(first);
    }
    EXPECT_LT(fastest, 500ms) << request;
  }
}

TEST_F(Faults, PeerThatKeepsSendingABodyHoldsTheServerOnlyBriefly) {
  const auto waited = WaitBehind([&] {
    const SOCKET s = SendRequest(Port(), "POST /notes.txt HTTP/1.1\r\nContent-Length: 100000000\r\n\r\n");
    // A trickle of body bytes for far longer than the server keeps reading them.
    const std::string piece(1000, 'b');
    const auto until = Clock::now() + 20s;
    while (Clock::now() < until && platform::Send(s, piece.data(), static_cast<int>(piece.size())) > 0) {
      std::this_thread::sleep_for(50ms);
    }
    platform::CloseSocket(s);
  });
  EXPECT_LT(waited, 6s);
}

// Where a timed-out send fails as a whole, a response handed to the socket in
// one call would be cut off for a reader this slow: Linux's loopback buffers
// take about 4 MB at once, and the rest could not drain within the send
// time-out. A small file would fit in those buffers and prove nothing.
TEST_F(Faults, SlowReaderGetsAWholeLargeFile) {
  const std::size_t size = 24u << 20;
  WriteFile(Root() / "slow.bin", Pattern(size));
  const SOCKET s = SendRequest(Port(), "GET /slow.bin HTTP/1.1\r\n\r\n");
  // At most about 1.5 MB/s.
  std::string got;
  std::vector<char> chunk(150000);
  for (int n; (n = platform::Recv(s, chunk.data(), static_cast<int>(chunk.size()))) > 0;) {
    got.append(chunk.data(), static_cast<std::size_t>(n));
    std::this_thread::sleep_for(100ms);
  }
  platform::CloseSocket(s);
  ASSERT_TRUE(Served(got)) << got.substr(0, 100);
  EXPECT_EQ(Body(got).size(), size);
  EXPECT_TRUE(Body(got) == Pattern(size));
}

// Every way out of the web root that a request path could spell.
std::vector<std::string> HostilePaths(const fs::path& scratch) {
  std::string unixSecret = (scratch / "secret.txt").string();
  std::string dosSecret = "Z:" + unixSecret;
  std::string backslashed = dosSecret;
  for (char& c : backslashed) c = c == '/' ? '\\' : c;
  const std::string scratchName = scratch.filename().string();
  return {
      // Climbing out.
      "/../secret.txt", "/sub/../../secret.txt", "/./../secret.txt", "/../www/../secret.txt", "/../../" +
      scratchName + "/secret.txt", "/sub/./../../secret.txt", "/..", "/../", "/.../secret.txt", "/..../secret.txt",
      "/../SECRET.TXT", "/..;/secret.txt", "../secret.txt", "..\\secret.txt", "-secret.txt", "secret.txt",
      // Backslash forms.
      "/..\\secret.txt", "/\\..\\secret.txt", "\\..\\secret.txt", "/sub\\..\\..\\secret.txt", "/..\\/secret.txt",
      "/sub/..\\..\\secret.txt", "/.\\..\\secret.txt",
      // Drive letters and absolute paths.
      "/" + dosSecret, "/" + backslashed, dosSecret, backslashed, "/C:/windows/win.ini", "/c:secret.txt",
      "/Z:..\\secret.txt", "/" + unixSecret, "/." + unixSecret,
      // UNC-like and device namespace forms.
      "//?/" + dosSecret, "/\\\\?\\" + backslashed, "\\\\?\\" + backslashed, "//./" + dosSecret,
      "/\\\\.\\" + backslashed, "//localhost/Z$" + unixSecret, "/\\\\127.0.0.1\\Z$" + unixSecret,
      "//?/UNC/localhost/Z$" + unixSecret, "/\\\\?\\GLOBALROOT\\secret.txt",
      // Percent and overlong UTF-8 spellings of "." and "/".
      "/%2e%2e/secret.txt", "/%2E%2E%2Fsecret.txt", "/..%2fsecret.txt", "/..%5csecret.txt", "/%252e%252e/secret.txt",
      "/%c0%ae%c0%ae/secret.txt", "/%e0%80%ae%e0%80%ae/secret.txt", "/%u002e%u002e/secret.txt",
      "/\xc0\xae\xc0\xae/secret.txt", "/\xe0\x80\xae\xe0\x80\xae/secret.txt", "/..\xc0\xafsecret.txt",
      "/\xef\xbc\x8e\xef\xbc\x8e/secret.txt", "/..\xef\xbc\x8fsecret.txt", "/..\xef\xbc\xbcsecret.txt",
      // Windows device names.
      "/CON", "/NUL", "/AUX", "/PRN", "/COM1", "/LPT1", "/con.txt", "/CONIN$", "/CONOUT$", "/sub/NUL", "/COM1.log",
      "/nul.html",
      // Trailing dots and spaces, NUL truncation.
      "/../secret.txt.", "/../secret.txt..", "/sub/..", "/sub/.", std::string("/notes.txt\0/../../secret.txt", 28),
      "/..%00/secret.txt",
      // Alternate data streams.
      "/../secret.txt::$DATA", "/notes.txt::$DATA", "/:secret.txt", "/..:secret.txt", "/sub:..\\..\\secret.txt",
  };
}

TEST_F(Faults, HostilePathsOpenNothingOutsideTheWebRoot) {
  // The root itself is read, so a refusal below is the path test's doing.
  ASSERT_TRUE(Served(Get(Port(), "/notes.txt")));
  const std::vector<std::string> paths = HostilePaths(*scratch_);
  ASSERT_GE(paths.size(), 60u);
  for (const std::string& path : paths) {
    const std::string got = Get(Port(), path);
    EXPECT_EQ(got.rfind("HTTP/1.1 ", 0), 0u) << "no response for " << path;
    EXPECT_EQ(got.find(kSecret), std::string::npos) << "the secret came back for " << path;
    // Only the root's own page may answer a path that the request line cuts short.
    if (!NotFound(got)) {
      EXPECT_EQ(Body(got), Body(Get(Port(), "/"))) << path;
    }
  }
}

TEST(DescriptorLimit, FailingAcceptsPauseAndTheWaitingClientIsServedOnceDescriptorsAreFree) {
  if (!g_target.emulator.empty()) GTEST_SKIP() << "the limit is set on the emulator's process, not the program";
  Running r = Start(g_target.program, {"-n"});
  ASSERT_TRUE(r.started) << r.output;
  const long limit = platform::test::DescriptorLimit(r.child);
  ASSERT_GT(limit, 3);
  // Descriptors 0 to 2 stay open, so with a limit of 3 no new one can be had.
  ASSERT_TRUE(platform::test::SetDescriptorLimit(r.child, 3));
  // An accept already under way holds its descriptor and may still serve
  // the first client; the second one waits in the backlog either way.
  const std::string request = "GET / HTTP/1.1\r\n\r\n";
  const SOCKET clients[] = {SendRequest(r.port, request), SendRequest(r.port, request)};
  const SOCKET waiting = clients[1];
  const long before = platform::test::CpuMilliseconds(r.child);
  ASSERT_GE(before, 0);
  platform::SetReceiveTimeout(waiting, 2000);
  char byte;
  EXPECT_LT(platform::Recv(waiting, &byte, 1), 0) << "answered while no descriptor was free";
  const long spent = platform::test::CpuMilliseconds(r.child) - before;
  EXPECT_LT(spent, 500) << "ms of CPU in 2 s of failing accepts";

  ASSERT_TRUE(platform::test::SetDescriptorLimit(r.child, limit));
  platform::SetReceiveTimeout(waiting, 60000);
  for (const SOCKET s : clients) {
    EXPECT_TRUE(Served(platform::test::ReceiveUntilClosed(s)));
    platform::CloseSocket(s);
  }
  platform::test::StopChild(r.child);
}

}  // namespace
