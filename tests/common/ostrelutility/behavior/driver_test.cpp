/*
 * Exercises the effect driver from package load to unload, driven through the engine's face effect
 * module. A test writes trees and a package into a ResourceWorld, loads the package, scripts the
 * detected faces, calls Update once per frame, and then checks blackboards, persons' scopes and
 * log lines. The Driver fixture swaps the particle service for a logger, so that the order of
 * service steps can be read among the trees' own messages. The last two tests keep the default
 * steps and run a real particle service on deterministic workers, where each dispatched frame must
 * be finished before the next one.
 */
#include "common/ostrelutility/behavior/driver.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "common/core/utility.h"
#include "common/ostrelutility/behavior/keys.h"
#include "platform/engine/scene.h"
#include "platform/engine/script_state.h"
#include "tests/support/effect_world.h"
#include "tests/support/service_entry.h"
#include "common/ostrelutility/ostrelnode/asyncparticle/particleupdateservice.h"
#include "platform/engine/runloop.h"
#include "platform/engine/worker_services.h"
#include "platform/engine/particles.h"
#include "platform/engine/script_runtime.h"

namespace {

using namespace ostrelbehavior;
using testsupport::ScriptedDetector;

// The fox over person 1's face while it is found, hidden otherwise; a log line each tick.
const char* kFaceTree = R"({"title": "face", "root": "t", "nodes": {
  "t": {"id": "t", "name": "TargetScope", "properties": {"pepole_1": "true"}, "child": "m"},
  "m": {"id": "m", "name": "ModelScope", "properties": {"modelfile": "docs:fox", "position": "0,0.1,0"}, "child": "p"},
  "p": {"id": "p", "name": "Priority", "children": ["s", "hide"]},
  "s": {"id": "s", "name": "Sequence", "children": ["face", "log", "show"]},
  "face": {"id": "face", "name": "TargetFace"},
  "log": {"id": "log", "name": "SystemLoger", "properties": {"content": "face tree"}},
  "show": {"id": "show", "name": "ModelSetShow"},
  "hide": {"id": "hide", "name": "ModelSetHide"}}})";
// Slows time on every tick: the frame time it leaves shows what the driver stored.
const char* kTimeTree = R"({"title": "time", "root": "s", "nodes": {
  "s": {"id": "s", "name": "Sequence", "children": ["slow", "log"]},
  "slow": {"id": "slow", "name": "TimeSlowdown", "properties": {"speed": 1}},
  "log": {"id": "log", "name": "SystemLoger", "properties": {"content": "time tree"}}}})";

class Driver : public ::testing::Test {
 protected:
  // Models, materials and trees are written first because LoadResource reads them. The
  // particleService hook is replaced before a package is loaded, since the initialize step already
  // runs during LoadResource. Tree names in pkg.json are relative to the package's own folder.
  Driver() {
    std::filesystem::copy(testsupport::sourcePath("tests/fixtures/models") / "fox", w.base() / "docs" / "fox");
    for (const char* m : {"nl_simple", "pbr", "nl_skeleton60bdual_t", "nl_skeleton60bdual", "nl_skeleton60bmatrix_t",
                          "nl_skeleton24bmatrix", "pbr_skeleton60bdual_t", "pbr_skeleton60bmatrix"})
      w.writeFile(std::string("comm:documents/material/") + m + ".material");
    w.writeFile("docs:brisvel/pkg/face.json", kFaceTree);
    w.writeFile("docs:brisvel/pkg/time.json", kTimeTree);
    w.writeFile("docs:brisvel/pkg/pkg.json", R"({"trees": ["face.json", "time.json"]})");
    detector = testsupport::installScriptedDetector();
    driver = installEffectDriver();
    driver->particleService = [](ParticleServiceStep s) {
      LOG(s == ParticleServiceStep::Initialize ? "service initialize"
          : s == ParticleServiceStep::Dispatch ? "service dispatch"
                                                : "service clear");
    };
  }
  platform::FaceEffectModule& fx() { return w.state().get<platform::FaceEffectModule>(); }
  std::vector<std::string> messages() { return testsupport::messages(w.log()); }
  // Models are filed by tree id plus node id, here the ModelScope "m" of the first tree. Call it
  // only while a package with the face tree in first place is loaded: after unload GetTarget(1) is
  // null and this would dereference it.
  ModelNode* fox() { return driver->target().GetTarget(1)->GetModel({driver->trees()[0].tree->id, slv::Id(std::string("m"))}); }

