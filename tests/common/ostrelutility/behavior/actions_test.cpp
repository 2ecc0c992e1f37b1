#include "common/ostrelutility/behavior/actions.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "common/ostrelutility/behavior/keys.h"
#include "common/ostrelutility/behavior/ostrelbehavior.h"
#include "platform/engine/script_state.h"
#include "platform/host/host_sound.h"
#include "tests/support/effect_world.h"
#include "tests/support/folder_world.h"

namespace {

using namespace ostrelbehavior;
using slv::ERROR;
using slv::FAILURE;
using slv::RUNNING;
using slv::Status;
using slv::SUCCESS;
using testsupport::EffectHarness;
using testsupport::ScriptedDetector;

constexpr int kPalm = 4096;
constexpr double kFrame = 1.0 / platform::SkeletonComponent::kFramesPerSecond;

std::unique_ptr<slv::BaseNode> make(const char* name, nlohmann::json props = nlohmann::json::object()) {
  auto node = (*registry().find(name))(props, {});
  node->properties = props;  // as the loader does
  return node;
}

TEST(EffectLeaves, EveryLeafFailsWhenWhatItActsOnIsNotBound) {
  EffectHarness<> h;
  h.detector->setFaces({});
  const std::vector<std::pair<const char*, nlohmann::json>> leaves = {
      {"ModelSetHide", {}}, {"ModelSetShow", {}}, {"ModelPlay", {}}, {"ModelReset", {}}, {"ModelStop", {}},
      {"ModelUpdate", {}}, {"ParticleShow", {}}, {"ParticleHide", {}}, {"ParticleReset", {}}, {"ParticleUpdate", {}},
      {"ParticleParamMusic", {{"paramname", "Scale"}, {"curve1", "0,1"}}}, {"ParticleParamReset", {{"paramname", "Scale"}}},
      {"ParticlePositionManipulate", {{"Scale", "1,1,1"}, {"Range", "1,1,1"}}}, {"SoundPlay", {}}, {"SoundStop", {}},
      {"SoundUpdate", {}}, {"TargetSetStage", {{"stage", 1}}}, {"TimeSlowdown", {{"speed", 1}}},
      {"TimeRecover", {{"speed", 1}}}, {"TargetAction", {{"id", "Palm"}}}, {"TargetFace", {}},
      {"TargetStageCheck", {{"stage", 1}}}};
  for (const auto& [name, props] : leaves) {
    auto node = make(name, props.is_null() ? nlohmann::json::object() : props);
    EXPECT_EQ(h.run(*node), FAILURE) << name;
  }
  EXPECT_TRUE(h.warnings().empty()) << h.warnings().front();
  EXPECT_TRUE(h.blackboard.baseMemory().empty()) << "nothing stored by a failing leaf";
}

TEST(EffectLeaves, AMissingOrMalformedRequiredPropertyFailsWithOneWarningNamingIt) {
  EffectHarness<> h;
  EffectTargetScope person(1);
  ParticleList particles{std::make_shared<ParticleNode>()};
  h.blackboard.set(kTargetScope, &person);
  h.blackboard.set(kParticleScope, static_cast<const ParticleList*>(&particles));
  h.blackboard.set(kTimeSpan, 0.1);
  h.blackboard.set(kActiveTarget, ScriptedDetector::action(kPalm));
  h.blackboard.set(kActionScope, static_cast<const std::vector<videodecet::actioninfo>*>(nullptr));
  struct Case {
    const char* name;
    nlohmann::json props;
    const char* warning;
  };
  for (const Case& c : {Case{"TargetAction", {}, "TargetAction: no \"id\" property; the node fails"},
                        Case{"TimeSlowdown", {}, "TimeSlowdown: no number in \"speed\"; the node fails"},
                        Case{"TimeRecover", {{"speed", "fast"}}, "TimeRecover: no number in \"speed\"; the node fails"},
                        Case{"VolumeAction", {}, "VolumeAction: no number in \"volume\"; the node fails"},
                        Case{"ParticleParamMusic", {{"curve", "0,1"}}, "ParticleParamMusic: no \"paramname\" text; the node fails"},
                        Case{"ParticleParamMusic", {{"paramname", "Scale"}, {"curveA", "0.5"}},
                             "ParticleParamMusic: curve point \"curveA\" is not a volume and a value; the node fails"},
                        Case{"ParticleParamReset", {}, "ParticleParamReset: no \"paramname\" text; the node fails"},
                        Case{"ParticlePositionManipulate", {{"Scale", "1,1"}, {"Range", "1,1,1"}},
                             "ParticlePositionManipulate: \"Scale\" is not three comma-separated numbers; the node fails"},
                        Case{"ParticlePositionManipulate", {{"Scale", "1,1,1"}},
                             "ParticlePositionManipulate: \"Range\" is not three comma-separated numbers; the node fails"},
                        Case{"TargetSetStage", {}, "TargetSetStage: no \"stage\" property; the node fails"},
                        Case{"TargetStageCheck", {}, "TargetStageCheck: no \"stage\" property; the node fails"}}) {
    const std::size_t before = h.warnings().size();
    auto node = make(c.name, c.props);
    EXPECT_EQ(h.run(*node), FAILURE) << c.name;
    EXPECT_EQ(h.run(*node), FAILURE) << c.name;
    const auto w = h.warnings();
    ASSERT_EQ(w.size(), before + 1) << c.name;
    EXPECT_EQ(w.back(), c.warning);
  }
  EXPECT_EQ(particles[0]->globaloffset, glm::vec3(0.0f));
  EXPECT_EQ(*h.blackboard.getAs<double>(kTimeSpan), 0.1);
}

TEST(EffectLeaves, LoggerLogsItsContentOrNothing) {
  EffectHarness<> h;
  auto with = make("SystemLoger", {{"content", "mouth open"}});
  auto without = make("SystemLoger");
  EXPECT_EQ(h.run(*with), SUCCESS);
  EXPECT_EQ(h.run(*without), SUCCESS);
  EXPECT_EQ(testsupport::messages(h.world.log()), std::vector<std::string>{"mouth open"});
}

class ModelLeaves : public ::testing::Test {
 protected:
  ModelLeaves() {
    for (const char* f : {"fox", "statue"})
      std::filesystem::copy(testsupport::sourcePath("tests/fixtures/models") / f, h.world.base() / "docs" / f);
    for (const char* m : {"nl_simple", "pbr", "nl_skeleton60bdual_t", "nl_skeleton60bdual", "nl_skeleton60bmatrix_t",
                          "nl_skeleton24bmatrix", "pbr_skeleton60bdual_t", "pbr_skeleton60bmatrix"})
      h.world.writeFile(std::string("comm:documents/material/") + m + ".material");
    fox.CreateResource("docs:fox");
    statue.CreateResource("docs:statue");
    h.blackboard.set(kTimeSpan, 10 * kFrame);
  }
  EffectHarness<> h;
  ModelNode fox, statue;
};

TEST_F(ModelLeaves, PlayThenUpdateRunsUntilDoneAndAStillModelFails) {
  h.blackboard.set(kModelScope, &fox);
  auto play = make("ModelPlay", {{"framebegin", 5}, {"frameend", "20"}, {"loop", "false"}});
  auto update = make("ModelUpdate");
  auto hide = make("ModelSetHide");
  auto show = make("ModelSetShow");
  fox.Reset(7);
  EXPECT_EQ(h.run(*play), SUCCESS);
  MeshNode* tail = fox.GetMeshNode("tail.mesh");
  EXPECT_EQ(tail->skeleton->intervalTo(), 20);
  EXPECT_DOUBLE_EQ(tail->skeleton->currentFrame(), 5.0) << "reset with no frame after the interval";
  EXPECT_EQ(h.run(*update), RUNNING) << "frame 15 of 20";
  EXPECT_EQ(h.run(*update), SUCCESS) << "frame 20: done";
  auto stop = make("ModelStop");
  EXPECT_EQ(h.run(*stop), SUCCESS);
  EXPECT_EQ(h.run(*update), FAILURE) << "stopped";
  auto reset = make("ModelReset", {{"frame", "12"}});
  EXPECT_EQ(h.run(*reset), SUCCESS);
  EXPECT_DOUBLE_EQ(tail->skeleton->currentFrame(), 12.0);
  EXPECT_EQ(h.run(*hide), SUCCESS);
  EXPECT_FALSE(fox.isShow);
  EXPECT_EQ(h.run(*show), SUCCESS);
  EXPECT_TRUE(fox.isShow);

  h.blackboard.set(kModelScope, &statue);
  EXPECT_EQ(h.run(*play), SUCCESS);
  EXPECT_EQ(h.run(*update), FAILURE) << "no skeleton";
  h.blackboard.set(kModelScope, &fox);
  h.blackboard.set(kTimeSpan, std::any());
  EXPECT_EQ(h.run(*update), FAILURE) << "no frame time";
}

TEST(ParticleLeaves, MusicCurveLooksTheVolumeUp) {
  EffectHarness<> h;
  struct Case {
    nlohmann::json props;
    std::vector<std::pair<double, double>> volumeValue;
  };
  const std::vector<std::pair<double, double>> twoPoints = {{0.5, 2}, {1, 3}, {1.5, 3}, {-0.2, 1}, {0, 1}, {0.25, 1.5}};
  for (const Case& c :
       {Case{{{"paramname", "Scale"}, {"curve1", "0,1"}, {"curve2", "1,3"}}, twoPoints},
        Case{{{"paramname", "Scale"}, {"curve1", "1,3"}, {"curve2", "0,1"}}, twoPoints},
        Case{{{"paramname", "Scale"}, {"zcurve", "0,1"}, {"acurve", "1,3"}, {"Curve", "0.5,100"}}, twoPoints},
        Case{{{"paramname", "Scale"}, {"curve", "0.4,7"}}, {{-1, 7}, {0.4, 7}, {9, 7}}},
        Case{{{"paramname", "Scale"}, {"c1curve", "0,0"}, {"c2curve", "0.5,10"}, {"c3curve", "1,0"}, {"c4curve", "2,4"}},
             {{0.25, 5}, {0.5, 10}, {0.75, 5}, {1.5, 2}, {3, 4}}}}) {
    ParticleParamMusic node(c.props);
    for (auto [v, expected] : c.volumeValue) EXPECT_DOUBLE_EQ(node.valueAt(v), expected) << c.props.dump() << " at " << v;
  }
  EXPECT_TRUE(h.warnings().empty()) << h.warnings().front();
}

TEST(ParticleLeaves, MusicCurvePointsReadTheirFirstTwoNumbersAndWarnOnceForTheRest) {
  EffectHarness<> h;
  ParticleList list{std::make_shared<ParticleNode>()};
  h.world.writeFile("docs:fx/rain.json", R"({"Type": "CPU", "Data": {
    "Pass": [{"TextureIndex": [], "Parameters": [], "VertexShaderParts": [], "FragmentShaderParts": []}]}})");
  ASSERT_TRUE(list[0]->CreateResource("docs:fx/rain.json"));
  h.blackboard.set(kParticleScope, static_cast<const ParticleList*>(&list));
  ParticleParamMusic node({{"paramname", "Scale"}, {"curve1", "0,7,9"}, {"curve2", "1,3,4,5,6"}, {"curve3", "2,5"}});
  EXPECT_EQ(node.points, (std::vector<std::pair<double, double>>{{0, 7}, {1, 3}, {2, 5}}));
  EXPECT_DOUBLE_EQ(node.valueAt(0.5), 5);
  EXPECT_EQ(h.warnings(), std::vector<std::string>{
                              "ParticleParamMusic: more than a volume and a value in \"curve1\", \"curve2\"; the rest is ignored"});
  EXPECT_EQ(h.run(node), SUCCESS);
  // The desktop's simulated volume starts just above 0.
  EXPECT_NEAR(list[0]->particlemodifier->GetMultiplier(platform::ParticleParam::Scale), 7.0f, 0.01f);

  // Fewer than two numbers, or a first or second piece that is no number, still fail the node.
  for (const char* text : {"1", "x,1,2", "1,,2", ""}) {
    SCOPED_TRACE(text);
    ParticleParamMusic bad({{"paramname", "Scale"}, {"curve", text}});
    EXPECT_EQ(h.run(bad), FAILURE);
  }
}

