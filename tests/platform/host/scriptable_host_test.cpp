#include "platform/host/scriptable_host.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <limits>
#include <memory>
#include <stdexcept>

#include "platform/engine/png_image.h"
#include "platform/engine/runloop.h"
#include "tests/support/folder_world.h"
#include "tests/support/source_tree.h"

namespace {

namespace fs = std::filesystem;
using namespace platform::host;

const fs::path kFonts = "/usr/share/fonts/truetype/dejavu";
const fs::path kAvatar = testsupport::sourcePath("tests/fixtures/host/avatar_40x20.png");

// An entry that takes answers and, like a script, may send another task from inside one.
struct AnswerEntry : platform::EntryProtocol {
  struct Answer {
    int64_t opid;
    bool success;
    std::optional<std::string> result;
  };
  bool hasOperation(std::string_view name) const override { return name == "onAppTaskFinish"; }
  bool Initialize() override { return true; }
  void OnResizeView(int, int, int, int) override {}
  void Abort() override {}
  void callOperation(std::string_view) override {}
  void callTouchOperation(std::string_view, const platform::TouchEvent&) override {}
  std::optional<bool> onAppTaskFinish(int64_t opid, bool ok, const std::optional<std::string>& r) override {
    answers.push_back({opid, ok, r});
    if (raise) throw std::runtime_error("answer handler failed");
    return true;
  }
  std::vector<Answer> answers;
  bool raise = false;
};

// Responses and pushes built field by field.
ProtoResponse response(int reqUri, std::string result, When when = When::immediately(), bool success = true) {
  ProtoResponse r;
  r.req_uri = reqUri;
  r.result = std::move(result);
  r.when = when;
  r.success = success;
  return r;
}
PushMessage pushOf(std::string name, int uri, std::string message,
                   PushMessage::Channel channel = PushMessage::Channel::Push) {
  PushMessage m;
  m.name = std::move(name);
  m.uri = uri;
  m.message = std::move(message);
  m.channel = channel;
  return m;
}

class HostTest : public ::testing::Test {
 protected:
  HostTest() : w(kFonts), host(std::make_shared<ScriptableHost>(w.engine())), loop(w.state(), entry) {
    host->scenario().font = "comm:DejaVuSans.ttf";
    host->scenario().images["https://cdn/a.png"] = kAvatar;
    host->connect(entry, &loop);
  }
  void proto(int64_t opid, int reqUri, const nlohmann::json& data = nlohmann::json::object()) {
    host->DoTaskInApp(opid, nlohmann::json{{"opType", 2}, {"req_uri", reqUri}, {"req_data", data.dump()},
                                           {"res_uri", reqUri + 256}, {"cache", false}}
                                .dump());
  }
  void text(int64_t opid, const std::string& str, int width, int alignment, bool single, const std::string& dest) {
    host->DoTaskInApp(opid, nlohmann::json{{"opType", 1}, {"str", str}, {"width", width}, {"height", 0},
                                           {"fontName", ""}, {"fontSize", 22}, {"alignment", alignment},
                                           {"single_line", single}, {"dest", dest}, {"color_r", 255},
                                           {"color_g", 0}, {"color_b", 0}, {"color_a", 255}}
                                .dump());
  }
  void image(int64_t opid, const std::string& url, int size, int radius, const std::string& dest) {
    host->DoTaskInApp(opid, nlohmann::json{{"opType", 100}, {"url", url}, {"size", size}, {"radius", radius},
                                           {"dest", dest}}
                                .dump());
  }
  std::vector<int64_t> answered() const {
    std::vector<int64_t> ids;
    for (const auto& a : entry.answers) ids.push_back(a.opid);
    return ids;
  }

