// The whole desktop effects build on the recorded clip: the effects entry started as the desktop
// starts it (no camera, so the file detector plays assets/comm/documents/noise/ and its worker parser
// delivers point.txt), the sample package's trees run by the driver, and on chosen pictures what was
// drawn, what the trees gave and show by the driver's report, and what the desktop sound simulation
// played; the clip's blink slows the mask's time and it recovers.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <memory>
#include <string>
#include <vector>

#include "common/core/soundplayer.h"
#include "common/imageeffect/denoise_test.h"
#include "common/ostrelutility/behavior/driver.h"
#include "common/videodecet/platformchoice.h"
#include "common/videodecet/windowsvideodetect_file.h"
#include "platform/engine/draw_query.h"
#include "platform/engine/file_system.h"
#include "platform/engine/json_reader.h"
#include "platform/engine/runloop.h"
#include "platform/engine/scene.h"
#include "platform/engine/worker_services.h"
#include "tests/support/sample_package.h"
#include "tests/support/log_messages.h"
#include "tests/support/recorded_clip.h"
#include "tests/support/source_tree.h"
#include "tests/support/world.h"

namespace {

namespace fs = std::filesystem;
using namespace ostrelbehavior;

constexpr double kFrame = 1.0 / 30;
enum TreeIndex { kFaceTree, kMouthTree, kPalmTree };

using testsupport::nodeId;
using Tree = EffectDriver::Tree;

class SamplePackageOnTheClip : public ::testing::Test {
 protected:
  SamplePackageOnTheClip() {
    w.engine().get<platform::FileSystem>().setRoots(
        {testsupport::sourcePath("assets/docs"), testsupport::sourcePath("assets/comm"),
         fs::temp_directory_path()},
        &w.log());
    workers = &w.engine().emplace<platform::WorkerServices>(
        platform::WorkerServices::Options{platform::WorkerServices::Mode::Deterministic, 2});
    w.state().get<SoundSimulation>().seed(5);
    // The desktop's detector choice, then the runner of the package's trees, then the entry.
    videodecet::registerPlatformChoice();
    driver = installEffectDriver();
    entry = &imageeffect::loadDenoiseTest();
    loop = std::make_unique<platform::RunLoop>(w.state(), *entry);
  }

  // One frame of the entry, then the worker calls it queued and their answers.
  void step() {
    loop->step(kFrame);
    workers->RunQueued();
    loop->deliverAnswers();
  }

  EffectTargetScope& person() { return *driver->target().GetTarget(1); }
  slv::Id treeId(TreeIndex t) { return driver->trees().at(t).tree->id; }
  MeshNode& maskMesh() {
    return *person().GetModel({treeId(kFaceTree), nodeId("face.json", "ModelScope")})->GetMeshNode("mask.mesh");
  }
  const ParticleList& sparks() {
    return *person().GetParticles({treeId(kMouthTree), nodeId("mouth.json", "ParticleScope")});
  }
  bool isDrawn(const platform::RenderComponent* render) {
    const auto drawn = platform::drawnObjects(w.engine().get<platform::Scene>());
    return std::any_of(drawn.begin(), drawn.end(), [&](const auto& o) { return o.render == render; });
  }
  bool sparksDrawn() {
    if (sparks().empty()) return false;
    for (const auto& p : sparks())
      if (!isDrawn(p->render.get())) return false;
    return true;
  }
  const slv::Blackboard& faceBoard() { return *driver->trees().at(kFaceTree).blackboard; }
  double boardNumber(const char* key) {
    const double* v = faceBoard().getAs<double>(key);
    return v ? *v : 1;
  }
  // The kinds of object the tree's scope nodes show for person 1 now.
  std::vector<EffectTargetScope::ShownObject::Kind> shown(TreeIndex t) {
    std::vector<EffectTargetScope::ShownObject::Kind> out;
    for (const auto& o : person().Shown(treeId(t))) out.push_back(o.kind);
    return out;
  }
  std::size_t countLines(const std::string& text) {
    const auto lines = testsupport::messages(w.log());
    return static_cast<std::size_t>(std::count(lines.begin(), lines.end(), text));
  }