class HostLeaves : public ::testing::Test {
 protected:
  HostLeaves() : h(std::filesystem::path{}, platform::PlatformSwitches::android()) {
    audio = std::make_shared<platform::host::FileAudio>(h.world.engine().template get<platform::FileSystem>());
    h.world.engine().template get<platform::host::NativeBridge>().audio = audio;
    // A mono 8-bit WAVE of a tenth of a second.
    std::string fmt = std::string("\x01\x00\x01\x00", 4) + std::string("\xe8\x03\x00\x00\xe8\x03\x00\x00", 8) +
                      std::string("\x01\x00\x08\x00", 4);
    std::string body = "WAVEfmt " + std::string("\x10\x00\x00\x00", 4) + fmt + "data" + std::string("\x64\x00\x00\x00", 4) +
                       std::string(100, '\x80');
    std::string size(4, '\0');
    for (int i = 0; i < 4; ++i) size[i] = static_cast<char>((body.size() >> (8 * i)) & 0xff);
    h.world.write("docs/pop.wav", "RIFF" + size + body);
  }
  EffectHarness<testsupport::FolderWorld> h;
  std::shared_ptr<platform::host::FileAudio> audio;
};

TEST_F(HostLeaves, SoundPlayLoopsAndSoundUpdateFollowsTheSound) {
  soundplayer s;
  ASSERT_TRUE(s.LoadSound("docs:pop.wav"));
  h.blackboard.set(kSoundScope, &s);
  auto update = make("SoundUpdate");
  EXPECT_EQ(h.run(*update), SUCCESS) << "never started";
  auto endless = make("SoundPlay", {{"loop", "true"}});
  auto once = make("SoundPlay", {{"loop", "false"}});
  auto plain = make("SoundPlay");
  auto stop = make("SoundStop");
  EXPECT_EQ(h.run(*endless), SUCCESS);
  EXPECT_EQ(h.run(*update), RUNNING);
  EXPECT_EQ(h.run(*stop), SUCCESS);
  EXPECT_EQ(h.run(*once), SUCCESS);
  EXPECT_EQ(h.run(*update), RUNNING);
  audio->advance(0.1);
  EXPECT_EQ(h.run(*update), SUCCESS);
  EXPECT_EQ(h.run(*plain), SUCCESS);
  const std::vector<std::string> plays = {audio->events()[1], audio->events()[3], audio->events().back()};
  EXPECT_EQ(plays, (std::vector<std::string>{"play docs:pop.wav 0", "play docs:pop.wav 1", "play docs:pop.wav 1"}));
  EXPECT_EQ(audio->events()[2], "stop docs:pop.wav");
}

