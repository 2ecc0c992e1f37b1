/*
 * Checks the face tracker's contract with a default tracker that finds nothing and a scripted one
 * that reports faces set by the test. Each Update takes the next queued finding, or the standing
 * faces once the queue is empty, and the getters then describe that result. Faces are numbered
 * from 1, and a number without a face gives an empty list or no value.
 */
#include "platform/engine/face_tracker.h"

#include <gtest/gtest.h>

#include "tests/support/world.h"

namespace {

using platform::ScriptedFaceTracker;
using platform::TrackedFace;

// Builds x into the landmarks, rectangle and actions, so a mixed-up face number shows in the
// values.
TrackedFace face(double x) { return TrackedFace{{x, x + 1}, {1, 2, 3}, {x, 10, x + 20, 40}, {4, int(x)}}; }

TEST(FaceTracker, TheDefaultTrackerFindsNoFaces) {
  testsupport::World world;
  auto tracker = platform::makeFaceTracker();
  tracker->SetMaxFaces(3);
  tracker->Update(platform::TextureStream({8, 8}));
  EXPECT_EQ(tracker->GetFaceCount(), 0);
  EXPECT_TRUE(tracker->GetLandmarks(1).empty());
  EXPECT_FALSE(tracker->GetRect(1).has_value());

  auto scripted = std::make_shared<ScriptedFaceTracker>();
  world.engine().get<platform::FaceTrackerFactory>().make = [scripted] { return scripted; };
  EXPECT_EQ(platform::makeFaceTracker(), scripted);
}

TEST(FaceTracker, UpdatesTakeTheQueuedFindingsThenTheStandingOnes) {
  ScriptedFaceTracker t;
  t.queue({face(100), face(200)});
  // An empty finding is a result of its own: the second Update reports no faces instead of going
  // on to the standing ones.
  t.queue({});
  t.setFaces({face(300)});
  const platform::TextureStream frame({16, 9});
  t.Update(frame);
  ASSERT_EQ(t.GetFaceCount(), 2);
  EXPECT_EQ(t.GetLandmarks(1), (std::vector<double>{100, 101}));
  EXPECT_EQ(t.GetLandmarks(2), (std::vector<double>{200, 201}));
  EXPECT_EQ(t.GetRect(2), glm::vec4(200, 10, 220, 40));
  EXPECT_EQ(t.GetAngles(1), glm::vec3(1, 2, 3));
  EXPECT_EQ(t.GetActions(1), (std::vector<int>{4, 100}));
  // Numbered from 1: 0 and count + 1 name no face.
  EXPECT_TRUE(t.GetLandmarks(0).empty());
  EXPECT_FALSE(t.GetAngles(3).has_value());
  EXPECT_TRUE(t.GetActions(3).empty());
  t.Update(frame);
  EXPECT_EQ(t.GetFaceCount(), 0);
  t.Update(frame);
  // The standing faces are not used up; a further Update finds them again.
  t.Update(frame);
  ASSERT_EQ(t.GetFaceCount(), 1);
  EXPECT_EQ(t.GetLandmarks(1), (std::vector<double>{300, 301}));
  EXPECT_EQ(t.updates(), 4);
  EXPECT_EQ(t.lastFrameSize(), glm::ivec2(16, 9));
}

TEST(FaceTracker, ReportsAtMostTheMaximumNumberOfFaces) {
  ScriptedFaceTracker t;
  t.SetMaxFaces(3);
  t.SetDynamicExpressions(true);
  t.setFaces({face(1), face(2), face(3), face(4)});
  t.Update(platform::TextureStream({4, 4}));
  // Four faces are offered and the limit is 3, so the first three stay in their order and number 4
  // names none.
  EXPECT_EQ(t.GetFaceCount(), 3);
  EXPECT_EQ(t.GetLandmarks(3), (std::vector<double>{3, 4}));
  EXPECT_TRUE(t.GetLandmarks(4).empty());
  EXPECT_EQ(t.maxFaces(), 3);
  EXPECT_TRUE(t.dynamicExpressions());
}

}  // namespace
