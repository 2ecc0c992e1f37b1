#include "common/core/norvajson.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>

#include "tests/support/folder_world.h"

namespace {

namespace fs = std::filesystem;
using norvajson::LaodJsonFile;

class NorvaJsonTest : public ::testing::Test {
 protected:
  // Moves the file's time stamp on, as a new write would.
  void touch(const std::string& rel, int seconds = 5) {
    const fs::path p = w.base() / rel;
    fs::last_write_time(p, fs::last_write_time(p) + std::chrono::seconds(seconds));
  }
  size_t errors(const std::string& needle) {
    size_t n = 0;
    for (const auto& l : w.log().find(needle)) n += l.level == platform::LogLevel::Error;
    return n;
  }

  testsupport::FolderWorld w;
};

TEST_F(NorvaJsonTest, AnUnchangedFileIsReadOnceAndEveryCallerGetsItsOwnCopy) {
  w.write("docs/m.json", R"({"mesh":[{"name":"a"}],"big":9007199254740993})");
  auto first = LaodJsonFile("docs:m.json");
  ASSERT_TRUE(first);
  // Changed on disk without a new time stamp: the cache must not read it again.
  const auto stamp = fs::last_write_time(w.docs() / "m.json");
  w.write("docs/m.json", R"({"mesh":[]})");
  fs::last_write_time(w.docs() / "m.json", stamp);

  auto second = LaodJsonFile("docs:m.json");
  ASSERT_TRUE(second);
  EXPECT_EQ(*first, *second);
  EXPECT_EQ((*first)["big"].get<std::int64_t>(), 9007199254740993);
  (*first)["mesh"][0]["name"] = "changed";
  EXPECT_EQ((*second)["mesh"][0]["name"], "a");
  EXPECT_EQ((*LaodJsonFile("docs:m.json"))["mesh"][0]["name"], "a");
  EXPECT_EQ(norvajson::cache().keyqueue.size(), 1u);
}

TEST_F(NorvaJsonTest, ANewTimeStampReadsTheFileAgainAndAddsAPlace) {
  w.write("docs/m.json", R"({"v":1})");
  EXPECT_EQ((*LaodJsonFile("docs:m.json"))["v"], 1);
  w.write("docs/m.json", R"({"v":2})");
  touch("docs/m.json");
  EXPECT_EQ((*LaodJsonFile("docs:m.json"))["v"], 2);
  EXPECT_EQ((*LaodJsonFile("docs:m.json"))["v"], 2);
  EXPECT_EQ(norvajson::cache().keyqueue, (std::deque<std::string>{"docs:m.json", "docs:m.json"}));
}

TEST_F(NorvaJsonTest, TheTwentyFirstLoadEvictsTheFirstPlaceFirstInFirstOut) {
  for (int i = 0; i < 21; ++i) w.write("docs/f" + std::to_string(i) + ".json", "{\"i\":" + std::to_string(i) + "}");
  for (int i = 0; i < 20; ++i) ASSERT_TRUE(LaodJsonFile("docs:f" + std::to_string(i) + ".json"));
  // A hit does not move f0 to the back.
  ASSERT_TRUE(LaodJsonFile("docs:f0.json"));
  ASSERT_TRUE(LaodJsonFile("docs:f20.json"));
  auto& c = norvajson::cache();
  EXPECT_EQ(c.keyqueue.size(), 20u);
  EXPECT_EQ(c.entries.count("docs:f0.json"), 0u);
  EXPECT_EQ(c.entries.count("docs:f1.json"), 1u);
  EXPECT_EQ(c.keyqueue.front(), "docs:f1.json");

  // Its next load reads it again (a changed file without a new stamp shows it was read).
  const auto stamp = fs::last_write_time(w.docs() / "f0.json");
  w.write("docs/f0.json", R"({"i":"again"})");
  fs::last_write_time(w.docs() / "f0.json", stamp);
  EXPECT_EQ((*LaodJsonFile("docs:f0.json"))["i"], "again");
  EXPECT_EQ(c.entries.count("docs:f1.json"), 0u);  // f1 went in turn
}

TEST_F(NorvaJsonTest, AReloadWhoseOldPlaceIsEvictedLosesItsEntryButReturnsItsValue) {
  for (int i = 0; i < 20; ++i) w.write("docs/f" + std::to_string(i) + ".json", "{}");
  w.write("docs/f0.json", R"({"v":1})");
  for (int i = 0; i < 20; ++i) ASSERT_TRUE(LaodJsonFile("docs:f" + std::to_string(i) + ".json"));
  w.write("docs/f0.json", R"({"v":2})");
  touch("docs/f0.json");
  // The queue is full: the reload of f0 pushes f0's first place out and with it f0's new entry.
  EXPECT_EQ((*LaodJsonFile("docs:f0.json"))["v"], 2);
  EXPECT_EQ(norvajson::cache().entries.count("docs:f0.json"), 0u);
  EXPECT_EQ(norvajson::cache().keyqueue.back(), "docs:f0.json");
}

TEST_F(NorvaJsonTest, MissingVanishedAndUndecodableFilesGiveAnErrorAndNoResult) {
  EXPECT_FALSE(LaodJsonFile("docs:none.json"));
  EXPECT_EQ(errors("json file:docs:none.json not exist"), 1u);

  w.write("docs/gone.json", R"({"v":1})");
  ASSERT_TRUE(LaodJsonFile("docs:gone.json"));
  fs::remove(w.docs() / "gone.json");
  EXPECT_FALSE(LaodJsonFile("docs:gone.json"));
  EXPECT_FALSE(LaodJsonFile("docs:gone.json"));
  EXPECT_EQ(errors("json file:docs:gone.json not exist"), 2u);

  w.write("docs/bad.json", R"({"v":)");
  EXPECT_FALSE(LaodJsonFile("docs:bad.json"));
  EXPECT_EQ(errors("json file:docs:bad.json is not valid json"), 1u);
  EXPECT_EQ(norvajson::cache().entries.count("docs:bad.json"), 0u);
  EXPECT_EQ(norvajson::cache().keyqueue.size(), 1u);  // only gone.json's load

  EXPECT_FALSE(LaodJsonFile("docs:../outside.json"));  // refused: names no file
}

TEST_F(NorvaJsonTest, SaveJsonObjectRoundTripsAndReportsFailures) {
  const nlohmann::json value = {{"name", "x"}, {"list", {1, 2.5, "three"}}, {"room", 9007199254740993}};
  auto saved = norvajson::SaveJsonObject(value, "root:saved.json");
  ASSERT_TRUE(saved) << saved.error;
  EXPECT_EQ(*LaodJsonFile("root:saved.json"), value);
  // Emptied and written again, not appended.
  ASSERT_TRUE(norvajson::SaveJsonObject(nlohmann::json::array(), "root:saved.json"));
  std::ifstream in(w.root() / "saved.json");
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "[]");

  auto noFolder = norvajson::SaveJsonObject(value, "root:missing/saved.json");
  EXPECT_FALSE(noFolder);
  EXPECT_EQ(noFolder.error, "root:missing/saved.json: No such file or directory");
  auto outside = norvajson::SaveJsonObject(value, "root:../saved.json");
  EXPECT_FALSE(outside);
  EXPECT_FALSE(fs::exists(w.base() / "saved.json"));
  EXPECT_FALSE(norvajson::SaveJsonObject(value, "docs:saved.json"));  // resources are not written
  EXPECT_FALSE(fs::exists(w.docs() / "saved.json"));
}

}  // namespace
