/*
 * Checks AnnouncesBody against a table of request heads, each paired with whether the head says a
 * body follows. Every row runs through one loop, and a failing expectation prints its head.
 */
#include "server/request_body.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// One row: a request head without its closing blank line, and whether AnnouncesBody must report
// that a body follows.
struct BodyCase {
  std::string head;
  bool announces;
};

TEST(AnnouncesBody, ReadsTheLengthAndEncodingFields) {
  // Read from the cases: a Transfer-Encoding field of any value, even empty, announces a body.
  // Content-Length means no body only when its trimmed value is all zeros. Field names match
  // case-insensitively and count only at the start of a line after the first, with LF alone also
  // ending a line.
  const std::vector<BodyCase> cases = {
      {"POST / HTTP/1.1\r\nContent-Length: 5", true},
      {"POST / HTTP/1.1\r\nHost: x\r\nContent-Length: 100000\r\nAccept: */*", true},
      {"POST / HTTP/1.1\r\ncontent-length: 1", true},
      {"POST / HTTP/1.1\r\nCONTENT-LENGTH:7", true},
      {"POST / HTTP/1.1\r\nContent-Length:\t 12 \t", true},
      {"POST / HTTP/1.1\nContent-Length: 3\nHost: x", true},
      {"POST / HTTP/1.1\r\nTransfer-Encoding: chunked", true},
      {"POST / HTTP/1.1\r\ntransfer-encoding: gzip, chunked", true},
      {"POST / HTTP/1.1\r\nTRANSFER-ENCODING: identity", true},
      {"POST / HTTP/1.1\r\nTransfer-Encoding:", true},
      // Not a number, or several: bytes may still follow.
      {"POST / HTTP/1.1\r\nContent-Length: abc", true},
      {"POST / HTTP/1.1\r\nContent-Length: 0, 0", true},
      {"POST / HTTP/1.1\r\nContent-Length: -0", true},
      {"POST / HTTP/1.1\r\nContent-Length:", true},
      {"POST / HTTP/1.1\r\nContent-Length: 0\r\nContent-Length: 9", true},
      // No body.
      {"GET / HTTP/1.1", false},
      {"GET / HTTP/1.1\r\nHost: x\r\nAccept: */*", false},
      {"POST / HTTP/1.1\r\nContent-Length: 0", false},
      // The CR that ends a line before the next field is not part of the value.
      {"POST / HTTP/1.1\r\nContent-Length: 0\r\nHost: x", false},
      {"POST / HTTP/1.1\r\nContent-Length: 000", false},
      {"POST / HTTP/1.1\r\ncontent-length:0 ", false},
      {"", false},
      // Only whole field names count, and only in header lines.
      {"POST /Content-Length:5 HTTP/1.1", false},
      {"Content-Length: 5", false},
      {"POST / HTTP/1.1\r\nX-Content-Length: 5", false},
      {"POST / HTTP/1.1\r\nContent-Lengths: 5", false},
      {"POST / HTTP/1.1\r\nContent-Length 5", false},
      {"POST / HTTP/1.1\r\nX-Note: Content-Length: 5", false},
      {"POST / HTTP/1.1\r\nTransfer-Encodings: chunked", false},
  };
  for (const BodyCase& c : cases) EXPECT_EQ(AnnouncesBody(c.head), c.announces) << c.head;
}

}  // namespace
