/*
 * Feeds host messages as JSON text through the run loop into the registered GameController and
 * observes what comes out: view calls on the recording facade, tasks sent to the recording host,
 * log lines, and the state of the LogicController behind it. A message is a list of operations,
 * each with a code and mostly an extInfo object. The tests pin down three outcomes for bad input:
 * undecodable text is dropped whole, a bad required field rejects its one operation without any
 * effect, and a bad optional field counts as absent with a warning. Most tests start a match, call
 * forget() to discard the output of that start, and then send the message under test.
 */
#include "game/GameLogic/GameController.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "common/base/baseConstants.h"
#include "common/base/fakegameapp.h"
#include "game/GameLogic/IProtoHelper.h"
#include "game/GameLogic/RecordingGameRender.h"
#include "game/main.h"
#include "platform/engine/runloop.h"
#include "tests/support/match_data.h"
#include "tests/support/recording_host.h"
#include "tests/support/world.h"

namespace {

using nlohmann::json;

// Log lines begin with "YYYY-MM-DD  HH:MM:SS  ".
constexpr std::size_t kStampLength = 22;

// The entry with this module registered, a recording host and the recording view facade; debug
// lines on.
class GameControllerTest : public ::testing::Test {
 protected:
  // The controller can be fetched only after the members are built, since it comes out of the
  // entry module. The closing forget() removes whatever start-up recorded, so a test sees just its
  // own output.
  GameControllerTest() {
    basedefine().is_debug = true;
    loop.initialize();
    controller = std::dynamic_pointer_cast<GameController>(entry.gamerController);
    forget();
  }

  // Clears recorded output only. The match, the players and the tracks stay as they are, which
  // lets a test start a match first and then check a later message by exact counts.
  void forget() {
    render->clear();
    host->data.clear();
    host->tasks.clear();
    world.log().clear();
  }

  LogicController& logic() { return *controller->logicController; }

  // Goes through text on purpose, so that decoding is part of what is tested. Tests that need
  // input a json value can't hold, such as a syntax error, call loop.data directly.
  void onData(const json& list) { loop.data(list.dump()); }

  // Each call becomes one compact JSON line with its arguments in order. An absent argument
  // appears as null and a real keeps its fraction, as in 3.0, so comparing lines also checks the
  // kind of each number.
  std::vector<std::string> view(const std::string& name) const {
    std::vector<std::string> lines;
    for (const auto& op : render->named(name)) lines.push_back(op.jsonLine());
    return lines;
  }
  std::vector<std::string> errors() { return logged(platform::LogLevel::Error); }
  std::vector<std::string> warnings() { return logged(platform::LogLevel::Warning); }
  // The stamp is 10 characters of date, 2 spaces, 8 of time and 2 spaces, 22 in all. It is cut off
  // because it changes from run to run; substr would throw on a line shorter than that.
  std::vector<std::string> logged(platform::LogLevel level) {
    std::vector<std::string> out;
    for (const auto& line : world.log().lines())
      if (line.level == level) out.push_back(line.text.substr(kStampLength));
    return out;
  }
  // A task without "req_uri" reads as 0 and so does not match a nonzero code. The whole task is
  // returned, because its "req_data" is JSON text inside the JSON and has to be parsed a second
  // time by the caller.
  std::vector<json> tasksWith(int reqUri) const {
    std::vector<json> out;
    for (const auto& t : host->tasks) {
      json task = json::parse(t.json);
      if (task.value("req_uri", 0) == reqUri) out.push_back(task);
    }
    return out;
  }

