// The floor for the load benchmark: the least a one-thread server that
// answers one request per connection can do. Every response is built once at
// start-up from the files below the web root, with the header fields Zorvik
// sends, so both put the same bytes on the wire; the loop only accepts, reads
// the head, sends and closes.
//
// Usage: floor_server <port> <webroot>; prints "port N" once it listens.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/socket.h"
#include "server/content_type.h"
#include "server/web_root.h"

namespace {

using Table = std::vector<std::pair<std::string, std::string>>;  // request path, response bytes

std::string Response(const char* status, const std::string& type, const std::string& body) {
  char header[512];
  std::snprintf(header, sizeof header,
                "HTTP/1.1 %s\r\nContent-Type: %s\r\nContent-Length: %zu\r\nCache-Control: no-cache\r\n"
                "Connection: close\r\n\r\n",
                status, type.c_str(), body.size());
  return header + body;
}

Table BuildTable(const std::string& root) {
  g_strWebRoot = root;
  Table table;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
    if (!entry.is_regular_file()) continue;
    std::string path(1, '/');
    path += entry.path().lexically_relative(root).generic_string();
    const WebRootFile file = ReadWebRootFile(path);
    table.emplace_back(path, Response("200 OK", ContentTypeOf(path), file.content));
    if (path == "/index.html") table.emplace_back("/", table.back().second);
  }
  return table;
}

// The request target before any query, or empty when no whole head arrives.
std::string_view ReadTarget(SOCKET connection, char* buffer, int capacity) {
  int used = 0;
  for (;;) {
    const int n = platform::Recv(connection, buffer + used, capacity - used);
    if (n <= 0) return {};
    used += n;
    const std::string_view head(buffer, static_cast<std::size_t>(used));
    if (head.find("\r\n\r\n") != std::string_view::npos) {
      const std::size_t first = head.find(' ');
      const std::size_t second = head.find_first_of(" ?", first + 1);
      if (first == std::string_view::npos || second == std::string_view::npos) return {};
      return head.substr(first + 1, second - first - 1);
    }
    if (used == capacity) return {};
  }
}

void SendAll(SOCKET connection, const std::string& bytes) {
  for (std::size_t done = 0; done < bytes.size();) {
    const int sent = platform::Send(connection, bytes.data() + done, static_cast<int>(bytes.size() - done));
    if (sent <= 0) return;
    done += static_cast<std::size_t>(sent);
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: floor_server <port> <webroot>\n");
    return 2;
  }
  const Table table = BuildTable(argv[2]);
  const std::string notFound = Response("404 Not Found", "text/html; charset=utf-8", "<h1>404</h1>");
  const SOCKET listener = platform::StartSockets() ? platform::OpenTcpSocket() : INVALID_SOCKET;
  if (listener == INVALID_SOCKET ||
      !platform::BindIPv4(listener, false, static_cast<std::uint16_t>(std::atoi(argv[1]))) ||
      !platform::Listen(listener, 64)) {
    std::fprintf(stderr, "cannot listen on port %s\n", argv[1]);
    return 1;
  }
  std::printf("port %d\n", platform::LocalPort(listener));
  std::fflush(stdout);
  static char buffer[8192];
  for (;;) {
    const SOCKET connection = platform::Accept(listener);
    if (connection == INVALID_SOCKET) continue;
    const std::string_view target = ReadTarget(connection, buffer, sizeof buffer);
    if (!target.empty()) {
      const std::string* response = &notFound;
      for (const auto& [path, bytes] : table) {
        if (path == target) {
          response = &bytes;
          break;
        }
      }
      SendAll(connection, *response);
    }
    platform::CloseSocket(connection);
  }
}
