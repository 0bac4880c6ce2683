#pragma once

#include <string>

// `head` is the request bytes before the blank line that ends the headers.
// Returns the target of the request line without its query, with the site
// root mapped to "/index.html"; never empty.
std::string ParseRequestPath(const std::string& head);
