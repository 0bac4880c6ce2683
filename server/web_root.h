#pragma once

#include <cstdio>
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

// All bytes of an open file; empty when any read fails, even after some
// pieces have come.
std::string ReadWholeFile(std::FILE* file);

struct LaunchOptions;

// The executable's directory in UTF-8: its path cut before the last "\" or
// "/"; "." when the path cannot be had or has no separator.
std::string ExeDirectory();

// `path` cut before its last "\" or "/"; "." when it has none.
std::string DirectoryPart(const std::string& path);

// Sets g_strWebRoot once at start-up: the second positional unchanged, or,
// when there is none or it is empty, the executable's directory followed by
// "/dist".
void InitWebRoot(const LaunchOptions& options);
