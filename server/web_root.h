#pragma once

#include <string>

// The directory that request paths are joined to; "." until start-up sets it.
extern std::string g_strWebRoot;

struct WebRootFile {
  std::string joinedPath;  // g_strWebRoot followed by the request path
  std::string content;     // the whole file; empty when there is nothing to serve
};

// Reads the file that a request path names below the web root. Paths that
// could reach outside it, or name anything but a regular file, give no content.
WebRootFile ReadWebRootFile(const std::string& requestPath);
