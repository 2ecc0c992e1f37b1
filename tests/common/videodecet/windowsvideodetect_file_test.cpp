/*
 * Checks the detector that plays a clip of numbered images with recorded detections. Initialize
 * starts the images and sends the text file to the parser service; answers arrive later, one per
 * line, and fill the recorded lists, where frame n uses entry n - 1. Update moves the clip on and
 * shows a working copy of that entry, which callers may change in place while the recording stays
 * as read. Tests therefore alternate between serving the world, which lets loads and answers
 * through, and updating the detector.
 */
#include "common/videodecet/windowsvideodetect_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "common/videodecet/paserservice.h"
#include "platform/host/scripted_detection.h"
#include "tests/support/detector_world.h"
#include "tests/support/file_detector_world.h"
#include "tests/support/recorded_lines.h"
#include "common/facelifting.h"
#include "common/videodecet/videodecet.h"

namespace {

using platform::LogLevel;
using testsupport::RecordedFace;
using videodecet::windowsvideodetect_file;

// One step of a clip played at 30 frames per second.
constexpr double kFrame = 1.0 / 30;

// Reads the clip's raw lines, so tests can parse them directly and compare with what came through
// the service.
std::vector<std::string> clipLines() {
  std::ifstream in(testsupport::sourcePath("assets/comm/documents/noise/point.txt"));
  std::vector<std::string> lines;
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  return lines;
}

int warnings(const platform::LogSink& log) {
  int n = 0;
  for (const auto& l : log.lines())
    if (l.level == LogLevel::Warning) ++n;
  return n;
}

// A detector on the 60 frame clip, initialised but not yet served, so a test can look at the state
// before any line has arrived.
class FileDetector : public ::testing::Test {
 protected:
  FileDetector() {
    detector->Initialize("comm:documents/noise/", "output%04d.png", "point.txt");
    detector->AddNewframeCallback(counter.func);
  }
  // Steps until the detector reports a new frame; its number.
  int nextFrame() {
    // Serving comes before each update so that finished loads and answers are seen. After 20 tries
    // without a new frame it returns -100, which is no frame number, so the callers' test for a
    // frame below 1 skips it.
    for (int i = 0; i < 20; ++i) {
      w.serve();
      if (detector->Update(kFrame)) return detector->currentFrame();
    }
    return -100;
  }

