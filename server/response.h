#pragma once

#include <string>

#include "platform/socket.h"

// Writes one whole HTTP/1.1 response (status line, the four header fields,
// the empty line, the body) to a connected socket. Neither closes the socket
// nor reports the outcome: the caller closes the connection either way.
void SendResponse(SOCKET socket, int status, const char* reason, const std::string& contentType,
                  const std::string& body);
