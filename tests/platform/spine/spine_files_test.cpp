#include "platform/spine/spine_files.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/engine/script_state.h"
#include "platform/spine/spine_component.h"
#include "tests/support/spine_world.h"

namespace {

namespace fs = std::filesystem;
using platform::spine::SpineComponent;
using platform::spine::SpineFiles;
using platform::spine::SpineStatus;
using Kind = platform::spine::SpinePathDescriptor::Kind;

// "root:" holds a copy of the fixture's atlas and page and a skeleton the test rewrites, a folder
// of each test's own (ctest runs them at once).
struct SpineWorld : testsupport::SpineWorld {
  SpineWorld()
      : testsupport::SpineWorld(std::string("spine_files_test_") +
                                ::testing::UnitTest::GetInstance()->current_test_info()->name()) {
    for (const char* name : {"chick.atlas", "chick.png"})
      fs::copy_file(testsupport::sourcePath("tests/fixtures/spine") / name, scratch / name,
                    fs::copy_options::overwrite_existing);
  }
  SpineFiles& files() { return engine().get<SpineFiles>(); }
  // Rewrites the skeleton and sets its write time to `stamp` seconds after the world was made, so
  // that two writings may share a time stamp or not, as the test says.
  void skeleton(const std::string& text, int stamp) {
    write("s.json", text);
    fs::last_write_time(scratch / "s.json", made + std::chrono::seconds(stamp));
  }
  const fs::file_time_type made = fs::file_time_type::clock::now();
};

std::shared_ptr<SpineComponent> load(bool expected = true) {
  auto spine = SpineComponent::create();
  spine->PushResourceDescriptor({Kind::Atlas, "root:chick.atlas"});
  spine->PushResourceDescriptor({Kind::Skeleton, "root:s.json"});
  EXPECT_EQ(spine->CreateResource(), expected);
  return spine;
}

constexpr const char* kWalk = R"({"animations": {"walk": {"t": [{"time": 2}]}}, "skins": {"a": {}, "b": {}}})";
// As long as kWalk, with another name and length.
constexpr const char* kJump = R"({"animations": {"jump": {"t": [{"time": 3}]}}, "skins": {"a": {}, "b": {}}})";

TEST(SpineFiles, InstancesShareOneParseAndKeepTheirOwnState) {
  SpineWorld w;
  w.skeleton(kWalk, 0);
  auto first = load();
  auto second = load();
  EXPECT_EQ(w.files().parses(), 2u);  // the atlas and the skeleton, once each
  EXPECT_EQ(&first->skeleton(), &second->skeleton());
  EXPECT_EQ(&first->atlas(), &second->atlas());

  first->PushAnimation("walk", false, 0);
  first->SetSkin("b");
  EXPECT_EQ(first->UpdateAnimation(1), SpineStatus::Playing);
  EXPECT_TRUE(second->queue().empty());
  EXPECT_EQ(second->skin(), "");
  EXPECT_TRUE(second->inSetupPose());
  second->PushAnimation("walk", false, 0);
  EXPECT_EQ(second->UpdateAnimation(1.5), SpineStatus::Playing);
  EXPECT_EQ(first->UpdateAnimation(1), SpineStatus::End);  // its own clock: 2 s in all
  EXPECT_DOUBLE_EQ(second->poseTime(), 1.5);
}

TEST(SpineFiles, AFileIsParsedAgainWhenItsStampOrItsSizeChanges) {
  SpineWorld w;
  w.skeleton(kWalk, 0);
  auto before = load();
  const std::size_t parses = w.files().parses();

  // Same size, same stamp: what was parsed stands, even though the bytes differ.
  w.skeleton(kJump, 0);
  EXPECT_TRUE(load()->skeleton().animationLength("walk"));
  EXPECT_EQ(w.files().parses(), parses);

  // Same size, a new stamp.
  w.skeleton(kJump, 1);
  auto jump = load();
  EXPECT_EQ(jump->skeleton().animationLength("jump"), 3.0);
  EXPECT_FALSE(jump->skeleton().animationLength("walk"));
  EXPECT_EQ(w.files().parses(), parses + 1);

  // A new size under the same stamp.
  w.skeleton(R"({"animations": {"run": {}}})", 1);
  EXPECT_TRUE(load()->skeleton().animationLength("run"));
  EXPECT_EQ(w.files().parses(), parses + 2);

  // An instance loaded earlier keeps what it read.
  EXPECT_EQ(before->skeleton().animationLength("walk"), 2.0);
  EXPECT_EQ(jump->skeleton().animationLength("jump"), 3.0);
}

TEST(SpineFiles, ABadFileFailsAgainWithoutAParseUntilItChangesAndAGoneOneIsNotServed) {
  SpineWorld w;
  w.skeleton(R"({"bones": [{"name": "a"}, {"name": "a"}]})", 0);
  for (int i = 0; i < 2; ++i) {
    w.log().clear();
    load(false);
    EXPECT_TRUE(w.log().contains("bad skeleton root:s.json: repeated bone a"));
  }
  EXPECT_EQ(w.files().parses(), 2u);

  w.skeleton(kWalk, 1);
  auto spine = load();
  EXPECT_TRUE(spine->skeleton().animationLength("walk"));

  fs::remove(w.scratch / "s.json");
  w.log().clear();
  load(false);
  EXPECT_TRUE(w.log().contains("cannot read skeleton root:s.json"));
  // A file of the same size and stamp that comes back is read afresh.
  w.skeleton(kJump, 1);
  EXPECT_TRUE(load()->skeleton().animationLength("jump"));
}

}  // namespace
