/*
 * Drives the calls that send notices, data, tasks and integer operations to the host application,
 * and checks what the host receives and what is logged. The first group installs a recording host
 * and compares the JSON text of its tasks; the later tests build worlds with other platform
 * switches to see which host is chosen, or that none is. That choice is shared by the AppInvoker
 * objects of one world and stands once made, so a host has to be installed before the first call.
 * Answers to tasks come back through a registered callback id.
 */
#include "common/base/appinvoker.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <regex>

#include "common/base/baseConstants.h"
#include "common/base/fakegameapp.h"
#include "tests/support/fake_callbackhandle.h"
#include "tests/support/recording_host.h"
#include "tests/support/log_messages.h"
#include "tests/support/world.h"

namespace {

using nlohmann::json;
using platform::PlatformSwitches;
using testsupport::messages;
using testsupport::World;

class AppInvokerOnHost : public ::testing::Test {
 protected:
  // Members are built in declaration order and host's initialiser calls w.engine(), so w has to
  // stay first.
  World w;
  std::shared_ptr<testsupport::RecordingHost> host = testsupport::installDesktopHost(w.engine());
  AppInvoker app;

  // Parses the newest task, so key order and spacing don't matter to the comparisons. The
  // emptiness check doesn't stop the test and back() needs an element, so call this only after a
  // task was sent.
  json lastTask() {
    EXPECT_FALSE(host->tasks.empty());
    return json::parse(host->tasks.back().json);
  }
};

TEST_F(AppInvokerOnHost, NoticesAndDataReachTheHost) {
  app.initFinished("{}");
  app.surfaceUpdated();
  app.surfaceUpdated();
  app.sendData(1001, "sound");
  app.reportFps(59.5);
  ASSERT_EQ(host->inits.size(), 1u);
  EXPECT_EQ(host->inits[0], "{}");
  EXPECT_EQ(host->surfaces, 2);
  ASSERT_EQ(host->data.size(), 2u);
  EXPECT_EQ(host->data[0].code, 1001);
  EXPECT_EQ(host->data[0].text, "sound");
  // The frame rate has no channel of its own on the host: it arrives as a second data entry, told
  // apart by its code, with the number as text.
  EXPECT_EQ(host->data[1].code, CODE_FPS);
  EXPECT_EQ(host->data[1].text, "59.5");
  // Debug lines only with the switch on.
  EXPECT_TRUE(w.log().lines().empty());
}

TEST_F(AppInvokerOnHost, SendTableSendsJsonAsNormalDataAndNothingWithoutATable) {
  app.sendTable(std::nullopt);
  EXPECT_TRUE(host->data.empty());
  // The table is serialised to text on the way, so it is parsed again below rather than compared
  // as a string.
  app.sendTable(json{{"step", 2}, {"name", "guide"}});
  ASSERT_EQ(host->data.size(), 1u);
  EXPECT_EQ(host->data[0].code, CODE_NORMAL_DATA);
  EXPECT_EQ(json::parse(host->data[0].text), (json{{"step", 2}, {"name", "guide"}}));
}

TEST_F(AppInvokerOnHost, DebugLinesNameWhatIsSent) {
  basedefine().is_debug = true;
  app.initFinished("{}");
  app.surfaceUpdated();
  app.sendData(0, "50% done");  // a percent sign in the data keeps its line
  app.reportFps(60);
  app.doTaskUnRegisterPush(7, 38570);
  // Five calls give six lines, because reportFps writes its own line and then the one for the data
  // it sends. The task is sent last, so tasks.back() is the text its line must carry.
  const std::vector<std::string> expected = {
      "send init finished msg",
      "send surface updated msg",
      "send data code:0 dataStr:50% done",
      "send fps msg, fps:60",
      "send data code:3 dataStr:60",
      "send task text:" + host->tasks.back().json,
  };
  EXPECT_EQ(messages(w.log()), expected);
}

TEST_F(AppInvokerOnHost, RenderTextTaskHasColourKeysOnlyWithAColour) {
  app.doTaskRenderTextInApp(5, "Hello", 300, std::nullopt, 24, "Arial", 2, true, "text/123.png");
  EXPECT_EQ(host->tasks.back().opid, 5);
  EXPECT_EQ(lastTask(), (json{{"opType", TASK_OP_SHOW_TEXT}, {"str", "Hello"}, {"width", 300}, {"height", 0},
                              {"fontName", "Arial"}, {"fontSize", 24}, {"alignment", 2}, {"single_line", true},
                              {"dest", "text/123.png"}}));

  // The colour is split into four separate keys, one for each vector component, passed on
  // unscaled: 255, 128, 0, 255.
  app.doTaskRenderTextInApp(6, "Hi", 100, glm::vec4(255, 128, 0, 255), 20, "Arial", 1, false, "text/9.png");
  json t = lastTask();
  EXPECT_EQ(t["color_r"], 255);
  EXPECT_EQ(t["color_g"], 128);
  EXPECT_EQ(t["color_b"], 0);
  EXPECT_EQ(t["color_a"], 255);
  EXPECT_EQ(t["height"], 0);

  // Absent arguments leave their fields out; "height" stays.
  app.doTaskRenderTextInApp(0, "x", std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                            std::nullopt, std::nullopt);
  EXPECT_EQ(lastTask(), (json{{"opType", 1}, {"str", "x"}, {"height", 0}}));
}

// These checks read the raw text because parsed JSON numbers compare by value: 300 and 300.0 would
// be equal. The colour also starts as floats, and 0.3f widened plainly to double would print as
// 0.30000001192092896 instead of 0.3.
TEST_F(AppInvokerOnHost, NumbersGoOutAsTheCallerWroteThem) {
  // The field with its value, followed by the next key or the end of the object.
  auto has = [](const std::string& text, const std::string& field) {
    // The delimiters on both sides make the match exact: "width":300 is not found in "width":300.0
    // or "width":3000. The field is used as a pattern, which is why the callers escape the dots in
    // their numbers.
    return std::regex_search(text, std::regex("[{,]" + field + "[,}]"));
  };
  app.doTaskRenderTextInApp(1, "t", 300, glm::vec4(0.3f, 1, 0.5f, 0.1f), 24.5, "f", 2, true, "text/1.png");
  const std::string text = host->tasks.back().json;
  for (const char* field : {R"("width":300)", R"("fontSize":24\.5)", R"("color_r":0\.3)", R"("color_g":1)",
                            R"("color_b":0\.5)", R"("color_a":0\.1)", R"("alignment":2)", R"("height":0)"})
    EXPECT_TRUE(has(text, field)) << field << " in " << text;
  app.doTaskDownloadImg(2, "u", 96, 12.25, "avatar/1.png");
  EXPECT_TRUE(has(host->tasks.back().json, R"("size":96)")) << host->tasks.back().json;
  EXPECT_TRUE(has(host->tasks.back().json, R"("radius":12\.25)")) << host->tasks.back().json;
}

TEST_F(AppInvokerOnHost, ProtoTaskCarriesRequestDataAsTextAndCacheFalse) {
  const std::string reqdata = R"({"track":3,"size":1})";
  app.doTaskSendProto(2, 38570, "track:int32;size:int32", reqdata, 38826, "ok:bool");
  json t = lastTask();
  EXPECT_EQ(t["opType"], TASK_OP_SEND_PROTO);
  EXPECT_EQ(t["req_uri"], 38570);
  EXPECT_EQ(t["req_meta"], "track:int32;size:int32");
  // The request data stays a JSON string inside the JSON task, not a nested object, so reading
  // "track" takes a second parse.
  ASSERT_TRUE(t["req_data"].is_string());
  EXPECT_EQ(t["req_data"], reqdata);
  EXPECT_EQ(json::parse(t["req_data"].get<std::string>())["track"], 3);
  EXPECT_EQ(t["res_uri"], 38826);
  EXPECT_EQ(t["res_meta"], "ok:bool");
  EXPECT_EQ(t["cache"], false);
  // The seven keys are those checked above; the count catches an extra one.
  EXPECT_EQ(t.size(), 7u);

  app.doTaskSendProto(3, 1, "m", "{}", 2, "n", true);
  EXPECT_EQ(lastTask()["cache"], true);
  app.doTaskSendProto(4, 1, "m", "{}", 2, "n", false);
  EXPECT_EQ(lastTask()["cache"], false);
}

TEST_F(AppInvokerOnHost, PushImageAndSaveTasks) {
  struct Case {
    std::function<void()> send;
    json expected;
  };
  // Each send is held as a function and run in the loop, so that its task is still the newest when
  // lastTask reads it. The final case shows absent arguments leaving only opType.
  const Case cases[] = {
      {[&] { app.doTaskRegisterPush(9, 39850, "a:int32"); }, {{"opType", 3}, {"uri", 39850}, {"data_meta", "a:int32"}}},
      {[&] { app.doTaskUnRegisterPush(0, 39850); }, {{"opType", 4}, {"uri", 39850}}},
      {[&] { app.doTaskDownloadImg(10, "http://x/a.png", 96, 48, "avatar/-5.png"); },
       {{"opType", 100}, {"url", "http://x/a.png"}, {"size", 96}, {"radius", 48}, {"dest", "avatar/-5.png"}}},
      {[&] { app.doTaskSaveData(0, "guide", "done"); }, {{"opType", 101}, {"key", "guide"}, {"value", "done"}}},
      {[&] { app.doTaskRegisterRoomPush(9, 40106, "b:string"); },
       {{"opType", 102}, {"uri", 40106}, {"data_meta", "b:string"}}},
      {[&] { app.doTaskUnRegisterRoomPush(0, 40106); }, {{"opType", 103}, {"uri", 40106}}},
      {[&] { app.doTaskRegisterPush(11, std::nullopt, std::nullopt); }, {{"opType", 3}}},
  };
  for (const auto& c : cases) {
    c.send();
    EXPECT_EQ(lastTask(), c.expected);
  }
}

// The byte 0xff can't occur in UTF-8, and the JSON library's strict output throws on it. The task
// must still go out, with the byte replaced by U+FFFD, which is EF BF BD in UTF-8.
TEST_F(AppInvokerOnHost, TextThatIsNotUtf8DoesNotFailTheTask) {
  app.doTaskRenderTextInApp(3, std::string("bad \xff byte"), 10, std::nullopt, 12, "f", 1, true, "text/1.png");
  ASSERT_EQ(host->tasks.size(), 1u);
  EXPECT_EQ(lastTask()["str"], "bad \xEF\xBF\xBD byte");
}

TEST_F(AppInvokerOnHost, IntegerOperationsComeFromTheHost) {
  // In binary 12 is 1100 and 10 is 1010, giving 1000 (8) for and, 1110 (14) for or, and 0110 (6)
  // for exclusive or. The complement of 0 is -1, so results are signed.
  EXPECT_EQ(app.cand(12, 10), 8);
  EXPECT_EQ(app.cor(12, 10), 14);
  EXPECT_EQ(app.cxor(12, 10), 6);
  EXPECT_EQ(app.cnot(0), -1);
  EXPECT_EQ(app.clshift(1, 4), 16);
  EXPECT_EQ(app.crshift(256, 4), 16);
  EXPECT_EQ(app.ctohex(255), "0xff");
}

TEST(AppInvokerNoHost, CallsDoNothingAndIntegersGiveZero) {
  for (auto sw : {PlatformSwitches::ios(), PlatformSwitches::none()}) {
    World w(sw);
    // A bridge installed on a build that is not Android is not used.
    auto bridge = testsupport::installNativeBridge(w.engine());
    testsupport::FakeCallbackHandle entry;
    basedefine().is_debug = true;
    AppInvoker app;
    // The callback is registered so that the entry has something waiting; with no host to answer,
    // it must still be there at the end.
    const int64_t id = entry.registerRenderCallback([](bool, const std::optional<std::string>&) {});
    app.initFinished("{}");
    app.surfaceUpdated();
    app.sendData(0, "x");
    app.doTaskSendProto(id, 1, "m", "{}", 2, "n");
    EXPECT_EQ(app.cand(100, 200), 0);
    EXPECT_EQ(app.cor(1, 2), 0);
    EXPECT_EQ(app.cxor(1, 2), 0);
    EXPECT_EQ(app.cnot(1), 0);
    EXPECT_EQ(app.clshift(1, 2), 0);
    EXPECT_EQ(app.crshift(8, 2), 0);
    EXPECT_EQ(app.ctohex(100), "0x");
    EXPECT_TRUE(bridge->tasks.empty());
    EXPECT_TRUE(bridge->inits.empty());
    EXPECT_TRUE(entry.answers.empty());  // no task is ever answered
    EXPECT_EQ(entry.tasks.count(id), 1u);
    // Only the debug lines.
    EXPECT_EQ(w.log().lines().size(), 4u);
    EXPECT_TRUE(w.log().find("[GameApp]").empty());
  }
}

TEST(AppInvokerAndroid, UsesTheNativeBridge) {
  World w(PlatformSwitches::android());
  auto bridge = testsupport::installNativeBridge(w.engine());
  AppInvoker app;
  app.initFinished("{}");
  app.doTaskSaveData(0, "k", "v");
  EXPECT_EQ(bridge->inits.size(), 1u);
  EXPECT_EQ(bridge->tasks.size(), 1u);
  // Non-zero results prove that the bridge did the work, since without a host these operations
  // give 0 and "0x".
  EXPECT_EQ(app.cxor(5, 1), 4);
  EXPECT_EQ(app.ctohex(16), "0x10");
}

TEST(AppInvokerAndroid, MissingBridgeModuleIsNoHostWithOneError) {
  World w(PlatformSwitches::android());
  // Two objects are used to show that the failed lookup is shared: a's first call logs the error,
  // and b's call neither logs it again nor looks for the bridge anew.
  AppInvoker a;
  AppInvoker b;
  a.initFinished("{}");
  // Installed after the choice: the choice stands for the script state.
  auto late = testsupport::installNativeBridge(w.engine());
  b.surfaceUpdated();
  EXPECT_EQ(a.cand(3, 1), 0);
  EXPECT_EQ(b.ctohex(1), "0x");
  EXPECT_TRUE(late->inits.empty());
  EXPECT_EQ(late->surfaces, 0);
  ASSERT_EQ(w.log().lines().size(), 1u);
  EXPECT_EQ(w.log().lines()[0].level, platform::LogLevel::Error);
  EXPECT_TRUE(w.log().contains("Android host bridge module is missing"));
}

TEST(AppInvokerDesktop, SimulatedHostAnswersInsideTheSendingCall) {
  World w;
  testsupport::FakeCallbackHandle entry;
  AppInvoker app;
  // With no override installed, the desktop switches select the simulated host; the cast confirms
  // its concrete type before the answers are tested.
  ASSERT_NE(dynamic_cast<FakeGameApp*>(loadAppinvoker().logic.get()), nullptr);
  // Desktop build has no integer operations.
  EXPECT_EQ(app.cand(100, 200), 0);
  EXPECT_EQ(app.ctohex(100), "0x");

  bool answered = false;
  std::optional<std::string> result;
  // The callback writes to locals by reference, which works here because the answer comes while
  // they are still in scope.
  const int64_t id = entry.registerRenderCallback([&](bool ok, const std::optional<std::string>& r) {
    answered = ok;
    result = r;
  });
  EXPECT_EQ(id, 2);
  app.doTaskSendProto(id, 1, "m", R"({"a":1})", 2, "n");
  // Answered before the send returned; the one-shot entry is gone.
  EXPECT_TRUE(answered);
  EXPECT_EQ(result, std::optional<std::string>(""));
  EXPECT_EQ(entry.tasks.count(id), 0u);
}

TEST(AppInvokerDesktop, OverrideHostIsPreferredToTheSimulatedOne) {
  World w;
  // Installed before app makes its first call, since the host is chosen only once.
  auto host = testsupport::installDesktopHost(w.engine());
  testsupport::FakeCallbackHandle entry;
  AppInvoker app;
  app.surfaceUpdated();
  EXPECT_EQ(host->surfaces, 1);
  EXPECT_TRUE(entry.data.empty());  // the simulated host would have fed OnData
}

}  // namespace