  testsupport::FolderWorld w;
  AnswerEntry entry;
  std::shared_ptr<ScriptableHost> host;
  platform::RunLoop loop;
};

TEST_F(HostTest, ProtocolTasksAreAnsweredByTheFirstFittingResponseAtItsTime) {
  ProtoResponse now = response(39082, R"({"resCode":0})");
  ProtoResponse onTrack3 = response(39082, "", When::afterFrames(2), false);
  onTrack3.matchData = {{"trackType", 3}};
  now.match = [](const nlohmann::json& d) { return d.value("trackType", 0) != 3; };
  host->addResponse(now);
  host->addResponse(onTrack3);
  ProtoResponse every = response(39594, "later", When::afterSeconds(0.5));
  every.times = 0;
  host->addResponse(every);
  host->addResponse(response(40106, "", When::never()));

  host->advance(1, 0.0);
  proto(2, 39082, {{"trackType", 1}});
  ASSERT_EQ(answered(), std::vector<int64_t>{2});  // inside the send
  EXPECT_TRUE(entry.answers[0].success);
  EXPECT_EQ(entry.answers[0].result, R"({"resCode":0})");

  proto(3, 39082, {{"trackType", 3}});  // the predicate sends it to the second response
  proto(4, 39082, {{"trackType", 1}});  // the first one is used up: nothing fits
  proto(5, 39594);
  proto(6, 39594);
  proto(7, 40106);
  EXPECT_EQ(answered(), std::vector<int64_t>{2});
  EXPECT_EQ(host->pending(), 3u);

  host->advance(2, 0.4);
  EXPECT_EQ(answered(), std::vector<int64_t>{2});
  host->advance(3, 0.5);  // two frames after the send, and half a second
  EXPECT_EQ(answered(), (std::vector<int64_t>{2, 3, 5, 6}));
  EXPECT_FALSE(entry.answers[1].success);
  EXPECT_EQ(entry.answers[2].result, "later");
  host->advance(100, 60);
  EXPECT_EQ(entry.answers.size(), 4u);  // 4 found no response, 7 is never answered
  EXPECT_TRUE(w.log().contains("no response for task 4 (req_uri 39082)"));

  // Every task is recorded with its text and decoded JSON, stamped with the frame it came in.
  const auto tasks = host->tasks();
  ASSERT_EQ(tasks.size(), 6u);
  EXPECT_EQ(tasks[1].opid, 3);
  EXPECT_EQ(tasks[1].frame, 1);
  EXPECT_EQ((*tasks[1].json)["req_uri"], 39082);
  const auto line = nlohmann::json::parse(ScriptableHost::recordLine(host->answers()[1]));
  EXPECT_EQ(line, (nlohmann::json{{"seq", line["seq"]}, {"frame", 3}, {"time", 0.5}, {"kind", "answer"},
                                  {"opid", 3}, {"success", false}, {"result", ""}, {"cause", "proto 39082"},
                                  {"delivered", true}}));
}

// An immediate answer is a plain call inside the send: an error of the handler goes up through the
// sending call, as in the script, and is not caught and logged on the way.
TEST_F(HostTest, AnErrorInAnImmediateAnswerReachesTheSendingCall) {
  host->addResponse(response(39082, "r"));
  entry.raise = true;
  EXPECT_THROW(proto(2, 39082), std::runtime_error);
  EXPECT_EQ(answered(), std::vector<int64_t>{2});
}

TEST_F(HostTest, PushesGoToTheTaskIdThatRegisteredThemOnTheirChannel) {
  PushMessage first = pushOf("first", 38826, R"({"opponentId":7})");
  first.at = 2.0;
  host->addPush(first);
  host->addPush(pushOf("room", 38826, "{}", PushMessage::Channel::Room));
  host->DoTaskInApp(9, R"({"opType":3,"uri":38826,"data_meta":"{}"})");
  host->DoTaskInApp(9, R"({"opType":102,"uri":38826,"data_meta":"{}"})");
  EXPECT_TRUE(entry.answers.empty());  // registrations are not answered unless everything is

  host->advance(1, 1.9);
  EXPECT_TRUE(entry.answers.empty());
  host->advance(2, 2.0);
  ASSERT_EQ(answered(), std::vector<int64_t>{9});
  EXPECT_EQ(entry.answers[0].result, R"({"opponentId":7})");
  host->advance(3, 3.0);  // delivered once
  EXPECT_TRUE(host->pushNamed("room"));
  EXPECT_EQ(answered(), (std::vector<int64_t>{9, 9}));

  host->DoTaskInApp(9, R"({"opType":4,"uri":38826})");
  EXPECT_FALSE(host->push(pushOf("", 38826, "{}")));
  EXPECT_TRUE(host->pushNamed("room"));  // the room push is still registered
  EXPECT_FALSE(host->pushNamed("nobody"));
  EXPECT_EQ(host->answers().back().cause, "room push 38826");
}

// Scheduled pushes come by their due time whatever order they are listed in; those due at one
// advance go timed first, then framed, each earliest first and equal ones in list order.
TEST_F(HostTest, ScheduledPushesComeInTheOrderTheyFallDue) {
  auto scheduled = [&](const std::string& name, std::optional<double> at, std::optional<int> frame) {
    PushMessage m = pushOf(name, 38826, name);
    m.at = at;
    m.atFrame = frame;
    host->addPush(m);
  };
  scheduled("t3", 3.0, {});
  scheduled("f2", {}, 2);
  scheduled("t1", 1.0, {});
  scheduled("f1", {}, 1);
  scheduled("t1b", 1.0, {});
  scheduled("t9", 9.0, {});
  host->DoTaskInApp(9, R"({"opType":3,"uri":38826,"data_meta":"{}"})");
  auto results = [&] {
    std::vector<std::string> out;
    for (const auto& a : entry.answers) out.push_back(a.result.value_or(""));
    return out;
  };
  host->advance(0, 0.5);
  EXPECT_TRUE(results().empty());
  host->advance(5, 3.0);  // everything but t9 at once, as after a pause
  EXPECT_EQ(results(), (std::vector<std::string>{"t1", "t1b", "t3", "f1", "f2"}));
  scheduled("t4", 4.0, {});  // added later, earlier than one waiting
  host->advance(6, 10.0);
  EXPECT_EQ(results(), (std::vector<std::string>{"t1", "t1b", "t3", "f1", "f2", "t4", "t9"}));
  host->advance(7, 11.0);  // each once
  EXPECT_EQ(entry.answers.size(), 7u);
}

// Waiting answers due at one advance come in the order they were scheduled, whether a frame count
// or a time made them due; one due later waits, one scheduled meanwhile joins.
TEST_F(HostTest, WaitingAnswersDueTogetherComeInTheOrderScheduled) {
  auto every = [](int reqUri, When when) {
    ProtoResponse r = response(reqUri, std::to_string(reqUri), when);
    r.times = 0;
    return r;
  };
  host->addResponse(every(1, When::afterFrames(5)));
  host->addResponse(every(2, When::afterSeconds(0.2)));
  host->addResponse(every(3, When::afterFrames(1)));
  host->advance(1, 0.1);
  proto(10, 1);  // due at frame 6
  proto(11, 2);  // due at 0.3 s
  host->advance(2, 0.2);
  proto(12, 1);  // due at frame 7
  proto(13, 3);  // due at frame 3
  host->advance(3, 0.25);
  EXPECT_EQ(answered(), std::vector<int64_t>{13});
  EXPECT_EQ(host->pending(), 3u);
  host->advance(6, 1.0);  // 10 by its frame, 11 by its time
  EXPECT_EQ(answered(), (std::vector<int64_t>{13, 10, 11}));
  proto(14, 2);  // due at 1.2 s
  proto(15, 3);  // due at frame 7, with 12
  host->advance(7, 1.1);
  EXPECT_EQ(answered(), (std::vector<int64_t>{13, 10, 11, 12, 15}));
  EXPECT_EQ(host->pending(), 1u);
  host->advance(8, 1.2);
  EXPECT_EQ(answered(), (std::vector<int64_t>{13, 10, 11, 12, 15, 14}));
  EXPECT_EQ(host->pending(), 0u);
}

// A frame looks at the answers due, not at every one still waiting: twenty thousand answers a long
// way off and twenty thousand frames take no time, where a walk over the waiting ones in every
// frame makes it four hundred million steps.
TEST_F(HostTest, AnswersWaitingFarAheadCostAFrameNothing) {
  constexpr int kWaiting = 20000;
  constexpr int kFrames = 20000;
  ProtoResponse far = response(1, "far", When::afterFrames(kMaxScenarioFrames));
  far.times = 0;
  host->addResponse(far);
  host->addResponse(response(2, "soon", When::afterFrames(kFrames)));
  for (int i = 0; i < kWaiting; ++i) proto(100 + i, 1);
  proto(7, 2);
  for (int frame = 1; frame < kFrames; ++frame) host->advance(frame, frame / 60.0);
  EXPECT_TRUE(entry.answers.empty());
  host->advance(kFrames, kFrames / 60.0);
  EXPECT_EQ(answered(), std::vector<int64_t>{7});
  EXPECT_EQ(host->pending(), static_cast<size_t>(kWaiting));
}

// A frame count as large as an int goes, built in code, waits without overflowing.
TEST_F(HostTest, AnAnswerManyFramesAwayWaitsWithoutOverflow) {
  host->addResponse(response(39082, "late", When::afterFrames(std::numeric_limits<int>::max())));
  host->advance(5, 0.1);
  proto(2, 39082);
  host->advance(std::numeric_limits<int>::max() - 1, 1e6);
  EXPECT_TRUE(entry.answers.empty());
  host->advance(std::numeric_limits<int>::max(), 2e6);
  EXPECT_EQ(answered(), std::vector<int64_t>{2});
}

TEST_F(HostTest, AnswerAllAnswersEveryOtherTaskAtOnceWithSuccess) {
  host->answerAll(true);
  host->addResponse(response(39082, "r", When::never()));
  host->DoTaskInApp(2, R"({"opType":3,"uri":38826,"data_meta":"{}"})");
  host->DoTaskInApp(3, R"({"opType":101,"key":"k","value":"v"})");
  proto(4, 39594);
  proto(5, 39082);  // its response says never
  host->DoTaskInApp(6, "not json");
  host->DoTaskInApp(7, R"({"opType":101,"key":"d","value":)" + std::string(50000, '[') + std::string(50000, ']') + "}");
  host->DoTaskInApp(8, "[3]");
  EXPECT_EQ(answered(), (std::vector<int64_t>{2, 3, 4, 6, 7, 8}));
  // The warning says why, never the task's text.
  EXPECT_TRUE(w.log().contains("task 6 is not a JSON object: syntax error"));
  const auto deep = w.log().find("task 7 is not a JSON object: nested deeper than 256 levels (line 1, column ");
  ASSERT_EQ(deep.size(), 1u);
  EXPECT_LT(deep[0].text.size(), 120u);
  EXPECT_TRUE(w.log().contains("task 8 is not a JSON object: it is an array"));
  EXPECT_FALSE(host->saved().count("d"));
  for (const auto& a : entry.answers) {
    EXPECT_TRUE(a.success);
    EXPECT_EQ(a.result, "");
  }
  EXPECT_EQ(host->saved().at("k"), "v");
  EXPECT_EQ(host->registration(38826, PushMessage::Channel::Push), 2);
}

TEST_F(HostTest, TextTasksWriteThePngOfTheTextAtTheAskedWidth) {
  text(2, "Bob", 128, 3, true, "text/407063914.png");
  ASSERT_EQ(answered(), std::vector<int64_t>{2});
  ASSERT_TRUE(entry.answers[0].success);
  auto png = platform::readPng(w.root() / "text/407063914.png");
  ASSERT_TRUE(png);
  EXPECT_EQ(png->width, 128);
  EXPECT_GE(png->height, 22);
  EXPECT_LE(png->height, 40);
  // Right aligned in red: ink in the right quarter only.
  int leftInk = 0, rightInk = 0;
  for (int y = 0; y < png->height; ++y)
    for (int x = 0; x < png->width; ++x) {
      const uint8_t* p = &png->pixels[(y * png->width + x) * 4];
      if (p[3] == 0) continue;
      EXPECT_EQ(p[0], 255);
      EXPECT_EQ(p[1], 0);
      (x < 64 ? leftInk : rightInk)++;
    }
  EXPECT_EQ(leftInk, 0);
  EXPECT_GT(rightInk, 20);

  // Several lines: as wide, taller; a long single line is cut to the width, not wider.
  text(3, "a long nickname that wraps", 80, 1, false, "text/wrapped.png");
  text(4, "a long nickname that does not wrap", 80, 2, true, "text/single.png");
  auto wrapped = platform::readPng(w.root() / "text/wrapped.png");
  auto single = platform::readPng(w.root() / "text/single.png");
  ASSERT_TRUE(wrapped && single);
  EXPECT_EQ(wrapped->width, 80);
  EXPECT_EQ(single->width, 80);
  EXPECT_GE(wrapped->height, 3 * single->height);
}

TEST_F(HostTest, ADestThatLeavesRootIsRefusedAndAnsweredAsAFailure) {
  for (const char* dest : {"../escape.png", "text/../../escape.png", "/tmp/escape.png", ""}) {
    entry.answers.clear();
    text(2, "Bob", 64, 1, true, dest);
    image(3, "https://cdn/a.png", 32, 16, dest);
    ASSERT_EQ(entry.answers.size(), 2u) << dest;
    EXPECT_FALSE(entry.answers[0].success) << dest;
    EXPECT_FALSE(entry.answers[1].success) << dest;
  }
  EXPECT_FALSE(fs::exists(w.base() / "escape.png"));
  EXPECT_FALSE(fs::exists("/tmp/escape.png"));
  EXPECT_TRUE(w.log().contains("refused: \"dest\" ../escape.png leaves \"root:\""));
}

TEST_F(HostTest, ImageTasksWriteTheLocalFileSquareWithRoundCorners) {
  host->scenario().image.when = When::afterFrames(1);
  image(2, "https://cdn/a.png", 32, 16, "avatar/1.png");
  EXPECT_TRUE(entry.answers.empty());
  EXPECT_FALSE(fs::exists(w.root() / "avatar/1.png"));  // written when answered
  host->advance(1, 0.1);
  ASSERT_EQ(answered(), std::vector<int64_t>{2});
  ASSERT_TRUE(entry.answers[0].success);
  auto png = platform::readPng(w.root() / "avatar/1.png");
  ASSERT_TRUE(png);
  EXPECT_EQ(png->width, 32);
  EXPECT_EQ(png->height, 32);
  auto at = [&](int x, int y) { return &png->pixels[(y * 32 + x) * 4]; };
  EXPECT_EQ(at(0, 0)[3], 0);     // a corner cut away by the circle
  EXPECT_EQ(at(31, 31)[3], 0);
  EXPECT_GT(at(16, 0)[3], 240);  // the edge's middle stays (its corner circles just touch it)
  EXPECT_EQ(at(16, 16)[3], 255);
  // The middle 20 x 20 of the 40 x 20 source: red on the left, blue on the right.
  EXPECT_EQ(at(8, 16)[0], 255);
  EXPECT_EQ(at(24, 16)[2], 255);

  // An address the scenario does not know, and a scenario that says fail: answered as failures.
  host->scenario().image.when = When::immediately();
  image(3, "https://cdn/unknown.png", 32, 16, "avatar/2.png");
  host->scenario().image.outcome = FileTaskRule::Outcome::Fail;
  image(4, "https://cdn/a.png", 32, 16, "avatar/3.png");
  ASSERT_EQ(entry.answers.size(), 3u);
  EXPECT_FALSE(entry.answers[1].success);
  EXPECT_FALSE(entry.answers[2].success);
  EXPECT_FALSE(fs::exists(w.root() / "avatar/2.png"));
  EXPECT_FALSE(fs::exists(w.root() / "avatar/3.png"));
}

TEST(HostScenarioLoad, ReadsTheHostPartAndNamesTheKeyThatDoesNotFit) {
  const auto json = nlohmann::json::parse(R"({
    "answerAll": true, "font": "comm:f.ttf", "images": {"u": "a.png"},
    "text": {"answer": "fail", "frames": 3}, "image": {"never": true},
    "responses": [{"req_uri": 39082, "match": {"trackType": 3}, "result": {"resCode": 0}, "seconds": 1.5},
                  {"req_uri": 39594, "success": false, "times": 0}],
    "pushes": [{"name": "p", "uri": 38826, "channel": "room", "message": "{}"},
               {"uri": 38826, "frame": 10, "message": {"a": 1}}]})");
  std::string error;
  auto s = parseHostScenario(json, "/scenarios", &error);
  ASSERT_TRUE(s) << error;
  EXPECT_TRUE(s->answerAll);
  EXPECT_EQ(s->images.at("u"), fs::path("/scenarios/a.png"));
  EXPECT_EQ(s->text.outcome, FileTaskRule::Outcome::Fail);
  EXPECT_EQ(s->text.when.frames, 3);
  EXPECT_EQ(s->image.when.kind, When::Kind::Never);
  ASSERT_EQ(s->responses.size(), 2u);
  EXPECT_EQ(s->responses[0].result, R"({"resCode":0})");
  EXPECT_EQ(s->responses[0].when.kind, When::Kind::AfterSeconds);
  EXPECT_EQ(s->responses[1].times, 0);
  EXPECT_EQ(s->pushes[0].channel, PushMessage::Channel::Room);
  EXPECT_EQ(s->pushes[1].atFrame, 10);
  EXPECT_EQ(s->pushes[1].message, R"({"a":1})");

  const std::pair<const char*, const char*> bad[] = {
      {R"({"responses": [{"req_uri": "x"}]})", "responses[0].req_uri: expected a whole number"},
      {R"({"responses": [{"req_uri": 1, "frames": 0}]})",
       "responses[0].frames: expected a whole number from 1 to 1000000"},
      {R"({"responses": [{"req_uri": 1, "frames": 2147483647}]})",
       "responses[0].frames: expected a whole number from 1 to 1000000"},
      {R"({"text": {"frames": 1000001}})", "text.frames: expected a whole number from 1 to 1000000"},
      {R"({"pushes": [{"uri": 1, "message": "{}"}]})", "pushes[0]: a push on demand needs a \"name\""},
      {R"({"text": {"answer": "maybe"}})", "text.answer: expected \"render\", \"fail\" or \"never\""},
      {R"({"colour": 1})", "colour: unknown key"},
      {R"([1])", "host: expected an object"}};
  for (auto [text, message] : bad) {
    EXPECT_FALSE(parseHostScenario(nlohmann::json::parse(text), ".", &error)) << text;
    EXPECT_EQ(error, message);
  }
}

}  // namespace
