// The committed sample effect package (assets/docs/brisvel/sample/), loaded through the face-effect
// module with the tree driver, played on the recorded clip's detections: what its trees show and
// play on chosen frames, seen through the draw query and the desktop sound simulation's log.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <unistd.h>
#include <vector>

#include <glm/geometric.hpp>

#include "common/ostrelutility/behavior/driver.h"
#include "common/ostrelutility/behavior/keys.h"
#include "common/videodecet/defined.h"
#include "platform/engine/draw_query.h"
#include "platform/engine/file_system.h"
#include "platform/engine/json_reader.h"
#include "platform/engine/runloop.h"
#include "platform/engine/scene.h"
#include "platform/engine/script_state.h"
#include "platform/engine/worker_services.h"
#include "tests/support/sample_package.h"
#include "tests/support/effect_world.h"
#include "tests/support/log_messages.h"
#include "tests/support/recorded_clip.h"
#include "tests/support/service_entry.h"
#include "tests/support/source_tree.h"
#include "tests/support/world.h"

namespace {

namespace fs = std::filesystem;
using namespace ostrelbehavior;

constexpr double kFrame = 1.0 / 30;  // the clip's frame time
constexpr const char* kPackage = "docs:brisvel/sample/sample.json";
constexpr const char* kSound = "docs:brisvel/sample/sound/pop.wav";
enum TreeIndex { kFaceTree, kMouthTree, kPalmTree };

bool mouthOpen(int n) { return (n >= 11 && n <= 21) || (n >= 40 && n <= 46); }
bool palmShown(int n) { return n >= 32 && n <= 48; }
bool blinks(int n) { return n >= 26 && n <= 29; }

using testsupport::nodeId;

class SamplePackage : public ::testing::Test {
 protected:
  SamplePackage() {
    const fs::path assets = testsupport::sourcePath("assets");
    root_ = fs::temp_directory_path() / ("qm_sample_" + std::to_string(::getpid()));
    fs::create_directories(root_);
    w.engine().get<platform::FileSystem>().setRoots({assets / "docs", assets / "comm", root_}, &w.log());
    w.state().get<SoundSimulation>().seed(5);
    // The sparks update on the particle service's workers, run in step with the frames.
    workers = &w.engine().emplace<platform::WorkerServices>(
        platform::WorkerServices::Options{platform::WorkerServices::Mode::Deterministic, 2});
    loop = std::make_unique<platform::RunLoop>(w.state(), entry);
    detector = testsupport::installScriptedDetector();
    driver = installEffectDriver();

    camera = platform::CameraComponent::create();
    scene().createNode().AttachComponent(camera);
    camera->CreatePerspectiveProjection(platform::CameraComponent::kDefaultFovY, 720.0f / 1280.0f, 0.01f, 100.0f);
    camera->LookAt({0, 0, 0}, {0, 0, -1}, {0, 1, 0});
    camera->Activate();
    camera->Recalculate();
    fx().Initialize(camera);
    fx().Resize(720, 1280);
    loaded = fx().LoadResource(kPackage);
  }
  ~SamplePackage() override {
    std::error_code ec;
    fs::remove_all(root_, ec);
  }

  platform::Scene& scene() { return w.engine().get<platform::Scene>(); }
  platform::FaceEffectModule& fx() { return w.state().get<platform::FaceEffectModule>(); }

  // One frame of the effects with these detections: the detector's update, then the trees.
  void frame(videodecet::FaceList faces, std::vector<videodecet::actioninfo> actions) {
    detector->faces = std::make_shared<videodecet::FaceList>(std::move(faces));
    detector->actions = std::make_shared<videodecet::ActionList>(videodecet::ActionList{std::move(actions)});
    fx().Update(kFrame, camera);
    workers->RunQueued();
    loop->deliverAnswers();
  }
  void play(int n) { frame(clip.frame(n).faces, clip.frame(n).actions); }
  // Line n's face with a blink in place of its own face action (a longer blink than the clip's).
  void blink(int n) {
    const videodecet::faceinfo& face = clip.frame(n).faces.at(0);
    const glm::vec4 r = *face.GetRect();
    // The face record keeps its rectangle relative; the action is given it back in pixels.
    const double rect[4] = {(r.x + 1) / 2 * 720, (1 - r.y) / 2 * 1280, (r.z + 1) / 2 * 720, (1 - r.w) / 2 * 1280};
    frame(clip.frame(n).faces, {testsupport::RecordedClip::faceAction(2, rect)});
  }

