/*
 * Runs the scope decorators over a scripted probe leaf that records which blackboard keys and
 * which node store it finds at each init and tick. TargetScope repeats its child for the persons
 * it has enabled, taking faces and action lists from the harness's detector. The model, particle
 * and sound scopes load into the person bound under kTargetScope, so their fixture binds one by
 * hand. Init is where persons and objects come into being, so tests that look at them call it
 * before running the node. Afterwards they check that keys and store are as they were. The closing
 * tests cover the node registry and the isRunning decorator.
 */
#include "common/ostrelutility/behavior/decorators.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "common/ostrelutility/behavior/keys.h"
#include "common/ostrelutility/behavior/ostrelbehavior.h"
#include "common/solvane/composites/Sequence.h"
#include "common/videodecet/videodecet.h"
#include "platform/engine/script_state.h"
#include "tests/support/effect_world.h"
#include "tests/support/particle_world.h"
#include "tests/support/solvane_fixture.h"

namespace {

using namespace ostrelbehavior;
using slv::ERROR;
using slv::FAILURE;
using slv::RUNNING;
using slv::Status;
using slv::SUCCESS;
using testsupport::EffectHarness;

// What a child saw on each of its ticks and inits, and the statuses it gives in turn.
class Probe : public slv::Action {
 public:
  // A field keeps its default when getAs finds nothing of that type under its key, so null here
  // means the scope above bound nothing usable.
  struct Seen {
    const videodecet::faceinfo* face = nullptr;
    // Kept apart from face, because a key bound to a null pointer and a key that is not bound both
    // leave face null. Only find tells the two apart.
    bool faceBound = false;
    const std::vector<videodecet::actioninfo>* actions = nullptr;
    EffectTargetScope* scope = nullptr;
    slv::Blackboard* store = nullptr;
    ModelNode* model = nullptr;
    const ParticleList* particles = nullptr;
    soundplayer* sound = nullptr;
  };
  // The script needs at least one status: tick indexes up to script_.size() - 1, which wraps round
  // for an empty vector.
  explicit Probe(std::vector<Status> script = {SUCCESS}) : script_(std::move(script)) { name = "Probe"; }
  void init(slv::Tick& tick) override { inits.push_back(look(tick)); }
  Status tick(slv::Tick& tick) override {
    ticks.push_back(look(tick));
    // The look is pushed before the index is taken, so ticks.size() - 1 is the number of this tick
    // from zero. Past its end the script repeats its last status: {RUNNING, SUCCESS} gives
    // RUNNING, SUCCESS, SUCCESS and so on.
    return script_[std::min(ticks.size() - 1, script_.size() - 1)];
  }
  std::vector<Seen> inits, ticks;

