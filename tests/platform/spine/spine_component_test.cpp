/*
 * Checks how a spine component loads its files and plays its animation queue. Files are queued as
 * descriptors and read by CreateResource(); animations are queued with PushAnimation() and moved
 * on by UpdateAnimation(), which takes a step in seconds and returns a status. The expected
 * numbers rest on the chick skeleton, whose walk lasts 1.25 s, jump 0.75 s, die 2 s and pose 0 s.
 * Pose and queue are separate: a finished entry leaves the queue while its last pose stays.
 */
#include "platform/spine/spine_component.h"

#include <gtest/gtest.h>

#include "tests/support/spine_world.h"

namespace {

using platform::spine::SpineComponent;
using platform::spine::SpinePathDescriptor;
using platform::spine::SpineStatus;
using Kind = SpinePathDescriptor::Kind;

// "root:" is the scratch folder for broken files.
struct SpineWorld : testsupport::SpineWorld {
  SpineWorld() : testsupport::SpineWorld("spine_component_test") {}
};

// Builds a loaded component from the chick files unless told otherwise. A failed load is reported
// but does not stop the caller, which still gets the component.
std::shared_ptr<SpineComponent> load(const std::string& atlas = "docs:chick.atlas",
                                     const std::string& skel = "docs:chick.json") {
  auto spine = SpineComponent::create();
  spine->PushResourceDescriptor({Kind::Atlas, atlas});
  spine->PushResourceDescriptor({Kind::Skeleton, skel});
  EXPECT_TRUE(spine->CreateResource());
  return spine;
}

TEST(SpineComponent, ReadsAtlasAndSkeleton) {
  SpineWorld w;
  auto spine = load();
  ASSERT_EQ(spine->atlas().pages.size(), 1u);
  EXPECT_EQ(spine->atlas().pages[0].path, "docs:chick.png");
  EXPECT_EQ(spine->atlas().pages[0].properties.at("size"), "4,4");
  ASSERT_NE(spine->atlas().findRegion("head"), nullptr);
  EXPECT_EQ(spine->atlas().findRegion("head")->properties.at("xy"), "2, 0");
  // Lengths: the largest key-frame time anywhere inside each animation.
  const auto& anims = spine->skeleton().animations;
  EXPECT_EQ(anims.size(), 4u);
  EXPECT_DOUBLE_EQ(anims.at("walk"), 1.25);
  EXPECT_DOUBLE_EQ(anims.at("jump"), 0.75);
  EXPECT_DOUBLE_EQ(anims.at("die"), 2.0);
  EXPECT_DOUBLE_EQ(anims.at("pose"), 0.0);
}

TEST(SpineComponent, OneShotEndsExactlyOnceWhenItsTimeReachesItsLength) {
  SpineWorld w;
  auto spine = load();
  // With nothing queued a loaded component is idle, which is not an error.
  EXPECT_EQ(spine->UpdateAnimation(0.1), SpineStatus::Idle);
  spine->PushAnimation("walk", false, 0);  // 1.25 s
  int ends = 0, endedAt = 0;
  // Runs well past the end, so a second End or a restart would show up. Frames 1 to 74 play, frame
  // 75 ends, and the rest are idle.
  for (int frame = 1; frame <= 200; ++frame) {
    const auto status = spine->UpdateAnimation(1.0 / 60);
    if (status == SpineStatus::End) {
      ++ends;
      endedAt = frame;
    } else {
      EXPECT_EQ(status, frame < 75 ? SpineStatus::Playing : SpineStatus::Idle) << frame;
    }
  }
  EXPECT_EQ(ends, 1);
  // The sum of 75 steps of 1/60 may fall a hair short of 1.25, so the end test needs a small
  // tolerance; an exact comparison could end one frame late.
  EXPECT_EQ(endedAt, 75);  // 75 / 60 = 1.25, despite the rounding of the summed steps
  EXPECT_EQ(spine->poseAnimation(), "walk");  // holds the last frame
  EXPECT_DOUBLE_EQ(spine->poseTime(), 1.25);

  // A seek past the end ends it in that one call.
  spine->PushAnimation("jump", false, 0);
  EXPECT_EQ(spine->UpdateAnimation(5), SpineStatus::End);
  EXPECT_EQ(spine->UpdateAnimation(5), SpineStatus::Idle);
}

TEST(SpineComponent, LoopsNeverEndAndHoldTheQueue) {
  SpineWorld w;
  auto spine = load();
  spine->PushAnimation("walk", true, 0);
  spine->PushAnimation("jump", false, 0);
  // 1001 steps of 0.1 s make 100.1 s, which is 80 full rounds of 1.25 s plus 0.1 s. The near
  // comparison below allows for the error that so many additions build up.
  for (int i = 0; i < 1001; ++i) ASSERT_EQ(spine->UpdateAnimation(0.1), SpineStatus::Playing);
  EXPECT_EQ(spine->poseAnimation(), "walk");
  EXPECT_NEAR(spine->poseTime(), 0.1, 1e-6);  // 100.1 s wrapped within its 1.25 s
  // Both entries remain: a looping entry at the front never finishes, so jump waits until the
  // queue is cleared.
  EXPECT_EQ(spine->queue().size(), 2u);
  spine->ClearAnimation();
  EXPECT_EQ(spine->UpdateAnimation(0.1), SpineStatus::Idle);
}

TEST(SpineComponent, QueuePlaysInOrderWithDelaysAndCarriesTheOvershoot) {
  SpineWorld w;
  auto spine = load();
  spine->PushAnimation("jump", false, 0);   // 0.75 s
  spine->PushAnimation("walk", false, 0.5);  // waits 0.5 s after jump, then 1.25 s
  // Jump uses 0.75 s of this step. The remaining 0.25 s is taken off the 0.5 s delay of walk and
  // not dropped, which keeps timing independent of the step size.
  EXPECT_EQ(spine->UpdateAnimation(1.0), SpineStatus::End);  // jump ends; 0.25 s of walk's delay gone
  ASSERT_EQ(spine->queue().size(), 1u);
  EXPECT_EQ(spine->queue().front().name, "walk");
  EXPECT_DOUBLE_EQ(spine->queue().front().delay, 0.25);
  EXPECT_EQ(spine->poseAnimation(), "jump");  // walk has not started yet
  // The first 0.25 s uses up the delay and the other 0.25 s plays walk. The next step of 1 s then
  // lands exactly on its length of 1.25 s.
  EXPECT_EQ(spine->UpdateAnimation(0.5), SpineStatus::Playing);
  EXPECT_EQ(spine->poseAnimation(), "walk");
  EXPECT_DOUBLE_EQ(spine->poseTime(), 0.25);
  EXPECT_EQ(spine->UpdateAnimation(1.0), SpineStatus::End);
  EXPECT_TRUE(spine->queue().empty());

  // Two one-shots ending in one step: one End, both gone.
  spine->PushAnimation("jump", false, 0);
  spine->PushAnimation("die", false, 0);
  // Together they last 0.75 + 2 = 2.75 s, less than the step. One call returns one status, so a
  // caller that counts End results cannot count finished animations.
  EXPECT_EQ(spine->UpdateAnimation(3.0), SpineStatus::End);
  EXPECT_EQ(spine->poseAnimation(), "die");
  EXPECT_EQ(spine->UpdateAnimation(0.1), SpineStatus::Idle);
}

// The queue entry keeps its own time through BindPose(): 0.5 s before and 0.5 s after give a pose
// time of 1.0, where a restarted entry would show 0.5.
TEST(SpineComponent, BindPoseResetsThePoseNotTheQueue) {
  SpineWorld w;
  auto spine = load();
  EXPECT_TRUE(spine->inSetupPose());
  spine->PushAnimation("die", false, 0);
  spine->UpdateAnimation(0.5);
  EXPECT_FALSE(spine->inSetupPose());
  spine->BindPose();
  EXPECT_TRUE(spine->inSetupPose());
  EXPECT_EQ(spine->poseTime(), 0);
  EXPECT_EQ(spine->queue().size(), 1u);
  spine->UpdateAnimation(0.5);
  EXPECT_EQ(spine->poseAnimation(), "die");
  EXPECT_DOUBLE_EQ(spine->poseTime(), 1.0);
}

TEST(SpineComponent, SkinsAndBones) {
  SpineWorld w;
  auto unloaded = SpineComponent::create();
  EXPECT_FALSE(unloaded->SetSkin("red"));
  EXPECT_EQ(unloaded->FindBone("head"), nullptr);
  // Error marks a component without loaded files, as distinct from Idle for one that has nothing
  // to play.
  EXPECT_EQ(unloaded->UpdateAnimation(0.1), SpineStatus::Error);

  auto spine = load();
  EXPECT_EQ(spine->skin(), "");
  EXPECT_TRUE(spine->SetSkin("red"));
  // A refused skin name leaves the current skin in place.
  EXPECT_FALSE(spine->SetSkin("blue"));
  EXPECT_EQ(spine->skin(), "red");
  ASSERT_NE(spine->FindBone("head"), nullptr);
  EXPECT_EQ(spine->FindBone("head")->name, "head");
  EXPECT_EQ(spine->FindBone("head")->index, 2);
  EXPECT_EQ(spine->FindBone("tail"), nullptr);
}

TEST(SpineComponent, UnknownAnimationsAreAcceptedWithLengthZero) {
  SpineWorld w;
  auto spine = load();
  spine->PushAnimation("fly", false, 0);
  EXPECT_TRUE(w.log().contains("spine: no animation fly in docs:chick.json"));
  // A length of 0 is reached at once, so even a step of 0 ends the entry.
  EXPECT_EQ(spine->UpdateAnimation(0), SpineStatus::End);
  spine->PushAnimation("fly", true, 0);
  // A loop of length 0 has nothing to wrap within; it must neither end nor hang, and its time
  // stays at 0.
  for (int i = 0; i < 10; ++i) EXPECT_EQ(spine->UpdateAnimation(0.5), SpineStatus::Playing);
  EXPECT_EQ(spine->poseTime(), 0);

  // Entries queued before the files load take their lengths on load.
  auto early = SpineComponent::create();
  early->PushAnimation("jump", false, 0);
  early->PushResourceDescriptor({Kind::Atlas, "docs:chick.atlas"});
  early->PushResourceDescriptor({Kind::Skeleton, "docs:chick.json"});
  ASSERT_TRUE(early->CreateResource());
  // The length is unknown when the entry is pushed, so loading has to go back over the queue and
  // fill it in.
  EXPECT_DOUBLE_EQ(early->queue().front().length, 0.75);
}

// Each case starts from a component that is loaded, has jump queued and wears the red skin, then
// tries to load a broken pair of files. The failure must be logged and must leave the files, skin
// and queue alone.
TEST(SpineComponent, MissingOrBadFilesFailAndChangeNothing) {
  SpineWorld w;
  w.write("bad.json", "{ \"animations\": ");
  w.write("bones.json", R"({"bones": [{"name": "a"}, {"name": "a"}]})");
  w.write("noimage.atlas", "gone.png\nsize: 4,4\nbody\n");
  w.write("empty.atlas", "\n\n");
  w.write("escape.atlas", "../../../etc/passwd\n");
  w.write("chick.png", "");
  w.write("ok.atlas", "chick.png\n");
  const struct {
    std::string atlas, skel, log;
  } cases[] = {
      {"docs:nothing.atlas", "docs:chick.json", "cannot read atlas docs:nothing.atlas"},
      {"docs:chick.atlas", "docs:nothing.json", "cannot read skeleton docs:nothing.json"},
      {"docs:chick.atlas", "root:bad.json", "bad skeleton root:bad.json: not JSON: "},
      {"docs:chick.atlas", "root:bones.json", "bad skeleton root:bones.json: repeated bone a"},
      {"root:noimage.atlas", "docs:chick.json", "names a missing image root:gone.png"},
      {"root:empty.atlas", "docs:chick.json", "bad atlas root:empty.atlas: no page"},
      {"root:escape.atlas", "docs:chick.json", "names a missing image"},
      {"/etc/passwd", "docs:chick.json", "cannot read atlas /etc/passwd"},
      {"", "docs:chick.json", "no atlas or skeleton file queued"},
  };
  for (const auto& c : cases) {
    // Loads from a different atlas than the cases use, so the path check below can tell the
    // earlier files from the new ones.
    auto spine = load("root:ok.atlas", "docs:chick.json");
    spine->PushAnimation("jump", false, 0);
    spine->SetSkin("red");
    // A case without an atlas gets a fresh component in place of the loaded one, so that just a
    // skeleton is queued.
    if (!c.atlas.empty()) spine->PushResourceDescriptor({Kind::Atlas, c.atlas});
    else spine = SpineComponent::create();
    spine->PushResourceDescriptor({Kind::Skeleton, c.skel});
    // The log is shared by all cases; clearing it keeps lines from an earlier one from satisfying
    // the check.
    w.log().clear();
    EXPECT_FALSE(spine->CreateResource()) << c.log;
    EXPECT_TRUE(w.log().contains(c.log)) << c.log;
    // The fresh component had no earlier files to keep, so the checks below do not apply to it.
    if (c.atlas.empty()) continue;
    // The earlier files stay in force.
    EXPECT_TRUE(spine->loaded());
    EXPECT_EQ(spine->atlasPath(), "root:ok.atlas");
    EXPECT_EQ(spine->skin(), "red");
    // Jump was queued before the failed load and lasts 0.75 s, so End here shows that the queue
    // survived with its length.
    EXPECT_EQ(spine->UpdateAnimation(1), SpineStatus::End);
  }
}

}  // namespace
