// The built program, started as a user would start it, driven over real
// sockets by a client that can send any bytes. The same tests run against
// the native program and against the Windows one under an emulator.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/console_texts.h"
#include "tests/e2e/e2e_support.h"

namespace {

using namespace e2e;

// One program serves every test of this suite, from a web root whose files
// overlap the compiled-in ones.
class ServedRequests : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    root_ = new fs::path(ScratchDir("root"));
    WriteFile(*root_ / "index.html", "disk page");
    WriteFile(*root_ / "notes.txt", "notes from disk");
    WriteFile(*root_ / "sub" / "page.html", "<p>sub</p>");
    WriteFile(*root_ / "zero.css", "");
    WriteFile(root_->parent_path() / (root_->filename().string() + "-secret.txt"), "secret");
    server_ = new Running(Start(g_target.program, {"-n", "0", root_->string()}));
  }
  static void TearDownTestSuite() {
    platform::test::StopChild(server_->child);
    std::error_code ec;
    fs::remove(root_->parent_path() / (root_->filename().string() + "-secret.txt"), ec);
    fs::remove_all(*root_, ec);
    delete server_;
    delete root_;
  }
  void SetUp() override { ASSERT_TRUE(server_->started) << server_->output; }

  static int Port() { return server_->port; }
  static std::string Page() {
    return Response("200 OK", "text/html; charset=utf-8", ReadFile(g_target.dist / "index.html"));
  }
  static std::string Nothing() { return ""; }

  static fs::path* root_;
  static Running* server_;
};
fs::path* ServedRequests::root_;
Running* ServedRequests::server_;

TEST_F(ServedRequests, RootGetsTheCompiledInPage) { EXPECT_EQ(Get(Port(), "/"), Page()); }

TEST_F(ServedRequests, CompiledInAssetsAreServedWithTheirTypes) {
  EXPECT_EQ(Get(Port(), "/assets/index-BriLZoa8.js"),
            Response("200 OK", "application/javascript; charset=utf-8",
                     ReadFile(g_target.dist / "assets" / "index-BriLZoa8.js")));
  EXPECT_EQ(Get(Port(), "/assets/index-DVmiajwl.css?v=1"),
            Response("200 OK", "text/css; charset=utf-8", ReadFile(g_target.dist / "assets" / "index-DVmiajwl.css")));
}

TEST_F(ServedRequests, AssetTakesPrecedenceOverTheDisk) { EXPECT_EQ(Get(Port(), "/index.html"), Page()); }

TEST_F(ServedRequests, FilesBelowTheWebRootAreServed) {
  EXPECT_EQ(Get(Port(), "/notes.txt"), Response("200 OK", "application/octet-stream", "notes from disk"));
  EXPECT_EQ(Get(Port(), "/sub/page.html"), Response("200 OK", "text/html; charset=utf-8", "<p>sub</p>"));
}

TEST_F(ServedRequests, ZeroByteFileAndMissingPathGetTheNotFoundPage) {
  for (const char* path : {"/zero.css", "/missing", "/sub/"}) {
    const std::string got = Get(Port(), path);
    EXPECT_EQ(got.rfind("HTTP/1.1 404 Not Found\r\nContent-Type: text/html; charset=utf-8\r\n", 0), 0u) << path;
    EXPECT_NE(Body(got).find(std::string("<b>") + path + "</b>"), std::string::npos) << got;
  }
}

TEST_F(ServedRequests, NotFoundPageEscapesThePath) {
  const std::string got = Get(Port(), "/<script>&\"'");
  EXPECT_NE(got.find("<b>/&lt;script&gt;&amp;&quot;&#39;</b>"), std::string::npos) << got;
}

TEST_F(ServedRequests, PathsOutOfTheWebRootOpenNothing) {
  const std::string beside = "/../" + root_->filename().string() + "-secret.txt";
  for (const std::string& path : {beside, std::string("/..\\") + root_->filename().string() + "-secret.txt",
                                   std::string("/%2e%2e/") + root_->filename().string() + "-secret.txt"}) {
    const std::string got = Get(Port(), path);
    EXPECT_EQ(got.find("secret\r\n"), std::string::npos);
    EXPECT_TRUE(NotFound(got)) << path;
  }
}