 private:
  // Copies the bindings out while they are in force. The scopes take them back once the child
  // returns, so a test could not read them from the blackboard afterwards.
  static Seen look(slv::Tick& tick) {
    Seen s;
    const slv::Blackboard& b = *tick.blackboard;
    // getAs gives a pointer to the stored value, and that value is itself a pointer, hence the
    // dereference before it is kept.
    if (auto* f = b.getAs<const videodecet::faceinfo*>(kFaceScope)) s.face = *f;
    s.faceBound = b.find(kFaceScope) != nullptr;
    if (auto* a = b.getAs<const std::vector<videodecet::actioninfo>*>(kActionScope)) s.actions = *a;
    if (auto* t = b.getAs<EffectTargetScope*>(kTargetScope)) s.scope = *t;
    if (auto* m = b.getAs<ModelNode*>(kModelScope)) s.model = *m;
    if (auto* p = b.getAs<const ParticleList*>(kParticleScope)) s.particles = *p;
    if (auto* p = b.getAs<soundplayer*>(kSoundScope)) s.sound = *p;
    // The store travels in the tick and not on the blackboard. TargetScope swaps it for each
    // person, so it has to be noted here as well.
    s.store = tick.nodestage;
    return s;
  }
  std::vector<Status> script_;
};

// Builds the properties that enable persons, with the text "true" and not a JSON boolean.
// persons({1, 3}) gives {"pepole_1": "true", "pepole_3": "true"}, and an empty list gives an empty
// object rather than a JSON null.
nlohmann::json persons(std::initializer_list<int> enabled) {
  nlohmann::json p = nlohmann::json::object();
  for (int k : enabled) p["pepole_" + std::to_string(k)] = "true";
  return p;
}

// GoogleTest builds a new fixture for each test, so persons created in one test are not found by
// the next.
class TargetScopes : public ::testing::Test {
 protected:
  // Makes the scope through the harness and points it at the child. The scope keeps only the
  // address, so the probe has to live as long as the scope is used.
  TargetScope& scope(nlohmann::json props, Probe& child) {
    auto& s = h.make<TargetScope>(props);
    s.child = &child;
    return s;
  }
  EffectHarness<> h;
};

// GetTarget only looks up: after person 1 is made, person 3 is still null until CreateTarget(3)
// runs, and from then on the lookup returns that same object.
TEST_F(TargetScopes, PersonsAreOneToThree) {
  // The values just outside the range on both sides, and a negative one. A refused CreateTarget
  // must leave nothing behind for GetTarget to find.
  for (int index : {0, 4, -1}) {
    EXPECT_EQ(h.effects.CreateTarget(index), nullptr) << index;
    EXPECT_EQ(h.effects.GetTarget(index), nullptr) << index;
  }
  EXPECT_NE(h.effects.CreateTarget(1), nullptr);
  EXPECT_EQ(h.effects.GetTarget(3), nullptr);
  EffectTargetScope* third = h.effects.CreateTarget(3);
  ASSERT_NE(third, nullptr);
  EXPECT_EQ(h.effects.GetTarget(3), third);
}

// Follows person 2 alone through init and two ticks, the first without a main camera and the
// second with one. Persons 1 and 3 carry values that look like a yes but do not enable.
TEST_F(TargetScopes, OnlyEnabledPersonsRunWithTheirOwnFaceActionsScopeAndStore) {
  auto& probe = h.make<Probe>();
  nlohmann::json props = persons({2});
  props["pepole_1"] = "yes";
  props["pepole_3"] = true;  // only the text "true" enables
  TargetScope& s = scope(props, probe);
  // targets holds enabled persons only, so its index is not the person number: person 2 sits at
  // index 0 here.
  ASSERT_EQ(s.targets.size(), 1u);
  h.init(s);
  ASSERT_EQ(probe.inits.size(), 1u);
  // The person is already made and bound while init runs, so nodes below can load into it at that
  // time.
  EXPECT_EQ(probe.inits[0].scope, h.effects.GetTarget(2));
  EXPECT_EQ(h.effects.GetTarget(1), nullptr);
  EXPECT_EQ(probe.inits[0].store, s.targets[0].store.get());
  EXPECT_EQ(h.tick.nodestage, &h.tree.nodestage) << "init puts back the store it found";
  EXPECT_FALSE(h.bound(kTargetScope));

  h.detector->setFaces({{100, 200}, {600, 900}});
  // One action list per face, in the same order as the faces. Person 2 must be handed the second
  // list, the one with action(4).
  h.detector->actions = std::make_shared<videodecet::ActionList>(
      videodecet::ActionList{{testsupport::ScriptedDetector::action(2)}, {testsupport::ScriptedDetector::action(4)}});
  EXPECT_EQ(h.run(s), SUCCESS);
  ASSERT_EQ(probe.ticks.size(), 1u);
  // Person k takes face k - 1. Comparing addresses also shows that the child gets the detector's
  // own entry and not a copy.
  EXPECT_EQ(probe.ticks[0].face, &(*h.detector->faces)[1]);
  EXPECT_EQ(probe.ticks[0].actions, &(*h.detector->actions)[1]);
  EXPECT_EQ(probe.ticks[0].scope, h.effects.GetTarget(2));
  EXPECT_EQ(probe.ticks[0].store, s.targets[0].store.get());

  // Person 2 is placed where the estimator, through the main camera, puts face 2.
  auto camera = platform::CameraComponent::create();
  camera->CreatePerspectiveProjection(1.2f, 0.5f, 0.1f, 10.0f);
  camera->LookAt({0, 0, 2}, {0, 0, 0}, {0, 1, 0});
  ASSERT_TRUE(camera->Recalculate());
  // From here on the scope finds a main camera on the blackboard. The run above had none and still
  // succeeded.
  h.blackboard.set(kMainCamera, camera);
  (*h.detector->faces)[1].PushRotation(10, 0, 20);
  EXPECT_EQ(h.run(s), SUCCESS);
  platform::HeadPostureEstimator estimator;
  std::vector<platform::FaceSample> samples;
  for (const auto& f : *h.detector->faces) samples.push_back({f.Keypoint, f.picthrollyaw});
  estimator.Update(samples, camera.get());
  // A control without the camera. Were both places equal, the comparisons below would pass even if
  // the scope took no notice of the camera.
  platform::HeadPostureEstimator plain;
  plain.Update(samples, nullptr);
  EXPECT_GT(std::abs(estimator.GetPostures()[1].position.z - plain.GetPostures()[1].position.z), 0.1f)
      << "the camera changes the place";
  const glm::quat turned = h.effects.GetTarget(2)->personNode().GetLocalRotation();
  // A quaternion and its negative are the same rotation, so the absolute dot product is compared:
  // it is 1 for equal rotations whichever sign each carries.
  EXPECT_NEAR(std::abs(glm::dot(turned, estimator.GetPostures()[1].rotation)), 1.0f, 1e-5);
  // w is the cosine of half the angle, so a value under 0.999 means a turn of more than about 5
  // degrees. This rules out that two unturned nodes were compared above.
  EXPECT_LT(std::abs(turned.w), 0.999f);
  const glm::vec3 placed = h.effects.GetTarget(2)->personNode().GetLocalPosition();
  EXPECT_NEAR(placed.x, estimator.GetPostures()[1].position.x, 1e-6);
  EXPECT_NEAR(placed.y, estimator.GetPostures()[1].position.y, 1e-6);
  EXPECT_NEAR(placed.z, estimator.GetPostures()[1].position.z, 1e-6);
  EXPECT_GT(placed.x, 0.0f) << "face 2 lies right of the centre, face 1 left";
}

// Enables persons 1 and 3 with no face for either. Both must still run their child, so two ticks
// are recorded, in the order of the person numbers.
TEST_F(TargetScopes, APersonWithoutAFaceGetsTheDefaultPostureAndNoFace) {
  auto& probe = h.make<Probe>();
  TargetScope& s = scope(persons({1, 3}), probe);
  h.init(s);
  EffectTargetScope* p1 = h.effects.GetTarget(1);
  // Moves the person off the default posture first; otherwise the checks at the end could not tell
  // a reset from a node that was never touched.
  p1->SetPosture({5, 5, 5}, glm::angleAxis(1.0f, glm::vec3(0, 1, 0)));
  // An empty list and a null one are different cases: with an empty list the persons run without
  // faces, while a null list makes the tick an ERROR.
  h.detector->faces = std::make_shared<videodecet::FaceList>();  // present and empty
  EXPECT_EQ(h.run(s), SUCCESS);
  ASSERT_EQ(probe.ticks.size(), 2u);
  // The key is left unbound rather than bound to a null pointer, so a leaf can test for the key
  // itself.
  EXPECT_FALSE(probe.ticks[0].faceBound);
  EXPECT_EQ(probe.ticks[0].actions, nullptr) << "no action lists yet";
  EXPECT_EQ(probe.ticks[1].scope, h.effects.GetTarget(3));
  EXPECT_EQ(p1->personNode().GetLocalPosition(), glm::vec3(0, 0, -1));
  const glm::quat r = p1->personNode().GetLocalRotation();
  // For a unit quaternion, w near 1 leaves x, y and z near 0, which is no turn at all.
  EXPECT_NEAR(r.w, 1.0f, 1e-6);
}

// The scope returns the smallest status value its persons gave: SUCCESS beside RUNNING gives
// SUCCESS, and RUNNING beside FAILURE gives FAILURE, in either order of persons for the first
// pair. With no person enabled there is nothing to compare and the result is ERROR.
TEST_F(TargetScopes, TheLeastStatusOverThePersonsAndErrorsWithoutFacesPersonsOrChild) {
  // first is the script for the lowest person listed and second the script for the other one. An
  // empty second goes with cases in which no second person runs.
  struct Case {
    std::vector<int> persons;
    std::vector<Status> first, second;
    Status expected;
  };
  for (const Case& c : {Case{{1, 2}, {SUCCESS}, {RUNNING}, SUCCESS}, Case{{1, 2}, {RUNNING}, {SUCCESS}, SUCCESS},
                        Case{{1, 2}, {RUNNING}, {FAILURE}, FAILURE}, Case{{1}, {RUNNING}, {}, RUNNING},
                        Case{{}, {SUCCESS}, {}, ERROR}, Case{{2, 3}, {ERROR}, {ERROR}, ERROR}}) {
    // Each person runs its own probe: the child dispatches on the bound scope.
    auto& a = h.make<Probe>(c.first);
    // A Probe cannot work with an empty script, so one with ERROR stands in. It is never ticked in
    // those cases.
    auto& b = h.make<Probe>(c.second.empty() ? std::vector<Status>{ERROR} : c.second);
    struct ByPerson : slv::Action {
      Probe *a, *b;
      std::vector<int> persons;
      Status tick(slv::Tick& tick) override {
        auto* t = *tick.blackboard->getAs<EffectTargetScope*>(kTargetScope);
        // index() is the person number and not a position in the list. For persons {2, 3}, person
        // 2 ticks a and person 3 ticks b.
        return t->index() == persons[0] ? a->tick(tick) : b->tick(tick);
      }
    };
    auto& pick = h.make<ByPerson>();
    pick.a = &a;
    pick.b = &b;
    // Keeps persons[0] readable in the case without persons. 0 is no person number, so it could
    // match none.
    pick.persons = c.persons.empty() ? std::vector<int>{0} : c.persons;
    nlohmann::json props = nlohmann::json::object();
    // Written out because persons() takes an initializer_list, and a vector does not convert to
    // one.
    for (int k : c.persons) props["pepole_" + std::to_string(k)] = "true";
    auto& s = h.make<TargetScope>(props);
    s.child = &pick;
    h.init(s);
    // One face for up to two persons: those without a face still run, and their statuses count
    // like the others.
    h.detector->setFaces({{300, 600}});
    EXPECT_EQ(h.run(s), c.expected) << c.persons.size() << " persons";
  }

  auto& probe = h.make<Probe>();
  TargetScope& s = scope(persons({1}), probe);
  h.init(s);
  h.detector->faces = nullptr;  // the detector has no frame yet
  EXPECT_EQ(h.run(s), ERROR);
  // The missing face list is noticed before any person runs, so the child is not ticked at all.
  EXPECT_TRUE(probe.ticks.empty());
  auto& orphan = h.make<TargetScope>(persons({1}));
  // Faces are supplied again, so the null list set above cannot be what gives the ERROR for the
  // scope without a child.
  h.detector->setFaces({});
  EXPECT_EQ(h.run(orphan), ERROR);
}

// Covers both starting points: keys that were unbound must be unbound again, and keys that held
// something must get it back.
TEST_F(TargetScopes, KeysAndTheStoreAreRestoredAfterATick) {
  auto& probe = h.make<Probe>();
  TargetScope& s = scope(persons({1, 2}), probe);
  h.init(s);
  h.detector->setFaces({{100, 100}});
  EXPECT_EQ(h.run(s), SUCCESS);
  EXPECT_FALSE(h.bound(kFaceScope));
  EXPECT_FALSE(h.bound(kActionScope));
  EXPECT_FALSE(h.bound(kTargetScope));
  EXPECT_EQ(h.tick.nodestage, &h.tree.nodestage);

  // Values held before come back.
  EffectTargetScope outer(3);
  h.blackboard.set(kTargetScope, &outer);
  // An int where a face pointer normally sits: the scope has to save and restore whatever value it
  // finds, of whatever type.
  h.blackboard.set(kFaceScope, 7);
  EXPECT_EQ(h.run(s), SUCCESS);
  EXPECT_EQ(*h.blackboard.getAs<EffectTargetScope*>(kTargetScope), &outer);
  EXPECT_EQ(*h.blackboard.getAs<int>(kFaceScope), 7);
  // This key held nothing before the run, so it must be gone again even though its neighbours were
  // restored to values.
  EXPECT_FALSE(h.bound(kActionScope));
  // Two persons give two ticks per run, so ticks 2 and 3 belong to the second run. The child saw
  // person 1 there and not the outer person 3, which was hidden for that time.
  EXPECT_EQ(probe.ticks[2].scope, h.effects.GetTarget(1));
  EXPECT_NE(probe.ticks[2].store, probe.ticks[3].store);
}

// Persons are found by number and not by scope node, so something loaded under one scope can be
// reached under another that names the same person. Person 1 is enabled in both, and b's second
// init is for person 2.
TEST_F(TargetScopes, TwoScopeNodesOfATreeShareThePersonsScope) {
  auto& a = h.make<Probe>();
  auto& b = h.make<Probe>();
  TargetScope& first = scope(persons({1}), a);
  TargetScope& second = scope(persons({1, 2}), b);
  h.init(first);
  h.init(second);
  EXPECT_EQ(a.inits[0].scope, b.inits[0].scope);
  EXPECT_NE(b.inits[0].scope, b.inits[1].scope);
}

// Each person scope runs its child once per person, so nested scopes multiply: eleven levels of
// three persons would run the leaf 3^11 times in one init and in one tick. Both stop at the run budget.
TEST_F(TargetScopes, NestedScopesStopAtTheRunBudgetInInitAndTick) {
  slv::NodeRegistry names;
  names.add<TargetScope>("TargetScope");
  // The leaf is built by a function because it needs neither properties nor target, and both
  // arguments are ignored.
  names.add("Leaf", [](const nlohmann::json&, const std::any&) { return std::make_unique<testsupport::ScriptedNode>(); });
  nlohmann::json nodes = nlohmann::json::object();
  const int levels = 11;
  // Chains the nodes by name: t0 has the child t1 and so on, up to t10, whose child is the leaf.
  // Unlimited, that would be 3^11 = 177147 leaf runs.
  for (int i = 0; i < levels; ++i)
    nodes["t" + std::to_string(i)] = {{"name", "TargetScope"},
                                      {"properties", persons({1, 2, 3})},
                                      {"child", i + 1 < levels ? "t" + std::to_string(i + 1) : std::string("leaf")}};
  nodes["leaf"] = {{"name", "Leaf"}};
  slv::BehaviorTree tree;
  tree.load(nlohmann::json{{"root", "t0"}, {"nodes", nodes}}, &names, h.target);
  auto* leaf = dynamic_cast<testsupport::ScriptedNode*>(tree.node("leaf"));
  ASSERT_NE(leaf, nullptr);
  h.detector->setFaces({{100, 200}, {300, 600}, {500, 1000}});
  slv::Blackboard board;
  // The budget counts node runs, and those of the leaf are only a part of them because the scopes
  // on the way down run too. Hence the strict comparisons below.
  const std::size_t budget = slv::BehaviorTree::kMaxRuns;
  tree.init(h.target, &board);
  EXPECT_GT(leaf->inits, 0);
  EXPECT_LT(static_cast<std::size_t>(leaf->inits), budget);
  tree.tick(h.target, &board);
  EXPECT_GT(leaf->ticks, 0u);
  EXPECT_LT(leaf->ticks, budget);
  // Running out of budget in the middle of the nesting must not leave a person bound: the scopes
  // still undo their bindings on the way out.
  EXPECT_FALSE(board.find(kTargetScope));
  int warnings = 0;
  // find compared with npos is a bool and adds 0 or 1. Both init and tick reach the budget, yet a
  // single warning is expected over the two.
  for (const auto& w : h.warnings()) warnings += w.find("node runs in one init or tick") != std::string::npos;
  EXPECT_EQ(warnings, 1);
}

// Stands in for a TargetScope above the node under test: person 1 is made and bound in the
// constructor, so each scope has somewhere to put what it loads.
class ObjectScopes : public ::testing::Test {
 protected:
  ObjectScopes() {
    std::filesystem::copy(testsupport::sourcePath("tests/fixtures/models") / "fox", h.world.base() / "docs" / "fox");
    // Both files hold the same text. Two names are needed so that one scope can list two
    // configurations.
    h.world.writeFile("docs:fx/rain.json", kRain);
    h.world.writeFile("docs:fx/snow.json", kRain);
    person = h.effects.CreateTarget(1);
    h.blackboard.set(kTargetScope, person);
    h.detector->setFaces({});
  }
  static constexpr const char* kRain = R"({"Type": "CPU", "SpwanType": "Continus", "LifeType": "Normal", "Data": {
    "Affector": [{"Affect": 24, "Width": 4, "Height": 0, "Depth": 4}],
    "Pass": [{"TextureIndex": [], "Parameters": [], "VertexShaderParts": [], "FragmentShaderParts": []}]}})";
  EffectHarness<testsupport::ParticleWorld> h;
  EffectTargetScope* person = nullptr;
};

