#pragma once

#include <string>

// The HTML body of the 404 page, naming `requestPath` HTML-escaped.
std::string BuildNotFoundPage(const std::string& requestPath);
