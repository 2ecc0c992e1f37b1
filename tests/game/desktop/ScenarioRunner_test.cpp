// The scenario runner of the desktop build: the file format, when steps run, the answer step, the
// order of the trace, and the scenarios that ship with the build.
#include "game/desktop/ScenarioRunner.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/engine/application.h"
#include "tests/support/scenario_fixture.h"

namespace {

using nlohmann::json;
using Args = std::vector<json>;

json start1v1() {
  return {{"operation", 1},
          {"extInfo",
           {{"appId", 7},
            {"selfUid", 100},
            {"playerId", 1},
            {"gameRoomId", 88},
            {"chickBornInterval", 4},
            {"gameInfos", json::array({testsupport::seat(1, 100, 2, 1, {4, 3, 2})})}}}};
}

TEST(ScenarioFile, RejectsWhatDoesNotFitNamingTheKey) {
  // The scenario as its file's text, and the message.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {R"([])", "scenario: expected an object"},
      {R"({"speed":2})", "speed: unknown key"},
      {R"({"fps":0})", "fps: expected a number above 0"},
      {R"({"view":{"width":0}})", "view.width: expected a whole number from 1 to 100000"},
      {R"({"steps":{"tap":3}})", "steps: expected a list"},
      {R"({"steps":[{"tap":3}]})", "steps[0]: expected one of \"at\" and \"frame\""},
      {R"({"steps":[{"at":1,"frame":3,"tap":3}]})", "steps[0]: expected one of \"at\" and \"frame\""},
      {R"({"steps":[{"at":-1,"tap":3}]})", "steps[0].at: expected a number of 0 or more"},
      {R"({"steps":[{"at":1}]})",
       "steps[0]: expected exactly one of data, tap, push, answer, pause, resume, guideFinish, reachTarget, dump"},
      {R"({"steps":[{"at":1,"tap":3,"pause":true}]})",
       "steps[0]: expected exactly one of data, tap, push, answer, pause, resume, guideFinish, reachTarget, dump"},
      {R"({"steps":[{"at":1,"tap":"3"}]})", "steps[0].tap: expected a whole number"},
      {R"({"steps":[{"at":1,"tapp":3}]})", "steps[0].tapp: unknown key"},
      {R"({"steps":[{"at":1,"pause":false}]})", "steps[0].pause: expected true"},
      {R"({"steps":[{"at":1,"answer":{"result":"{}"}}]})", "steps[0].answer.req_uri: missing"},
      {R"({"steps":[{"at":1,"push":{"channel":"air","message":"{}"}}]})",
       "steps[0].push.channel: expected \"push\" or \"room\""},
      {R"({"steps":[{"at":1,"push":{"uri":38826}}]})", "steps[0].push.message: missing"},
      {R"({"host":{"responses":[{"result":"{}"}]}})", "host.responses[0].req_uri: missing"},
      // Frame counts stay far inside an int: an answer's wait and the run's length.
      {R"({"host":{"responses":[{"req_uri":1,"frames":2147483647}]}})",
       "host.responses[0].frames: expected a whole number from 1 to 1000000"},
      {R"({"steps":[{"frame":1000001,"tap":3}]})", "steps[0].frame: expected a whole number from 0 to 1000000"},
      {R"({"seconds":2000000})", "seconds: the run would last more than 1000000 frames"},
      {R"({"fps":1000,"seconds":1000.001})", "seconds: the run would last more than 1000000 frames"},
      {R"({"fps":1000,"steps":[{"frame":1000000,"tap":1}]})",
       "steps[0].frame: the run would last more than 1000000 frames"},
      {R"({"fps":1000,"steps":[{"at":100000,"tap":1},{"at":5,"tap":2}]})",
       "steps[0].at: the run would last more than 1000000 frames"},
      // A rate above 0 can put a step's frame at no finite time; 1 / 1e-310 is infinite itself.
      {R"({"fps":1e-307,"steps":[{"frame":100,"tap":1}]})",
       "fps: too small for the steps' frames: the run's length in seconds must stay finite"},
      {R"({"fps":1e-310,"steps":[{"at":1,"tap":2},{"frame":1,"tap":1}]})",
       "fps: too small for the steps' frames: the run's length in seconds must stay finite"},
  };
  for (const auto& [text, error] : cases) {
    SCOPED_TRACE(text);
    const json scenario = json::parse(text);
    std::string why;
    EXPECT_FALSE(game::parseScenario(scenario, ".", &why));
    EXPECT_EQ(why, error);
  }
}