TEST_F(ObjectScopes, ANestedModelScopeHidesTheOuterForItsSubtreeOnly) {
  auto& before = h.make<Probe>();
  auto& deep = h.make<Probe>();
  auto& after = h.make<Probe>();
  auto& inner = h.make<ModelScope>(nlohmann::json{{"modelfile", "docs:fox"}, {"position", "0,0.5,0"}});
  inner.child = &deep;
  auto& seq = h.make<slv::Sequence>();
  // The order matters: the probe after the inner scope shows that the outer model is bound again,
  // where a plain erase would leave it null.
  seq.children = {&before, &inner, &after};
  auto& outer = h.make<ModelScope>(nlohmann::json{{"modelfile", "docs:fox"}, {"position", "1,2,3"}});
  outer.child = &seq;
  h.init(outer);
  // A person files objects under the pair of tree id and node id. Two scopes naming the same
  // folder therefore get a model each, and each model keeps its own position.
  ModelNode* outerModel = person->GetModel({h.tree.id, outer.id});
  ModelNode* innerModel = person->GetModel({h.tree.id, inner.id});
  ASSERT_NE(outerModel, nullptr);
  ASSERT_NE(innerModel, nullptr);
  EXPECT_NE(outerModel, innerModel);
  EXPECT_EQ(outerModel->GetLocalPosition(), glm::vec3(1, 2, 3));
  EXPECT_FALSE(outerModel->nodes.empty());
  // The bindings hold during init as well as during ticks, so leaves can pick up their model at
  // either time.
  EXPECT_EQ(deep.inits[0].model, innerModel);
  EXPECT_EQ(after.inits[0].model, outerModel);

  EXPECT_EQ(h.run(outer), SUCCESS);
  EXPECT_EQ(before.ticks[0].model, outerModel);
  EXPECT_EQ(deep.ticks[0].model, innerModel);
  EXPECT_EQ(after.ticks[0].model, outerModel);
  EXPECT_FALSE(h.bound(kModelScope));
}