TEST_F(HostLeaves, VolumeConditionAndMusicCurveReadTheHostsVolume) {
  auto loud = make("VolumeAction", {{"volume", 0.5}});
  auto louder = make("VolumeAction", {{"volume", "0.75"}});
  audio->setVolume(0.5);
  EXPECT_EQ(h.run(*loud), SUCCESS) << "at equality";
  EXPECT_EQ(h.run(*louder), FAILURE);
  audio->setVolume(0.49);
  EXPECT_EQ(h.run(*loud), FAILURE);

  h.world.write("docs/fx/rain.json", R"({"Type": "CPU", "SpwanType": "Continus", "LifeType": "Normal", "Data": {
    "Pass": [{"TextureIndex": [], "Parameters": [], "VertexShaderParts": [], "FragmentShaderParts": []}]}})");
  ParticleList list{std::make_shared<ParticleNode>(), std::make_shared<ParticleNode>()};
  for (auto& p : list) ASSERT_TRUE(p->CreateResource("docs:fx/rain.json"));
  h.blackboard.set(kParticleScope, static_cast<const ParticleList*>(&list));
  auto music = make("ParticleParamMusic", {{"paramname", "Scale"}, {"curve1", "0,1"}, {"curve2", "1,3"}});
  audio->setVolume(0.5);
  EXPECT_EQ(h.run(*music), SUCCESS);
  for (auto& p : list) EXPECT_FLOAT_EQ(p->particlemodifier->GetMultiplier(platform::ParticleParam::Scale), 2.0f);
  auto reset = make("ParticleParamReset", {{"paramname", "Scale"}});
  EXPECT_EQ(h.run(*reset), SUCCESS);
  for (auto& p : list) EXPECT_FLOAT_EQ(p->particlemodifier->GetMultiplier(platform::ParticleParam::Scale), 1.0f);

  // Without a curve point nothing changes and the volume is not asked.
  const std::size_t warnings = h.warnings().size();
  auto flat = make("ParticleParamMusic", {{"paramname", "Scale"}});
  EXPECT_EQ(h.warnings().size(), warnings + 1);
  const std::size_t asked = audio->events().size();
  EXPECT_EQ(h.run(*flat), SUCCESS);
  EXPECT_EQ(audio->events().size(), asked);
  for (auto& p : list) EXPECT_FLOAT_EQ(p->particlemodifier->GetMultiplier(platform::ParticleParam::Scale), 1.0f);
}

