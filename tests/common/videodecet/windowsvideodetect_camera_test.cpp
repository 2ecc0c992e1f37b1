/*
 * Drives the camera detector with a scripted capture and a scripted face tracker. The detector
 * must get its capture before Initialize, which takes a first frame for the picture size and the
 * texture. After that an Update with a new frame copies the picture, asks the tracker for faces,
 * builds face and action records, sets the point overlays and runs the new-frame callbacks; an
 * Update without one does nothing.
 */
#include "common/videodecet/windowsvideodetect_camera.h"

#include <gtest/gtest.h>

#include "common/ostrelutility/renderqueue.h"
#include "common/videodecet/cnnsegg.h"
#include "platform/engine/render_settings.h"
#include "platform/engine/segmentation_shell.h"
#include "platform/host/scripted_detection.h"
#include "tests/support/detector_world.h"

namespace {

using platform::TextureStream;
using platform::TrackedFace;

// The value at pixel (0, 0) tells the frames apart once they are copied to the texture.
std::shared_ptr<TextureStream> frame(std::uint8_t value) {
  auto s = std::make_shared<TextureStream>(glm::ivec2(72, 128));
  s->SetStreamData({0, 0}, {value, value, value, 255});
  return s;
}

// Landmarks are a flat list of x and y in turn: landmark k is at (x + 0.1k, 10 + 0.5k) in pixels.
// The rectangle is left, top, right, bottom, 20 wide and 40 high.
TrackedFace face(float x, std::vector<int> actions = {}) {
  TrackedFace f;
  for (int k = 0; k < 106; ++k) {
    f.landmarks.push_back(x + k * 0.1);
    f.landmarks.push_back(10 + k * 0.5);
  }
  f.pitchRollYaw = {1, 2, 3};
  f.rect = {x, 20, x + 20, 60};
  f.actions = std::move(actions);
  return f;
}

class CameraDetector : public ::testing::Test {
 protected:
  // The order matters: the tracker factory and a waiting frame must be there when Initialize runs.
  // The counter is added last, so it counts updates only.
  CameraDetector() {
    // Hands out the fixture's own tracker, so a test can queue faces and read back the settings
    // the detector made.
    w.engine().get<platform::FaceTrackerFactory>().make = [this] { return tracker; };
    capture->Open(720, 1280, 0);
    capture->pushFrame(frame(1));
    detector->SetCapture(capture);
    detector->Initialize("", "", "");
    detector->AddNewframeCallback(counter.func);
  }
  testsupport::DetectorWorld w;
  std::shared_ptr<platform::ScriptedCameraCapture> capture = std::make_shared<platform::ScriptedCameraCapture>();
  std::shared_ptr<platform::ScriptedFaceTracker> tracker = std::make_shared<platform::ScriptedFaceTracker>();
  std::shared_ptr<videodecet::windowsvideodetect_camera> detector = videodecet::loadWindowsvideodetectCamera();
  testsupport::FrameCounter counter;
};

TEST_F(CameraDetector, InitializeTakesTheFirstFrameAndSetsUpTrackerAndOverlays) {
  // The size comes from the frame received, not from the 720 x 1280 the capture was opened with.
  EXPECT_EQ(detector->size, glm::vec2(72, 128));
  ASSERT_TRUE(detector->GetVideoTexture());
  EXPECT_EQ(detector->GetVideoTexture()->settings().usage, platform::TextureUsage::Writable);
  EXPECT_EQ(detector->GetVideoTexture()->pixel({0, 0}).r, 1);
  EXPECT_EQ(tracker->maxFaces(), 3);
  EXPECT_TRUE(tracker->dynamicExpressions());
  EXPECT_EQ(w.engine().get<platform::RenderSettings>().pointSize(), 4.0f);
  EXPECT_EQ(detector->quad->render->GetSequence(), renderqueue().beforesequence);
  for (const auto& node : detector->pointrenders.nodes) {
    EXPECT_FALSE(node->isshow);
    EXPECT_EQ(node->render->GetSequence(), renderqueue().beforesequence);
  }
  // Before the first update the face list is null, but the action list already exists and is
  // empty.
  EXPECT_EQ(detector->GetFaces(), nullptr);
  ASSERT_TRUE(detector->GetActions());
  EXPECT_TRUE(detector->GetActions()->empty());
  // No new frame: nothing happens.
  EXPECT_FALSE(detector->Update(0.03));
  EXPECT_EQ(counter.runs, 0);
}

TEST_F(CameraDetector, ANewFrameGivesTrackedFacesActionsAndOverlays) {
  // The queued faces are the tracker's result for the next update: the first has two actions, the
  // second none.
  tracker->queue({face(10, {4, 2}), face(40)});
  capture->pushFrame(frame(9));
  EXPECT_TRUE(detector->Update(0.03));
  EXPECT_EQ(counter.runs, 1);
  EXPECT_EQ(detector->GetVideoTexture()->pixel({0, 0}).r, 9);
  EXPECT_EQ(tracker->updates(), 1);
  const auto& faces = *detector->GetFaces();
  ASSERT_EQ(faces.size(), 2u);
  const glm::vec2 size(72, 128);
  // Landmark 1 of the face at x = 40 is (40 + 0.1, 10 + 0.5), mapped with the frame's 72 x 128.
  EXPECT_EQ(*faces[1].GetKeypoint(1), videodecet::toVideoCoordinates(40.1, 10.5, size));
  EXPECT_EQ(*faces[0].GetRotation(), glm::vec3(1, 2, 3));
  const auto& persons = *detector->GetActions();
  ASSERT_EQ(persons.size(), 2u);
  ASSERT_EQ(persons[0].size(), 2u);
  // Each tracked face has its own action list, even an empty one, so list k belongs to face k.
  EXPECT_TRUE(persons[1].empty());
  EXPECT_EQ(persons[0][1].GetActionID(), 2);
  // The rectangle runs from (10, 20) to (30, 60), so its middle is (20, 40). The tracker gives no
  // centre for an action.
  EXPECT_EQ(*persons[0][1].GetCenter(), videodecet::toVideoCoordinates(20, 40, size));
  const glm::vec2 lt = videodecet::toVideoCoordinates(10, 20, size), rb = videodecet::toVideoCoordinates(30, 60, size);
  EXPECT_EQ(*persons[0][0].GetRect(), glm::vec4(lt.x, lt.y, rb.x, rb.y));
  EXPECT_TRUE(detector->pointrenders.nodes[0]->isshow);
  EXPECT_TRUE(detector->pointrenders.nodes[1]->isshow);
  EXPECT_FALSE(detector->pointrenders.nodes[2]->isshow);
  // Overlay k draws face k's keypoints (half floats: compare roughly).
  for (std::size_t k = 0; k < 2; ++k) {
    const glm::vec4 v = detector->pointrenders.nodes[k]->vertexstream->GetVertexData(0, 5);
    // Half floats between 0.5 and 1 lie about 0.0005 apart, so 2e-3 leaves room for their
    // rounding.
    EXPECT_NEAR(v.x, faces[k].Keypoint[5].x, 2e-3) << k;
    EXPECT_NEAR(v.y, faces[k].Keypoint[5].y, 2e-3) << k;
  }
  // A new frame without faces hides them all; the previous frame's lists are not changed.
  const auto old = detector->GetFaces();
  capture->pushFrame(frame(3));
  detector->Update(0.03);
  EXPECT_TRUE(detector->GetFaces()->empty());
  EXPECT_EQ(old->size(), 2u);
  for (const auto& node : detector->pointrenders.nodes) EXPECT_FALSE(node->isshow);
}

TEST_F(CameraDetector, ActivationGoesToTheDesktopAndSegmentationGetsTheFrame) {
  detector->ActiveActions({4});
  // The second call adds to the first: both 4 and 8 stay active.
  detector->ActiveActions({8});
  EXPECT_EQ(platform::host::desktopDetection().activeActions(), (std::set<int>{4, 8}));
  auto fake = std::make_shared<platform::FakeSegmentationPlatform>();
  // The binding must be filled before segmentation is switched on below.
  w.engine().get<platform::SegmentationBinding>().platform = fake;
  EXPECT_TRUE(detector->SetCnnSegMark(true));
  auto f = frame(5);
  capture->pushFrame(f);
  detector->Update(0.5);
  EXPECT_TRUE(videodecet::loadCnnsegg().IsInitialize());
  // Segmentation gets the camera's stream object itself, not a copy, together with the time step
  // passed to Update.
  EXPECT_EQ(videodecet::loadCnnsegg().ts, f);
  EXPECT_EQ(videodecet::loadCnnsegg().def, 0.5);
}

}  // namespace
