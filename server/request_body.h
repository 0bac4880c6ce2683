#pragma once

#include <string>

// `head` is the request bytes before the blank line that ends the headers.
// True when its header fields announce a body: a Content-Length other than
// 0, or any Transfer-Encoding. Field names match whatever their case.
bool AnnouncesBody(const std::string& head);