TEST(ParticleLeaves, ShowHideResetAndTheFrameUpdateReachEveryParticle) {
  EffectHarness<> h;
  h.world.writeFile("docs:fx/rain.json", R"({"Type": "CPU", "SpwanType": "Continus", "LifeType": "Normal", "Data": {
    "Pass": [{"TextureIndex": [], "Parameters": [], "VertexShaderParts": [], "FragmentShaderParts": []}]}})");
  ParticleList list{std::make_shared<ParticleNode>(), std::make_shared<ParticleNode>()};
  for (auto& p : list) ASSERT_TRUE(p->CreateResource("docs:fx/rain.json"));
  h.blackboard.set(kParticleScope, static_cast<const ParticleList*>(&list));
  h.blackboard.set(kTimeSpan, 0.25);
  auto update = make("ParticleUpdate");
  EXPECT_EQ(h.run(*update), RUNNING);
  EXPECT_EQ(h.run(*update), RUNNING);
  for (auto& p : list) EXPECT_DOUBLE_EQ(p->emitter->age(), 0.5);
  auto hide = make("ParticleHide");
  EXPECT_EQ(h.run(*hide), SUCCESS);
  for (auto& p : list) EXPECT_FALSE(p->isshow);
  auto show = make("ParticleShow");
  EXPECT_EQ(h.run(*show), SUCCESS);
  for (auto& p : list) EXPECT_TRUE(p->isshow);
  auto reset = make("ParticleReset");
  EXPECT_EQ(h.run(*reset), SUCCESS);
  for (auto& p : list) EXPECT_EQ(p->emitter->age(), 0.0);
  h.blackboard.set(kTimeSpan, std::any());
  EXPECT_EQ(h.run(*update), FAILURE) << "no frame time";
}