  testsupport::World w;
  platform::WorkerServices* workers = nullptr;
  std::shared_ptr<EffectDriver> driver;
  imageeffect::main* entry = nullptr;
  std::unique_ptr<platform::RunLoop> loop;
};

// What a picture of the clip should show, from its line of point.txt.
struct Seen {
  bool mask, sparks;
  std::size_t pops;
  // The face tree's root status and person 1's, by the driver's report; what the trees show.
  std::optional<slv::Status> face, facePerson;
  bool maskShown, sparksShown;
};
// One step of the entry: the picture shown, the face tree's time multiplier and the frame time it
// left for the mask's animation.
struct Step {
  int picture;
  double multiplier, timespan;
};

TEST_F(SamplePackageOnTheClip, TheDesktopBuildPlaysThePackageOnTheRecordedPictures) {
  ASSERT_TRUE(loop->initialize());
  EXPECT_EQ(w.log().find("fail to open the camera!").size(), 1u);
  const auto file = videodecet::loadWindowsvideodetectFile();
  ASSERT_EQ(entry->detector(), file.get()) << "the desktop without a camera plays the recorded clip";
  ASSERT_TRUE(entry->isloaded);
  ASSERT_TRUE(driver->loaded());
  ASSERT_EQ(driver->trees().size(), 3u);
  EXPECT_EQ(countLines("load sound docs:brisvel/sample/sound/pop.wav"), 1u);

  const testsupport::RecordedClip clip;
  ASSERT_EQ(clip.size(), 60u);
  // Frames run until the parser has delivered every line of the recording.
  int frames = 0;
  while (file->recordedFaces().size() < clip.size() && frames < 300) {
    step();
    ++frames;
  }
  ASSERT_EQ(file->recordedFaces().size(), clip.size());
  for (std::size_t n = 1; n <= clip.size(); ++n)
    ASSERT_EQ(file->recordedFaces()[n - 1].size(), clip.frame(n).faces.size()) << "line " << n;
  // No pictures played before their lines arrived would count below: start from the clip's start.
  const std::size_t popsBefore = countLines("play sound");
  EXPECT_EQ(popsBefore, 0u) << "no palm was ever handed out before the lines arrived";

  // Then one loop of the clip and a little more, each shown picture mapped to its line.
  std::map<int, Seen> seen;
  std::vector<Step> steps;
  double startMultiplier = boardNumber(kTimeMultiper);
  int last = file->currentFrame();
  for (int k = 0; k < 70; ++k) {
    step();
    const int n = file->currentFrame();
    ASSERT_GE(n, 1);
    ASSERT_LE(n, static_cast<int>(clip.size()));
    // The faces handed to the trees are the picture's line.
    ASSERT_NE(file->GetFaces(), nullptr);
    ASSERT_EQ(file->GetFaces()->size(), clip.frame(n).faces.size()) << "picture " << n;
    ASSERT_EQ(file->GetFaces()->at(0).Keypoint.size(), clip.frame(n).faces.at(0).Keypoint.size());
    using Kind = EffectTargetScope::ShownObject::Kind;
    const Tree& face = driver->trees().at(kFaceTree);
    if (n != last)
      seen.emplace(n, Seen{isDrawn(maskMesh().render.get()), sparksDrawn(), countLines("play sound"), face.status,
                           face.persons[0], shown(kFaceTree) == std::vector{Kind::Model},
                           shown(kMouthTree) == std::vector{Kind::Particle}});
    steps.push_back({n, boardNumber(kTimeMultiper), boardNumber(kTimeSpan)});
    // The pop shows in the report exactly while the simulation plays it.
    const bool popping = driver->target().GetTarget(1)->GetSound({treeId(kPalmTree), nodeId("palm.json", "SoundScope")})->isplay;
    EXPECT_EQ(shown(kPalmTree), popping ? std::vector{Kind::Sound} : std::vector<Kind>{}) << "picture " << n;
    last = n;
    if (n == static_cast<int>(clip.size())) break;  // the clip's loop ends here
  }

  // Pictures the loop must have shown: a closed mouth, an open one, before and after the palm, and
  // the second opening while the palm is held.
  const struct {
    int picture;
    bool sparks;
    std::size_t pops;
  } chosen[] = {{5, false, 0}, {15, true, 0}, {25, false, 0}, {31, false, 0},
                {34, false, 1}, {43, true, 1}, {50, false, 1}, {58, false, 1}};
  for (const auto& c : chosen) {
    SCOPED_TRACE("picture " + std::to_string(c.picture));
    const auto it = seen.find(c.picture);
    ASSERT_NE(it, seen.end()) << "never shown";
    EXPECT_TRUE(it->second.mask) << "the mask is over the face on every picture";
    EXPECT_EQ(it->second.sparks, c.sparks);
    EXPECT_EQ(it->second.pops, c.pops);
    // The mask's tree runs its animation for person 1 while the face is found.
    EXPECT_EQ(it->second.face, slv::RUNNING);
    EXPECT_EQ(it->second.facePerson, slv::RUNNING);
    EXPECT_TRUE(it->second.maskShown);
    EXPECT_EQ(it->second.sparksShown, c.sparks);
  }

  // Time as the face tree steers it: each step on a blink picture (26 to 29) lowers the multiplier by
  // 4/30, every other step raises it by 2/30, within 0 and 1; the mask's animation steps by the
  // frame time times it.
  double m = startMultiplier;
  double lowest = 1;
  bool recovered = false;
  for (const Step& s : steps) {
    SCOPED_TRACE("picture " + std::to_string(s.picture));
    const bool blink = s.picture >= 26 && s.picture <= 29;
    m = blink ? std::max(0.0, m - 4 * kFrame) : std::min(1.0, m + 2 * kFrame);
    EXPECT_NEAR(s.multiplier, m, 1e-9);
    EXPECT_NEAR(s.timespan, kFrame * m, 1e-9);
    lowest = std::min(lowest, m);
    if (lowest < 1 && m == 1) recovered = true;
  }
  EXPECT_NEAR(lowest, 1 - 4 * 4 * kFrame, 1e-9) << "four blink pictures, each shown once";
  EXPECT_TRUE(recovered);
  EXPECT_EQ(countLines("play sound"), 1u) << "one pop for the one palm of the clip";
  EXPECT_EQ(countLines("stop sound"), 0u);
  for (const auto& line : w.log().lines()) {
    if (line.text.find("fail to open the camera!") == std::string::npos) {
      EXPECT_NE(line.level, platform::LogLevel::Error) << line.text;
    }
  }
}

}  // namespace
