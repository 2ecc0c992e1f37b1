// The behaviour trees' share of an effects frame: a package of four effect trees (a model over the
// face while it is found, particles that follow an open mouth, a sound on a palm, time slowed on a
// blink), each with persons 1 to 3 enabled, over scripted detections of 1 or 3 faces (106 points)
// whose actions change from frame to frame; with one face, persons 2 and 3 run with the default
// posture. The particles are GPU emitters, whose update on the script thread only records the
// time, so the figure is the trees' own work.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>

#include "common/ostrelutility/behavior/driver.h"
#include "common/videodecet/videodecet.h"
#include "platform/engine/engine.h"
#include "platform/engine/file_system.h"
#include "platform/engine/scene.h"
#include "platform/engine/script_state.h"

namespace {

namespace fs = std::filesystem;

// A detector without any detection: Update changes nothing, and the benchmark sets the two public
// lists itself. Both start as null and must be filled before the first effects update. The face
// list stays the same for a whole run, while the action list is swapped before each frame.
class Detections : public videodecet::basedetect {
 public:
  void Initialize(const std::string&, const std::string&, const std::string&) override {}
  void AddNewframeCallback(const videodecet::NewframeFunction&) override {}
  bool Update(double) override { return true; }
  std::shared_ptr<videodecet::FaceList> GetFaces() override { return faces; }
  void SetTexture(std::optional<glm::vec2>, std::optional<int>) override {}
  void ActiveActions(const std::vector<int>&) override {}
  std::shared_ptr<videodecet::ActionList> GetActions() override { return actions; }
  std::shared_ptr<platform::Texture> GetVideoTexture() override { return nullptr; }
  std::shared_ptr<videodecet::FaceList> faces;
  std::shared_ptr<videodecet::ActionList> actions;
};

// Makes the missing parent folders first, so callers can name nested paths. The stream is a
// temporary, closed at the end of its statement, so the file is complete on return.
void write(const fs::path& p, const std::string& text) {
  fs::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << text;
}

// Wraps a tree in two outer nodes: "t" enables persons 1 to 3, and its child "s" is the given
// scope. The strings are joined as raw JSON, so scopeProps must be a whole object, and body must
// define a node "p", must not reuse the ids "t" and "s", and must not end in a comma.
std::string scoped(const std::string& scope, const std::string& scopeProps, const std::string& body) {
  return R"({"root": "t", "nodes": {
    "t": {"id": "t", "name": "TargetScope", "properties": {"pepole_1": "true", "pepole_2": "true", "pepole_3": "true"}, "child": "s"},
    "s": {"id": "s", "name": ")" + scope + R"(", "properties": )" + scopeProps + R"(, "child": "p"},)" + body + "}}";
}

// The priority node tries "q" first. When "face" fails the sequence stops there, and "hide" is run
// instead.
const std::string kFace = scoped("ModelScope", R"({"modelfile": "docs:fox", "position": "0,0.05,0"})", R"(
    "p": {"id": "p", "name": "Priority", "children": ["q", "hide"]},
    "q": {"id": "q", "name": "Sequence", "children": ["face", "show", "run"]},
    "face": {"id": "face", "name": "TargetFace"},
    "show": {"id": "show", "name": "ModelSetShow"},
    "run": {"id": "run", "name": "isRunning", "child": "update"},
    "update": {"id": "update", "name": "ModelUpdate"},
    "hide": {"id": "hide", "name": "ModelSetHide"})");
// The same shape as the face tree, but gated by an action: the show, follow, music and update
// steps are reached when the person's mouth is open, otherwise the particles are hidden.
const std::string kMouth = scoped("ParticleScope", R"({"a": "docs:fx/glow.json", "preloopcount": 5})", R"(
    "p": {"id": "p", "name": "Priority", "children": ["q", "hide"]},
    "q": {"id": "q", "name": "Sequence", "children": ["mouth", "show", "follow", "music", "update"]},
    "mouth": {"id": "mouth", "name": "TargetAction", "properties": {"id": "OpenMouth"}},
    "show": {"id": "show", "name": "ParticleShow"},
    "follow": {"id": "follow", "name": "ParticlePositionManipulate", "properties": {"Scale": "1,1,1", "Range": "0.5,0.5,0.5"}},
    "music": {"id": "music", "name": "ParticleParamMusic", "properties": {"paramname": "Scale", "curve1": "0,1", "curve2": "1,3"}},
    "update": {"id": "update", "name": "ParticleUpdate"},
    "hide": {"id": "hide", "name": "ParticleHide"})");
// The stage is set before the sound is played; without a palm the tree falls to the "wait" node,
// which updates the sound.
const std::string kPalm = scoped("SoundScope", R"({"soundfile": "docs:sound/pop.wav"})", R"(
    "p": {"id": "p", "name": "Priority", "children": ["q", "wait"]},
    "q": {"id": "q", "name": "Sequence", "children": ["palm", "stage", "play"]},
    "palm": {"id": "palm", "name": "TargetAction", "properties": {"id": "Palm"}},
    "stage": {"id": "stage", "name": "TargetSetStage", "properties": {"stage": 1}},
    "play": {"id": "play", "name": "SoundPlay"},
    "wait": {"id": "wait", "name": "SoundUpdate"})");
