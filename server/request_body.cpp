#include "server/request_body.h"

#include <algorithm>
#include <string_view>

namespace {

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool EqualsIgnoringCase(std::string_view a, std::string_view lowered) {
  return std::ranges::equal(a, lowered, {}, Lower);
}

std::string_view TrimBlanks(std::string_view text) {
  const std::size_t first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// Only a length spelled in zeros promises no body; any other value, even a
// malformed one, may be followed by bytes.
bool IsZeroLength(std::string_view value) { return !value.empty() && value.find_first_not_of('0') == std::string_view::npos; }

bool FieldAnnouncesBody(std::string_view line) {
  const std::size_t colon = line.find(':');
  if (colon == std::string_view::npos) return false;
  const std::string_view name = line.substr(0, colon);
  if (EqualsIgnoringCase(name, "transfer-encoding")) return true;
  return EqualsIgnoringCase(name, "content-length") && !IsZeroLength(TrimBlanks(line.substr(colon + 1)));
}

}  // namespace

bool AnnouncesBody(const std::string& head) {
  std::string_view rest(head);
  // The request line comes first and is no header field.
  for (std::size_t end = rest.find('\n'); end != std::string_view::npos; end = rest.find('\n')) {
    rest.remove_prefix(end + 1);
    std::string_view line = rest.substr(0, rest.find('\n'));
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (FieldAnnouncesBody(line)) return true;
  }
  return false;
}
