/*
 * Loads skeleton components from two small files, steps them with explicit times and checks the
 * returned state, the current frame and the log. Most tests start from one helper that attaches
 * the component to a node, pushes metadata, creates the resource and then sets the interval.
 * Frames reached by stepping are compared with a tolerance, while frames set by a reset or held at
 * an interval's end are compared exactly.
 */
#include "platform/engine/skeleton.h"

#include <gtest/gtest.h>

#include "tests/support/resources.h"

namespace {

using platform::SkeletonComponent;
using platform::SkeletonState;

// Update takes seconds, so n * kFrame advances a playing component by n frames.
constexpr double kFrame = 1.0 / SkeletonComponent::kFramesPerSecond;

class Skeletons : public ::testing::Test {
 protected:
  Skeletons() {
    // Plain words are enough as contents: these tests need the files to exist, not to hold real
    // data.
    w.writeFile("docs:m/body.skel", "skeleton");
    w.writeFile("docs:m/run.anim", "animation");
  }
  // A component on a node, loaded, over frames from..to.
  std::shared_ptr<SkeletonComponent> loaded(int from, int to) {
    auto s = SkeletonComponent::create();
    w.engine().get<platform::Scene>().createNode().AttachComponent(s);
    s->PushMetadata({1, "docs:m/body.skel", "docs:m/run.anim"});
    // EXPECT, since ASSERT cannot be used in a function that returns a value; after a failed load
    // the test still runs on.
    EXPECT_TRUE(s->CreateResource());
    s->SetAnimationInterval(from, to);
    return s;
  }
  testsupport::ResourceWorld w;
};

TEST_F(Skeletons, ResourceNeedsBothFilesAndAKnownType) {
  struct Case {
    int type;
    const char* skeleton;
    const char* animation;
    const char* logged;
  };
  // Each row breaks one thing only, and the messages differ, so a line logged by an earlier row
  // cannot satisfy a later one.
  for (const Case& c : {Case{1, "docs:m/none.skel", "docs:m/run.anim", "skeleton file missing: docs:m/none.skel"},
                        Case{0, "docs:m/body.skel", "docs:m/none.anim", "animation file missing: docs:m/none.anim"},
                        Case{2, "docs:m/body.skel", "docs:m/run.anim", "unknown animation type 2"}}) {
    auto s = SkeletonComponent::create();
    s->PushMetadata({c.type, c.skeleton, c.animation});
    EXPECT_FALSE(s->CreateResource()) << c.logged;
    EXPECT_FALSE(s->isCreated());
    EXPECT_TRUE(w.log().contains(c.logged)) << c.logged;
    EXPECT_EQ(s->Update(0.1), SkeletonState::Error);
  }
  auto none = SkeletonComponent::create();
  EXPECT_FALSE(none->CreateResource());

  auto s = loaded(0, 29);
  EXPECT_EQ(s->resource()->animationType, 1);
  // A failed second load keeps the first resource.
  s->PushMetadata({1, "docs:m/none.skel", "docs:m/run.anim"});
  EXPECT_FALSE(s->CreateResource());
  EXPECT_EQ(s->resource()->skeleton, "docs:m/body.skel");
}

TEST_F(Skeletons, AOneShotRunPlaysToItsLastFrameThenStaysDone) {
  auto s = loaded(0, 29);
  EXPECT_EQ(s->Update(0.1), SkeletonState::Stopped);  // not played yet
  s->Play();
  EXPECT_EQ(s->Update(10 * kFrame), SkeletonState::Playing);
  EXPECT_NEAR(s->currentFrame(), 10.0, 1e-9);
  // 10 + 18 = 28, still short of the last frame, 29.
  EXPECT_EQ(s->Update(18 * kFrame), SkeletonState::Playing);
  // 28 + 5 = 33 would pass the end, so the frame is held at exactly 29.
  EXPECT_EQ(s->Update(5 * kFrame), SkeletonState::Done);
  EXPECT_DOUBLE_EQ(s->currentFrame(), 29.0);
  EXPECT_EQ(s->Update(kFrame), SkeletonState::Done);
  // Play again starts over; Stop makes it stopped, keeping its frame.
  s->Play();
  EXPECT_EQ(s->Update(3 * kFrame), SkeletonState::Playing);
  EXPECT_NEAR(s->currentFrame(), 3.0, 1e-9);
  s->Stop();
  EXPECT_EQ(s->Update(kFrame), SkeletonState::Stopped);
  EXPECT_NEAR(s->currentFrame(), 3.0, 1e-9);
  // Steps that are not a time move nothing.
  s->Play();
  // Play after Stop goes on from frame 3, whereas Play after Done went back to 0.
  EXPECT_EQ(s->Update(-1.0), SkeletonState::Playing);
  EXPECT_EQ(s->Update(std::nan("")), SkeletonState::Playing);
  EXPECT_NEAR(s->currentFrame(), 3.0, 1e-9);
}

TEST_F(Skeletons, ALoopWrapsInsideItsInterval) {
  auto s = loaded(10, 20);
  s->SetLoop(true);
  s->Reset();
  EXPECT_DOUBLE_EQ(s->currentFrame(), 10.0);
  s->Play();
  EXPECT_EQ(s->Update(13 * kFrame), SkeletonState::Playing);
  EXPECT_NEAR(s->currentFrame(), 13.0, 1e-9);  // 10 + 13 wraps over the span of 10
  for (int i = 0; i < 100; ++i) EXPECT_EQ(s->Update(7 * kFrame), SkeletonState::Playing);
  // The 700 frames stepped are whole turns of the span, but rounding adds up, so only the bounds
  // are checked. A loop never shows frame 20: the end counts as the start again.
  EXPECT_GE(s->currentFrame(), 10.0);
  EXPECT_LT(s->currentFrame(), 20.0);
}

// An interval of one frame is usable: a run ends on it, a loop stays on it.
TEST_F(Skeletons, AOneFrameIntervalPlays) {
  for (bool loop : {false, true}) {
    auto s = loaded(0, 29);
    s->SetLoop(loop);
    // The span is 7 - 7 = 0, so wrapping cannot simply take a remainder by it. The frame moves
    // from 0 to 7 at once, before any Update.
    s->SetAnimationInterval(7, 7);
    EXPECT_DOUBLE_EQ(s->currentFrame(), 7.0);
    s->Play();
    EXPECT_EQ(s->Update(kFrame), loop ? SkeletonState::Playing : SkeletonState::Done) << loop;
    EXPECT_DOUBLE_EQ(s->currentFrame(), 7.0);
  }
  EXPECT_FALSE(w.log().contains("interval is empty"));
}

TEST_F(Skeletons, ResetAndIntervalsKeepTheFrameInside) {
  auto s = loaded(0, 29);
  s->Reset(12);
  EXPECT_DOUBLE_EQ(s->currentFrame(), 12.0);
  s->Reset(99);
  EXPECT_DOUBLE_EQ(s->currentFrame(), 29.0);
  // Narrowing the interval pulls the current frame, 29, back to the new end without a Reset.
  s->SetAnimationInterval(5, 9);
  EXPECT_DOUBLE_EQ(s->currentFrame(), 9.0);
  s->Reset();
  EXPECT_DOUBLE_EQ(s->currentFrame(), 5.0);
  // A finished run that is reset is no longer done, and plays from there.
  s->Play();
  EXPECT_EQ(s->Update(1.0), SkeletonState::Done);
  s->Reset(7);
  EXPECT_FALSE(s->isDone());
  // Reset clears the done state but does not start playback; that takes another Play.
  EXPECT_EQ(s->Update(0.0), SkeletonState::Stopped);
  // An empty interval is an error until a usable one comes.
  s->SetAnimationInterval(0, -1);
  EXPECT_TRUE(w.log().contains("skeleton animation interval is empty: 0 to -1"));
  s->Play();
  EXPECT_EQ(s->Update(kFrame), SkeletonState::Error);
  s->SetAnimationInterval(0, 10);
  // The Play made during the error still counts, and the frame stayed at 7, so one step gives 7 +
  // 1 = 8.
  EXPECT_EQ(s->Update(kFrame), SkeletonState::Playing);
  EXPECT_NEAR(s->currentFrame(), 8.0, 1e-9);
}

TEST_F(Skeletons, NodesFollowJointsOnceLoaded) {
  auto& scene = w.engine().get<platform::Scene>();
  auto early = SkeletonComponent::create();
  // On a node already, so only the absent resource can explain the refusal below.
  scene.createNode().AttachComponent(early);
  platform::SceneNode& hat = scene.createNode("hat");
  EXPECT_FALSE(early->AttachNodeToJoint("head", hat));  // no resource yet
  EXPECT_EQ(hat.parent(), nullptr);

  auto s = loaded(0, 29);
  EXPECT_FALSE(s->AttachNodeToJoint("", hat));
  ASSERT_TRUE(s->AttachNodeToJoint("head", hat));
  // The parent is the component's own node; the joint is recorded only in the attachment list.
  EXPECT_EQ(hat.parent(), s->node());
  ASSERT_TRUE(s->AttachNodeToJoint("hand", hat));
  ASSERT_EQ(s->jointAttachments().size(), 1u);  // one joint at a time
  EXPECT_EQ(s->jointAttachments()[0].joint, "hand");
  EXPECT_EQ(s->jointAttachments()[0].node, hat.id());
}

}  // namespace
