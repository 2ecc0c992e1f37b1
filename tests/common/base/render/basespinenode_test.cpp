/*
 * Checks the skeleton animation widget: start, update, hide, the finish listener and the
 * transforms. startAnimation resets the pose, queues one animation and shows the node;
 * updateAnimation then advances it by the given seconds and reports Playing, End or Idle. When an
 * animation ends, the listener is called from within updateAnimation, so it may start the next one
 * on the same node. The tests pass their own time steps, which keeps them independent of a real
 * clock.
 */
#include "common/base/render/basespinenode.h"

#include <numbers>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <glm/gtc/quaternion.hpp>

#include "common/base/baseConstants.h"
#include "tests/support/widgets.h"

namespace {

using platform::spine::SpineStatus;

// Records every call, and what the node was doing at the time of the call.
struct Listener : SpineListener {
  void animationFinish(const std::string& name) override {
    // Recorded before the hook runs, so the name is already listed if the hook starts another
    // animation.
    names.push_back(name);
    if (onFinish) onFinish(name);
  }
  std::vector<std::string> names;
  // Optional hook for a test that has to act or look at the node during the call; when empty, only
  // the name is recorded.
  std::function<void(const std::string&)> onFinish;
};

class SpineWidget : public ::testing::Test {
 protected:
  void load(BaseSpineNode& n) {
    // A failed ASSERT in a helper leaves only the helper, so the calling test still runs on after
    // the failure is reported.
    ASSERT_TRUE(n.CreateResource(testsupport::kChickAtlas, testsupport::kChickSkeleton, testsupport::kSpineMaterial));
  }
  testsupport::WidgetWorld w;
};

TEST_F(SpineWidget, ConstructionScalesBatchesAndShows) {
  basedefine().globalscale = 1.5;
  BaseSpineNode n;
  EXPECT_EQ(n.GetLocalScale(), glm::vec3(1.5f));
  EXPECT_TRUE(n.render->GetDynamicBatch());
  EXPECT_FALSE(n.render->HasRenderProperty(platform::RenderProperty::Cull));
  EXPECT_TRUE(n.isshow);
  EXPECT_FALSE(n.nowAnimationName.has_value());
  load(n);
  EXPECT_TRUE(n.render->resource()->dynamicBatch);

  n.SetScale(2);
  // Only x and y take the global scale: 2 * 1.5 = 3, while z stays at the given 2.
  EXPECT_EQ(n.GetLocalScale(), glm::vec3(3, 3, 2));
  const int erases = n.render->propertyErases(platform::RenderProperty::Cull);
  n.SetCull(false);
  n.SetCull(false);
  // Both calls erase the property, although culling was already off before the first.
  EXPECT_EQ(n.render->propertyErases(platform::RenderProperty::Cull), erases + 2);
  n.SetCull(true);
  EXPECT_TRUE(n.render->HasRenderProperty(platform::RenderProperty::Cull));

  n.SetLocalPosition({5, 6, 7});
  EXPECT_EQ(n._pos, glm::vec3(5, 6, 0));
  EXPECT_EQ(n.GetWorldPosition(), glm::vec3(5, 6, 0));

  n.SetLayer(500);
  n.SetLayerFix({0, 100, 0}, 2);
  // The depth fits layer 500 at 10000 per step, divided by 2, plus the offset 100, all negated:
  // -(5000000 / 2 + 100) = -2500100.
  EXPECT_EQ(n.GetBindBox(), platform::AABB({1, 1, -2500100}, {1, 1, -2500100}));
}

TEST_F(SpineWidget, ASeekPastTheEndCallsTheListenerInsideTheCall) {
  BaseSpineNode n;
  load(n);
  Listener l;
  n.setAnimationCallBack(&l);
  std::optional<std::string> poseDuringCall;
  // Reads the pose from inside the callback, to show that the finished animation is still applied
  // while the listener runs.
  l.onFinish = [&](const std::string&) { poseDuringCall = n.spine->poseAnimation(); };

  n.startAnimation("jump", false, 0);  // 0.75 s
  EXPECT_EQ(n.updateAnimation(0.001), SpineStatus::Playing);
  EXPECT_TRUE(l.names.empty());
  // One step of 10 seconds passes the 0.75 second end by far, yet the listener hears of it once.
  EXPECT_EQ(n.updateAnimation(10), SpineStatus::End);
  EXPECT_EQ(l.names, std::vector<std::string>{"jump"});
  EXPECT_EQ(poseDuringCall, "jump");
  // Ended once; the widget does not hide the node.
  EXPECT_EQ(n.updateAnimation(0.1), SpineStatus::Idle);
  EXPECT_EQ(l.names.size(), 1u);
  EXPECT_TRUE(n.isshow);

  // Loops never end.
  n.startAnimation("walk", true, 0);
  // Twenty steps of 0.5 make 10 seconds of looping without a single End.
  for (int i = 0; i < 20; ++i) EXPECT_EQ(n.updateAnimation(0.5), SpineStatus::Playing);
  EXPECT_EQ(l.names.size(), 1u);
}

TEST_F(SpineWidget, StartRestartsFromTheSetUpPoseWithOneQueuedAnimation) {
  BaseSpineNode n;
  load(n);
  n.startAnimation("walk", true, 0);
  n.updateAnimation(0.3);
  n.startAnimation("die", false, 0.25);
  EXPECT_EQ(n.nowAnimationName, "die");
  // Only "die" is queued: the running "walk" was dropped, not placed in front of it.
  ASSERT_EQ(n.spine->queue().size(), 1u);
  EXPECT_EQ(n.spine->queue().front().name, "die");
  EXPECT_FALSE(n.spine->queue().front().loop);
  EXPECT_DOUBLE_EQ(n.spine->queue().front().delay, 0.25);
  EXPECT_TRUE(n.spine->inSetupPose());

  // No name: the running animation, the name and the visibility stay.
  n.hide();
  // A start without a name does nothing, so it does not show the hidden node either.
  n.startAnimation(std::nullopt, true, 0);
  EXPECT_FALSE(n.isshow);
  EXPECT_EQ(n.nowAnimationName, "die");
  n.startAnimation("walk", true, 0);
  n.updateAnimation(0.2);
  n.startAnimation(std::nullopt, false, 0);
  EXPECT_EQ(n.nowAnimationName, "walk");
  EXPECT_EQ(n.spine->queue().size(), 1u);
  // Time stays at 0.2, so the nameless start did not restart "walk". The loop flag passed with it
  // is ignored too.
  EXPECT_DOUBLE_EQ(n.spine->poseTime(), 0.2);
  EXPECT_TRUE(n.isshow);
}

TEST_F(SpineWidget, AHiddenNodeDoesNotAdvance) {
  BaseSpineNode n;
  load(n);
  Listener l;
  n.setAnimationCallBack(&l);
  n.startAnimation("jump", false, 0);
  n.updateAnimation(0.1);
  n.hide();
  EXPECT_FALSE(n.isshow);
  EXPECT_FALSE(n.render->HasRenderProperty(platform::RenderProperty::Show));
  // hide() empties the queue but keeps the last name.
  EXPECT_TRUE(n.spine->queue().empty());
  EXPECT_EQ(n.nowAnimationName, "jump");

  n.startAnimation("jump", false, 0);
  // Hidden through SetShow this time, right after a start.
  n.SetShow(false);
  // No status at all, unlike Idle, which a visible node gives once its animation has ended. The 5
  // seconds are not saved up, so the listener is not called.
  EXPECT_EQ(n.updateAnimation(5), std::nullopt);
  EXPECT_TRUE(l.names.empty());
  EXPECT_TRUE(n.spine->inSetupPose());
  // Shown again by the next start, which plays from the start.
  n.startAnimation("jump", false, 0);
  EXPECT_TRUE(n.isshow);
  // The full 5 seconds count from the new start, and the listener gets its first and only call.
  EXPECT_EQ(n.updateAnimation(5), SpineStatus::End);
  EXPECT_EQ(l.names, std::vector<std::string>{"jump"});
}

TEST_F(SpineWidget, OneListenerForSeveralNodesAndRestartsFromTheListener) {
  BaseSpineNode a, b;
  load(a);
  load(b);
  Listener l;
  a.setAnimationCallBack(&l);
  b.setAnimationCallBack(&l);
  // The listener starts another animation on the node it was called for (the chick does).
  l.onFinish = [&](const std::string& name) {
    // The name check matters because both nodes share this listener: without it, the end of "pose"
    // on b would start "walk" on a.
    if (name == "jump") a.startAnimation("walk", true, 0);
  };
  a.startAnimation("jump", false, 0);
  b.startAnimation("pose", false, 0);  // length 0: ends on its first update
  EXPECT_EQ(b.updateAnimation(0.016), SpineStatus::End);
  // Returns End for "jump" although the listener has already started "walk"; the new animation is
  // seen from the next update on.
  EXPECT_EQ(a.updateAnimation(1), SpineStatus::End);
  EXPECT_EQ(l.names, (std::vector<std::string>{"pose", "jump"}));
  EXPECT_EQ(a.nowAnimationName, "walk");
  EXPECT_EQ(a.updateAnimation(0.1), SpineStatus::Playing);

  // A replaced listener hears nothing more; an unknown name reaches the listener as given.
  Listener other;
  b.setAnimationCallBack(&other);
  b.startAnimation("nosuch", false, 0);
  // An unknown animation behaves like one of length 0 and ends on its first update instead of
  // raising an error.
  EXPECT_EQ(b.updateAnimation(0.016), SpineStatus::End);
  EXPECT_EQ(other.names, std::vector<std::string>{"nosuch"});
  EXPECT_EQ(l.names.size(), 2u);
}

TEST_F(SpineWidget, RotationsWithoutAnAngleAreHalfATurn) {
  BaseSpineNode n;
  // Member function pointers let one loop check the three setters, each against its own axis.
  const std::pair<void (BaseSpineNode::*)(std::optional<double>), glm::vec3> axes[] = {
      {&BaseSpineNode::setXRotation, {1, 0, 0}},
      {&BaseSpineNode::setYRotation, {0, 1, 0}},
      {&BaseSpineNode::setZRotation, {0, 0, 1}}};
  for (const auto& [rotate, axis] : axes) {
    (n.*rotate)(std::nullopt);
    EXPECT_NEAR(glm::angle(n.GetLocalRotation()), std::numbers::pi, 1e-6);
    // Half a turn about an axis equals half a turn about its opposite, so the sign is ignored
    // here. At 0.25 the sign is settled and is checked.
    EXPECT_NEAR(std::abs(glm::dot(glm::axis(n.GetLocalRotation()), axis)), 1.0, 1e-6);
    (n.*rotate)(0.25);
    EXPECT_NEAR(glm::angle(n.GetLocalRotation()), 0.25, 1e-6);
    EXPECT_NEAR(glm::dot(glm::axis(n.GetLocalRotation()), axis), 1.0, 1e-6);
    (n.*rotate)(0);
    // An explicit 0 gives no rotation, so it is kept apart from a missing angle. The axis is not
    // checked, as a zero turn has none.
    EXPECT_NEAR(glm::angle(n.GetLocalRotation()), 0, 1e-6);
  }
}

}  // namespace
