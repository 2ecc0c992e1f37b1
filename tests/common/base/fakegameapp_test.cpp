/*
 * Drives FakeGameApp directly and through AppInvoker and checks what comes back at the callback
 * entry. A surface update sends the sample board data to the entry, while a task sent with an id
 * is answered before the sending call returns, which runs the callback registered under that id.
 * The fixture's World supplies the log from which debug lines are read. The last test builds its
 * own objects, because it needs a host with no entry that can take an answer.
 */
#include "common/base/fakegameapp.h"

#include <gtest/gtest.h>

#include <optional>

#include <nlohmann/json.hpp>

#include "common/base/appinvoker.h"
#include "common/base/baseConstants.h"
#include "tests/support/fake_callbackhandle.h"
#include "tests/support/log_messages.h"
#include "tests/support/service_entry.h"
#include "tests/support/world.h"

namespace {

using nlohmann::json;
using testsupport::messages;
using testsupport::World;

class FakeGameAppTest : public ::testing::Test {
 protected:
  // Members are destroyed in reverse order, so the host goes first, then the entry, and the world
  // with its log goes last.
  World w;
  testsupport::FakeCallbackHandle entry;
  FakeGameApp host;
};

TEST_F(FakeGameAppTest, SampleHostDataHasTheBoardForm) {
  const json data = json::parse(FakeGameApp::sampleHostData());
  ASSERT_TRUE(data.is_object());
  EXPECT_EQ(data.size(), 2u);
  EXPECT_EQ(data["operationtype"], 1);
  ASSERT_TRUE(data["operationinfo"].is_array());
  ASSERT_EQ(data["operationinfo"].size(), 1u);
  const json& board = data["operationinfo"][0];
  for (const char* key : {"randseed", "vstype", "level", "candynumber", "boardrow", "boardcolumn", "candylist",
                          "board", "obstacle", "wincondition"})
    EXPECT_TRUE(board.contains(key)) << key;
  for (const auto& candy : board["candylist"])
    for (const char* key : {"row", "column", "type", "subtype"}) EXPECT_TRUE(candy.contains(key)) << key;
  for (const auto& ob : board["obstacle"])
    for (const char* key : {"row", "column", "type"}) EXPECT_TRUE(ob.contains(key)) << key;
  EXPECT_TRUE(board["board"].is_array());
  for (const char* key : {"time", "step", "score", "collect", "obstacle"})
    EXPECT_TRUE(board["wincondition"].contains(key)) << key;
  // Not an operation list of the game.
  EXPECT_FALSE(data.is_array());
}

TEST_F(FakeGameAppTest, EachSurfaceUpdateFeedsTheSampleToOnDataOnce) {
  host.SurfaceUpdated();
  ASSERT_EQ(entry.data.size(), 1u);
  EXPECT_EQ(entry.data[0], FakeGameApp::sampleHostData());
  // A second update sends the same sample again; the host keeps no "already sent" state.
  host.SurfaceUpdated();
  EXPECT_EQ(entry.data.size(), 2u);
}

TEST_F(FakeGameAppTest, DebugLinesOfEveryCall) {
  basedefine().is_debug = true;
  host.InitFinished("{}");
  host.SurfaceUpdated();
  // The percent sign must reach the log unchanged, so the data may not be used as a printf-style
  // format.
  host.SendDataWithCode(1002, "100%");
  host.DoTaskInApp(0, R"({"opType":4})");
  const std::vector<std::string> expected = {
      "[GameApp] InitFinished, json:{}",
      "[GameApp] SurfaceUpdated",
      "[GameApp] SendDataWithCode code:1002 dataStr:100%",
      R"([GameApp] DoTaskInApp opid:0 json:{"opType":4})",
  };
  EXPECT_EQ(messages(w.log()), expected);
  basedefine().is_debug = false;
  // With the flag off the call adds no line, so the count stays at 4.
  host.InitFinished("{}");
  EXPECT_EQ(w.log().lines().size(), 4u);
}

TEST_F(FakeGameAppTest, TasksAreAnsweredAtOnceWithSuccessAndAnEmptyText) {
  int oneShot = 0;
  int lasting = 0;
  const int64_t a = entry.registerRenderCallback([&](bool ok, const std::optional<std::string>& r) {
    EXPECT_TRUE(ok);
    EXPECT_EQ(r, std::optional<std::string>(""));
    // Removed from the registry before it runs.
    EXPECT_EQ(entry.tasks.count(2), 0u);
    ++oneShot;
  });
  // The trailing false makes the registration lasting: an answer runs the callback without
  // removing it.
  const int64_t b = entry.registerRenderCallback([&](bool, const std::optional<std::string>&) { ++lasting; }, false);
  // A fresh entry hands out ids from 2 upwards. The first callback relies on this when it looks
  // itself up by the literal 2.
  EXPECT_EQ(a, 2);
  EXPECT_EQ(b, 3);

  AppInvoker app;
  app.doTaskRenderTextInApp(a, "t", 10, std::nullopt, 12, "f", 1, true, "text/1.png");
  EXPECT_EQ(oneShot, 1);
  EXPECT_EQ(entry.tasks.count(a), 0u);
  // A lasting push registration is answered once, at registration, and stays.
  app.doTaskRegisterPush(b, 39850, "m");
  EXPECT_EQ(lasting, 1);
  EXPECT_EQ(entry.tasks.count(b), 1u);
  // Id 0 is answered with id 0 and finds no callback.
  app.doTaskUnRegisterPush(0, 39850);
  // Three tasks gave three answers in call order: the text, the push registration, then its
  // removal at index 2.
  ASSERT_EQ(entry.answers.size(), 3u);
  EXPECT_EQ(entry.answers[2].opid, 0);
  EXPECT_TRUE(entry.answers[2].is_success);
  EXPECT_EQ(oneShot + lasting, 2);
  // The one-shot id answered again is dropped.
  EXPECT_FALSE(entry.onAppTaskFinish(a, true, "").has_value());
  EXPECT_EQ(oneShot, 1);
}

TEST(FakeGameAppNoEntry, AnswersAreDroppedWithAnError) {
  // No entry at all, and an entry without the host-task registry (the effects entry's kind).
  for (bool serviceEntry : {false, true}) {
    SCOPED_TRACE(serviceEntry);
    World w;
    // Stays empty in the first pass. In the second it is filled after the world exists and before
    // the host is used.
    std::optional<testsupport::ServiceEntry> entry;
    if (serviceEntry) entry.emplace();
    FakeGameApp host;
    host.DoTaskInApp(4, "{}");
    host.SurfaceUpdated();
    const auto lines = w.log().lines();
    // One error comes from the task answer and one from the sample data, and nothing else may be
    // logged.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].level, platform::LogLevel::Error);
    EXPECT_EQ(lines[1].level, platform::LogLevel::Error);
  }
}

}  // namespace