// Each step advances the emitters by 0.033: 30 steps leave an age of 0.99, and the cap of 300
// leaves 9.9, which is also the result for 301 and 1e300. Counts of -3 and 2.5 leave 0.
TEST_F(ObjectScopes, PreloopCountAdvancesEachParticleAtInit) {
  // A count over the cap runs the cap (1e300 does not fit a whole-number type); a count that is not
  // a whole number of steps runs none.
  for (auto [count, age] : {std::pair{30.0, 30 * 0.033}, std::pair{0.0, 0.0}, std::pair{300.0, 300 * 0.033},
                            std::pair{301.0, 300 * 0.033}, std::pair{1e300, 300 * 0.033},
                            std::pair{-3.0, 0.0}, std::pair{2.5, 0.0}}) {
    auto& leaf = h.make<Probe>();
    auto& s = h.make<ParticleScope>(
        nlohmann::json{{"a", "docs:fx/rain.json"}, {"b", "docs:fx/snow.json"}, {"preloopcount", count}, {"position", "0,1,0"}});
    s.child = &leaf;
    // The paths may stand under any property name, here "a" and "b", while "preloopcount" and
    // "position" in the same object are not taken for paths.
    EXPECT_EQ(s.paths.size(), 2u);
    h.init(s);
    const ParticleList* list = person->GetParticles({h.tree.id, s.id});
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->size(), 2u);
    for (const auto& p : *list) {
      // Read before the first run, so the whole age comes from the steps made in init.
      EXPECT_NEAR(p->emitter->age(), age, 1e-9) << count;
      EXPECT_EQ(p->GetLocalPosition(), glm::vec3(0, 1, 0));
    }
    EXPECT_EQ(h.run(s), SUCCESS);
    EXPECT_FALSE(h.bound(kParticleScope));
  }
}

