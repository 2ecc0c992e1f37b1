#include "common/core/lfsutility.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/engine/script_runtime.h"
#include "tests/support/folder_world.h"

namespace {

namespace fs = std::filesystem;
using namespace lfsutility;

TEST(LfsUtility, DirnameKeepsTheFinalSlash) {
  testsupport::FolderWorld w;
  const std::pair<const char*, const char*> cases[] = {
      {"a/b/c", "a/b/"}, {"a/b/", "a/"}, {"/a", "/"}, {"a", "a"}, {"a//b//", "a//"},
      {"root:a/b", "root:a/"}, {"root:a", "root:"}, {"a\\b", "a\\b"}};
  for (auto [in, out] : cases) EXPECT_EQ(dirname(in), out) << in;
}

TEST(LfsUtility, OnWindowsBackslashesAndAFinalSlashAreTaken) {
  testsupport::FolderWorld w;
  fs::create_directories(w.root() / "folder");
  EXPECT_EQ(normalize("a\\b"), "a\\b");
  w.engine().get<platform::ScriptRuntime>().setDirectorySeparator('\\');
  EXPECT_EQ(normalize("root:a\\b\\c"), "root:a/b/c");
  EXPECT_EQ(dirname("root:a\\b\\c"), "root:a/b/");
  EXPECT_EQ(dirname("a"), "a");
  EXPECT_TRUE(exists("root:folder/"));
  EXPECT_TRUE(exists("root:folder\\"));
  EXPECT_EQ(std::get<std::string>(*attributes("root:folder/", "mode")), "directory");
}

TEST(LfsUtility, AttributesAndExists) {
  testsupport::FolderWorld w;
  w.write("root/d/f.txt", "hello");
  auto a = attributes("root:d/f.txt");
  ASSERT_TRUE(a);
  EXPECT_EQ(a->mode, "file");
  EXPECT_EQ(a->size, 5u);
  EXPECT_EQ(std::get<std::int64_t>(*attributes("root:d/f.txt", "size")), 5);
  EXPECT_TRUE(exists("root:d"));
  EXPECT_FALSE(exists("root:d/none"));
  std::string error;
  EXPECT_FALSE(attributes("root:d/none", &error));
  EXPECT_EQ(error, "root:d/none: No such file or directory");
  EXPECT_FALSE(exists("root:../"));
  try {
    attributes("root:d", "colour");
    FAIL();
  } catch (const std::invalid_argument& e) {
    EXPECT_STREQ(e.what(), "invalid attribute name 'colour'");
  }
}

TEST(LfsUtility, RmkdirMakesEveryMissingParent) {
  testsupport::FolderWorld w;
  auto made = rmkdir("root:a/b/c/");
  ASSERT_TRUE(made) << made.error;
  EXPECT_TRUE(fs::is_directory(w.root() / "a/b/c"));
  EXPECT_TRUE(rmkdir("root:a/b"));  // already there

  auto root = rmkdir("nowhere");
  EXPECT_FALSE(root);
  EXPECT_EQ(root.error, "mkdir: unable to create root directory");

  // A file in the way: the failing level's error, then one part per level above it, deepest first.
  w.write("root/file", "x");
  auto blocked = rmkdir("root:file/x/y");
  EXPECT_FALSE(blocked);
  EXPECT_EQ(blocked.error, "root:file/x/: Not a directory (creating root:file/x/y)");

  auto refused = rmkdir("docs:new/deeper");
  EXPECT_FALSE(refused);
  EXPECT_EQ(refused.error, "docs:new/: only \"root:\" paths can be written (creating docs:new/deeper)");
  EXPECT_FALSE(fs::exists(w.docs() / "new"));
}

}  // namespace