TEST_F(ServedRequests, AnyMethodGetsTheAnswerOfGet) {
  const std::string expected = Response("200 OK", "application/octet-stream", "notes from disk");
  for (const char* method : {"HEAD", "POST", "OPTIONS", "BREW"}) {
    EXPECT_EQ(Exchange(Port(), std::string(method) + " /notes.txt HTTP/1.1\r\nContent-Length: 3\r\n\r\nabc"), expected)
        << method;
  }
}

TEST_F(ServedRequests, HeadSentOneByteAtATime) {
  const SOCKET s = platform::test::ConnectTo("127.0.0.1", Port());
  ASSERT_NE(s, INVALID_SOCKET);
  platform::SetReceiveTimeout(s, 30000);
  for (char c : std::string("GET / HTTP/1.1\r\nHost: localhost\r\n\r\n")) {
    platform::Send(s, &c, 1);
    std::this_thread::sleep_for(2ms);
  }
  const std::string got = platform::test::ReceiveUntilClosed(s);
  platform::CloseSocket(s);
  EXPECT_EQ(got, Page());
}

TEST_F(ServedRequests, TerminatorSplitAcrossSegments) {
  EXPECT_EQ(SendInParts(Port(), {"GET / HTTP/1.1\r\nHost: localhost\r\n", "\r\n"}), Page());
}

TEST_F(ServedRequests, BareLineFeedHeadNeverCompletes) {
  EXPECT_EQ(SendInParts(Port(), {"GET / HTTP/1.1\nHost: localhost\n\n"}, true), Nothing());
  EXPECT_EQ(Get(Port(), "/"), Page());
}

TEST_F(ServedRequests, HeadLimit) {
  const std::string line = "GET / HTTP/1.1\r\nX: ";
  // Exactly the limit without a terminator is read further.
  EXPECT_EQ(SendInParts(Port(), {line + std::string(262144 - line.size(), 'a'), "\r\n\r\n"}), Page());
  // One byte past it without a terminator is dropped.
  EXPECT_EQ(SendInParts(Port(), {line + std::string(262145 - line.size(), 'a')}), Nothing());
  // A terminator that ends in the chunk crossing the limit is served.
  EXPECT_EQ(SendInParts(Port(), {line + std::string(262141 - line.size(), 'a') + "\r\n\r\n"}), Page());
  EXPECT_EQ(Get(Port(), "/"), Page());
}

TEST_F(ServedRequests, PipelinedBytesAfterTheHeadAreIgnored) {
  EXPECT_EQ(Exchange(Port(), "GET /notes.txt HTTP/1.1\r\n\r\nGET / HTTP/1.1\r\n\r\nGET / HTTP/1.1\r\n\r\n"),
            Response("200 OK", "application/octet-stream", "notes from disk"));
}

TEST_F(ServedRequests, PeerThatClosesEarlyGetsNothingAndTheNextIsServed) {
  platform::CloseSocket(platform::test::ConnectTo("127.0.0.1", Port()));
  const SOCKET s = platform::test::ConnectTo("127.0.0.1", Port());
  platform::Send(s, "GET / HT", 8);
  platform::CloseSocket(s);
  EXPECT_EQ(Get(Port(), "/"), Page());
}

TEST_F(ServedRequests, SilentPeerIsDroppedAndTheNextClientServed) {
  const SOCKET silent = platform::test::ConnectTo("127.0.0.1", Port());
  ASSERT_NE(silent, INVALID_SOCKET);
  std::this_thread::sleep_for(200ms);  // the server is now waiting on the silent peer
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(Get(Port(), "/"), Page());
  const auto waited = std::chrono::steady_clock::now() - start;
  platform::SetReceiveTimeout(silent, 30000);
  char byte;
  EXPECT_LE(platform::Recv(silent, &byte, 1), 0);
  platform::CloseSocket(silent);
  // Answered once the silent peer's first byte was overdue (1 s after its accept), not before.
  EXPECT_GT(waited, 400ms);
  EXPECT_LT(waited, 4s);
}

