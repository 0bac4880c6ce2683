/*
 * Start-up steps that main runs in order. OpenListener starts sockets, opens a TCP socket, binds
 * it and listens, giving back the socket and the port actually bound. PrintStartupStatus reports
 * on that port, and LaunchBrowser opens the local URL. Each failing step prints an "[err]" line
 * and yields no listener.
 */
#include "server/startup.h"

#include <cstdint>
#include <cstdio>

#include "platform/system.h"
#include "server/launch_options.h"
#include "server/web_root.h"
#include "webres/web_res.h"

namespace {

constexpr int kBacklog = 64;

// The socket only sees the low 16 bits of the requested port: 70000 asks for 4464.
bool BindRequestedOrFreePort(SOCKET socket, const LaunchOptions& options) {
  const auto requested = static_cast<std::uint16_t>(options.port & 0xFFFF);
  if (platform::BindIPv4(socket, options.lanMode, requested)) return true;
  // The retry with a free port happens only when a port was given on the command line; with none,
  // the first bind already asked for port 0, so its failure is final.
  if (!options.positionals.empty()) {
    std::printf("[warn] 端口 %d 已被占用，改为随机分配一个空闲端口\n", options.port);
    if (platform::BindIPv4(socket, options.lanMode, 0)) return true;
  }
  std::printf("[err] 端口绑定失败（%d）\n", options.port);
  return false;
}

void CheckDevelopmentWebRoot() {
  std::string index = g_strWebRoot;
  index += "/index.html";
  if (!platform::ExistsAsNonDirectory(index)) {
    std::printf("[!!] 界面文件没找到：%s/index.html（开发模式）\n", g_strWebRoot.c_str());
  }
}

}  // namespace

std::optional<Listener> OpenListener(const LaunchOptions& options) {
  if (!platform::StartSockets()) {
    std::printf("[err] WSAStartup 失败\n");
    return std::nullopt;
  }
  const SOCKET socket = platform::OpenTcpSocket();
  if (socket == INVALID_SOCKET) {
    std::printf("[err] socket 失败\n");
    return std::nullopt;
  }
  platform::SetExclusiveAddressUse(socket);
  if (!BindRequestedOrFreePort(socket, options)) return std::nullopt;
  const int bound = platform::LocalPort(socket);
  // When LocalPort gives a negative number, the requested port stands in for the bound one in
  // every later message and URL.
  const int port = bound >= 0 ? bound : options.port;
  // Nothing after this point could work without a listening socket.
  if (!platform::Listen(socket, kBacklog)) {
    std::printf("[err] listen 失败\n");
    return std::nullopt;
  }
  return Listener{socket, port};
}

void PrintStartupStatus(int port, bool lanMode) {
  std::printf("[ok] 服务已启动：http://127.0.0.1:%d/\n", port);
  if (vesk::WebResAvailable()) {
    std::printf("[ok] 界面已内嵌：%u 项资源（不需要 dist/ 目录）\n", static_cast<unsigned>(vesk::WebResCount()));
  } else {
    CheckDevelopmentWebRoot();
  }
  if (lanMode) std::printf("[ok] 局域网模式：同网段设备可访问 http://<本机IP>:%d/\n", port);
  std::printf("[ok] 成绩保存在浏览器本机，不会上传；关闭本窗口即退出程序\n");
}

void LaunchBrowser(int port) {
  char url[128];
  // 128 bytes hold this URL for any int port.
  std::snprintf(url, sizeof url, "http://127.0.0.1:%d/", port);
  platform::OpenInBrowser(url);
}