  // Must stay first: the detector and its scene nodes are made in this world.
  testsupport::FileDetectorWorld w;
  std::shared_ptr<windowsvideodetect_file> detector = videodecet::loadWindowsvideodetectFile();
  testsupport::FrameCounter counter;
};

TEST_F(FileDetector, FrameOneIsImageOneAndLineOne) {
  EXPECT_EQ(detector->sequence->render->GetSequence(), renderqueue().beforesequence);
  for (const auto& node : detector->pointrenders.nodes) EXPECT_FALSE(node->isshow);
  EXPECT_EQ(detector->GetFaces(), nullptr);
  EXPECT_EQ(detector->GetActions(), nullptr);
  // The parse runs on the worker: nothing has arrived inside Initialize.
  EXPECT_TRUE(detector->recordedFaces().empty());
  w.serve();
  ASSERT_EQ(detector->recordedFaces().size(), 60u);
  // The first step of the clip, at its start.
  EXPECT_TRUE(detector->Update(0));
  w.serve();
  detector->Update(0);
  EXPECT_EQ(detector->currentFrame(), 1);
  ASSERT_TRUE(detector->GetVideoTexture());
  EXPECT_EQ(detector->GetVideoTexture()->sourceFile().value_or("").find("output0001.png") != std::string::npos, true)
      << detector->GetVideoTexture()->sourceFile().value_or("");
  std::vector<double> scratch;
  // Frame 1 is shown with the first line, index 0. Both sides come from the same parser, so the
  // points can be compared exactly.
  const videodecet::ParsedLine line1 = videodecet::parseActionLine(clipLines().at(0), {720, 1280}, scratch);
  ASSERT_EQ(detector->GetFaces()->size(), line1.faces.size());
  EXPECT_EQ(detector->GetFaces()->at(0).Keypoint, line1.faces[0].Keypoint);
  EXPECT_TRUE(detector->pointrenders.nodes[0]->isshow);
  EXPECT_FALSE(detector->pointrenders.nodes[1]->isshow);
  EXPECT_GE(counter.runs, 1);
  // The next step on the same image is no new frame.
  const int runs = counter.runs;
  // A frame counts as new only when the image number changes, so the callbacks do not run twice
  // for one image.
  EXPECT_FALSE(detector->Update(0));
  EXPECT_EQ(counter.runs, runs);
}

// Plays the clip twice. The first pass notes the points of each frame and then spoils the shown
// copy; the second pass must find the noted points again.
TEST_F(FileDetector, EveryLoopOfTheClipGivesTheSameRecordsWhateverWasChangedInPlace) {
  w.serve();
  std::map<int, std::vector<glm::vec2>> first;
  std::map<int, int> palms;
  // Runs until all 60 frames have been seen, in whatever order they come up; the step limit ends
  // the loop if one never appears.
  for (int steps = 0; steps < 200 && first.size() < 60; ++steps) {
    const int frame = nextFrame();
    if (frame < 1 || first.count(frame)) continue;
    // Taken before the points are changed below; noted afterwards, it would hold the spoiled
    // values.
    first[frame] = detector->GetFaces()->at(0).Keypoint;
    palms[frame] = detector->isAction(4096).first ? 1 : 0;
    // What the face lift does: warp the shown records in place.
    for (auto& p : detector->GetFaces()->at(0).GetKeypointArray()) p *= 0.5f;
    detector->UpdateKeypoints(0, {{9, 9}});
    EXPECT_EQ(detector->GetFaces()->at(0).Keypoint[0], glm::vec2(9, 9));
  }
  ASSERT_EQ(first.size(), 60u);
  // The clip shows its palm on frames 32 to 48.
  EXPECT_EQ(palms[31], 0);
  EXPECT_EQ(palms[32], 1);
  EXPECT_EQ(palms[48], 1);
  EXPECT_EQ(palms[49], 0);
  int checked = 0;
  for (int steps = 0; steps < 200 && checked < 60; ++steps) {
    const int frame = nextFrame();
    // A step without a usable frame is not counted, so checked reaches 60 only after 60 real
    // comparisons.
    if (frame < 1) continue;
    EXPECT_EQ(detector->GetFaces()->at(0).Keypoint, first[frame]) << "frame " << frame;
    ++checked;
  }
  EXPECT_EQ(checked, 60);
  EXPECT_EQ(warnings(w.world.log()), 0);
}

TEST_F(FileDetector, ALineWithTwoFacesGivesOnePersonListInLineOrderAndBadIndicesWarn) {
  RecordedFace a, b;
  a.faceCode = 4;
  a.hand = {400, 500, 560, 700};
  a.handCode = 4096;
  b.hand = {0, 10, 20, 30};
  b.handCode = 1024;
  w.world.write("comm/documents/two/point.txt", testsupport::actionLine({a, b}) + "\n");
  auto two = std::make_shared<windowsvideodetect_file>();
  // The images come from the usual clip, while the detections are reached from its folder through
  // "..": one line for a clip of many images.
  two->Initialize("comm:documents/noise/", "output%04d.png", "../two/point.txt");
  w.serve();
  ASSERT_EQ(two->recordedActions().size(), 1u);
  const videodecet::ActionList& persons = two->recordedActions()[0];
  // The file detector puts the actions of both faces into a single person list, in line order: 4
  // and 4096 from the first face, then 1024 from the second.
  ASSERT_EQ(persons.size(), 1u);
  ASSERT_EQ(persons[0].size(), 3u);
  EXPECT_EQ(persons[0][0].GetActionID(), 4);
  EXPECT_EQ(persons[0][1].GetActionID(), 4096);
  EXPECT_EQ(persons[0][2].GetActionID(), 1024);
  // Frames beyond the recorded lines give nothing, and the overlays keep their last state.
  int frame = 0;
  // Stops exactly on frame 1, the only frame with a recorded line.
  for (int i = 0; i < 200 && frame != 1; ++i) {
    w.serve();
    if (two->Update(kFrame)) frame = two->currentFrame();
  }
  ASSERT_EQ(frame, 1);
  EXPECT_TRUE(two->pointrenders.nodes[1]->isshow);
  for (int i = 0; i < 200 && two->currentFrame() < 2; ++i) {
    w.serve();
    two->Update(kFrame);
  }
  // Frame 2 would need a second line, so there is no face list at all, not an empty one.
  EXPECT_EQ(two->GetFaces(), nullptr);
  EXPECT_TRUE(two->pointrenders.nodes[1]->isshow);
  const int before = warnings(w.world.log());
  // Index 0 names no face either while there is no list, so this warns once and changes nothing.
  two->UpdateKeypoints(0, {{1, 1}});
  EXPECT_EQ(warnings(w.world.log()), before + 1);
}

TEST_F(FileDetector, ALineWithFourFacesShowsKeypointsOfTheFirstThreeOnly) {
  std::vector<RecordedFace> four(4);
  // First points at pixel x 100, 110, 120 and 130. Mapped, they are 20 / 720, about 0.028, apart,
  // far more than the tolerance used below.
  for (std::size_t k = 0; k < four.size(); ++k) four[k].base = {100.0f + 10.0f * k, 200.0f};
  w.world.write("comm/documents/four/point.txt", testsupport::actionLine(four) + "\n");
  auto det = std::make_shared<windowsvideodetect_file>();
  det->Initialize("comm:documents/noise/", "output%04d.png", "../four/point.txt");
  int frame = 0;
  for (int i = 0; i < 200 && frame != 1; ++i) {
    w.serve();
    if (det->Update(kFrame)) frame = det->currentFrame();
  }
  ASSERT_EQ(frame, 1);
  ASSERT_EQ(det->GetFaces()->size(), 4u);
  // Shown point lists in the scene, whoever made them: three, over faces 1 to 3.
  std::vector<float> firstX;
  // Searches the whole scene, so a point list made outside the detector's own three nodes would be
  // found too. The fixture's detector shares this scene, but it was never updated and its overlays
  // are still hidden.
  for (platform::SceneNode* node : w.world.engine().get<platform::Scene>().nodes())
    for (const auto& r : node->findComponents<platform::RenderComponent>())
      if (r->resource() && r->resource()->mode == platform::RenderMode::Points &&
          r->HasRenderProperty(platform::RenderProperty::Show))
        firstX.push_back(r->drawnVertex(0, 0).x);
  // The scene's order is not relied on. The base x grows with the face number, so sorting puts the
  // values in face order.
  std::sort(firstX.begin(), firstX.end());
  ASSERT_EQ(firstX.size(), 3u);
  for (std::size_t k = 0; k < 3; ++k) EXPECT_NEAR(firstX[k], det->GetFaces()->at(k).Keypoint[0].x, 1e-3);
}

TEST_F(FileDetector, UpdateKeypointsWithAnIndexNamingNoFaceDoesNothingButWarn) {
  w.serve();
  // A face list is needed first; without one, index 0 would be refused as well and the test would
  // show less.
  while (nextFrame() < 1) {
  }
  const auto before = detector->GetFaces()->at(0).Keypoint;
  // The frame has one face, so 0 is the only valid index: -1 lies below it, 1 is the first past
  // the end and 5 is further out.
  for (std::ptrdiff_t idx : {-1, 1, 5}) detector->UpdateKeypoints(idx, {{1, 1}});
  EXPECT_EQ(warnings(w.world.log()), 3);
  EXPECT_EQ(detector->GetFaces()->at(0).Keypoint, before);
  detector->ActiveActions({4});
  detector->ActiveActions({4096});
  EXPECT_EQ(platform::host::desktopDetection().activeActions(), (std::set<int>{4, 4096}));
}

// Without the entry's service callback registry the parse has nowhere to answer: one warning, no records.
TEST(FileDetectorAlone, WithoutACallbackRegistryItWarnsAndRecordsNothing) {
  testsupport::FileDetectorWorld w;
  CallbackHandle* const entry = commonGlobals().g_callbackhandle;
  // Taken away only while Initialize runs and put back before serving. The records stay empty even
  // so, which shows that a parse not started at Initialize is not made up for later.
  commonGlobals().g_callbackhandle = nullptr;
  auto detector = videodecet::loadWindowsvideodetectFile();
  detector->Initialize("comm:documents/noise/", "output%04d.png", "point.txt");
  commonGlobals().g_callbackhandle = entry;
  w.serve();
  EXPECT_TRUE(detector->recordedFaces().empty());
  EXPECT_TRUE(w.world.log().contains(
      "file detector: no service callback registry or parser service; no recorded detections"));
}

// The same world with real worker threads, so lines may arrive between any two frames.
class FileDetectorThreaded : public ::testing::Test {
 protected:
  testsupport::FileDetectorWorld w{platform::WorkerServices::Mode::Threaded, 2};
};

TEST_F(FileDetectorThreaded, TheDetectorPlaysWhileTheFileIsParsedAndEveryLineArrivesInOrder) {
  auto detector = videodecet::loadWindowsvideodetectFile();
  detector->Initialize("comm:documents/noise/", "output%04d.png", "point.txt");
  // The detector updates every frame while the worker parses; the lines arrive between frames.
  for (int i = 0; i < 100000 && detector->recordedFaces().size() < 60; ++i) {
    w.loop.step(kFrame);
    detector->Update(kFrame);
    if (auto faces = detector->GetFaces()) {
      // The list is null until the line for the shown frame has arrived; once there is a list, it
      // must hold that line's faces and not an empty placeholder.
      EXPECT_FALSE(faces->empty());
    }
  }
  ASSERT_EQ(detector->recordedFaces().size(), 60u);
  std::vector<double> scratch;
  const auto lines = clipLines();
  // Takes every seventh line, 1, 8, 15 and so on up to 57, which is enough to reveal a swapped or
  // missing line.
  for (std::size_t n = 0; n < 60; n += 7)
    EXPECT_EQ(detector->recordedFaces()[n][0].Keypoint,
              videodecet::parseActionLine(lines[n], {720, 1280}, scratch).faces[0].Keypoint)
        << "line " << n + 1;
}

}  // namespace