// As long a run as a file may ask for, to the frame: its length, a step's frame and an answer's wait
// at the bound fit (one frame more is refused above).
TEST(ScenarioFile, AsksForAtMostTheBoundedNumberOfFrames) {
  ASSERT_EQ(platform::host::kMaxScenarioFrames, 1000000);
  const char* fits[] = {
      R"({"fps":1000,"seconds":1000})",
      R"({"fps":1000,"steps":[{"frame":999000,"tap":1}]})",
      R"({"fps":1000,"steps":[{"at":999,"tap":1}]})",
      R"({"fps":60,"seconds":16666,"host":{"responses":[{"req_uri":1,"frames":1000000}]}})",
      // As tiny a rate as leaves the length finite, and one with no step to put at no time.
      R"({"fps":1e-307,"steps":[{"frame":17,"tap":1}]})",
      R"({"fps":1e-310,"steps":[{"frame":0,"tap":1},{"at":5,"tap":1}]})",
  };
  for (const char* text : fits) {
    SCOPED_TRACE(text);
    std::string why;
    const auto s = game::parseScenario(json::parse(text), ".", &why);
    ASSERT_TRUE(s) << why;
    EXPECT_TRUE(s->fitsFrameCount());
    EXPECT_LE(s->endTime() * s->fps, platform::host::kMaxScenarioFrames);
  }
}

TEST(ScenarioFile, AFileThatIsNotJsonOrIsMissingIsReported) {
  std::string why;
  const auto missing = testsupport::sourcePath("assets/scenarios/no-such-file.json");
  EXPECT_FALSE(game::loadScenario(missing, &why));
  EXPECT_EQ(why, missing.string() + ": cannot be read: does not exist");
  const auto readme = testsupport::sourcePath("README.md");
  EXPECT_FALSE(game::loadScenario(readme, &why));
  EXPECT_EQ(why.rfind(readme.string() + ": not JSON: syntax error", 0), 0u) << why;

  const std::filesystem::path file =
      std::filesystem::temp_directory_path() / ("qm_bad_scenario_" + std::to_string(::getpid()) + ".json");
  const auto load = [&](const std::string& text) {
    std::ofstream(file) << text;
    const bool loaded = game::loadScenario(file, &why).has_value();
    std::filesystem::remove(file);
    return loaded;
  };
  // A syntax error says where it stands.
  EXPECT_FALSE(load("{\n  \"fps\": 30,\n  \"steps\": [{\"at\": 1, \"tap\" 3}]\n}\n"));
  EXPECT_EQ(why.rfind(file.string() + ": not JSON: syntax error", 0), 0u) << why;
  EXPECT_NE(why.find("(line 3, column 29)"), std::string::npos) << why;
  // Nested deeper than reading it would take: refused, not read; as deep as allowed is read.
  const auto data = [](std::size_t depth) {
    return R"({"steps":[{"at":0,"data":)" + std::string(depth, '[') + std::string(depth, ']') + "}]}";
  };
  EXPECT_FALSE(load(data(200000)));
  EXPECT_EQ(why, file.string() + ": not JSON: nested deeper than 256 levels (line 1, column 279)");
  EXPECT_TRUE(load(data(253))) << why;
  EXPECT_FALSE(load(data(254)));
}

TEST(ScenarioFile, LastsASecondPastItsLastStepUnlessTold) {
  auto s = game::parseScenario(
      {{"fps", 30}, {"steps", json::array({{{"at", 2.5}, {"tap", 1}}, {{"frame", 90}, {"tap", 2}}})}}, ".");
  ASSERT_TRUE(s);
  EXPECT_DOUBLE_EQ(s->endTime(), 4);
  s->seconds = 1.5;
  EXPECT_DOUBLE_EQ(s->endTime(), 1.5);
}