// The pre-warm is capped: a count the file claims must not decide how long init takes.
TEST_F(ObjectScopes, PreloopCountAboveTheCapRunsTheCapWithOneWarning) {
  // Taken from the class, so the cases move with the cap: exactly the cap is allowed without a
  // warning, and one more is cut back.
  const long long cap = ParticleScope::kMaxPrewarmSteps;
  struct Case {
    double count;
    long long steps;
    bool warned;
  };
  for (const Case& c : {Case{static_cast<double>(cap), cap, false}, Case{cap + 1.0, cap, true}, Case{1e15, cap, true}}) {
    // Leaves only this round's messages in the log; otherwise the count below would include
    // warnings from earlier rounds.
    h.world.log().clear();
    auto& s = h.make<ParticleScope>(nlohmann::json{{"a", "docs:fx/rain.json"}, {"preloopcount", c.count}});
    s.child = &h.make<Probe>();
    ASSERT_EQ(s.loopcnt, c.steps) << c.count;  // an uncapped count would hang the init below
    int warnings = 0;
    // Counted before init: the property is read, limited and warned about when the node is made.
    for (const auto& w : h.warnings()) warnings += w.find("\"preloopcount\" is above") != std::string::npos;
    EXPECT_EQ(warnings, c.warned ? 1 : 0) << c.count;
    h.init(s);
    const ParticleList* list = person->GetParticles({h.tree.id, s.id});
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->size(), 1u);
    EXPECT_NEAR(list->front()->emitter->age(), static_cast<double>(c.steps) * ParticleScope::kPrewarmSpan, 1e-9)
        << c.count;
  }
}

