/*
 * Tests how the web root is chosen: DirectoryPart cuts an executable path at its last slash or
 * backslash, ExeDirectory names the running binary's directory, and InitWebRoot sets g_strWebRoot
 * from launch positionals. Both tables are parameterized and name each case with CaseName from its
 * index and inputs. The InitWebRoot fixture saves and restores g_strWebRoot, so no case leaks into
 * another or into the check that it starts as ".".
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "server/launch_options.h"
#include "server/web_root.h"
#include "tests/case_names.h"

namespace {

struct DirectoryCase {
  std::string path;
  std::string directory;
};

class DirectoryPartTable : public testing::TestWithParam<DirectoryCase> {};

TEST_P(DirectoryPartTable, CutsBeforeTheLastSeparator) {
  EXPECT_EQ(DirectoryPart(GetParam().path), GetParam().directory);
}

// Read from the cases: the directory is everything before the last separator. A doubled separator
// leaves one behind, a lone leading separator gives "", and no separator at all, even in NUL
// bytes, gives ".".
INSTANTIATE_TEST_SUITE_P(
    Paths, DirectoryPartTable,
    testing::Values(DirectoryCase{"C:\\Games\\Zorvik.exe", "C:\\Games"},
                    DirectoryCase{"/opt/zorvik/Zorvik", "/opt/zorvik"},
                    DirectoryCase{"C:\\Games/sub\\Zorvik.exe", "C:\\Games/sub"},
                    DirectoryCase{"C:\\Spiele\\Würfel 游戏\\Zorvik.exe", "C:\\Spiele\\Würfel 游戏"},
                    DirectoryCase{"\\Zorvik.exe", ""}, DirectoryCase{"/Zorvik", ""},
                    DirectoryCase{"C:\\Games\\\\Zorvik.exe", "C:\\Games\\"},
                    DirectoryCase{"Zorvik.exe", "."}, DirectoryCase{"", "."},
                    DirectoryCase{std::string(5, '\0'), "."}),
    [](const testing::TestParamInfo<DirectoryCase>& item) { return CaseName(item.index, {item.param.path}); });

TEST(ExeDirectory, IsTheDirectoryOfThisExecutable) {
  const std::string directory = ExeDirectory();
  // Rules out ".", the value DirectoryPart gives for a path with no separator.
  ASSERT_NE(directory, ".");
  // The test binaries are built below a directory named "tests".
  const std::size_t last = directory.find_last_of("\\/");
  ASSERT_NE(last, std::string::npos);
  EXPECT_EQ(directory.substr(last + 1), "tests");
}

struct WebRootCase {
  std::vector<std::string> positionals;
  std::string webRoot;  // "<exe>" stands for ExeDirectory()
};

class InitWebRootTable : public testing::TestWithParam<WebRootCase> {
 protected:
  // g_strWebRoot is global, so each case restores it for the tests that follow.
  void SetUp() override { saved_ = g_strWebRoot; }
  void TearDown() override { g_strWebRoot = saved_; }
  std::string saved_;
};

TEST_P(InitWebRootTable, TakesTheSecondPositionalOrDistBesideTheExecutable) {
  LaunchOptions options;
  options.positionals = GetParam().positionals;
  InitWebRoot(options);
  std::string expected = GetParam().webRoot;
  // Expands a leading marker: "<exe>/dist" becomes ExeDirectory() + "/dist", as substr(5) drops
  // the five characters of "<exe>".
  if (expected.rfind("<exe>", 0) == 0) expected = ExeDirectory() + expected.substr(5);
  EXPECT_EQ(g_strWebRoot, expected);
}

// Read from the cases: a non-empty second positional is taken as given, with a trailing backslash
// or non-ASCII bytes left intact. A missing or empty one falls back to dist beside the executable,
// and a third positional is ignored.
INSTANTIATE_TEST_SUITE_P(Positionals, InitWebRootTable,
                         testing::Values(WebRootCase{{}, "<exe>/dist"}, WebRootCase{{"8080"}, "<exe>/dist"},
                                         WebRootCase{{"8080", "D:\\site\\"}, "D:\\site\\"},
                                         WebRootCase{{"8080", "web"}, "web"}, WebRootCase{{"8080", ""}, "<exe>/dist"},
                                         WebRootCase{{"a", "b", "c"}, "b"},
                                         WebRootCase{{"", "界面/ui"}, "界面/ui"}),
                         [](const testing::TestParamInfo<WebRootCase>& item) {
                           return CaseName(item.index, item.param.positionals);
                         });

TEST(WebRootBeforeStartUp, IsTheCurrentDirectory) { EXPECT_EQ(g_strWebRoot, "."); }

}  // namespace