  // Members are built in the order declared here, and that order matters: the host needs the
  // world's engine, the host and the view facade are in place before the entry module loads, and
  // the loop takes both the world's state and the entry. Destruction runs the other way, so the
  // world outlives what refers to it.
  testsupport::World world;
  std::shared_ptr<testsupport::RecordingHost> host = testsupport::installDesktopHost(world.engine());
  std::shared_ptr<RecordingGameRender> render = RecordingGameRender::install();
  // The module registers itself before the entry module loads.
  game::main& entry = (loadGameController(), game::loadMainModule());
  platform::RunLoop loop{world.state(), entry};
  std::shared_ptr<GameController> controller;
};

// A 1 v 1 start: this client is player 1 (uid 1001, own side) with its queue S, M, L; player 2
// (uid 2002) waits with an M.
json start1v1() {
  // The flockSpeed keys are the weights of the four chick sizes and the values are speeds in
  // thousandths: 1200 for "30" becomes 1.2 on a track. The last argument of a seat is the time
  // already waited, so with an interval of 5 the own countdown starts at 5 - 2 = 3.
  return {{"operation", 1},
          {"extInfo",
           {{"appId", 7},
            {"selfUid", 1001},
            {"playerId", 1},
            {"gameRoomId", 555},
            {"gameType", 1},
            {"chickBornInterval", 5},
            {"flockSpeed", {{"10", 1600}, {"30", 1200}, {"60", 800}, {"80", 400}}},
            {"gameInfos",
             json::array({testsupport::seat(1, 1001, 2, 1, {4, 3, 2}, 2), testsupport::seat(2, 2002, 1, 1, {3})})}}}};
}

// The second player gives only a side and a nickname. This leaves the optional fields out, so that
// the tests can see them arrive in the view as null.
json users() {
  return {{"operation", 3},
          {"extInfo",
           {{"playerInfos", json::array({{{"playerType", 2},
                                          {"playerPosType", 1},
                                          {"nickName", "Ana"},
                                          {"sex", 2},
                                          {"imageType", 1},
                                          {"defaultAvatar", "docs:avatar/default.png"},
                                          {"avatar", "https://example.invalid/a.png"}},
                                         {{"playerType", 1}, {"nickName", "Bo"}}})}}}};
}

// Both operations come in one message, and the second relies on the first having run. The waiting
// lines carry side, place in the queue and size code: [2,2,3] is the own side's second chick, an
// M.
TEST_F(GameControllerTest, StartsTheMatchThenShowsThePlayersInListOrder) {
  onData(json::array({start1v1(), users()}));

  EXPECT_EQ(logic().gameConfigInfo.getAppId(), 7);
  EXPECT_EQ(logic().gameConfigInfo.getSelfUid(), 1001);
  EXPECT_EQ(logic().gameConfigInfo.getSelfPlayerId(), 1);
  EXPECT_EQ(logic().gameConfigInfo.getGameRoomId(), 555u);
  EXPECT_EQ(logic().chickBornInterval, 5);
  ASSERT_EQ(logic().gameConfigInfo.getPlayerInfoMap().size(), 2u);
  EXPECT_EQ(logic().gameConfigInfo.getPlayerId(2002), 2);
  EXPECT_EQ(logic().gameConfigInfo.getPlayerType(2), 1);
  // The own queue starts at number 1; its countdown starts at the interval minus the time waited.
  EXPECT_EQ(logic().waitChickenInfo.getFirstChickenId(), 1);
  EXPECT_EQ(view("setWaitChicken"),
            (std::vector<std::string>{
                R"({"view":"setWaitChicken","args":[2,1,4]})", R"({"view":"setWaitChicken","args":[2,2,3]})",
                R"({"view":"setWaitChicken","args":[2,3,2]})", R"({"view":"setWaitChicken","args":[1,1,3]})"}));
  EXPECT_EQ(view("setWaitChickenCount"),
            std::vector<std::string>{R"({"view":"setWaitChickenCount","args":[1,4,3.0]})"});

  // Then the players: gender, image type, default avatar, avatar, in that order of arguments.
  std::vector<std::string> tail;
  // Filters the three player calls but keeps their mutual order, which a separate lookup by name
  // would lose.
  for (const auto& op : render->operations)
    if (op.name == "setPlayerNickName" || op.name == "setGender" || op.name == "setPlayerAvatar")
      tail.push_back(op.jsonLine());
  EXPECT_EQ(
      tail,
      (std::vector<std::string>{
          R"({"view":"setPlayerNickName","args":[2,1,"Ana"]})", R"({"view":"setGender","args":[2,1,2]})",
          R"({"view":"setPlayerAvatar","args":[2,1,1,"docs:avatar/default.png","https://example.invalid/a.png"]})",
          R"({"view":"setPlayerNickName","args":[1,null,"Bo"]})", R"({"view":"setGender","args":[1,null,null]})",
          R"({"view":"setPlayerAvatar","args":[1,null,null,null,null]})"}));
  // The positions of the first calls show that the queue was drawn before any player was named.
  const auto names = render->names();
  EXPECT_LT(std::find(names.begin(), names.end(), "setWaitChicken") - names.begin(),
            std::find(names.begin(), names.end(), "setPlayerNickName") - names.begin());
  EXPECT_TRUE(errors().empty());
}

// Operation 4 is used because it needs no extInfo, so the smallest message gets as far as both
// debug lines. The first of them must hold the text exactly as it was received.
TEST_F(GameControllerTest, WritesItsDebugLines) {
  const std::string text = json::array({{{"operation", 4}}}).dump();
  loop.data(text);
  EXPECT_TRUE(world.log().contains("onData jsonStr=" + text));
  EXPECT_TRUE(world.log().contains("onData opeartionType=4"));
}

// Just the element with code 4 may act, which gives exactly one pull task. The code "3" as text
// isn't converted to a number, and the inner list isn't opened, though it holds a valid operation.
// None of these counts as an error.
TEST_F(GameControllerTest, PassesOverElementsThatAreNoOperationAndHandlesTheOthers) {
  json unknown = users();
  unknown["operation"] = 6;
  json asText = users();
  asText["operation"] = "3";
  json noCode = users();
  noCode.erase("operation");
  onData(json::array({unknown, 42, "op", asText, noCode, {{"operation", 4}}, json::array({users()})}));

  EXPECT_EQ(render->count("setPlayerNickName"), 0u);
  EXPECT_EQ(tasksWith(IProtoHelper::PCS_PullQuillmarGameStatusReq).size(), 1u);
  EXPECT_TRUE(errors().empty());
}

TEST_F(GameControllerTest, AnOperationCodeNestedDeeplyIsPassedOverWithoutWritingItOut) {
  // As deep as the reader takes: the code is named by its kind, never written out. (Deeper, the
  // whole text does not decode: TextThatIsNotJsonIsLoggedAndDropped.)
  const std::size_t depth = 250;
  const std::string list = std::string(depth, '[') + std::string(depth, ']');
  // The object adds a level of its own: 251 here, and 253 with the element and the outer list
  // around it. That still decodes, so the message goes on to the last element, whose pull task is
  // counted below.
  const std::string object = "{\"a\":" + std::string(depth, '[') + std::string(depth, ']') + "}";
  loop.data("[{\"operation\":" + list + "},{\"operation\":" + object + "},{\"operation\":4}]");
  EXPECT_TRUE(world.log().contains("onData opeartionType=[...]"));
  EXPECT_TRUE(world.log().contains("onData opeartionType={...}"));
  EXPECT_EQ(tasksWith(IProtoHelper::PCS_PullQuillmarGameStatusReq).size(), 1u);
  EXPECT_TRUE(errors().empty());
}

// The keys play no part; only the values are looked at. nlohmann::json sorts its keys, so the text
// has the 3 under "code" ahead of the start, which shows that a value that is no operation doesn't
// stop the ones behind it.
TEST_F(GameControllerTest, TakesTheValuesOfAnObjectAsItsElements) {
  onData({{"first", start1v1()}, {"code", 3}});
  EXPECT_EQ(logic().gameConfigInfo.getPlayerInfoMap().size(), 2u);
}

// Only the four known bands are taken over, so the extra key vanishes even though its value is a
// text. A later start without flockSpeed must also clear the speeds of the match before it, or
// they would leak into the new one.
TEST_F(GameControllerTest, FlockSpeedWithoutABandTakesTheOthersFromTheText) {
  json start = start1v1();
  start["extInfo"]["flockSpeed"].erase("60");
  start["extInfo"]["flockSpeed"]["unused"] = "x";
  onData(json::array({start}));
  ASSERT_TRUE(logic().flockSpeed.has_value());
  EXPECT_EQ(*logic().flockSpeed, (json{{"10", 1600.0}, {"30", 1200.0}, {"80", 400.0}}));

  json without = start1v1();
  without["extInfo"].erase("flockSpeed");
  onData(json::array({without}));
  EXPECT_FALSE(logic().flockSpeed.has_value());
}

// For the other player the queue, the wait time and the uid are all optional. The own seat is
// stricter: its queue needs a wait time, since the countdown is worked out from it.
TEST_F(GameControllerTest, APlayerWithoutComingChicksIsAddedWithNothingQueued) {
  json start = start1v1();
  start["extInfo"]["gameInfos"][1].erase("myNextChickType");
  start["extInfo"]["gameInfos"][1].erase("waitTime");
  start["extInfo"]["gameInfos"][1].erase("playerUid");
  onData(json::array({start}));

  EXPECT_EQ(logic().gameConfigInfo.getPlayerType(2), 1);
  // Without a uid no pushed uid names the player.
  EXPECT_EQ(logic().gameConfigInfo.getPlayerInfoMap().at(2).playerUid, std::nullopt);
  EXPECT_EQ(view("setWaitChicken").size(), 3u);  // the own three only
  EXPECT_TRUE(errors().empty());
}

// A gameStats of 0 ends the match without a result: the view is reset and the players are
// forgotten. Otherwise the losing side's bar goes to 0 and the view is left standing. The first
// argument is the loser's side, so a win empties bar 1 (the enemy) and a loss empties bar 2.
TEST_F(GameControllerTest, EndsAMatchWithOrWithoutAResult) {
  onData(json::array({start1v1()}));
  forget();
  onData(json::array({{{"operation", 2}, {"extInfo", {{"gameStats", 0}}}}}));
  EXPECT_FALSE(logic().canReciveRequest);
  EXPECT_EQ(render->count("reset"), 1u);
  EXPECT_TRUE(logic().gameConfigInfo.getPlayerInfoMap().empty());

  onData(json::array({start1v1()}));
  forget();
  onData(json::array({{{"operation", 2}, {"extInfo", {{"gameStats", 1}, {"win", true}}}}}));
  EXPECT_EQ(render->count("reset"), 0u);
  EXPECT_EQ(view("setPlayerBloodVolume"), std::vector<std::string>{R"({"view":"setPlayerBloodVolume","args":[1,0]})"});

  // No "extInfo" at all: a result, and "win" counts as false.
  onData(json::array({start1v1()}));
  forget();
  onData(json::array({{{"operation", 2}}}));
  EXPECT_EQ(view("setPlayerBloodVolume"), std::vector<std::string>{R"({"view":"setPlayerBloodVolume","args":[2,0]})"});
}

TEST_F(GameControllerTest, AnyGameStatsButZeroIsAResultAndAnyLanguageButEnPlaysTheOtherTutorial) {
  // These values would become 0, or look like it, if they were converted carelessly: "0" by
  // parsing, 0.5 by cutting off the fraction, [0] by taking its element. Only the number 0 itself
  // means that there is no result.
  for (const json& stats : {json("0"), json(0.5), json::array({0})}) {
    SCOPED_TRACE(stats.dump());
    onData(json::array({start1v1()}));
    forget();
    onData(json::array({{{"operation", 2}, {"extInfo", {{"gameStats", stats}, {"win", true}}}}}));
    EXPECT_FALSE(logic().canReciveRequest);
    EXPECT_EQ(render->count("reset"), 0u);
    EXPECT_EQ(view("setPlayerBloodVolume"),
              std::vector<std::string>{R"({"view":"setPlayerBloodVolume","args":[1,0]})"});
    EXPECT_TRUE(errors().empty());
  }

  forget();
  onData(json::array({{{"operation", 5}, {"extInfo", {{"language", 1}}}}}));
  EXPECT_EQ(view("setGuideLanguage"), std::vector<std::string>{R"({"view":"setGuideLanguage","args":[null]})"});
  EXPECT_EQ(logic().curGuidePartNum, 1);
  EXPECT_TRUE(errors().empty());
}

// The second element has a text as extInfo, which would get operations 1, 2, 3 and 5 rejected.
// Here it is ignored, and the request is filled from the ids that the start stored.
TEST_F(GameControllerTest, RefreshPullsTheFullStatusWithoutReadingExtInfo) {
  onData(json::array({start1v1()}));
  forget();
  onData(json::array({{{"operation", 4}}, {{"operation", 4}, {"extInfo", "whatever"}}}));
  const auto pulls = tasksWith(IProtoHelper::PCS_PullQuillmarGameStatusReq);
  ASSERT_EQ(pulls.size(), 2u);
  EXPECT_EQ(json::parse(pulls[0].at("req_data").get<std::string>()), (json{{"appId", 7}, {"gameRoomId", 555}}));
  EXPECT_TRUE(errors().empty());
}

// Without extInfo the tutorial still runs and the view gets null as the language, whereas an
// extInfo that is present but no object is rejected.
TEST_F(GameControllerTest, TutorialTakesTheWholeExtInfo) {
  onData(json::array({{{"operation", 5}, {"extInfo", {{"language", "en"}}}}}));
  EXPECT_EQ(view("setGuideLanguage"), std::vector<std::string>{R"({"view":"setGuideLanguage","args":["en"]})"});
  EXPECT_EQ(view("showGuidePart"), std::vector<std::string>{R"({"view":"showGuidePart","args":[1]})"});
  EXPECT_EQ(logic().curGuidePartNum, 1);

  forget();
  onData(json::array({{{"operation", 5}}}));
  EXPECT_EQ(view("setGuideLanguage"), std::vector<std::string>{R"({"view":"setGuideLanguage","args":[null]})"});
}

// The id is the largest unsigned 64-bit number. Passing it through a double would round it up to
// 2^64, and a signed 64-bit integer can't hold it. The player id 1.0 is accepted because it has no
// fraction.
TEST_F(GameControllerTest, KeepsThe64BitRoomIdExactAndTakesWholeReals) {
  json start = start1v1();
  start["extInfo"]["gameRoomId"] = 18446744073709551615ull;
  start["extInfo"]["playerId"] = 1.0;
  onData(json::array({start}));
  EXPECT_EQ(logic().gameConfigInfo.getGameRoomId(), 18446744073709551615ull);
  EXPECT_EQ(logic().gameConfigInfo.getSelfPlayerId(), 1);
}

// No time between two chicks is a time all the same; only a negative one is refused.
TEST_F(GameControllerTest, ABornIntervalOf0StartsTheMatch) {
  // The own seat has waited 2 seconds already, longer than the interval of 0, and the view is
  // still given 0.0 and not a negative time.
  json start = start1v1();
  start["extInfo"]["chickBornInterval"] = 0;
  onData(json::array({start}));
  EXPECT_TRUE(errors().empty());
  EXPECT_EQ(logic().chickBornInterval, 0);
  EXPECT_EQ(view("setWaitTime"), std::vector<std::string>{R"({"view":"setWaitTime","args":[0.0]})"});
  EXPECT_EQ(logic().gameConfigInfo.getPlayerInfoMap().size(), 2u);
}

TEST_F(GameControllerTest, TextThatIsNotJsonIsLoggedAndDropped) {
  onData(json::array({start1v1()}));
  forget();
  // A syntax error, and an end whose stats nest 100,000 levels deep: neither decodes.
  for (const std::string& text : {std::string("[{\"operation\":2,"),
                                  "[{\"operation\":2,\"extInfo\":{\"gameStats\":" + std::string(100000, '[') +
                                      std::string(100000, ']') + "}}]"}) {
    world.log().clear();
    loop.data(text);
    // The text is decoded before the debug line is written, so an undecodable one leaves only the
    // decode message. Both texts contain operation 2, and the match must still be running
    // afterwards: nothing is acted on from the part that could be read.
    EXPECT_TRUE(world.log().contains("OnData json can't decode "));
    EXPECT_FALSE(world.log().contains("onData jsonStr="));
    EXPECT_TRUE(logic().canReciveRequest);
    EXPECT_TRUE(render->operations.empty());
    EXPECT_TRUE(host->tasks.empty());
    EXPECT_TRUE(errors().empty());
  }
}

TEST_F(GameControllerTest, TheDesktopHostsSampleTextChangesNothing) {
  onData(json::array({start1v1()}));
  forget();
  // No frame is stepped between the two readings, so the waited time can be compared exactly; any
  // difference would come from the message itself.
  const double waited = logic().selfWaitTime;
  loop.data(std::string(FakeGameApp::sampleHostData()));
  EXPECT_TRUE(render->operations.empty());
  EXPECT_TRUE(host->tasks.empty());
  EXPECT_TRUE(host->data.empty());
  EXPECT_TRUE(errors().empty());
  EXPECT_TRUE(logic().canReciveRequest);
  EXPECT_EQ(logic().gameConfigInfo.getPlayerInfoMap().size(), 2u);
  EXPECT_EQ(logic().selfWaitTime, waited);
}

// The time given to the loop reaches the match unscaled: a step of 0.25 adds 0.25 seconds to the
// own wait.
TEST_F(GameControllerTest, FrameTickRunsTheMatchController) {
  onData(json::array({start1v1()}));
  const double before = logic().selfWaitTime;
  loop.step(0.25);
  EXPECT_DOUBLE_EQ(logic().selfWaitTime, before + 0.25);
}

// One way to break a valid message, together with the single error line expected for it, without
// its time stamp.
struct BadCase {
  std::string what;
  std::function<void(json&)> spoil;  // applied to a list of [start, users]
  std::string error;
};

TEST_F(GameControllerTest, RejectsABadOperationWholeAndHandlesTheRest) {
  // A null counts as missing, like a field that isn't there. The path in each message leads to the
  // exact element, such as gameInfos[1].playerType, with indexes from 0. The value 1e12 is a whole
  // number but too large for a 32-bit int, so it gets the range message and not the one about its
  // kind.
  const std::vector<BadCase> cases = {
      {"no extInfo", [](json& l) { l[0].erase("extInfo"); },
       "onData rejected operation 1 (gameStart): extInfo is missing"},
      {"extInfo a list", [](json& l) { l[0]["extInfo"] = json::array(); },
       "onData rejected operation 1 (gameStart): extInfo is not an object"},
      {"no selfUid", [](json& l) { l[0]["extInfo"].erase("selfUid"); },
       "onData rejected operation 1 (gameStart): extInfo.selfUid is missing"},
      {"null playerId", [](json& l) { l[0]["extInfo"]["playerId"] = nullptr; },
       "onData rejected operation 1 (gameStart): extInfo.playerId is missing"},
      {"room id as text", [](json& l) { l[0]["extInfo"]["gameRoomId"] = "555"; },
       "onData rejected operation 1 (gameStart): extInfo.gameRoomId is not a whole number of 0 or more"},
      {"negative room id", [](json& l) { l[0]["extInfo"]["gameRoomId"] = -5; },
       "onData rejected operation 1 (gameStart): extInfo.gameRoomId is not a whole number of 0 or more"},
      {"no interval", [](json& l) { l[0]["extInfo"].erase("chickBornInterval"); },
       "onData rejected operation 1 (gameStart): extInfo.chickBornInterval is missing"},
      {"negative interval", [](json& l) { l[0]["extInfo"]["chickBornInterval"] = -1; },
       "onData rejected operation 1 (gameStart): extInfo.chickBornInterval is not a time of 0 or more seconds"},
      {"uid a real", [](json& l) { l[0]["extInfo"]["selfUid"] = 10.5; },
       "onData rejected operation 1 (gameStart): extInfo.selfUid is not a whole number"},
      {"no players", [](json& l) { l[0]["extInfo"].erase("gameInfos"); },
       "onData rejected operation 1 (gameStart): extInfo.gameInfos is missing"},
      {"second player without side", [](json& l) { l[0]["extInfo"]["gameInfos"][1].erase("playerType"); },
       "onData rejected operation 1 (gameStart): extInfo.gameInfos[1].playerType is missing"},
      {"player not an object", [](json& l) { l[0]["extInfo"]["gameInfos"][1] = 2; },
       "onData rejected operation 1 (gameStart): extInfo.gameInfos[1] is not an object"},
      {"own queue without wait time", [](json& l) { l[0]["extInfo"]["gameInfos"][0].erase("waitTime"); },
       "onData rejected operation 1 (gameStart): extInfo.gameInfos[0].waitTime is missing"},
      {"own queue with its wait time as text", [](json& l) { l[0]["extInfo"]["gameInfos"][0]["waitTime"] = "2"; },
       "onData rejected operation 1 (gameStart): extInfo.gameInfos[0].waitTime is not a number"},
      {"required code a fraction", [](json& l) { l[0]["extInfo"]["gameInfos"][1]["playerType"] = 1.5; },
       "onData rejected operation 1 (gameStart): extInfo.gameInfos[1].playerType is not a whole number"},
      {"size code as text", [](json& l) { l[0]["extInfo"]["gameInfos"][0]["myNextChickType"][2] = "L"; },
       "onData rejected operation 1 (gameStart): extInfo.gameInfos[0].myNextChickType[2] is not a size code"},
      {"seat out of range", [](json& l) { l[0]["extInfo"]["gameInfos"][0]["playerPosType"] = 1e12; },
       "onData rejected operation 1 (gameStart): extInfo.gameInfos[0].playerPosType is out of range"},
  };
  for (const BadCase& c : cases) {
    SCOPED_TRACE(c.what);
    // A match is running; the bad start must leave it as it is.
    onData(json::array({start1v1()}));
    forget();
    json list = json::array({start1v1(), users()});
    // Room 999 and player 4 are markers that differ from the running match. Many cases break a
    // field that stands behind valid ones, so these values would show up below if fields were
    // stored while they are still being checked. They are set before spoil runs, which lets a case
    // overwrite the room id with its own bad value.
    list[0]["extInfo"]["gameRoomId"] = 999;
    list[0]["extInfo"]["gameInfos"][1]["playerId"] = 4;
    c.spoil(list);
    onData(list);

    // Comparing the whole list also demands that one bad operation gives one error line, not one
    // for each consequence.
    EXPECT_EQ(errors(), std::vector<std::string>{c.error});
    EXPECT_EQ(logic().gameConfigInfo.getGameRoomId(), 555u);
    EXPECT_EQ(logic().gameConfigInfo.getPlayerInfoMap().count(4), 0u);
    EXPECT_EQ(render->count("setGameVsType"), 0u);
    EXPECT_EQ(render->count("setWaitChicken"), 0u);
    EXPECT_TRUE(host->tasks.empty());
    // The element after it still ran.
    EXPECT_EQ(render->count("setPlayerNickName"), 2u);
  }
}

TEST_F(GameControllerTest, RejectsBadEndUsersAndTutorialOperations) {
  // Braces around a single key and value build an object, so playerInfos in the third case is an
  // object and not a list. In the fourth case the first player is fine and only the second is bad,
  // yet neither may be shown.
  const std::vector<std::pair<json, std::string>> cases = {
      {{{"operation", 2}, {"extInfo", 0}}, "onData rejected operation 2 (gameEnd): extInfo is not an object"},
      {{{"operation", 3}}, "onData rejected operation 3 (refreshUserInfo): extInfo is missing"},
      {{{"operation", 3}, {"extInfo", {{"playerInfos", {{"nickName", "Ana"}}}}}},
       "onData rejected operation 3 (refreshUserInfo): extInfo.playerInfos is not a list"},
      {{{"operation", 3},
        {"extInfo",
         {{"playerInfos",
           json::array({{{"playerType", 2}, {"nickName", "Ana"}}, {{"playerType", 1}, {"nickName", 5}}})}}}},
       "onData rejected operation 3 (refreshUserInfo): extInfo.playerInfos[1].nickName is not a text"},
      {{{"operation", 5}, {"extInfo", "en"}}, "onData rejected operation 5 (gameGuide): extInfo is not an object"},
  };
  for (const auto& [element, error] : cases) {
    SCOPED_TRACE(error);
    onData(json::array({start1v1()}));
    forget();
    // The refresh behind the bad element sends a task and draws nothing. So the view must stay
    // empty while exactly one pull shows that the rest of the message was handled.
    onData(json::array({element, {{"operation", 4}}}));
    EXPECT_EQ(errors(), std::vector<std::string>{error});
    EXPECT_TRUE(logic().canReciveRequest);
    EXPECT_EQ(logic().curGuidePartNum, 0);
    EXPECT_TRUE(render->operations.empty());
    EXPECT_EQ(tasksWith(IProtoHelper::PCS_PullQuillmarGameStatusReq).size(), 1u);
  }
}

// A win may be written as a boolean or as the number 1 or 0. Another value is taken as absent,
// which means a loss, but the match still ends and one warning tells of it.
TEST_F(GameControllerTest, AWinWrittenAsOneEndsTheMatchAsAWin) {
  struct Case {
    std::string win;  // as the host writes it
    int loser;
    std::vector<std::string> warnings;
  };
  const std::vector<Case> cases = {
      {"1", 1, {}},
      {"1.0", 1, {}},
      {"true", 1, {}},
      {"0", 2, {}},
      {"false", 2, {}},
      {"2", 2, {"onData operation 2 (gameEnd): extInfo.win is not true, false, 1 or 0, taken as absent"}},
      {"\"yes\"", 2, {"onData operation 2 (gameEnd): extInfo.win is not true, false, 1 or 0, taken as absent"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.win);
    onData(json::array({start1v1()}));
    // Puts one chick on track 1 with its head at 2, so that there is something to stop when the
    // match ends.
    logic().refreshTrackChickenInfo(1, json::array({testsupport::chick(1, 1, 4, 1, 1, 2)}), 2, 0);
    // Kept before the end is sent, to compare it with the task that unregisters the push.
    const int64_t pushId = logic().protoHelper.opponentOperationNotifyOpid;
    forget();
    // The message is put together as text so that 1 and 1.0 reach the decoder just as written.
    loop.data(R"([{"operation":2,"extInfo":{"gameStats":1,"win":)" + c.win + "}}]");

    EXPECT_TRUE(errors().empty());
    EXPECT_EQ(warnings(), c.warnings);
    EXPECT_FALSE(logic().canReciveRequest);
    // The push is unregistered, the loser's bar drops and the chicks stop where they stand.
    ASSERT_EQ(host->tasks.size(), 2u);
    EXPECT_EQ(host->tasks[0].opid, pushId);
    EXPECT_EQ(json::parse(host->tasks[0].json).value("opType", 0), 4);
    EXPECT_EQ(json::parse(host->tasks[1].json).value("opType", 0), 103);
    EXPECT_EQ(view("setPlayerBloodVolume"),
              std::vector<std::string>{R"({"view":"setPlayerBloodVolume","args":[)" + std::to_string(c.loser) +
                                       ",0]}"});
    EXPECT_EQ(view("setChickenSpeed"), std::vector<std::string>{R"({"view":"setChickenSpeed","args":[1,0.0]})"});
    // Frames go on after the match has ended. The chick's head must still be at 2 half a second
    // later, so the stop holds in the model and not just in the view.
    loop.step(0.5);
    EXPECT_DOUBLE_EQ(logic().trackChickenMap.at(1)->getExistChicken(1)->getHeadPos(), 2);
  }
}

// The text "800" isn't converted. Bands "30" and "80" give 1200 / 1000 = 1.2 and 400 / 1000 = 0.4,
// while band "60" stays at the track's own 1.8. The bad band is dropped when the start is read,
// which is why building two tracks afterwards adds no second warning.
TEST_F(GameControllerTest, AFlockSpeedBandWrittenAsTextKeepsItsDefault) {
  json start = start1v1();
  start["extInfo"]["flockSpeed"]["60"] = "800";
  onData(json::array({start}));
  ASSERT_TRUE(logic().flockSpeed.has_value());
  EXPECT_EQ(*logic().flockSpeed, (json{{"10", 1600.0}, {"30", 1200.0}, {"80", 400.0}}));
  EXPECT_EQ(render->count("setGameVsType"), 1u);

  // Each track made later takes the others and keeps the band's default, without a word more.
  logic().refreshTrackChickenInfo(1, json::array({testsupport::chick(1, 1, 4, 1, 1, 2)}), 2, 0);
  logic().refreshTrackChickenInfo(2, json::array({testsupport::chick(1, 2, 4, 1, 1, 2)}), 2, 0);
  const TrackChickenInfo& track = *logic().trackChickenMap.at(2);
  EXPECT_DOUBLE_EQ(track.flock30Speed, 1.2);
  EXPECT_DOUBLE_EQ(track.flock60Speed, 1.8);
  EXPECT_DOUBLE_EQ(track.flock80Speed, 0.4);
  EXPECT_EQ(warnings(), std::vector<std::string>{"onData operation 1 (gameStart): extInfo.flockSpeed.60 is not a "
                                                 "number, taken as absent"});
  EXPECT_TRUE(errors().empty());
}

TEST_F(GameControllerTest, AnOptionalFieldOfTheWrongKindIsTakenAsAbsentWithOneWarning) {
  // The check belongs to the case because each field shows its absence elsewhere: as an empty
  // optional, as a null argument or as a shorter queue.
  struct Case {
    std::function<void(json&)> spoil;  // applied to a list of [start, users]
    std::string warning;
    std::function<void()> check;
  };
  const std::string start = "onData operation 1 (gameStart): extInfo.";
  const std::string user = "onData operation 3 (refreshUserInfo): extInfo.playerInfos[0].";
  // No value is converted to the wanted kind: true isn't 1 and "1" isn't 1. Only the bad field is
  // lost. With a bad waitTime for player 2 its chick is still drawn, four lines in all; with a bad
  // myNextChickType that chick is gone and the own three remain.
  const std::vector<Case> cases = {
      {[](json& l) { l[0]["extInfo"]["appId"] = true; }, start + "appId is not a whole number, taken as absent",
       [&] { EXPECT_EQ(logic().gameConfigInfo.getAppId(), std::nullopt); }},
      {[](json& l) { l[0]["extInfo"]["gameType"] = "1"; }, start + "gameType is not a whole number, taken as absent",
       [&] { EXPECT_EQ(view("setGameVsType"), std::vector<std::string>{R"({"view":"setGameVsType","args":[null]})"}); }},
      {[](json& l) { l[0]["extInfo"]["flockSpeed"] = 1600; }, start + "flockSpeed is not an object, taken as absent",
       [&] { EXPECT_FALSE(logic().flockSpeed.has_value()); }},
      {[](json& l) { l[0]["extInfo"]["gameInfos"][1]["playerUid"] = "2002"; },
       start + "gameInfos[1].playerUid is not a whole number, taken as absent",
       [&] { EXPECT_EQ(logic().gameConfigInfo.getPlayerInfoMap().at(2).playerUid, std::nullopt); }},
      {[](json& l) { l[0]["extInfo"]["gameInfos"][1]["waitTime"] = "0"; },
       start + "gameInfos[1].waitTime is not a number, taken as absent",
       [&] { EXPECT_EQ(view("setWaitChicken").size(), 4u); }},
      {[](json& l) { l[0]["extInfo"]["gameInfos"][1]["myNextChickType"] = "3"; },
       start + "gameInfos[1].myNextChickType is not a list, taken as absent",
       [&] { EXPECT_EQ(view("setWaitChicken").size(), 3u); }},
      {[](json& l) { l[1]["extInfo"]["playerInfos"][0]["avatar"] = 3; }, user + "avatar is not a text, taken as absent",
       [&] {
         EXPECT_EQ(view("setPlayerAvatar")[0],
                   R"({"view":"setPlayerAvatar","args":[2,1,1,"docs:avatar/default.png",null]})");
       }},
      {[](json& l) { l[1]["extInfo"]["playerInfos"][0]["imageType"] = true; },
       user + "imageType is not a whole number, taken as absent",
       [&] {
         EXPECT_EQ(view("setPlayerAvatar")[0],
                   R"({"view":"setPlayerAvatar","args":[2,1,null,"docs:avatar/default.png","https://example.invalid/a.png"]})");
       }},
      {[](json& l) { l[1]["extInfo"]["playerInfos"][0]["sex"] = 1e12; }, user + "sex is out of range, taken as absent",
       [&] { EXPECT_EQ(view("setGender")[0], R"({"view":"setGender","args":[2,1,null]})"); }},
      {[](json& l) { l[1]["extInfo"]["playerInfos"][0]["playerPosType"] = "1"; },
       user + "playerPosType is not a whole number, taken as absent",
       [&] { EXPECT_EQ(view("setGender")[0], R"({"view":"setGender","args":[2,null,2]})"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.warning);
    // The matches aren't ended between cases; each start replaces the one before. Clearing the
    // output first leaves only this case's warning and view calls to compare.
    forget();
    json list = json::array({start1v1(), users()});
    c.spoil(list);
    onData(list);
    EXPECT_TRUE(errors().empty());
    EXPECT_EQ(warnings(), std::vector<std::string>{c.warning});
    // Both operations ran.
    EXPECT_EQ(render->count("setGameVsType"), 1u);
    EXPECT_EQ(render->count("setPlayerNickName"), 2u);
    // Runs last, since it reads the state and the view calls that the whole message left behind.
    c.check();
  }
}

}  // namespace
