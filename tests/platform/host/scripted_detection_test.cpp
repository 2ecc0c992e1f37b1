/*
 * Checks the scripted detection: setters store arrays, getters hand them back, and activation
 * requests are kept both as a list of calls and as a union of codes. The append helpers build such
 * arrays as flat runs of doubles, so their test pins exact offsets. The last test declares a World
 * first, because desktopDetection() finds its object through the current engine.
 */
#include "platform/host/scripted_detection.h"

#include <gtest/gtest.h>

#include "tests/support/world.h"

namespace {

using platform::host::HostAction;
using platform::host::ScriptedHostDetection;

TEST(ScriptedHostDetection, AnswersTheArraysLastSetOnEveryRead) {
  ScriptedHostDetection d;
  EXPECT_TRUE(d.GetFaceArray().empty());
  EXPECT_FALSE(d.GetActionArray().has_value());
  d.setFaceArray({1, 2, 3});
  d.setActionArray(std::vector<double>{0});
  EXPECT_EQ(d.GetFaceArray(), (std::vector<double>{1, 2, 3}));
  EXPECT_EQ(d.GetFaceArray(), (std::vector<double>{1, 2, 3}));
  EXPECT_EQ(d.GetActionArray(), std::vector<double>{0});
  d.setActionArray(std::nullopt);
  EXPECT_FALSE(d.GetActionArray().has_value());
}

TEST(ScriptedHostDetection, ActivationKeepsTheUnionOfTheCodesAskedFor) {
  ScriptedHostDetection d;
  // True before any code is asked for: this answers whether activation is offered, which
  // setOffersActivation() switches, not whether something is active.
  EXPECT_TRUE(d.HasActiveActions());
  d.ActiveActions({4});
  d.ActiveActions({4096, 2});
  d.ActiveActions({});
  EXPECT_EQ(d.activeActions(), (std::set<int>{2, 4, 4096}));
  // The empty request adds nothing to the union but still counts as a call, hence three.
  ASSERT_EQ(d.activationCalls().size(), 3u);
  EXPECT_EQ(d.activationCalls()[1], (std::vector<int>{4096, 2}));
  d.setOffersActivation(false);
  EXPECT_FALSE(d.HasActiveActions());
}

TEST(ScriptedHostDetection, BuildersLayFacesAndPersonBlocksOutAsTheHostDoes) {
  std::vector<glm::vec2> points(106);
  for (int k = 0; k < 106; ++k) points[k] = {float(k), float(1000 + k)};
  std::vector<double> faces;
  platform::host::appendHostFace(faces, points, {10, 20, 30});
  platform::host::appendHostFace(faces, points, {-1, -2, -3});
  // One face takes 106 points * 2 + 3 angles = 215 values, so the second starts at 215 and its
  // last angle sits at 215 + 214 = 429.
  ASSERT_EQ(faces.size(), 430u);
  EXPECT_EQ(faces[0], 0);
  EXPECT_EQ(faces[1], 1000);
  EXPECT_EQ(faces[2], 1);
  EXPECT_EQ(faces[211], 1105);
  EXPECT_EQ(faces[212], 10);
  EXPECT_EQ(faces[214], 30);
  EXPECT_EQ(faces[215], 0);
  EXPECT_EQ(faces[429], -3);

  std::vector<double> actions;
  platform::host::appendHostPerson(actions, {HostAction{4, {1, 2}, {3, 4, 5, 6}}, HostAction{4096, {7, 8}, {9, 10, 11, 12}}});
  platform::host::appendHostPerson(actions, {});
  // A person block is an action count, then seven values per action: the code, two numbers and
  // four numbers. A person without actions is a lone 0.
  EXPECT_EQ(actions, (std::vector<double>{2, 4, 1, 2, 3, 4, 5, 6, 4096, 7, 8, 9, 10, 11, 12, 0}));
}

TEST(ScriptedHostDetection, TheDesktopsDetectionIsOnePerEngine) {
  testsupport::World world;
  auto& d = platform::host::desktopDetection();
  d.ActiveActions({8});
  EXPECT_EQ(&platform::host::desktopDetection(), &d);
  EXPECT_EQ(world.engine().find<ScriptedHostDetection>(), &d);
  testsupport::World other;
  EXPECT_TRUE(platform::host::desktopDetection().activeActions().empty());
}

}  // namespace
