/*
 * Drives a detector through a clip with a scripted face tracker in place of a real one. Initialize
 * opens the sequence, w.serve() lets pending file work go on, and Update moves playback and hands
 * new pictures to the tracker. The faces set on the tracker then come back through GetFaces, while
 * the actions they carry must not show up in GetActions.
 */
#include "common/videodecet/windowsvideodetect_video.h"

#include <gtest/gtest.h>

#include "tests/support/detector_world.h"
#include "tests/support/file_detector_world.h"

namespace {

// Point k lies at (x + k, k), so keypoint 0 of face(50) is (50, 0) and tells the two faces apart.
// The action code is set on purpose: it must be dropped later.
platform::TrackedFace face(float x) {
  platform::TrackedFace f;
  for (int k = 0; k < 106; ++k) {
    f.landmarks.push_back(x + k);
    f.landmarks.push_back(k);
  }
  f.pitchRollYaw = {4, 5, 6};
  f.rect = {0, 0, 10, 10};
  f.actions = {4};
  return f;
}

TEST(VideoDetector, EachNewImageGoesThroughTheTrackerAndNoActionsAreReported) {
  testsupport::FileDetectorWorld w;
  auto tracker = std::make_shared<platform::ScriptedFaceTracker>();
  w.world.engine().get<platform::FaceTrackerFactory>().make = [tracker] { return tracker; };
  auto detector = videodecet::loadWindowsvideodetectVideo();
  detector->Initialize("comm:documents/noise/", "output%04d.png", "point.txt");
  ASSERT_TRUE(detector->sequence);
  EXPECT_DOUBLE_EQ(detector->sequence->originalfps, 30);  // the clip plays at 30 frames a second
  EXPECT_TRUE(detector->sequence->isloop);
  EXPECT_EQ(tracker->maxFaces(), 3);
  EXPECT_FALSE(tracker->dynamicExpressions());
  EXPECT_TRUE(detector->GetActions()->empty());
  EXPECT_EQ(detector->GetFaces(), nullptr);
  // Held normally: a function the caller drops still runs.
  int runs = 0;
  detector->AddNewframeCallback(std::make_shared<std::function<void()>>([&runs] { ++runs; }));
  tracker->setFaces({face(10), face(50)});
  w.serve();
  // The first step after Initialize shows picture 1: a new frame.
  EXPECT_TRUE(detector->Update(0));
  EXPECT_EQ(detector->currentframe, 1);
  EXPECT_EQ(runs, 1);
  ASSERT_NE(detector->GetFaces(), nullptr);
  w.serve();
  // Loading takes several rounds, so up to 10 steps of one clip frame each are allowed before the
  // tracker must have received a picture.
  for (int i = 0; i < 10 && !tracker->lastFrameSize(); ++i) {
    w.serve();
    detector->Update(1.0 / 30);
  }
  ASSERT_TRUE(tracker->lastFrameSize());
  // The clip's images are 180 x 320 and their kept pixels reach the tracker.
  EXPECT_EQ(*tracker->lastFrameSize(), glm::ivec2(180, 320));
  EXPECT_EQ(detector->size, glm::vec2(180, 320));
  ASSERT_EQ(detector->GetFaces()->size(), 2u);
  EXPECT_EQ(*detector->GetFaces()->at(1).GetKeypoint(0), videodecet::toVideoCoordinates(50, 0, {180, 320}));
  EXPECT_EQ(*detector->GetFaces()->at(1).GetRotation(), glm::vec3(4, 5, 6));
  ASSERT_EQ(detector->GetActions()->size(), 3u);
  for (const auto& person : *detector->GetActions()) EXPECT_TRUE(person.empty());
  EXPECT_TRUE(detector->pointrenders.nodes[1]->isshow);
  EXPECT_FALSE(detector->pointrenders.nodes[2]->isshow);
  EXPECT_GE(runs, 1);
  const int before = runs;
  // With no time passed there is no new picture, so the callback count stays put.
  EXPECT_FALSE(detector->Update(0));
  EXPECT_EQ(runs, before);
}

}  // namespace