  // Members are destroyed in reverse order, so the driver and the detector go before the world
  // whose state and log they use.
  testsupport::ResourceWorld w;
  std::shared_ptr<ScriptedDetector> detector;
  std::shared_ptr<EffectDriver> driver;
};

TEST_F(Driver, InitsOnceThenTicksEveryTreeInOrderBeforeTheFrameDispatch) {
  ASSERT_TRUE(fx().LoadResource("docs:brisvel/pkg/pkg.json"));
  ASSERT_EQ(driver->trees().size(), 2u);
  ASSERT_NE(fox(), nullptr);
  EXPECT_EQ(fox()->GetLocalPosition(), glm::vec3(0, 0.1f, 0));
  // The exact list shows that loading sets up the service and builds the model but ticks no tree:
  // neither tree has logged yet.
  EXPECT_EQ(messages(), std::vector<std::string>{"service initialize"});

  auto camera = platform::CameraComponent::create();
  // One face means person 1 is found, so the Sequence passes TargetFace, logs "face tree" and
  // shows the fox. Priority then never reaches "hide".
  detector->setFaces({{360, 640}});
  fx().Update(0.25, camera);
  EXPECT_EQ(messages(), (std::vector<std::string>{"service initialize", "face tree", "time tree", "service dispatch"}));
  EXPECT_TRUE(fox()->isShow);
  // This reference is kept across the second Update below, which works because a tree keeps its
  // blackboard from frame to frame.
  const slv::Blackboard& board = *driver->trees()[1].blackboard;
  // With speed 1 and a frame of 0.25 s the multiplier falls from 1 to 0.75, so the stored time
  // span is 0.25 * 0.75 = 0.1875.
  EXPECT_DOUBLE_EQ(*board.getAs<double>(kTimeMultiper), 0.75);
  EXPECT_DOUBLE_EQ(*board.getAs<double>(kTimeSpan), 0.25 * 0.75);
  EXPECT_EQ(*driver->trees()[0].blackboard->getAs<std::shared_ptr<platform::CameraComponent>>(kMainCamera), camera);
  EXPECT_FALSE(driver->trees()[0].blackboard->find(kTimeMultiper)) << "each tree has its own blackboard";

  // An empty list makes TargetFace fail, so the Sequence stops before its log line and Priority
  // falls through to "hide". The time tree still runs and takes the multiplier from 0.75 to 0.5,
  // giving a span of 0.125.
  detector->setFaces({});
  fx().Update(0.25, camera);
  EXPECT_FALSE(fox()->isShow) << "no face: hidden";
  EXPECT_DOUBLE_EQ(*board.getAs<double>(kTimeSpan), 0.25 * 0.5) << "a fresh frame time, the multiplier carried on";
  const auto lines = messages();
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "service dispatch"), 2);
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "service initialize"), 1);
}