// Written out in full because it has no scope node of its own: "t" leads straight to "p". The
// slowdown and the recovery are given the same speed, 2.
const std::string kBlink = R"({"root": "t", "nodes": {
    "t": {"id": "t", "name": "TargetScope", "properties": {"pepole_1": "true", "pepole_2": "true", "pepole_3": "true"}, "child": "p"},
    "p": {"id": "p", "name": "Priority", "children": ["q", "recover"]},
    "q": {"id": "q", "name": "Sequence", "children": ["blink", "slow"]},
    "blink": {"id": "blink", "name": "TargetAction", "properties": {"id": "Blink"}},
    "slow": {"id": "slow", "name": "TimeSlowdown", "properties": {"speed": 2}},
    "recover": {"id": "recover", "name": "TimeRecover", "properties": {"speed": 2}}}})";

void BM_EffectTreesFrame(benchmark::State& state) {
  const fs::path base = fs::temp_directory_path() / ("qm_effect_bench_" + std::to_string(::getpid()));
  // The copy below has no overwrite option and would throw on files left in a folder of the same
  // name.
  fs::remove_all(base);
  for (const char* d : {"docs", "comm", "root"}) fs::create_directories(base / d);
  // The fixtures are found from this source file's own path, two levels up, so the source tree
  // must be present when the benchmark runs. Without the recursive option the copy takes the files
  // directly in the folder, not those in subfolders.
  fs::copy(fs::path(__FILE__).parent_path().parent_path() / "tests/fixtures/models/fox", base / "docs/fox");
  for (const char* m : {"nl_simple", "pbr", "nl_skeleton60bdual_t", "nl_skeleton60bdual", "nl_skeleton60bmatrix_t",
                        "nl_skeleton24bmatrix", "pbr_skeleton60bdual_t", "pbr_skeleton60bmatrix"})
    write(base / "comm/documents/material" / (std::string(m) + ".material"), "material");
  write(base / "docs/fx/glow.json", R"({"Type": "GPU", "Data": {"Pass": [{"TextureIndex": [], "Parameters": [],
    "VertexShaderParts": [], "FragmentShaderParts": []}]}})");
  write(base / "docs/sound/pop.wav", "RIFF");
  write(base / "docs/brisvel/bench/face.json", kFace);
  write(base / "docs/brisvel/bench/mouth.json", kMouth);
  write(base / "docs/brisvel/bench/palm.json", kPalm);
  write(base / "docs/brisvel/bench/blink.json", kBlink);
  write(base / "docs/brisvel/bench/bench.json", R"({"trees": ["face.json", "mouth.json", "palm.json", "blink.json"]})");
  {
    // The inner block ends the engine and the script state before the folder beneath them is
    // removed.
    platform::Engine engine(platform::PlatformSwitches::desktop());
    engine.get<platform::FileSystem>().setRoots({base / "docs", base / "comm", base / "root"});
    platform::ScriptState script(engine);
    platform::StateScope current(script);
    auto detector = std::make_shared<Detections>();
    // The lambda holds its own shared pointer to the detector. It is registered before the
    // videodecet() call and before the package loads.
    videodecet::registerDetectorChoice([detector] { return detector; });
    videodecet::videodecet();
    auto driver = ostrelbehavior::installEffectDriver();
    auto& fx = script.get<platform::FaceEffectModule>();
    if (!fx.LoadResource("docs:brisvel/bench/bench.json")) {
      state.SkipWithError("the bench package did not load");
      return;
    }
    auto camera = platform::CameraComponent::create();
    detector->faces = std::make_shared<videodecet::FaceList>();
    for (int k = 0; k < state.range(0); ++k) {
      videodecet::faceinfo face({720, 1280});
      // Rows of 11 points, 12 apart across and 14 down: point 105 of face 0 lies at column 6, row
      // 9, so at (172, 626). A face is 120 wide and the next starts 200 further right, so three
      // faces do not overlap and end at x 620, inside the 720 width.
      for (int i = 0; i < 106; ++i) face.PushKeypoint(100 + 200 * k + (i % 11) * 12, 500 + (i / 11) * 14);
      face.PushRotation(5, 2, -10);
      detector->faces->push_back(face);
    }
    // Frame by frame: an open mouth moving right, then a palm, then a blink, then nothing.
    std::vector<std::shared_ptr<videodecet::ActionList>> frames;
    // The four frames are built before timing starts. Each list has room for three persons,
    // whatever the number of faces.
    for (int f = 0; f < 4; ++f) {
      auto list = std::make_shared<videodecet::ActionList>(3);
      videodecet::actioninfo a({720, 1280});
      // Frame 0 carries code 4 (open mouth), frame 1 code 4096 (palm) and frame 2 code 2 (blink),
      // which the trees above look for by name.
      a.PushActionID(f == 0 ? 4 : f == 1 ? 4096 : f == 2 ? 2 : 0);
      a.PushCenter(360 + 10 * f, 640);
      a.PushRect(300, 600, 420 + 5 * f, 700);
      // Frame 3 leaves all three persons' lists empty, so the trees that wait for an action take
      // their second branch.
      if (f < 3)
        for (auto& person : *list) person.push_back(a);
      frames.push_back(list);
    }
    std::size_t frame = 0;
    for (auto _ : state) {
      // Swaps a pointer and copies no records, so the timed part stays close to the update alone.
      // The index goes 0, 1, 2, 3 and back to 0.
      detector->actions = frames[frame++ % frames.size()];
      fx.Update(1.0 / 30, camera);
    }
    // Reported beside the time, so a run in which fewer than the four trees loaded can be told
    // apart.
    state.counters["trees"] = static_cast<double>(driver->trees().size());
    // The package is released while the script state and the engine still exist.
    fx.ReleaseResource();
  }
  fs::remove_all(base);
}
BENCHMARK(BM_EffectTreesFrame)->Arg(1)->Arg(3)->ArgName("faces")->Unit(benchmark::kMicrosecond);

}  // namespace