// A line kept in the program's output buffer would be lost when the program
// is killed, so each kind of request comes often enough for even a line of
// 4 bytes printed for that kind alone to fill the largest buffer the program
// has (16 KiB, on Windows) and reach the pipe.
TEST_F(ServedRequests, NothingIsPrintedForRequests) {
  constexpr int kEachKind = 16384 / 4 + 1;
  const std::vector<std::string> kinds = {
      "GET / HTTP/1.1\r\n\r\n", "GET /notes.txt HTTP/1.1\r\n\r\n", "GET /missing HTTP/1.1\r\n\r\n",
      "POST /notes.txt HTTP/1.1\r\nContent-Length: 3\r\n\r\nabc", ""};
  for (int i = 0; i < kEachKind; ++i) {
    for (const std::string& request : kinds) {
      if (request.empty()) {
        platform::CloseSocket(platform::test::ConnectTo("127.0.0.1", Port()));  // dropped unanswered
      } else {
        EXPECT_EQ(Exchange(Port(), request).rfind("HTTP/1.1 ", 0), 0u) << request;
      }
    }
  }
  std::string more;
  platform::test::ReadChildOutput(server_->child, more, "\n", 300);
  EXPECT_EQ(more, "");
}

// Console, options and start-up, each run in a program of its own.

TEST(Console, BannerAndStatusLines) {
  Running r = Start(g_target.program, {"--no-browser"});
  ASSERT_TRUE(r.started) << r.output;
  EXPECT_EQ(ConsoleText(r.output), StatusLines(r.port));
  EXPECT_TRUE(Served(Get(r.port, "/")));
  platform::test::StopChild(r.child);
}

TEST(Console, VersionAndUsageEndTheProgram) {
  const std::pair<std::string, int> version{kVersionLine, 0}, usage{kUsage, 0};
  EXPECT_EQ(RunToEnd(g_target.program, {"--version"}), version);
  EXPECT_EQ(RunToEnd(g_target.program, {"-v", "8080"}), version);
  EXPECT_EQ(RunToEnd(g_target.program, {"--help"}), usage);
  EXPECT_EQ(RunToEnd(g_target.program, {"-n", "-h", "--version"}), usage);
}

TEST(Console, OccupiedPortWarnsAndBindsAFreeOne) {
  const Occupied taken = Occupy();
  Running r = Start(g_target.program, {"-n", std::to_string(taken.port)});
  ASSERT_TRUE(r.started) << r.output;
  const std::string warn = "[warn] 端口 " + std::to_string(taken.port) + " 已被占用，改为随机分配一个空闲端口\n";
  EXPECT_EQ(ConsoleText(r.output), kBanner + warn + StatusLines(r.port).substr(kBanner.size()));
  EXPECT_NE(r.port, taken.port);
  EXPECT_TRUE(Served(Get(r.port, "/")));
  platform::test::StopChild(r.child);
  platform::CloseSocket(taken.socket);
}

TEST(Console, RestartTakesTheSamePortAtOnce) {
  if (!g_target.emulator.empty()) GTEST_SKIP() << "Windows keeps its exclusive address use";
  Running first = Start(g_target.program, {"-n", "0"});
  ASSERT_TRUE(first.started) << first.output;
  // The server closes these connections itself, which leaves them in TIME_WAIT on its port.
  for (int i = 0; i < 5; ++i) EXPECT_TRUE(Served(Get(first.port, "/")));
  platform::test::StopChild(first.child);

  const std::string port = std::to_string(first.port);
  Running again = Start(g_target.program, {"-n", port});
  ASSERT_TRUE(again.started) << again.output;
  EXPECT_EQ(ConsoleText(again.output), StatusLines(first.port));
  EXPECT_TRUE(Served(Get(first.port, "/")));

  // A second program on the port that the first still listens on is refused.
  Running second = Start(g_target.program, {"-n", port});
  ASSERT_TRUE(second.started) << second.output;
  EXPECT_NE(ConsoleText(second.output).find("[warn] 端口 " + port + " 已被占用"), std::string::npos) << second.output;
  EXPECT_NE(second.port, first.port);
  platform::test::StopChild(second.child);
  platform::test::StopChild(again.child);
}