// After each frame every tree holds what its root gave and what each person's run gave inside its
// TargetScope nodes: the least for a person two of them ran, nothing for a person none ran.
TEST_F(Driver, ReportsEachTreesStatusAndEachPersonsRunOfTheFrame) {
  // Persons 1 and 2 need a face; then person 1 again, needing none.
  w.writeFile("docs:brisvel/rep/persons.json", R"({"title": "persons", "root": "s", "nodes": {
    "s": {"id": "s", "name": "Sequence", "children": ["t", "u"]},
    "t": {"id": "t", "name": "TargetScope", "properties": {"pepole_1": "true", "pepole_2": "true"}, "child": "f"},
    "f": {"id": "f", "name": "TargetFace"},
    "u": {"id": "u", "name": "TargetScope", "properties": {"pepole_1": "true"}, "child": "n"},
    "n": {"id": "n", "name": "Inverter", "child": "g"},
    "g": {"id": "g", "name": "TargetFace"}}})");
  w.writeFile("docs:brisvel/rep/time.json", kTimeTree);
  // Person 1 needing a face, else person 1 needing none: the second run follows a failed first.
  w.writeFile("docs:brisvel/rep/either.json", R"({"title": "either", "root": "p", "nodes": {
    "p": {"id": "p", "name": "Priority", "children": ["t", "u"]},
    "t": {"id": "t", "name": "TargetScope", "properties": {"pepole_1": "true"}, "child": "f"},
    "f": {"id": "f", "name": "TargetFace"},
    "u": {"id": "u", "name": "TargetScope", "properties": {"pepole_1": "true"}, "child": "n"},
    "n": {"id": "n", "name": "Inverter", "child": "g"},
    "g": {"id": "g", "name": "TargetFace"}}})");
  w.writeFile("docs:brisvel/rep/rep.json", R"({"trees": ["persons.json", "time.json", "either.json"]})");
  ASSERT_TRUE(fx().LoadResource("docs:brisvel/rep/rep.json"));
  const auto& trees = driver->trees();
  using Runs = EffectTarget::PersonRuns;
  EXPECT_EQ(trees[0].status, std::nullopt) << "nothing before the first frame";

  // A null list differs from an empty one. Null means no person is run, so the scope gives ERROR
  // and the person entries stay unset; with the empty list further down, the persons are run and
  // fail.
  detector->faces = nullptr;  // no face list yet: the scopes run nobody
  fx().Update(0.1, nullptr);
  EXPECT_EQ(trees[0].status, slv::ERROR);
  EXPECT_EQ(trees[0].persons, Runs{});
  EXPECT_EQ(trees[2].persons, Runs{});

  detector->setFaces({{360, 640}});
  fx().Update(0.1, nullptr);
  EXPECT_EQ(trees[0].status, slv::FAILURE) << "the second scope failed";
  // Person 1 succeeds in "t" and fails in "u", where the Inverter turns the found face into a
  // failure. SUCCESS is the lesser status value, so it is kept. Person 2 ran only in "t" and has
  // no second face, hence FAILURE; person 3 is named by no scope.
  EXPECT_EQ(trees[0].persons, (Runs{slv::SUCCESS, slv::FAILURE, std::nullopt}));
  EXPECT_EQ(trees[1].status, slv::SUCCESS);
  EXPECT_EQ(trees[1].persons, Runs{}) << "a tree without a TargetScope runs no person";
  EXPECT_EQ(trees[2].status, slv::SUCCESS);
  EXPECT_EQ(trees[2].persons, (Runs{slv::SUCCESS, std::nullopt, std::nullopt})) << "the first scope was enough";

  detector->setFaces({{360, 640}, {200, 300}});
  fx().Update(0.1, nullptr);
  // The second face belongs to person 2, whose entry turns from FAILURE to SUCCESS. Person 1 still
  // gets SUCCESS from "t" and FAILURE from "u".
  EXPECT_EQ(trees[0].persons, (Runs{slv::SUCCESS, slv::SUCCESS, std::nullopt}));

  detector->setFaces({});
  fx().Update(0.1, nullptr);
  EXPECT_EQ(trees[0].status, slv::FAILURE);
  // With no face "t" fails for both persons and the Sequence stops there. Had "u" run, its
  // Inverter would have given person 1 SUCCESS, and that lesser value would have replaced the
  // FAILURE seen here.
  EXPECT_EQ(trees[0].persons, (Runs{slv::FAILURE, slv::FAILURE, std::nullopt}));
  // FAILURE from the first scope, SUCCESS from the second: the least is kept, whatever the order.
  EXPECT_EQ(trees[2].status, slv::SUCCESS);
  EXPECT_EQ(trees[2].persons, (Runs{slv::SUCCESS, std::nullopt, std::nullopt}));
}

