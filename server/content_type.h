#pragma once

#include <string>

// The Content-Type header value for a request path, chosen by its exact,
// case-sensitive file extension; unknown types are served as raw bytes.
std::string ContentTypeOf(const std::string& path);
