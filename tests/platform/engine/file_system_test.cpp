/*
 * Checks that paths such as "docs:a.json" reach files only inside the folder their prefix stands
 * for. The fixture builds three such folders and an outside one next to them, with links that stay
 * inside and links that lead out. The same rule is tried through resolve, exists, readFile, stamp
 * and countFiles, so a way round it in one of them shows. The rest covers time stamps, use before
 * the folders are set, joining of paths and wildcards.
 */
#include "platform/engine/file_system.h"

#include <gtest/gtest.h>

#include <fstream>
#include <thread>

namespace {

namespace fs = std::filesystem;
using platform::FileSystem;

class FileSystemTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Process id and test name keep tests that run at the same time in separate folders.
    base_ = fs::temp_directory_path() / ("qm_fs_" + std::to_string(::getpid()) + "_" +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Clears what an earlier run may have left, since creating a link that already exists would
    // throw.
    fs::remove_all(base_);
    for (auto d : {"docs/seq", "comm", "root", "outside"}) fs::create_directories(base_ / d);
    write("docs/a.json", "{\"a\":1}");
    write("docs/seq/output0001.png", "x");
    write("docs/seq/output0002.png", "x");
    write("docs/seq/output12.png", "x");
    write("docs/seq/other.txt", "x");
    fs::create_directories(base_ / "docs/seq/output0003.png");  // a folder is not a file
    write("outside/secret", "secret");
    fs::create_directory_symlink(base_ / "outside", base_ / "docs/escape");
    fs::create_symlink(base_ / "docs/a.json", base_ / "docs/inner");
    // Comes after the folders are created, because setRoots throws for a folder that does not
    // exist.
    files_.setRoots({base_ / "docs", base_ / "comm", base_ / "root"}, &log_);
  }
  void TearDown() override { fs::remove_all(base_); }
  // The stream is a temporary, so the file is closed and its text written by the end of the
  // statement. Parent folders must exist already.
  void write(const std::string& rel, const std::string& text) { std::ofstream(base_ / rel) << text; }

  fs::path base_;
  platform::LogSink log_;
  FileSystem files_;
};

TEST_F(FileSystemTest, ReadsExistsAndCountsInsideItsFolders) {
  EXPECT_TRUE(files_.exists("docs:a.json"));
  EXPECT_TRUE(files_.exists("docs:seq"));
  EXPECT_FALSE(files_.exists("comm:a.json"));
  EXPECT_EQ(files_.readFile("docs:a.json"), "{\"a\":1}");
  // A ".." is allowed as long as the path stays below the folder.
  EXPECT_EQ(files_.readFile("docs:seq/../a.json"), "{\"a\":1}");
  EXPECT_EQ(files_.readFile("docs:inner"), "{\"a\":1}");  // a link that stays inside
  EXPECT_FALSE(files_.readFile("docs:seq"));
  EXPECT_FALSE(files_.readFile("docs:missing"));
  // Each "?" stands for exactly one character: output0001 and output0002 match, output12 is too
  // short, and output0003.png is a folder.
  EXPECT_EQ(files_.countFiles("docs:seq", "output????.png"), 2u);
  EXPECT_EQ(files_.countFiles("docs:seq/", "*.png"), 3u);
  // The three image files and other.txt; the folder is not counted.
  EXPECT_EQ(files_.countFiles("docs:seq", "*"), 4u);
  EXPECT_EQ(files_.countFiles("docs:nothing", "*"), 0u);
  // Missing files and folders are ordinary answers and leave nothing in the log, unlike the
  // refused paths in the next test.
  EXPECT_TRUE(log_.lines().empty());
}

TEST_F(FileSystemTest, RefusesPathsThatLeaveTheirFolder) {
  // In turn: climbing out at once and after a step down, an absolute path, a link that leads out,
  // backslashes, an unknown prefix, no prefix, and a drive letter.
  for (const char* bad : {"docs:../outside/secret", "docs:seq/../../outside/secret", "docs:/etc/passwd",
                          "docs:escape/secret", "docs:\\..\\outside\\secret", "nope:a.json", "a.json",
                          "docs:c:/x"}) {
    EXPECT_FALSE(files_.resolve(bad)) << bad;
    EXPECT_FALSE(files_.exists(bad)) << bad;
    EXPECT_FALSE(files_.readFile(bad)) << bad;
  }
  EXPECT_EQ(files_.countFiles("docs:escape", "*"), 0u);
  // The pattern is held to the same rule as the path and cannot climb out by itself.
  EXPECT_EQ(files_.countFiles("docs:", "../outside/*"), 0u);
  EXPECT_TRUE(log_.contains("file system refused path docs:../outside/secret: leaves its folder"));
}