TEST_F(Driver, UnloadClearsTheServiceAndReleasesTheObjects) {
  ASSERT_TRUE(fx().LoadResource("docs:brisvel/pkg/pkg.json"));
  detector->setFaces({{360, 640}});
  fx().Update(0.1, nullptr);
  // Fetched before the release because fox() cannot be called afterwards. The pointer is not used
  // once the package is gone.
  ModelNode* model = fox();
  ASSERT_TRUE(model->isShow);
  fx().ReleaseResource();
  EXPECT_FALSE(driver->loaded());
  EXPECT_EQ(driver->target().GetTarget(1), nullptr);
  EXPECT_EQ(messages().back(), "service clear");
  // An Update with no package loaded must neither tick a tree nor dispatch the service, so the
  // clear step stays the last message.
  fx().Update(0.1, nullptr);
  EXPECT_EQ(messages().back(), "service clear") << "nothing runs once unloaded";

  // Loaded again: new scopes and objects, the service not set up twice.
  ASSERT_TRUE(fx().LoadResource("docs:brisvel/pkg/pkg.json"));
  EXPECT_NE(driver->target().GetTarget(1), nullptr);
  const auto lines = messages();
  // The count covers both loads: the service's set-up survives an unload, while the scopes and
  // models are built anew.
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "service initialize"), 1);
}

TEST_F(Driver, DestroyedWithAPackageLoadedClearsTheServiceAndReleasesTheObjects) {
  ASSERT_TRUE(fx().LoadResource("docs:brisvel/pkg/pkg.json"));
  detector->setFaces({{360, 640}});
  fx().Update(0.1, nullptr);
  // The scene keeps its nodes; what the model leaves behind shows whether it was released.
  platform::SceneNode* node = fox()->node;
  // Holding the shared pointer keeps the render component alive after the model is gone, so its
  // properties can still be read.
  const std::shared_ptr<platform::RenderComponent> tail = fox()->GetMeshNode("tail.mesh")->render;
  ASSERT_NE(node->parent(), nullptr);
  // Checked beforehand so that the missing Show property at the end is proof of a release and not
  // of a model that was never shown.
  ASSERT_TRUE(tail->HasRenderProperty(platform::RenderProperty::Show));
  // Resetting a shared pointer destroys the object only when no other owner is left, so the
  // module's runner is cleared first. ReleaseResource is not called here: the clean-up has to come
  // from the driver's destruction.
  fx().setRunner(nullptr);
  driver.reset();
  EXPECT_EQ(messages().back(), "service clear");
  EXPECT_EQ(node->parent(), nullptr) << "detached from the person";
  EXPECT_FALSE(tail->HasRenderProperty(platform::RenderProperty::Show));
}

TEST_F(Driver, ATreeThatDoesNotLoadRefusesThePackage) {
  struct Case {
    // Null means that x.json is not written at all. That case has to come first, because the later
    // ones leave the file in place.
    const char* tree;
    std::string error;
  };
  w.writeFile("docs:brisvel/bad/bad.json", "{\"trees\": [\"x.json\"]}");
  for (const Case& c : {Case{nullptr, "effect package bad: tree docs:brisvel/bad/x.json not loaded: no such file"},
                        Case{"{\"nodes\": {", "effect package bad: tree docs:brisvel/bad/x.json not loaded: "},
                        Case{R"({"root": "a", "nodes": {"a": {"name": "Nothing"}}})",
                             "effect package bad: tree docs:brisvel/bad/x.json not loaded: Error : BehaviorTree.load : "
                             "Invalid node name : Nothing."}}) {
    if (c.tree) w.writeFile("docs:brisvel/bad/x.json", c.tree);
    EXPECT_FALSE(fx().LoadResource("docs:brisvel/bad/bad.json"));
    EXPECT_FALSE(driver->loaded());
    bool found = false;
    for (const auto& l : w.log().lines())
      if (l.level == platform::LogLevel::Error && l.text.find(c.error) != std::string::npos) found = true;
    EXPECT_TRUE(found) << c.error;
  }
}