TEST_F(ObjectScopes, SoundAndParticleScopesBindWhatThePersonLoadedAndPathsOutsideTheFoldersLoadNothing) {
  auto& heard = h.make<Probe>();
  auto& sound = h.make<SoundScope>(nlohmann::json{{"soundfile", "docs:pop.wav"}});
  sound.child = &heard;
  auto& seen = h.make<Probe>();
  // The escaping path names a configuration that exists, so only the folder check can refuse it.
  std::filesystem::create_directories(h.world.base() / "fx");
  // kRain is written here as well so that a refusal cannot be mistaken for a file that is missing.
  std::ofstream(h.world.base() / "fx" / "rain.json") << kRain;
  // One good path and one that leaves its folder. The bad one is dropped by itself, and the good
  // one still loads.
  auto& particles = h.make<ParticleScope>(nlohmann::json{{"a", "docs:fx/rain.json"}, {"b", "docs:../fx/rain.json"}});
  particles.child = &seen;
  auto& lost = h.make<SoundScope>(nlohmann::json{{"soundfile", "docs:../pop.wav"}});
  lost.child = &h.make<Probe>();
  auto& away = h.make<ModelScope>(nlohmann::json{{"modelfile", "comm:../docs/fox"}});
  away.child = &h.make<Probe>();
  // The list type is spelled out because the pointers are of different classes, and no common type
  // would be deduced from them.
  for (slv::BaseNode* n : std::initializer_list<slv::BaseNode*>{&sound, &particles, &lost, &away}) h.init(*n);
  soundplayer* loaded = person->GetSound({h.tree.id, sound.id});
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(heard.inits[0].sound, loaded);
  EXPECT_EQ(h.run(sound), SUCCESS);
  EXPECT_EQ(heard.ticks[0].sound, loaded);
  EXPECT_FALSE(h.bound(kSoundScope));
  const ParticleList* list = person->GetParticles({h.tree.id, particles.id});
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->size(), 1u) << "the path leaving docs: builds nothing";
  EXPECT_EQ(h.run(particles), SUCCESS);
  EXPECT_EQ(seen.ticks[0].particles, list);
  // A refused sound leaves no entry at all, whereas a refused model, checked next, leaves a
  // ModelNode without children. Code asking the person for its objects must allow for both.
  EXPECT_EQ(person->GetSound({h.tree.id, lost.id}), nullptr);
  ModelNode* empty = person->GetModel({h.tree.id, away.id});
  ASSERT_NE(empty, nullptr);
  EXPECT_TRUE(empty->nodes.empty());
}

