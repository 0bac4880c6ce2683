#pragma once

// What the end-to-end tests share: the programs under test, starting them,
// and a client that sends raw bytes.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/socket.h"
#include "platform/test_process.h"
#include "platform/test_support.h"

namespace e2e {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using platform::test::Child;

struct Target {
  std::string program;     // the program with its compiled-in UI
  std::string devProgram;  // the same program built without assets
  std::string emulator;    // empty for a native program
  fs::path dist;           // the UI files the program carries
  bool memoryFlat = true;  // false where the allocator keeps freed memory (sanitizers)
};
inline Target g_target;


// The emulator's first start of a program is slow; a native one starts at once.
constexpr int kStartMilliseconds = 60000;
inline const std::string kScoresLine = "[ok] 成绩保存在浏览器本机，不会上传；关闭本窗口即退出程序\n";
inline const std::string kBanner = "Zorvik · 单机版 0.3.1\n--------------------------------------------\n";

inline std::string ReadFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

inline void WriteFile(const fs::path& p, const std::string& bytes) {
  fs::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << bytes;
}

inline fs::path ScratchDir(const std::string& name) {
  const fs::path dir = fs::temp_directory_path() / ("zorvik-e2e-" + name + "-" + std::to_string(std::random_device{}()));
  fs::create_directories(dir);
  return dir;
}

// A Windows program's text-mode output ends its lines with "\r\n".
inline std::string ConsoleText(std::string bytes) {
  if (g_target.emulator.empty()) return bytes;
  std::string text;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (!(bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n')) text += bytes[i];
  }
  return text;
}

inline std::string Response(const std::string& statusLine, const std::string& type, const std::string& body) {
  return "HTTP/1.1 " + statusLine + "\r\nContent-Type: " + type + "\r\nContent-Length: " +
         std::to_string(body.size()) + "\r\nCache-Control: no-cache\r\nConnection: close\r\n\r\n" + body;
}

struct Running {
  Child child;
  std::string output;  // console bytes as the program wrote them
  int port = -1;
  bool started = false;
};

// The command that starts `program`, under the emulator where there is one.
inline std::vector<std::string> CommandLine(const std::string& program, const std::vector<std::string>& args) {
  std::vector<std::string> argv;
  if (!g_target.emulator.empty()) argv.push_back(g_target.emulator);
  argv.push_back(program);
  argv.insert(argv.end(), args.begin(), args.end());
  return argv;
}

inline Running Start(const std::string& program, const std::vector<std::string>& args, const fs::path& directory = {},
              const std::string& pathPrefix = {}) {
  Running r;
  r.child = platform::test::StartChild(CommandLine(program, args), directory.string(), pathPrefix);
  // The last status line, as the platform's console ends it.
  std::string scores(kScoresLine, 0, kScoresLine.size() - 1);
  scores.append(g_target.emulator.empty() ? "\n" : "\r\n");
  r.started = platform::test::ReadChildOutput(r.child, r.output, scores, kStartMilliseconds);
  const std::string marker = "http://127.0.0.1:";
  const std::size_t at = r.output.find(marker);
  if (at != std::string::npos) r.port = std::atoi(r.output.c_str() + at + marker.size());
  return r;
}

// What a program that ends by itself wrote, and its exit status.
inline std::pair<std::string, int> RunToEnd(const std::string& program, const std::vector<std::string>& args) {
  Child child = platform::test::StartChild(CommandLine(program, args), {}, {});
  std::string out;
  platform::test::ReadChildOutput(child, out, {}, kStartMilliseconds);
  const int status = platform::test::WaitChild(child, kStartMilliseconds);
  platform::test::StopChild(child);
  return {ConsoleText(out), status};
}

// Everything the server sends on one connection until it closes.
inline std::string Exchange(int port, const std::string& request, const char* address = "127.0.0.1") {
  const SOCKET s = platform::test::ConnectTo(address, port);
  if (s == INVALID_SOCKET) return "<no connection>";
  platform::SetReceiveTimeout(s, 60000);
  if (!request.empty()) platform::Send(s, request.data(), static_cast<int>(request.size()));
  std::string got = platform::test::ReceiveUntilClosed(s);
  platform::CloseSocket(s);
  return got;
}

inline std::string Get(int port, const std::string& path, const char* address = "127.0.0.1") {
  return Exchange(port, "GET " + path + " HTTP/1.1\r\nHost: localhost\r\n\r\n", address);
}

inline bool Served(const std::string& response) { return response.rfind("HTTP/1.1 200 OK\r\n", 0) == 0; }
inline bool NotFound(const std::string& response) { return response.rfind("HTTP/1.1 404 Not Found\r\n", 0) == 0; }

inline std::string Body(const std::string& response) {
  const std::size_t end = response.find("\r\n\r\n");
  return end == std::string::npos ? std::string() : response.substr(end + 4);
}

// A port that was free a moment ago.
inline int FreePort() {
  const SOCKET s = platform::OpenTcpSocket();
  platform::BindIPv4(s, false, 0);
  const int port = platform::LocalPort(s);
  platform::CloseSocket(s);
  return port;
}

struct Occupied {
  SOCKET socket;
  int port;
};

inline Occupied Occupy(int port = 0) {
  const SOCKET s = platform::OpenTcpSocket();
  EXPECT_TRUE(platform::BindIPv4(s, false, static_cast<std::uint16_t>(port)));
  EXPECT_TRUE(platform::Listen(s, 4));
  return {s, platform::LocalPort(s)};
}

inline std::string StatusLines(int port) {
  return kBanner + "[ok] 服务已启动：http://127.0.0.1:" + std::to_string(port) +
         "/\n[ok] 界面已内嵌：3 项资源（不需要 dist/ 目录）\n" + kScoresLine;
}

// Sends the parts with a pause between them and gives all that comes back.
inline std::string SendInParts(int port, const std::vector<std::string>& parts, bool endSending = false) {
  const SOCKET s = platform::test::ConnectTo("127.0.0.1", port);
  if (s == INVALID_SOCKET) return "<no connection>";
  platform::SetReceiveTimeout(s, 30000);
  for (const auto& part : parts) {
    platform::Send(s, part.data(), static_cast<int>(part.size()));
    std::this_thread::sleep_for(100ms);
  }
  if (endSending) platform::ShutdownSend(s);
  std::string got = platform::test::ReceiveUntilClosed(s);
  platform::CloseSocket(s);
  return got;
}

}  // namespace e2e