TEST_F(Driver, PersonsOfOnePackageShareTheirScopesAcrossTreesObjectsFiledPerTree) {
  // Both trees name their model scope "m": each keeps its own model in person 1's scope.
  w.writeFile("docs:brisvel/two/two.json", R"({"trees": ["comm:a.json", "comm:b.json"]})");
  // Package entries with a "comm:" prefix are taken as full paths, not looked up beside two.json.
  // Both files hold the same text, and it carries no tree id, so only the ids given at load keep
  // the two "m" models apart.
  w.writeFile("comm:a.json", kFaceTree);
  w.writeFile("comm:b.json", kFaceTree);
  ASSERT_TRUE(fx().LoadResource("docs:brisvel/two/two.json"));
  EffectTargetScope* person = driver->target().GetTarget(1);
  ModelNode* a = person->GetModel({driver->trees()[0].tree->id, slv::Id(std::string("m"))});
  ModelNode* b = person->GetModel({driver->trees()[1].tree->id, slv::Id(std::string("m"))});
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_NE(a, b);
}

// Listing a tree many times must not multiply a frame's cost: the trees share one budget of node
// runs in each frame, and one at init.
TEST_F(Driver, ThePackagesTreesShareOneRunBudgetInEachFrameAndAtInit) {
  const std::size_t budget = slv::BehaviorTree::kMaxRuns;
  // A loop count of 1e9 is far beyond the budget, so the budget is what ends the Repeater.
  w.writeFile("docs:brisvel/rep/rep.json", R"({"root": "r", "nodes": {
      "r": {"name": "Repeater", "properties": {"maxLoop": 1e9}, "child": "l"},
      "l": {"name": "SystemLoger", "properties": {"content": "rep"}}}})");
  w.writeFile("docs:brisvel/rep/pkg.json", R"({"trees": ["rep.json", "rep.json", "rep.json"]})");
  ASSERT_TRUE(fx().LoadResource("docs:brisvel/rep/pkg.json"));
  // Counts the lines of all trees since the test began, so the expected numbers add up over
  // frames.
  auto reps = [this] {
    const auto lines = messages();
    return static_cast<std::size_t>(std::count(lines.begin(), lines.end(), "rep"));
  };
  fx().Update(0.1, nullptr);
  // The Repeater's own run takes one from the budget, and each remaining run is one logged "rep".
  EXPECT_EQ(reps(), budget - 1) << "the first tree spends the budget, the others run nothing";
  fx().Update(0.1, nullptr);
  EXPECT_EQ(reps(), 2 * (budget - 1)) << "each frame has a budget of its own";
  // Two frames have run, yet there are three warnings: a tree warns once and not again in the next
  // frame, and the trees that found the budget already spent warn too.
  EXPECT_EQ(w.log().find("node runs in one init or tick").size(), 3u) << "one warning a tree";
  fx().ReleaseResource();

  // A tree whose init visits 65535 nodes leaves no budget for the init of the one after it.
  nlohmann::json nodes = nlohmann::json::object();
  // Sequences d0 to d14 each list the next node twice, so visits double per level: 1 + 2 + 4 + ...
  // + 32768 = 65535, from only 16 nodes in the file.
  for (int i = 0; i < 15; ++i) {
    const std::string next = "d" + std::to_string(i + 1);
    nodes["d" + std::to_string(i)] = {{"name", "Sequence"}, {"children", {next, next}}};
  }
  nodes["d15"] = {{"name", "Succeeder"}};
  w.writeFile("docs:brisvel/wide/wide.json", nlohmann::json{{"root", "d0"}, {"nodes", nodes}}.dump());
  w.writeFile("docs:brisvel/wide/face.json", kFaceTree);
  // Both orders are tried: with the face tree first its init still has budget, which shows that
  // the order alone decides the result.
  for (bool faceFirst : {true, false}) {
    w.writeFile("docs:brisvel/wide/pkg.json",
                faceFirst ? R"({"trees": ["face.json", "wide.json"]})" : R"({"trees": ["wide.json", "face.json"]})");
    ASSERT_TRUE(fx().LoadResource("docs:brisvel/wide/pkg.json"));
    const slv::Id tree = driver->trees()[faceFirst ? 0 : 1].tree->id;
    // ModelScope creates its model during init, so a missing model means the node was not reached.
    // LoadResource succeeds either way; a spent budget does not refuse the package.
    EXPECT_EQ(driver->target().GetTarget(1)->GetModel({tree, slv::Id(std::string("m"))}) != nullptr, faceFirst);
    fx().ReleaseResource();
  }
}

}  // namespace

