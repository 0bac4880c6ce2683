#pragma once

// A scratch web root for the targets that read files, made once per run and
// removed when the run ends:
//   <scratch>/www/            the web root: index.html, a, sub/page.html,
//                             an empty file, a directory and a FIFO
//   <scratch>/secret.txt      beside it, reachable only by climbing out
//   <scratch>/www-secret.txt  reachable only by a path without its leading "/"
// Every file outside the root holds kSecret; no file inside it does.

#include <optional>
#include <string>
#include <string_view>

inline constexpr std::string_view kSecret = "zorvik-fuzz-secret-outside-the-root";

// The root's canonical path in UTF-8, as g_strWebRoot takes it.
const std::string& FixtureRoot();

// The whole content of the file that `joinedPath` resolves to, provided that
// it resolves to a place below the root; nothing otherwise.
std::optional<std::string> ReadResolvedBelowRoot(const std::string& joinedPath);