TEST(Console, PortTextKeepsOnlyItsLow16BitsForTheSocket) {
  const int port = FreePort();
  Running r = Start(g_target.program, {"-n", std::to_string(port + 65536)});
  ASSERT_TRUE(r.started) << r.output;
  EXPECT_EQ(r.port, port);
  EXPECT_EQ(ConsoleText(r.output), StatusLines(port));
  platform::test::StopChild(r.child);

  // When taken, the warning names the port as it was given.
  const Occupied taken = Occupy();
  Running w = Start(g_target.program, {"-n", std::to_string(taken.port + 65536)});
  ASSERT_TRUE(w.started) << w.output;
  EXPECT_NE(ConsoleText(w.output).find("[warn] 端口 " + std::to_string(taken.port + 65536) + " 已被占用"),
            std::string::npos)
      << w.output;
  platform::test::StopChild(w.child);
  platform::CloseSocket(taken.socket);
}

TEST(Console, Port65536BindsAFreePortWithoutAWarning) {
  Running r = Start(g_target.program, {"-n", "65536"});
  ASSERT_TRUE(r.started) << r.output;
  EXPECT_EQ(ConsoleText(r.output), StatusLines(r.port));
  EXPECT_GT(r.port, 0);
  platform::test::StopChild(r.child);
}

TEST(Console, LanModeListensOnEveryInterfaceButNamesLoopback) {
  Running r = Start(g_target.program, {"--lan", "-n"});
  ASSERT_TRUE(r.started) << r.output;
  const std::string port = std::to_string(r.port);
  EXPECT_EQ(ConsoleText(r.output), kBanner + "[ok] 服务已启动：http://127.0.0.1:" + port +
                                       "/\n[ok] 界面已内嵌：3 项资源（不需要 dist/ 目录）\n"
                                       "[ok] 局域网模式：同网段设备可访问 http://<本机IP>:" +
                                       port + "/\n" + kScoresLine);
  // 127.0.0.2 reaches only a socket bound to every interface.
  EXPECT_TRUE(Served(Get(r.port, "/", "127.0.0.2")));
  platform::test::StopChild(r.child);

  Running local = Start(g_target.program, {"-n"});
  ASSERT_TRUE(local.started) << local.output;
  EXPECT_EQ(Get(local.port, "/", "127.0.0.2"), "<no connection>");
  platform::test::StopChild(local.child);
}

TEST(Console, NoOrEmptyWebRootArgumentServesBesideTheExecutable) {
  const fs::path app = ScratchDir("app");
  const fs::path copy = app / fs::path(g_target.program).filename();
  fs::copy_file(g_target.program, copy);
  WriteFile(app / "dist" / "beside.txt", "found beside the program");
  // Named by its absolute path, which an empty web root would reach. Under
  // wine the program's current drive maps the host's root.
  const fs::path elsewhere = ScratchDir("cwd");
  WriteFile(elsewhere / "outside.txt", "outside the web root");
  const std::string outside = elsewhere.generic_string() + "/outside.txt";
  const std::vector<std::vector<std::string>> argumentLists = {{"-n"}, {"-n", "0", ""}};
  for (const std::vector<std::string>& args : argumentLists) {
    Running r = Start(copy.string(), args, elsewhere);
    ASSERT_TRUE(r.started) << r.output;
    EXPECT_EQ(Get(r.port, "/beside.txt"), Response("200 OK", "application/octet-stream", "found beside the program"))
        << args.size();
    const std::string got = Get(r.port, outside);
    EXPECT_TRUE(NotFound(got)) << args.size() << "\n" << got;
    EXPECT_TRUE(Served(Get(r.port, "/"))) << args.size();
    platform::test::StopChild(r.child);
  }
  fs::remove_all(app);
  fs::remove_all(elsewhere);
}

class BrowserLaunch : public testing::Test {
 protected:
  // The fake opener lists the sockets it was started with before it logs
  // its arguments, so the list is complete once the log is there.
  void SetUp() override {
    bin_ = ScratchDir("bin");
    log_ = bin_ / "opened.log";
    sockets_ = bin_ / "sockets.log";
    WriteFile(bin_ / "xdg-open", "#!/bin/sh\nfor fd in /proc/$$/fd/*; do readlink \"$fd\"; done | grep '^socket:' > '" +
                                     sockets_.string() + "'\nprintf '%s\\n' \"$@\" >> '" + log_.string() + "'\n");
    fs::permissions(bin_ / "xdg-open", fs::perms::owner_all);
  }
  void TearDown() override { fs::remove_all(bin_); }