TEST(ScenarioRunner, RunsStepsAtTheirTimeOrFrameBeforeThatFrame) {
  testsupport::ScenarioFixture f;
  f.start({{"fps", 10},
           {"steps", json::array({{{"frame", 3}, {"data", json::array({start1v1()})}}, {{"at", 0.5}, {"tap", 2}}})}});
  f.runUntil(1);
  std::vector<std::pair<int, std::string>> steps;
  for (const json& line : f.trace)
    if (line.contains("step")) steps.emplace_back(line["frame"], line["step"].dump());
  EXPECT_EQ(steps, (std::vector<std::pair<int, std::string>>{
                       {3, R"({"data":[)" + start1v1().dump() + R"(],"frame":3})"}, {5, R"({"at":0.5,"tap":2})"}}));
  // The step of frame 3 ran before that frame: the frame's born clock already counted for the match.
  EXPECT_EQ(f.runner->frame(), 10);
  EXPECT_DOUBLE_EQ(f.runner->time(), 1);
}

TEST(ScenarioRunner, AnswerStepAnswersTheLatestUnansweredTaskAndTheTraceKeepsItsOrder) {
  testsupport::ScenarioFixture f;
  f.start({{"host", {{"responses", json::array({{{"req_uri", 39082}, {"never", true}, {"times", 0}}})}}}});
  f.data(json::array({start1v1()}));
  f.tap(3);
  f.mark();
  const std::size_t before = f.trace.size();
  f.play({{"answer",
           {{"req_uri", 39082},
            {"result",
             {{"resCode", 0},
              {"trackType", 3},
              {"replenishChickNum", 4},
              {"replenishChickType", 4},
              {"chickStats", {testsupport::chick(1, 1, 4, 1, 2, 1)}}}}}}});
  EXPECT_EQ(f.views("chickenBorn"), (Args{{1, 2.0, 2, 4, 3}}));
  // The step line first, then what it caused: the born chick before the place sound that follows it.
  std::vector<std::string> order;
  for (std::size_t i = before; i < f.trace.size(); ++i) {
    const json& line = f.trace[i];
    if (line.contains("step")) order.push_back("step");
    if (line.value("view", "") == "chickenBorn") order.push_back("chickenBorn");
    if (line.value("kind", "") == "data") order.push_back(std::to_string(line["code"].get<int>()));
  }
  EXPECT_EQ(order, (std::vector<std::string>{"step", "chickenBorn", "1002"}));

  // Nothing left to answer: a warning, nothing else.
  f.mark();
  f.play({{"answer", {{"req_uri", 39082}, {"result", "{}"}}}});
  EXPECT_EQ(f.logLines("W").size(), 1u);
  EXPECT_NE(f.logLines("W")[0].find("no unanswered task with req_uri 39082"), std::string::npos);
  EXPECT_TRUE(f.views("chickenBorn").empty());
}

// Steps listed in any order play at their own time or frame; what falls due at one frame plays in
// the file's order, whichever of "at" and "frame" made it due.
TEST(ScenarioRunner, StepsPlayWhenDueInFileOrderAmongThoseDueTogether) {
  testsupport::ScenarioFixture f;
  const json steps = json::array({{{"at", 0.5}, {"dump", true}},
                                  {{"frame", 2}, {"dump", true}},
                                  {{"at", 0.2}, {"dump", true}},
                                  {{"frame", 0}, {"dump", true}},
                                  {{"at", 0}, {"dump", true}},
                                  {{"frame", 5}, {"dump", true}},
                                  {{"at", 0.15}, {"dump", true}},
                                  {{"frame", 2}, {"note", "a second step of frame 2"}, {"dump", true}},
                                  {{"at", 0.9}, {"dump", true}}});
  f.start({{"fps", 10}, {"steps", steps}});
  f.runUntil(0.8);
  std::vector<std::pair<int, json>> played;
  for (const json& line : f.trace)
    if (line.contains("step")) played.emplace_back(line["frame"], line["step"]);
  const auto step = [&steps](int i) {
    json s = steps[i];
    s.erase("note");
    return s;
  };
  EXPECT_EQ(played, (std::vector<std::pair<int, json>>{{0, step(3)},
                                                       {0, step(4)},
                                                       {2, step(1)},
                                                       {2, step(2)},
                                                       {2, step(6)},
                                                       {2, step(7)},
                                                       {5, step(0)},
                                                       {5, step(5)}}));
}