  EffectTargetScope& person() { return *driver->target().GetTarget(1); }
  slv::Id treeId(TreeIndex t) { return driver->trees().at(t).tree->id; }
  ModelNode& mask() { return *person().GetModel({treeId(kFaceTree), nodeId("face.json", "ModelScope")}); }
  MeshNode& maskMesh() { return *mask().GetMeshNode("mask.mesh"); }
  const ParticleList& sparks() { return *person().GetParticles({treeId(kMouthTree), nodeId("mouth.json", "ParticleScope")}); }
  soundplayer& pop() { return *person().GetSound({treeId(kPalmTree), nodeId("palm.json", "SoundScope")}); }
  const slv::Blackboard& faceBoard() { return *driver->trees().at(kFaceTree).blackboard; }

  const platform::DrawnObject* drawn(const platform::RenderComponent* render) {
    drawnNow_ = platform::drawnObjects(scene());
    for (const auto& o : drawnNow_)
      if (o.render == render) return &o;
    return nullptr;
  }
  bool maskDrawn() { return drawn(maskMesh().render.get()) != nullptr; }
  bool sparksDrawn() {
    if (sparks().empty()) return false;
    for (const auto& p : sparks())
      if (!drawn(p->render.get())) return false;
    return true;
  }
  std::size_t countLines(const std::string& text) {
    const auto lines = testsupport::messages(w.log());
    return static_cast<std::size_t>(std::count(lines.begin(), lines.end(), text));
  }
  std::vector<std::string> problems() {
    std::vector<std::string> out;
    for (const auto& l : w.log().lines())
      if (l.level == platform::LogLevel::Warning || l.level == platform::LogLevel::Error) out.push_back(l.text);
    return out;
  }

  testsupport::World w;
  testsupport::ServiceEntry entry;
  platform::WorkerServices* workers = nullptr;
  std::unique_ptr<platform::RunLoop> loop;
  fs::path root_;
  std::shared_ptr<testsupport::ScriptedDetector> detector;
  std::shared_ptr<EffectDriver> driver;
  std::shared_ptr<platform::CameraComponent> camera;
  testsupport::RecordedClip clip;
  bool loaded = false;

