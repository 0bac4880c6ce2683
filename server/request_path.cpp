/*
 * Takes the path from the request line, which is the head's first line without a trailing carriage
 * return: the text between its first two spaces, cut at the first '?'.
 */
#include "server/request_path.h"

#include <string_view>

namespace {

std::string_view RequestLine(std::string_view head) {
  std::string_view line = head.substr(0, head.find('\n'));
  if (!line.empty() && line.back() == '\r') {
    line.remove_suffix(1);
  }
  return line;
}

// Only 0x20 separates the parts: a tab or other byte stays in the target.
std::string_view RequestTarget(std::string_view line) {
  const std::size_t first = line.find(' ');
  if (first == std::string_view::npos) {
    return {};
  }
  const std::size_t second = line.find(' ', first + 1);
  if (second == std::string_view::npos) {
    return {};
  }
  return line.substr(first + 1, second - first - 1);
}

}  // namespace

std::string ParseRequestPath(const std::string& head) {
  std::string_view target = RequestTarget(RequestLine(head));
  target = target.substr(0, target.find('?'));
  // A request line with fewer than two spaces gives an empty target, so a bare "GET" is served
  // /index.html, the same as "/".
  if (target.empty() || target == "/") {
    return "/index.html";
  }
  return std::string(target);
}