// A frame costs nothing for the steps already played: ten thousand steps and forty thousand frames
// play at once, where looking at every step in every frame makes it four hundred million looks.
TEST(ScenarioRunner, PlayedStepsCostTheFramesAfterThemNothing) {
  constexpr int kSteps = 10000;
  constexpr int kFrames = 40000;
  json steps = json::array();
  for (int i = 0; i < kSteps; ++i) steps.push_back({{"at", 0}, {"answer", {{"req_uri", 1}}}});
  steps.push_back({{"frame", kFrames}, {"dump", true}});
  testsupport::ScenarioFixture f;
  f.start({{"fps", 1000}, {"steps", steps}});
  f.runUntil(f.runner->scenario().endTime());
  EXPECT_EQ(f.runner->frame(), kFrames + 1000);
  EXPECT_EQ(f.logLines("W").size(), static_cast<std::size_t>(kSteps));
  std::size_t scenes = 0;
  for (const json& line : f.trace)
    if (line.contains("scene")) {
      ++scenes;
      EXPECT_EQ(line["frame"], kFrames);
    }
  EXPECT_EQ(scenes, 1u);
}

// Answer steps take the latest task of their id that nothing answered yet: not one the host
// answered, not one an earlier step took, a task sent between steps first, another id's never.
TEST(ScenarioRunner, AnswerStepsTakeTheLatestUnansweredTaskOfTheirId) {
  constexpr int kTasks = 8;
  constexpr int kHostAnswers = 3;  // the first refresh requests, answered at once (as failed)
  std::string why;
  auto scenario = game::parseScenario(
      {{"host",
        {{"responses", json::array({{{"req_uri", 40106}, {"success", false}, {"times", kHostAnswers}},
                                    {{"req_uri", 40106}, {"never", true}, {"times", 0}},
                                    {{"req_uri", 39082}, {"never", true}, {"times", 0}}})}}}},
      ".", &why);
  ASSERT_TRUE(scenario) << why;
  testsupport::ScenarioFixture f;
  // In the debug build the entry names the task of every answer it is handed.
  f.runner = std::make_unique<game::ScenarioRunner>(
      f.engine, std::move(*scenario), [&f](const std::string& line) { f.trace.push_back(json::parse(line)); },
      /*debug=*/true);
  ASSERT_TRUE(f.runner->start());
  f.data(json::array({start1v1()}));
  f.tap(3);
  ASSERT_EQ(f.requests(39082).size(), 1u);
  const int64_t tapTask = f.requests(39082)[0]["opid"];
  f.mark();
  for (int i = 0; i < kTasks; ++i) f.data(json::array({{{"operation", 4}}}));
  std::vector<int64_t> open;  // the refresh tasks nothing answered, in send order
  for (const json& task : f.requests(40106)) open.push_back(task["opid"]);
  ASSERT_EQ(open.size(), static_cast<std::size_t>(kTasks));
  open.erase(open.begin(), open.begin() + kHostAnswers);

  // The task the step handed to the entry, from the entry's debug line.
  const auto answer = [&f](int reqUri) -> std::optional<int64_t> {
    f.mark();
    f.play({{"answer", {{"req_uri", reqUri}, {"success", false}}}});
    const std::string key = "onAppTaskFinish opId:";
    for (const std::string& line : f.logLines("I"))
      if (auto at = line.find(key); at != std::string::npos) return std::stoll(line.substr(at + key.size()));
    return std::nullopt;
  };

  std::vector<int64_t> expected, got;
  for (int i = 0; i < 2; ++i) {
    expected.push_back(open.back());
    open.pop_back();
    got.push_back(answer(40106).value_or(-1));
  }
  f.mark();
  f.data(json::array({{{"operation", 4}}}));
  ASSERT_EQ(f.requests(40106).size(), 1u);
  expected.push_back(f.requests(40106)[0]["opid"]);
  got.push_back(answer(40106).value_or(-1));
  while (!open.empty()) {
    expected.push_back(open.back());
    open.pop_back();
    got.push_back(answer(40106).value_or(-1));
  }
  EXPECT_EQ(got, expected);

  // Every refresh task is taken: a warning and no answer. The tap's task is still there.
  EXPECT_EQ(answer(40106), std::nullopt);
  ASSERT_EQ(f.logLines("W").size(), 1u);
  EXPECT_NE(f.logLines("W")[0].find("no unanswered task with req_uri 40106"), std::string::npos);
  EXPECT_EQ(answer(39082), tapTask);
  EXPECT_EQ(answer(39082), std::nullopt);
}