TEST_F(FileSystemTest, RefusesLinksThatPointOutsideBeforeTheirTargetExists) {
  // A file written through such a link would be created outside the folder.
  fs::create_symlink(base_ / "outside/new.png", base_ / "root/dangling");
  fs::create_directory_symlink(base_ / "outside/later", base_ / "root/laterdir");
  fs::create_symlink("../outside/rel.png", base_ / "root/relative");
  // A link to itself never reaches a target, so following it must end in a refusal rather than run
  // on.
  fs::create_symlink(base_ / "root/loop", base_ / "root/loop");
  for (const char* bad : {"root:dangling", "root:laterdir/x.png", "root:relative", "root:loop"})
    EXPECT_FALSE(files_.resolve(bad)) << bad;
  // One that points inside, at a file not written yet, stays usable.
  fs::create_symlink(base_ / "root/text/a.png", base_ / "root/inside");
  // The folder "text" does not exist either, yet the path resolves. The expected side uses
  // canonical() because the temporary folder may itself be reached through a link.
  EXPECT_EQ(files_.resolve("root:inside"), fs::canonical(base_ / "root") / "text/a.png");
  EXPECT_EQ(files_.resolve("root:text/b.png"), fs::canonical(base_ / "root") / "text/b.png");
}

// Only the parts below the folder are looked at, and each of them is: a link anywhere below it is
// followed and judged by where it leads.
TEST_F(FileSystemTest, LinksDeepBelowTheFolderAreJudgedByWhereTheyLead) {
  fs::create_directories(base_ / "docs/deep/er");
  write("docs/deep/er/b.txt", "b");
  fs::create_directory_symlink(base_ / "outside", base_ / "docs/deep/er/out");
  // A relative target counts from the folder that holds the link: three steps up from docs/deep/er
  // is the fixture's base, and "outside" lies there.
  fs::create_directory_symlink("../../../outside", base_ / "docs/deep/er/relout");
  fs::create_directory_symlink("../../seq", base_ / "docs/deep/er/seq");            // stays inside
  fs::create_directory_symlink(base_ / "docs/deep", base_ / "docs/deep/er/up");     // absolute, inside
  fs::create_symlink(base_ / "outside/secret", base_ / "docs/deep/er/file");
  // The fourth path goes through "up", which is fine by itself, back down into "er" and only then
  // out, so one harmless link must not end the checking.
  for (const char* bad : {"docs:deep/er/out/secret", "docs:deep/er/relout/secret", "docs:deep/er/file",
                          "docs:deep/er/up/er/out/secret", "docs:deep/er/out"}) {
    EXPECT_FALSE(files_.resolve(bad)) << bad;
    EXPECT_FALSE(files_.exists(bad)) << bad;
    EXPECT_FALSE(files_.readFile(bad)) << bad;
    EXPECT_FALSE(files_.stamp(bad)) << bad;
  }
  const fs::path docs = fs::canonical(base_ / "docs");
  EXPECT_EQ(files_.resolve("docs:deep/er/seq/output0001.png"), docs / "seq/output0001.png");
  // "up" leads to docs/deep, so the rest of the path is applied there and the result is free of
  // links.
  EXPECT_EQ(files_.resolve("docs:deep/er/up/er/b.txt"), docs / "deep/er/b.txt");
  EXPECT_EQ(files_.readFile("docs:deep/er/up/er/b.txt"), "b");
  EXPECT_EQ(files_.countFiles("docs:deep/er/seq", "output????.png"), 2u);
  // A file named as a folder on the way names nothing; so does a missing part.
  EXPECT_FALSE(files_.exists("docs:a.json/x"));
  EXPECT_FALSE(files_.exists("docs:deep/none/b.txt"));
  EXPECT_TRUE(files_.exists("docs:deep/er"));
  EXPECT_TRUE(files_.exists("docs:deep/er/.."));
  EXPECT_TRUE(files_.exists("docs:"));
}