  // The opener's sockets that this process does not hold itself (and so
  // could not have passed on): ones the program let it inherit.
  std::string SocketsFromTheProgram() {
    const std::vector<std::string> own = platform::test::OwnSockets();
    std::istringstream listed(ReadFile(sockets_));
    std::string leaked;
    for (std::string line; std::getline(listed, line);) {
      if (std::find(own.begin(), own.end(), line) == own.end()) leaked += line + "\n";
    }
    return leaked;
  }

  fs::path bin_, log_, sockets_;
};

TEST_F(BrowserLaunch, OpensTheServersLoopbackUrlAsOneArgument) {
  for (const std::vector<std::string>& args : {std::vector<std::string>{}, std::vector<std::string>{"--lan"}}) {
    fs::remove(log_);
    fs::remove(sockets_);
    Running r = Start(g_target.program, args, {}, bin_.string());
    ASSERT_TRUE(r.started) << r.output;
    for (int i = 0; i < 300 && !fs::exists(log_); ++i) std::this_thread::sleep_for(100ms);
    std::this_thread::sleep_for(200ms);
    EXPECT_EQ(ReadFile(log_), "http://127.0.0.1:" + std::to_string(r.port) + "/\n") << args.size();
    // The listening socket must not outlive the program in the browser.
    EXPECT_TRUE(fs::exists(sockets_));
    EXPECT_EQ(SocketsFromTheProgram(), "") << args.size();
    platform::test::StopChild(r.child);
  }
}

TEST_F(BrowserLaunch, NoBrowserOptionsKeepItClosed) {
  for (const char* option : {"-n", "--no-browser"}) {
    Running r = Start(g_target.program, {option}, {}, bin_.string());
    ASSERT_TRUE(r.started) << r.output;
    EXPECT_TRUE(Served(Get(r.port, "/")));
    std::this_thread::sleep_for(2s);
    EXPECT_FALSE(fs::exists(log_)) << option;
    platform::test::StopChild(r.child);
  }
}

// The build without assets: development mode.

TEST(DevelopmentMode, MissingPageIsReportedAndTheDiskServes) {
  const fs::path root = ScratchDir("dev");
  WriteFile(root / "notes.txt", "dev notes");
  fs::create_directories(root / "sub" / "index.html");
  // A name that no ANSI code page of a Windows command line holds whole.
  const fs::path chinese = root / "测试 目录";
  WriteFile(chinese / "notes.txt", "dev notes");
  for (const std::string& webRoot : {root.string(), (root / "sub").string(), std::string("*"), chinese.string()}) {
    Running r = Start(g_target.devProgram, {"-n", "0", webRoot});
    ASSERT_TRUE(r.started) << r.output;
    EXPECT_EQ(ConsoleText(r.output), kBanner + "[ok] 服务已启动：http://127.0.0.1:" + std::to_string(r.port) +
                                         "/\n[!!] 界面文件没找到：" + webRoot + "/index.html（开发模式）\n" +
                                         kScoresLine);
    if (webRoot == root.string() || webRoot == chinese.string()) {
      EXPECT_EQ(Get(r.port, "/notes.txt"), Response("200 OK", "application/octet-stream", "dev notes")) << webRoot;
    }
    if (webRoot == root.string()) {
      EXPECT_TRUE(NotFound(Get(r.port, "/")));
      EXPECT_TRUE(NotFound(Get(r.port, "/assets/index-BriLZoa8.js")));
    }
    platform::test::StopChild(r.child);
  }
  fs::remove_all(root);
}

TEST(DevelopmentMode, PageOnDiskIsServedWithoutAWarning) {
  const fs::path root = ScratchDir("devpage");
  WriteFile(root / "index.html", "<h1>dev</h1>");
  Running r = Start(g_target.devProgram, {"-n", "0", root.string()});
  ASSERT_TRUE(r.started) << r.output;
  EXPECT_EQ(ConsoleText(r.output), kBanner + "[ok] 服务已启动：http://127.0.0.1:" + std::to_string(r.port) + "/\n" +
                                       kScoresLine);
  EXPECT_EQ(Get(r.port, "/"), Response("200 OK", "text/html; charset=utf-8", "<h1>dev</h1>"));
  platform::test::StopChild(r.child);
  fs::remove_all(root);
}

}  // namespace