TEST(ParticleLeaves, PositionFollowsTheTrackedActionWithinItsRange) {
  EffectHarness<> h;
  ParticleList list{std::make_shared<ParticleNode>(), std::make_shared<ParticleNode>()};
  h.blackboard.set(kParticleScope, static_cast<const ParticleList*>(&list));
  auto node = make("ParticlePositionManipulate", {{"Scale", "1,2,-1"}, {"Range", "0.5,0.5,0.5"}});
  std::vector<float> xs;
  for (int i = 0; i < 4; ++i) {
    // The centre moves right by 0.25 and down by 0.125 a tick; the rectangle grows.
    h.blackboard.set(kActiveTarget, ScriptedDetector::action(kPalm, {0.25f * i, -0.125f * i}, 0.1f + 0.05f * i));
    EXPECT_EQ(h.run(*node), SUCCESS);
    xs.push_back(list[0]->globaloffset.x);
    EXPECT_EQ(list[1]->globaloffset, list[0]->globaloffset);
  }
  EXPECT_NEAR(xs[0], 0.0f, 1e-6);
  EXPECT_NEAR(xs[1], 0.25f, 1e-6);
  EXPECT_NEAR(xs[2], 0.5f, 1e-6);
  EXPECT_NEAR(xs[3], 0.5f, 1e-6);
  EXPECT_NEAR(list[0]->globaloffset.y, -0.5f, 1e-6) << "two units of -0.125 a tick, clamped";
  // The diagonal grows by 0.1 x sqrt(2) a tick; scale -1 moves z back, clamped after four steps.
  EXPECT_NEAR(list[0]->globaloffset.z, -0.3f * std::sqrt(2.0f), 1e-5);
}