namespace {

// The quad route warps the shown records in place; the recording itself stays as read, so every
// loop of the clip is warped from the same points.
TEST_F(FileDetector, TheQuadFaceLiftWarpsEveryLoopOfTheClipTheSame) {
  w.world.write("comm/documents/material/biggereyes.material", "material");
  // Makes the fixture's detector the current one before the face lift is initialised. The lambda
  // holds its own shared pointer, so the choice does not reach through the fixture.
  videodecet::registerDetectorChoice([d = detector] { return d; });
  ASSERT_EQ(videodecet::videodecet(), detector.get());
  facelifting().Initialize();
  facelifting().setWarpLevel(2);
  // The warp runs as a new-frame callback inside Update, so the points are already moved when
  // nextFrame returns.
  detector->AddNewframeCallback(facelifting().NewframeCallback());
  w.serve();
  std::map<int, std::vector<glm::vec2>> warped;
  std::map<int, std::vector<glm::vec2>> recorded;
  for (int steps = 0; steps < 200 && warped.size() < 60; ++steps) {
    const int frame = nextFrame();
    // Only the first sight of a frame is noted; the second pass below checks the later ones.
    if (frame < 1 || warped.count(frame)) continue;
    warped[frame] = detector->GetFaces()->at(0).Keypoint;
    // The shown list and the recording are read at the same moment, so a difference between them
    // can only come from the warp.
    recorded[frame] = detector->recordedFaces().at(static_cast<std::size_t>(frame - 1)).at(0).Keypoint;
  }
  ASSERT_EQ(warped.size(), 60u);
  int moved = 0;
  // Counts the frames whose shown points differ from the recording. Without this check, a face
  // lift that did nothing would pass the comparison of the two passes.
  for (const auto& [frame, points] : warped) moved += points != recorded[frame] ? 1 : 0;
  EXPECT_GT(moved, 50) << "the warp moves the shown points";
  int checked = 0;
  for (int steps = 0; steps < 200 && checked < 60; ++steps) {
    const int frame = nextFrame();
    if (frame < 1) continue;
    // If the warp had reached the recording, the second pass would start from moved points and
    // warp them again, giving other values than the first.
    EXPECT_EQ(detector->GetFaces()->at(0).Keypoint, warped[frame]) << "frame " << frame;
    ++checked;
  }
  EXPECT_EQ(checked, 60);
}

}  // namespace