TEST_F(ObjectScopes, ScopesWithoutTargetChildOrFileWarnOnceAndFailTheirLeaves) {
  // Takes away the person the fixture bound, so the scope has nowhere to load its model.
  h.blackboard.set(kTargetScope, std::any());
  auto& leaf = h.make<Probe>();
  auto& loose = h.make<ModelScope>(nlohmann::json{{"modelfile", "docs:fox"}});
  loose.child = &leaf;
  h.init(loose);
  // A second init on purpose: the warning must not be repeated, which the count of 2 below relies
  // on.
  h.init(loose);
  EXPECT_EQ(h.run(loose), ERROR);
  EXPECT_TRUE(leaf.ticks.empty());
  auto& childless = h.make<SoundScope>(nlohmann::json{{"soundfile", "docs:a.wav"}});
  // The person is bound again, so what SoundScope lacks here is its child.
  h.blackboard.set(kTargetScope, person);
  h.init(childless);
  EXPECT_EQ(h.run(childless), ERROR);
  int initWarnings = 0;
  for (const auto& w : h.warnings()) initWarnings += w.find("every tick is an ERROR") != std::string::npos;
  EXPECT_EQ(initWarnings, 2) << "one per node, however often init runs";

  // No file named: nothing loaded, and the leaves below see nothing bound.
  auto& bare = h.make<ModelScope>(nlohmann::json{{"position", "1,1,1"}});
  auto& probe = h.make<Probe>();
  bare.child = &probe;
  h.init(bare);
  EXPECT_EQ(person->GetModel({h.tree.id, bare.id}), nullptr);
  // A scope that loaded nothing is no error: it still runs its child and passes on the child's
  // status, with its key left unbound.
  EXPECT_EQ(h.run(bare), SUCCESS);
  EXPECT_EQ(probe.ticks[0].model, nullptr);
  auto& silent = h.make<SoundScope>(nlohmann::json{{"volume", "1"}});
  silent.child = &h.make<Probe>();
  h.init(silent);
  EXPECT_EQ(person->GetSound({h.tree.id, silent.id}), nullptr);
  // A number cannot be a path, so "a" is ignored with a warning, and the preloop count then has no
  // particles to advance.
  auto& still = h.make<ParticleScope>(nlohmann::json{{"position", "0,0,0"}, {"preloopcount", 3}, {"a", 4}});
  still.child = &h.make<Probe>();
  h.init(still);
  const ParticleList* none = person->GetParticles({h.tree.id, still.id});
  // A missing list and an empty one are both accepted here, since a leaf finds no particles in
  // either case.
  EXPECT_TRUE(none == nullptr || none->empty());
  // std::count compares whole strings, so these messages must match to the letter, unlike the
  // searches for a part of the text above.
  const auto w = h.warnings();
  for (const char* text : {"ModelScope: no \"modelfile\" property; no model is loaded",
                           "SoundScope: no \"soundfile\" property; no sound is loaded",
                           "ParticleScope: property \"a\" is not a particle configuration path; it is ignored",
                           "ParticleScope: no particle configuration path; no particles are loaded"})
    EXPECT_EQ(std::count(w.begin(), w.end(), text), 1) << text;
}