TEST_F(FileSystemTest, StampTellsContentsApartByTimeAndSize) {
  const auto first = files_.stamp("docs:a.json");
  ASSERT_TRUE(first);
  EXPECT_EQ(first->real, fs::canonical(base_ / "docs/a.json"));
  EXPECT_EQ(first->size, 7u);
  // The stamp carries the real path, so a link and its target compare equal.
  EXPECT_EQ(files_.stamp("docs:inner"), first);  // through a link: the same file
  const auto when = fs::last_write_time(base_ / "docs/a.json");
  write("docs/a.json", "{\"a\":22}");
  // Puts the old time back, so the two stamps differ in size alone: {"a":1} has 7 bytes and
  // {"a":22} has 8.
  fs::last_write_time(base_ / "docs/a.json", when);
  const auto longer = files_.stamp("docs:a.json");
  ASSERT_TRUE(longer);
  EXPECT_EQ(longer->size, 8u);
  EXPECT_EQ(longer->time, first->time);
  // The opposite case: the size stays at 8 and only the time moves.
  fs::last_write_time(base_ / "docs/a.json", when + std::chrono::seconds(3));
  EXPECT_NE(files_.stamp("docs:a.json")->time, first->time);
  // Only regular files have one.
  EXPECT_FALSE(files_.stamp("docs:seq"));
  EXPECT_FALSE(files_.stamp("docs:seq/output0003.png"));
  EXPECT_FALSE(files_.stamp("docs:missing"));
}

TEST_F(FileSystemTest, TimeStampChangesWithTheFile) {
  auto first = files_.timeStamp("docs:a.json");
  ASSERT_TRUE(first);
  // Moves the time by hand, since two writes close together could carry the same time on a coarse
  // clock.
  fs::last_write_time(base_ / "docs/a.json", fs::last_write_time(base_ / "docs/a.json") + std::chrono::seconds(5));
  auto second = files_.timeStamp("docs:a.json");
  ASSERT_TRUE(second);
  EXPECT_NE(*first, *second);
  EXPECT_FALSE(files_.timeStamp("docs:missing"));
}

TEST_F(FileSystemTest, PathsAreRefusedBeforeTheFoldersAreSet) {
  FileSystem unset;
  // Taken below no folder at all, these would name the fixture's real file and folder.
  const std::string file = (base_ / "docs/a.json").relative_path().string();
  // relative_path() takes off the leading "/", so the text can follow a prefix and would name the
  // real folder again if it were joined to "/".
  const std::string folder = (base_ / "docs/seq").relative_path().string();
  for (const std::string& path : {std::string("docs:"), "docs:" + file, "root:" + folder}) {
    EXPECT_FALSE(unset.resolve(path)) << path;
    EXPECT_FALSE(unset.exists(path)) << path;
  }
  EXPECT_FALSE(unset.readFile("comm:" + file));
  EXPECT_FALSE(unset.timeStamp("docs:" + file));
  EXPECT_EQ(unset.countFiles("docs:" + folder, "*"), 0u);
}

TEST(FileSystem, FoldersMustExistAndPathsJoin) {
  FileSystem files;
  EXPECT_FALSE(files.exists("docs:a"));
  // Without folders no path names a file, not even one that exists below "/".
  EXPECT_FALSE(files.resolve("docs:tmp"));
  EXPECT_THROW(files.setRoots({"/nonexistent/qm", "/tmp", "/tmp"}), std::invalid_argument);
  EXPECT_FALSE(files.exists("root:tmp"));
  // Joining leaves one "/" between the parts whichever side brings it, and adds none after the
  // prefix's colon.
  EXPECT_EQ(FileSystem::joinPath("docs:", "a/b.png"), "docs:a/b.png");
  EXPECT_EQ(FileSystem::joinPath("docs:seq", "b.png"), "docs:seq/b.png");
  EXPECT_EQ(FileSystem::joinPath("docs:seq/", "/b.png"), "docs:seq/b.png");
  EXPECT_TRUE(FileSystem::matchWildcard("a*b?c", "axxbyc"));
  // After "b" only "c" is left: "?" takes it, and nothing remains for the final "c". In the text
  // before, "*" takes "xx" and "?" takes "y".
  EXPECT_FALSE(FileSystem::matchWildcard("a*b?c", "axxbc"));
  EXPECT_TRUE(FileSystem::matchWildcard("*", ""));
  // "/" as a folder holds every absolute path.
  files.setRoots({"/", "/tmp", "/tmp"});
  // This folder already ends in "/", so a containment test that adds another separator would
  // wrongly turn "/tmp" away.
  EXPECT_EQ(files.resolve("docs:tmp"), fs::path("/tmp"));
}

}  // namespace