 private:
  std::vector<platform::DrawnObject> drawnNow_;
};

TEST_F(SamplePackage, LoadsItsTreesAndEveryResourceTheyName) {
  ASSERT_TRUE(loaded);
  ASSERT_EQ(driver->trees().size(), 3u);
  EXPECT_EQ(driver->trees()[kFaceTree].path, "docs:brisvel/sample/face.json");
  EXPECT_EQ(driver->trees()[kPalmTree].path, "docs:brisvel/sample/palm.json");
  // The resources the package lists are there.
  for (const auto& r : std::vector<std::string>{"model/mask/config.json", "particle/sparks.json", "particle/spark.png",
                                                "sound/pop.wav"})
    EXPECT_TRUE(w.engine().get<platform::FileSystem>().exists("docs:brisvel/sample/" + r)) << r;
  EXPECT_TRUE(mask().isSkined);
  EXPECT_TRUE(maskMesh().render->resource());
  EXPECT_TRUE(maskMesh().skeleton->isCreated());
  ASSERT_EQ(sparks().size(), 1u);
  EXPECT_TRUE(sparks()[0]->emitter->isCpu());
  EXPECT_EQ(countLines(std::string("load sound ") + kSound), 1u);
  // Each condition asked the detector for its action once.
  std::multiset<int> asked;
  for (const auto& r : detector->requested) asked.insert(r.begin(), r.end());
  const videodecet::TriggerType codes;
  EXPECT_EQ(asked, (std::multiset<int>{*codes["Blink"], *codes["OpenMouth"], *codes["Palm"], *codes["Palm"]}));
  EXPECT_EQ(problems(), std::vector<std::string>{});
}

TEST_F(SamplePackage, PlaysTheRecordedClip) {
  ASSERT_TRUE(loaded);
  ASSERT_EQ(clip.size(), 60u);
  const platform::HeadPostureEstimator& postures = fx().GetPostureEstimator();
  glm::vec3 firstPlace{0};
  double previousAge = 0;
  double multiplier = 1;
  for (int n = 1; n <= 60; ++n) {
    SCOPED_TRACE("frame " + std::to_string(n));
    play(n);
    // The mask over the face on every frame: the clip always has one.
    const platform::DrawnObject* m = drawn(maskMesh().render.get());
    ASSERT_NE(m, nullptr);
    ASSERT_EQ(postures.GetPostures().size(), 1u);
    const glm::vec3 head = postures.GetPostures()[0].position;
    EXPECT_LT(glm::distance(m->worldBox.center(), head), 0.05f) << "the mask sits on the head";
    EXPECT_GT(m->depth, 0.1f);
    if (n == 1) firstPlace = m->worldBox.center();
    if (n == 30) {
      EXPECT_GT(glm::distance(m->worldBox.center(), firstPlace), 0.005f) << "and follows it";
    }
    EXPECT_TRUE(maskMesh().skeleton->isPlaying());
    // The clip's blink slows the mask's time by 4/30 a frame; it recovers by 2/30 a frame after.
    multiplier = blinks(n) ? std::max(0.0, multiplier - 4 * kFrame) : std::min(1.0, multiplier + 2 * kFrame);
    const double* held = faceBoard().getAs<double>(kTimeMultiper);
    ASSERT_NE(held, nullptr);
    EXPECT_NEAR(*held, multiplier, 1e-9);

    // Sparks while the mouth is open, started afresh on each opening.
    EXPECT_EQ(sparksDrawn(), mouthOpen(n));
    const double age = sparks()[0]->emitter->age();
    if (mouthOpen(n)) {
      EXPECT_NEAR(age, mouthOpen(n - 1) ? previousAge + kFrame : kFrame, 1e-9);
    }
    previousAge = age;

    // One pop when the palm first shows, none before it.
    EXPECT_EQ(countLines("play sound"), n >= 32 ? 1u : 0u);
    if (palmShown(n)) {
      EXPECT_EQ(person().GetStage(), "palm");
    }
    if (n == 49) {
      EXPECT_EQ(person().GetStage(), "none");
    }
  }
  EXPECT_EQ(countLines("stop sound"), 0u);
  EXPECT_EQ(problems(), std::vector<std::string>{});
}

TEST_F(SamplePackage, TheMaskHidesWithoutAFaceAndStartsOverWhenItReturns) {
  ASSERT_TRUE(loaded);
  for (int n = 1; n <= 5; ++n) play(n);
  EXPECT_TRUE(maskDrawn());
  EXPECT_NEAR(maskMesh().skeleton->currentFrame(), 5 * kFrame * platform::SkeletonComponent::kFramesPerSecond, 1e-6);

  frame({}, {});  // the detector lost the face
  EXPECT_FALSE(maskDrawn());
  EXPECT_FALSE(sparksDrawn());
  frame({}, {});
  EXPECT_FALSE(maskDrawn());

  play(6);
  EXPECT_TRUE(maskDrawn());
  EXPECT_NEAR(maskMesh().skeleton->currentFrame(), 1, 1e-6) << "played from the start again";
  EXPECT_EQ(problems(), std::vector<std::string>{});
}

TEST_F(SamplePackage, ABlinkSlowsTheMaskDownAndItRecoversAfter) {
  ASSERT_TRUE(loaded);
  auto advance = [&](auto&& step) {
    const double before = maskMesh().skeleton->currentFrame();
    step();
    return maskMesh().skeleton->currentFrame() - before;
  };
  for (int n = 1; n <= 3; ++n) play(n);
  EXPECT_NEAR(advance([&] { play(4); }), 1.0, 1e-6) << "a frame of animation a frame";
  EXPECT_FALSE(faceBoard().find(kTimeMultiper) && *faceBoard().getAs<double>(kTimeMultiper) < 1);

  // Speed 4: the multiplier falls by 4/30 a frame, to a stop after 7.5 frames.
  double m = 1;
  for (int k = 1; k <= 9; ++k) {
    SCOPED_TRACE(k);
    m = std::max(0.0, m - 4 * kFrame);
    EXPECT_NEAR(advance([&] { blink(4 + k); }), m, 1e-6);
    EXPECT_NEAR(*faceBoard().getAs<double>(kTimeMultiper), m, 1e-9);
  }
  EXPECT_EQ(m, 0);
  EXPECT_TRUE(maskDrawn()) << "still shown, only still";

  // Speed 2: back up by 2/30 a frame once the eyes are open (the clip's lines after its blink).
  for (int k = 1; k <= 16; ++k) {
    SCOPED_TRACE(k);
    m = std::min(1.0, m + 2 * kFrame);
    EXPECT_NEAR(advance([&] { play(29 + k); }), m, 1e-6);
  }
  EXPECT_EQ(m, 1);
  // The mouth's sparks keep their own time.
  EXPECT_FALSE(driver->trees()[kMouthTree].blackboard->find(kTimeMultiper));
  EXPECT_EQ(problems(), std::vector<std::string>{});
}

TEST_F(SamplePackage, APopForEachNewPalmNotForAHeldOne) {
  ASSERT_TRUE(loaded);
  play(32);
  EXPECT_EQ(countLines("play sound"), 1u);
  EXPECT_TRUE(pop().isplay);
  // Held until the simulated sound has ended, and then some: no second pop.
  int held = 0;
  while (pop().isplay && held < 5000) {
    play(33 + held % 16);
    ++held;
  }
  ASSERT_FALSE(pop().isplay);
  for (int k = 0; k < 3; ++k) play(40);
  EXPECT_EQ(countLines("play sound"), 1u);

  play(50);  // the palm goes
  EXPECT_EQ(countLines("play sound"), 1u);
  play(32);  // and comes back
  EXPECT_EQ(countLines("play sound"), 2u);
  EXPECT_EQ(problems(), std::vector<std::string>{});
}

}  // namespace