// The size and the loop belong together: 29 distinct names are looked up and the registry holds 29
// entries, so a missing class and an additional one would both show.
TEST(Registry, NamesTheTwentyNineEffectClassesUnderTheirOwnNames) {
  testsupport::World world;
  const slv::NodeRegistry& r = ostrelbehavior::registry();
  EXPECT_EQ(r.size(), 29u);
  for (const char* n : {"ModelSetHide", "ModelPlay", "ModelReset", "ModelSetShow", "ModelStop", "ModelUpdate", "SoundPlay",
                        "SoundStop", "SoundUpdate", "ParticlePositionManipulate", "ParticleUpdate", "ParticleHide",
                        "ParticleShow", "ParticleParamMusic", "ParticleParamReset", "TimeRecover", "TimeSlowdown",
                        "TargetSetStage", "SystemLoger", "TargetAction", "TargetFace", "TargetStageCheck", "isRunning",
                        "SoundScope", "ModelScope", "TargetScope", "ParticleScope", "VolumeAction", "ParticleReset"}) {
    const slv::NodeFactory* make = r.find(n);
    ASSERT_NE(make, nullptr) << n;
    // Each factory has to cope with an empty property object and an empty target, and the node it
    // makes must carry the name it was registered under.
    EXPECT_EQ((*make)(nlohmann::json::object(), {})->name, n);
  }
}

// Loading the names picks the detector: a registered platform choice runs then, and only once.
TEST(Registry, LoadingItRunsTheDetectorChoiceOnce) {
  testsupport::World world;
  int runs = 0;
  // Returns no detector. Even so the choice counts as made, and the later calls must not ask
  // again.
  videodecet::registerDetectorChoice([&runs]() -> std::shared_ptr<videodecet::basedetect> {
    ++runs;
    return nullptr;
  });
  ostrelbehavior::registry();
  EXPECT_EQ(runs, 1);
  ostrelbehavior::registry();
  // Asking for the detector directly goes through the same choice, so the counter stays at 1.
  videodecet::videodecet();
  EXPECT_EQ(runs, 1);
}

// Only RUNNING is changed, to SUCCESS. FAILURE, SUCCESS and ERROR come through as the child gave
// them.
TEST(IsRunning, RunningCountsAsSuccessOtherStatusesPass) {
  EffectHarness<> h;
  auto& node = h.make<isRunning>();
  // Run before any child is set: a decorator without a child gives ERROR.
  EXPECT_EQ(h.run(node), ERROR);
  for (auto [given, expected] : {std::pair{RUNNING, SUCCESS}, std::pair{FAILURE, FAILURE}, std::pair{SUCCESS, SUCCESS},
                                 std::pair{ERROR, ERROR}}) {
    auto& child = h.make<Probe>(std::vector<Status>{given});
    node.child = &child;
    EXPECT_EQ(h.run(node), expected);
  }
}

}  // namespace