// An answer step costs what it finds, not a walk over every task the run sent: a file of a thousand
// requests and twenty thousand answer steps (a few hundred KB) plays at once, where a walk over the
// records for each answered task of the id would keep it busy for hours.
TEST(ScenarioRunner, AnswerStepsDoNotWalkTheRunsTasks) {
  constexpr int kTasks = 1000;
  constexpr int kSteps = 5000;
  json steps = json::array({{{"at", 0}, {"data", json::array({start1v1()})}}});
  for (int i = 0; i < kTasks; ++i) steps.push_back({{"at", 0}, {"data", json::array({{{"operation", 4}}})}});
  for (int i = 0; i < kSteps; ++i) steps.push_back({{"at", 0.1}, {"answer", {{"req_uri", 40106}}}});
  testsupport::ScenarioFixture f;
  f.start({{"fps", 10}, {"host", {{"answerAll", true}}}, {"steps", steps}});
  f.runUntil(0.1);
  EXPECT_EQ(f.requests(40106).size(), static_cast<std::size_t>(kTasks));
  std::size_t warned = 0;
  for (const std::string& line : f.logLines("W"))
    warned += line.find("no unanswered task with req_uri 40106") != std::string::npos ? 1 : 0;
  EXPECT_EQ(warned, static_cast<std::size_t>(kSteps));
}

// The scene asked for after the run (the desktop build's --dump-scene) is a JSON line like the step's.
TEST(ScenarioRunner, TheSceneDumpIsALineOfTheRun) {
  testsupport::ScenarioFixture f;
  f.start({{"fps", 10}, {"steps", json::array({{{"at", 0.5}, {"dump", true}}})}});
  f.runUntil(1);
  f.runner->dumpScene();
  f.runner->finish();
  std::vector<json> scenes;
  for (const json& line : f.trace)
    if (line.contains("scene")) scenes.push_back(line);
  ASSERT_EQ(scenes.size(), 2u);
  EXPECT_EQ(scenes[0]["frame"], 5);
  EXPECT_EQ(scenes[1]["frame"], 10);
  EXPECT_EQ(scenes[1]["time"], 1.0);
  ASSERT_TRUE(scenes[1]["scene"].is_array());
  EXPECT_NE(scenes[1]["scene"].dump().find("docs:Image/bg.png"), std::string::npos);
  EXPECT_TRUE(f.trace.back().contains("end"));
}

// The end line says what the desktop build's exit code says: a run that started ends as it always
// did, one whose entry did not start (here an engine asked to stop, as an earlier run's Abort leaves
// it) says so.
TEST(ScenarioRunner, TheEndLineSaysWhetherTheEntryStarted) {
  for (const bool stopped : {false, true}) {
    SCOPED_TRACE(stopped);
    std::string why;
    auto scenario = game::parseScenario({{"fps", 10}, {"seconds", 0.3}}, ".", &why);
    ASSERT_TRUE(scenario) << why;
    testsupport::ScenarioFixture f;
    if (stopped) f.engine.get<platform::Application>().Stop();
    f.runner = std::make_unique<game::ScenarioRunner>(
        f.engine, std::move(*scenario), [&f](const std::string& line) { f.trace.push_back(json::parse(line)); });
    EXPECT_EQ(f.runner->run(), !stopped);
    ASSERT_FALSE(f.trace.empty());
    const json end = stopped ? json{{"frames", 0}, {"errors", 0}, {"started", false}} : json{{"frames", 3}, {"errors", 0}};
    EXPECT_EQ(f.trace.back(), (json{{"frame", stopped ? 0 : 3}, {"time", stopped ? 0.0 : 0.3}, {"end", end}}));
  }
}

// Every host record reaches the output, from the first: the entry's start-up notice.
TEST(ScenarioRunner, TheOutputHoldsTheHostRecordsFromTheFirst) {
  testsupport::ScenarioFixture f;
  f.start({{"fps", 10}});
  std::vector<json> records;
  for (const json& line : f.trace)
    if (line.contains("kind")) records.push_back(line);
  ASSERT_GE(records.size(), 2u);
  EXPECT_EQ(records[0], (json{{"kind", "initFinished"}, {"seq", 1}, {"frame", 0}, {"time", 0.0}, {"json", "{}"}}));
  EXPECT_EQ(records[1], (json{{"kind", "surfaceUpdated"}, {"seq", 2}, {"frame", 0}, {"time", 0.0}}));
}