namespace {

// Two deterministic workers under an entry that offers the service callback registry.
struct ServiceRig {
  // The members are initialized in declaration order: the workers are placed in the engine of w,
  // and the loop takes both the state of w and the entry. In deterministic mode queued work waits
  // until RunQueued is called.
  ServiceRig()
      : ws(w.engine().emplace<platform::WorkerServices>(
            platform::WorkerServices::Options{platform::WorkerServices::Mode::Deterministic, 2})),
        loop(w.state(), entry) {}
  // The agents run what was dispatched and their reports are handed over: the context runs again.
  void finish() {
    // A dispatch leaves the context paused, so finish() belongs after a frame that dispatched
    // something. RunQueued does the workers' part and deliverAnswers brings their reports back,
    // which resumes the context.
    EXPECT_TRUE(ws.GetCurrentContext().isPaused());
    ws.RunQueued();
    loop.deliverAnswers();
    EXPECT_FALSE(ws.GetCurrentContext().isPaused());
  }
  testsupport::ResourceWorld w;
  platform::WorkerServices& ws;
  testsupport::ServiceEntry entry;
  platform::RunLoop loop;
};

// The driver's default steps reach the particle update service of the state.
TEST(DriverParticleSteps, InitializeDispatchAndClearReachTheService) {
  ServiceRig rig;
  auto& w = rig.w;
  auto& ws = rig.ws;
  ostrelbehavior::particleServiceStep(ostrelbehavior::ParticleServiceStep::Initialize);
  ParticleUpdateService& service = particleUpdateService();
  // One service worker for each of the two agents set in the rig's options.
  EXPECT_EQ(service.workers.size(), 2u);
  auto emitter = platform::CpuParticleEmitter::create();
  // Scheduling only notes the emitter and its 0.1 s. The age stays 0 through the dispatch as well
  // and moves when finish() lets the workers run.
  service.Scheduled(emitter, 0.1);
  ostrelbehavior::particleServiceStep(ostrelbehavior::ParticleServiceStep::Dispatch);
  EXPECT_EQ(emitter->age(), 0.0);  // updated by a worker, not at once
  rig.finish();
  EXPECT_NEAR(emitter->age(), 0.1, 1e-9);
  // Read before the clear step so that only the collections it causes are counted. The work is
  // queued, so the rise of 2, with two workers, is checked after RunQueued.
  const int before = w.engine().get<platform::ScriptRuntime>().fullCollections();
  ostrelbehavior::particleServiceStep(ostrelbehavior::ParticleServiceStep::Clear);
  ws.RunQueued();
  EXPECT_EQ(w.engine().get<platform::ScriptRuntime>().fullCollections(), before + 2);
}

// A person's particle scope of the package's own looping configuration whose child repeats
// ParticleUpdate until the tick's run budget is spent (tens of thousands of schedules a frame,
// each a walk over every live particle without a bound: seconds a frame). Each emitter is updated
// at most four times a frame, with one warning; the ordinary tree before it keeps one update a
// frame.
TEST(DriverParticleSteps, ARepeatedParticleUpdateCostsAnEmitterAtMostFourUpdatesAFrame) {
  ServiceRig rig;
  auto& w = rig.w;
  auto detector = testsupport::installScriptedDetector();
  // The particleService hook is left alone here, so the driver's own steps drive the real service.
  auto driver = ostrelbehavior::installEffectDriver();
  w.writeFile("docs:brisvel/spin/loop.json", R"({"Type": "CPU", "SpwanType": "Continus", "LifeType": "Loop", "Data": {
    "Affector": [{"Affect": 22, "Center": [0, 0, 0], "Radius": 0.1, "EmitterFromShell": false}],
    "Pass": [{"TextureIndex": [], "Parameters": [], "VertexShaderParts": [], "FragmentShaderParts": []}]}})");
  w.writeFile("docs:brisvel/spin/calm.json", R"({"root": "t", "nodes": {
    "t": {"id": "t", "name": "TargetScope", "properties": {"pepole_1": "true"}, "child": "p"},
    "p": {"id": "p", "name": "ParticleScope", "properties": {"a": "docs:brisvel/spin/loop.json", "preloopcount": 0}, "child": "u"},
    "u": {"id": "u", "name": "ParticleUpdate"}}})");
  w.writeFile("docs:brisvel/spin/spin.json", R"({"root": "t", "nodes": {
    "t": {"id": "t", "name": "TargetScope", "properties": {"pepole_1": "true"}, "child": "p"},
    "p": {"id": "p", "name": "ParticleScope", "properties": {"a": "docs:brisvel/spin/loop.json", "preloopcount": 0}, "child": "r"},
    "r": {"id": "r", "name": "Repeater", "properties": {"maxLoop": 1e9}, "child": "i"},
    "i": {"id": "i", "name": "isRunning", "child": "u"},
    "u": {"id": "u", "name": "ParticleUpdate"}}})");
  // The calm tree must come first: both trees share one run budget per frame, and the repeating
  // tree uses up whatever is left.
  w.writeFile("docs:brisvel/spin/spin.pkg.json", R"({"trees": ["calm.json", "spin.json"]})");
  platform::FaceEffectModule& fx = w.state().get<platform::FaceEffectModule>();
  ASSERT_TRUE(fx.LoadResource("docs:brisvel/spin/spin.pkg.json"));
  // Returns null unless the scope "p" of that tree holds exactly one particle object, so the
  // assertion below also checks that each tree made its own.
  auto emitter = [&](std::size_t tree) {
    const ostrelbehavior::ParticleList* list =
        driver->target().GetTarget(1)->GetParticles({driver->trees()[tree].tree->id, slv::Id(std::string("p"))});
    return list && list->size() == 1 ? list->front()->emitter : nullptr;
  };
  ASSERT_TRUE(emitter(0) && emitter(1));
  ASSERT_TRUE(emitter(1)->isCpu());
  detector->setFaces({{360, 640}});
  const double frame = 1.0 / 30;
  for (int n = 1; n <= 3; ++n) {
    fx.Update(frame, nullptr);
    // Each frame's dispatch has to be run and answered before the next Update, and the ages are up
    // to date only after that.
    rig.finish();
    EXPECT_NEAR(emitter(0)->age(), n * frame, 1e-9) << "frame " << n;
    // Four updates of 1/30 s a frame: the repeating emitter is at about 0.133 s after the first
    // frame and 0.4 s after the third, while the calm one reaches 0.1 s.
    EXPECT_NEAR(emitter(1)->age(), 4 * n * frame, 1e-9) << "frame " << n;
  }
  // The limit is hit in all three frames but reported once.
  EXPECT_EQ(w.log().find("times in a frame: the further updates of the frame are dropped").size(), 1u);
  // Only the repeating tree runs out of budget. The calm tree has finished by then and gives no
  // warning.
  EXPECT_EQ(w.log().find("node runs in one init or tick").size(), 1u) << "the repeater still spends the budget";
  fx.ReleaseResource();
}

}  // namespace