TEST(ParticleLeaves, EachAxisIsClampedByItsOwnRangeBothWays) {
  EffectHarness<> h;
  ParticleList list{std::make_shared<ParticleNode>()};
  h.blackboard.set(kParticleScope, static_cast<const ParticleList*>(&list));
  auto node = make("ParticlePositionManipulate", {{"Scale", "1,1,1"}, {"Range", "0.5,0.25,0.125"}});
  struct Step {
    glm::vec2 centre;
    float half;  // of the rectangle; its diagonal is 2 x sqrt(2) x half
    glm::vec3 offset;
  };
  // Every move overshoots every range: out one way, then back past the other bound.
  for (const Step& s : {Step{{0, 0}, 0.1f, {0, 0, 0}}, Step{{1, -1}, 0.3f, {0.5f, -0.25f, 0.125f}},
                        Step{{-1, 1}, 0.1f, {-0.5f, 0.25f, -0.125f}}}) {
    h.blackboard.set(kActiveTarget, ScriptedDetector::action(kPalm, s.centre, s.half));
    EXPECT_EQ(h.run(*node), SUCCESS);
    EXPECT_EQ(list[0]->globaloffset, s.offset) << "centre " << s.centre.x << ", " << s.centre.y;
  }
}

TEST(TimeLeaves, SlowdownAndRecoverRescaleTheFrameTime) {
  EffectHarness<> h;
  auto slow = make("TimeSlowdown", {{"speed", 2}});
  const std::vector<std::pair<double, double>> down = {{0.75, 0.09375}, {0.5, 0.0625}, {0.25, 0.03125}, {0, 0}, {0, 0}};
  for (auto [m, t] : down) {
    h.blackboard.set(kTimeSpan, 0.125);
    EXPECT_EQ(h.run(*slow), SUCCESS);
    EXPECT_DOUBLE_EQ(*h.blackboard.getAs<double>(kTimeMultiper), m);
    EXPECT_DOUBLE_EQ(*h.blackboard.getAs<double>(kTimeSpan), t);
  }
  auto recover = make("TimeRecover", {{"speed", "2"}});
  for (double m : {0.25, 0.5, 0.75, 1.0, 1.0}) {
    h.blackboard.set(kTimeSpan, 0.125);
    EXPECT_EQ(h.run(*recover), SUCCESS);
    EXPECT_DOUBLE_EQ(*h.blackboard.getAs<double>(kTimeMultiper), m);
    EXPECT_DOUBLE_EQ(*h.blackboard.getAs<double>(kTimeSpan), 0.125 * m);
  }
}

TEST(TimeLeaves, ANegativeSpeedKeepsTheMultiplierWithinZeroAndOne) {
  struct Case {
    const char* node;
    double from;  // the multiplier before the ticks
    std::vector<double> multipliers;
  };
  for (const Case& c : {Case{"TimeSlowdown", 1.0, {1.0, 1.0}}, Case{"TimeSlowdown", 0.5, {0.75, 1.0, 1.0}},
                        Case{"TimeRecover", 0.5, {0.25, 0.0, 0.0}}, Case{"TimeRecover", 0.0, {0.0}}}) {
    SCOPED_TRACE(std::string(c.node) + " from " + std::to_string(c.from));
    EffectHarness<> h;
    auto node = make(c.node, {{"speed", -2}});
    h.blackboard.set(kTimeMultiper, c.from);
    for (double m : c.multipliers) {
      h.blackboard.set(kTimeSpan, 0.125);
      EXPECT_EQ(h.run(*node), SUCCESS);
      EXPECT_DOUBLE_EQ(*h.blackboard.getAs<double>(kTimeMultiper), m);
      EXPECT_DOUBLE_EQ(*h.blackboard.getAs<double>(kTimeSpan), 0.125 * m);
    }
  }
}

TEST(TimeLeaves, AFrameTimeThatIsNoTimeLeavesTheMultiplier) {
  const double inf = std::numeric_limits<double>::infinity();
  // The node, and the multiplier after a further frame of 0.125 s from 0.5.
  for (auto [node, next] : {std::pair{"TimeSlowdown", 0.25}, {"TimeRecover", 0.75}})
    for (double span : {std::nan(""), inf, -inf, -0.5}) {
      SCOPED_TRACE(std::string(node) + " over " + std::to_string(span));
      EffectHarness<> h;
      auto n = make(node, {{"speed", 2}});
      h.blackboard.set(kTimeMultiper, 0.5);
      h.blackboard.set(kTimeSpan, span);
      EXPECT_EQ(h.run(*n), SUCCESS);
      EXPECT_EQ(*h.blackboard.getAs<double>(kTimeMultiper), 0.5);
      EXPECT_EQ(*h.blackboard.getAs<double>(kTimeSpan), 0.0);
      h.blackboard.set(kTimeSpan, 0.125);
      EXPECT_EQ(h.run(*n), SUCCESS);
      EXPECT_DOUBLE_EQ(*h.blackboard.getAs<double>(kTimeMultiper), next);
    }
}

