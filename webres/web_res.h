#pragma once

#include <cstdint>
#include <string>

namespace vesk {

bool WebResAvailable();
std::uint32_t WebResCount();

// On a hit `out` holds exactly the asset's bytes; on a miss it is left untouched.
bool WebResGet(const std::string& path, std::string& out, bool servableOnly);
bool WebResGetInternal(const std::string& path, std::string& out);

}  // namespace vesk
