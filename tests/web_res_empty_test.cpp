// The lookup linked against the table that the asset build step writes for no assets.
#include <gtest/gtest.h>

#include <string>

#include "webres/web_res.h"

namespace {

TEST(WebResEmptyTable, CarriesNothingAndFindsNothing) {
  EXPECT_FALSE(vesk::WebResAvailable());
  EXPECT_EQ(vesk::WebResCount(), 0u);
  for (const char* path : {"/index.html", "/", "", "/assets/index-BriLZoa8.js"}) {
    std::string out = "kept";
    EXPECT_FALSE(vesk::WebResGet(path, out, true)) << path;
    EXPECT_FALSE(vesk::WebResGetInternal(path, out)) << path;
    EXPECT_EQ(out, "kept") << path;
  }
}

}  // namespace