TEST(Conditions, TargetActionMatchesTheFirstRecordOfItsCode) {
  EffectHarness<> h;
  auto palm = make("TargetAction", {{"id", "Palm"}});
  auto blink = make("TargetAction", {{"id", "Blink"}});
  auto bogus = make("TargetAction", {{"id", "Wink"}});
  EXPECT_EQ(h.detector->requested, (std::vector<std::vector<int>>{{kPalm}, {2}}));
  const auto errors = testsupport::messages(h.world.log());
  EXPECT_NE(std::find(errors.begin(), errors.end(), "unkown action id Wink"), errors.end());
  EXPECT_TRUE(h.warnings().empty());

  const std::vector<videodecet::actioninfo> acts = {ScriptedDetector::action(4, {0.9f, 0}),
                                                    ScriptedDetector::action(kPalm, {0.1f, 0}),
                                                    ScriptedDetector::action(kPalm, {0.2f, 0})};
  h.blackboard.set(kActionScope, &acts);
  EXPECT_EQ(h.run(*bogus), FAILURE);
  EXPECT_FALSE(h.bound(kActiveTarget));
  EXPECT_EQ(h.run(*palm), SUCCESS);
  EXPECT_FLOAT_EQ(h.blackboard.getAs<videodecet::actioninfo>(kActiveTarget)->GetCenter()->x, 0.1f);
  EXPECT_EQ(h.run(*blink), FAILURE);
  EXPECT_EQ(h.blackboard.getAs<videodecet::actioninfo>(kActiveTarget)->GetActionID(), kPalm) << "kept on a miss";
}

TEST(Conditions, TargetActionWithAnIdThatIsNoTextIsAnUnknownTrigger) {
  EffectHarness<> h;
  for (const auto& [id, line] : std::vector<std::pair<nlohmann::json, std::string>>{
           {kPalm, "unkown action id 4096"}, {1.5, "unkown action id 1.5"}, {true, "unkown action id true"}}) {
    SCOPED_TRACE(line);
    const std::size_t warnings = h.warnings().size();
    auto node = make("TargetAction", {{"id", id}});
    const auto lines = h.world.log().lines();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back().level, platform::LogLevel::Error);
    EXPECT_EQ(testsupport::messages(h.world.log()).back(), line);
    EXPECT_EQ(h.warnings().size(), warnings);
    const std::vector<videodecet::actioninfo> acts = {ScriptedDetector::action(kPalm)};
    h.blackboard.set(kActionScope, &acts);
    EXPECT_EQ(h.run(*node), FAILURE);
  }
  EXPECT_TRUE(h.detector->requested.empty()) << "nothing asked of the detector";
  EXPECT_FALSE(h.bound(kActiveTarget));
}

TEST(Conditions, FaceAndStage) {
  EffectHarness<> h;
  EffectTargetScope person(1);
  h.blackboard.set(kTargetScope, &person);
  auto face = make("TargetFace");
  EXPECT_EQ(h.run(*face), FAILURE);
  videodecet::faceinfo f({720, 1280});
  h.blackboard.set(kFaceScope, static_cast<const videodecet::faceinfo*>(&f));
  EXPECT_EQ(h.run(*face), SUCCESS);

  auto two = make("TargetStageCheck", {{"stage", 2}});
  auto twoText = make("TargetStageCheck", {{"stage", "2"}});
  auto setTwo = make("TargetSetStage", {{"stage", 2}});
  EXPECT_EQ(h.run(*two), FAILURE) << "no stage yet";
  EXPECT_EQ(h.run(*setTwo), SUCCESS);
  EXPECT_EQ(h.run(*two), SUCCESS);
  EXPECT_EQ(h.run(*twoText), FAILURE) << "compared by equality";
}

}  // namespace