TEST(ScenarioRunner, NoFrameRunsWhilePaused) {
  testsupport::ScenarioFixture f;
  f.start({{"fps", 10}, {"steps", json::array({{{"at", 0.5}, {"pause", true}}, {{"at", 2}, {"resume", true}}})}});
  f.data(json::array({start1v1()}));
  f.runUntil(2.5);
  // Frames 1 to 4 before the pause (its own frame does not run), none while paused; the resume's
  // own frame gets no time, the five after it 0.1 s each.
  EXPECT_NEAR(f.logic().selfWaitTime, 5 + 0.4 + 0.5, 1e-9);
}

// Each shipped scenario plays without an error and ends as its note says.
TEST(ShippedScenarios, PlayCleanly) {
  struct Case {
    const char* file;
    std::function<void(testsupport::ScenarioFixture&)> check;
  };
  const std::vector<Case> cases = {
      {"assets/scenarios/1v1_match.json",
       [](testsupport::ScenarioFixture& f) {
         // Chick 1 tapped, the opponent's pushed, chick 2 sent from its pre-placement by the born event.
         EXPECT_EQ(f.views("chickenBorn"), (Args{{1, 2.0, 2, 4, 3}, {1001, -2.5, 1, 3, 1}, {2, 1.6, 2, 3, 2}}));
         EXPECT_EQ(f.views("showChickBeforehand"), (Args{{3, 2}}));
         EXPECT_EQ(f.views("hideChickBeforehand").size(), 1u);
         EXPECT_EQ(f.requests(39082).size(), 2u);
         EXPECT_EQ(f.views("changePlayerBloodVolume"), (Args{{2, 85}, {1, 70}}));
         EXPECT_EQ(f.views("setPlayerBloodVolume").back(), (json{1, 0}));
         EXPECT_FALSE(f.logic().canReciveRequest);
       }},
      {"assets/scenarios/2v2_resync.json",
       [](testsupport::ScenarioFixture& f) {
         EXPECT_EQ(f.requests(40106).size(), 1u);
         EXPECT_EQ(f.views("chickenBorn").size(), 4u);
         EXPECT_EQ(f.views("reset").size(), 1u);
         EXPECT_EQ(f.logic().enemyScore, 90);
       }},
      {"assets/scenarios/tutorial.json",
       [](testsupport::ScenarioFixture& f) {
         // The screen's own callbacks drive it: the two chicks' exits (1004) and the end of part 4.
         EXPECT_EQ(f.codes(), (std::vector<int>{1001, 1002, 103, 1003, 1004, 1004, 101}));
         EXPECT_EQ(f.views("clearGuide").size(), 1u);
         // The scene dumps show each part, the chicks of part 3, and no overlay at the end.
         std::vector<std::string> dumps;
         for (const auto& line : f.trace)
           if (line.contains("scene")) dumps.push_back(line["scene"].dump());
         ASSERT_EQ(dumps.size(), 5u);
         EXPECT_NE(dumps[0].find("animation english_part_1_and_part_2"), std::string::npos);
         EXPECT_NE(dumps[1].find("animation english_part_3_appear"), std::string::npos);
         EXPECT_NE(dumps[2].find("animation Self_chicken_S_fight"), std::string::npos);
         EXPECT_NE(dumps[2].find("animation Enemy_chicken_S_fight"), std::string::npos);
         EXPECT_NE(dumps[2].find("animation Self_chicken_M_walk"), std::string::npos);
         EXPECT_NE(dumps[2].find("animation english_part_4_loop"), std::string::npos);
         EXPECT_NE(dumps[3].find("animation english_part_5"), std::string::npos);
         EXPECT_EQ(dumps[4].find("english_"), std::string::npos);
         EXPECT_NE(dumps[4].find("docs:Image/trackBg.png"), std::string::npos);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    std::string why;
    auto scenario = game::loadScenario(testsupport::sourcePath(c.file), &why);
    ASSERT_TRUE(scenario) << why;
    testsupport::ScenarioFixture f;
    f.runner = std::make_unique<game::ScenarioRunner>(
        f.engine, std::move(*scenario), [&f](const std::string& line) { f.trace.push_back(json::parse(line)); });
    ASSERT_TRUE(f.runner->run());
    EXPECT_EQ(f.runner->errorLines(), 0);
    EXPECT_TRUE(f.trace.back().contains("end"));
    c.check(f);
  }
}

}  // namespace
