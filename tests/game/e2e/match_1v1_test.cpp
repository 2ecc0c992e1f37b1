// A 1 v 1 match through the entry and the scriptable host, from the host's start to a won end.
#include <gtest/gtest.h>

#include "tests/support/scenario_fixture.h"

namespace {

using nlohmann::json;
using testsupport::chick;

// This client: player 1, uid 100, own side (side A); the opponent: player 2, uid 200.
json start1v1() {
  return {{"operation", 1},
          {"extInfo",
           {{"appId", 7},
            {"selfUid", 100},
            {"playerId", 1},
            {"gameRoomId", 88},
            {"gameType", 1},
            {"chickBornInterval", 4},
            {"gameInfos", json::array({{{"playerId", 1},
                                        {"playerUid", 100},
                                        {"playerType", 2},
                                        {"playerPosType", 1},
                                        {"waitTime", 0},
                                        {"myNextChickType", {4, 3, 2}}},
                                       {{"playerId", 2},
                                        {"playerUid", 200},
                                        {"playerType", 1},
                                        {"playerPosType", 1},
                                        {"waitTime", 0},
                                        {"myNextChickType", {3}}}})}}}};
}

json users() {
  return {{"operation", 3},
          {"extInfo",
           {{"playerInfos", json::array({{{"playerType", 2}, {"playerPosType", 1}, {"nickName", "Ana"}},
                                         {{"playerType", 1}, {"playerPosType", 1}, {"nickName", "Bo"}}})}}}};
}

json placeAnswer(int track, int64_t replenishNum, int replenishType, json stats) {
  return {{"msTimeStamp", 1},
          {"playerId", 1},
          {"resCode", 0},
          {"trackType", track},
          {"replenishChickNum", replenishNum},
          {"replenishChickType", replenishType},
          {"chickStats", std::move(stats)}};
}

json score(int64_t stamp, int a, int b) {
  return {{"msTimeStamp", stamp}, {"resCode", 0}, {"playerAScore", a}, {"playerBScore", b}};
}

TEST(Match1v1, FromStartToAWonEnd) {
  testsupport::ScenarioFixture f;
  f.start({{"host",
            {{"responses", json::array({{{"req_uri", 39082},
                                         {"match", {{"chickNum", 1}}},
                                         {"frames", 1},
                                         {"result", placeAnswer(3, 4, 4, {chick(1, 1, 4, 1, 2, 1)})}},
                                        {{"req_uri", 39082},
                                         {"match", {{"chickNum", 2}}},
                                         {"frames", 1},
                                         {"result", placeAnswer(2, 5, 3, {chick(1, 2, 3, 1, 1.6, 1.5)})}},
                                        // The opponent's chick crosses first, then chick 1.
                                        {{"req_uri", 39594}, {"frames", 1}, {"result", score(7000, 80, 100)}},
                                        {{"req_uri", 39594}, {"frames", 1}, {"result", score(9000, 80, 60)}}})}}}});

  // Start and players in one text: sides, push registered as push and room push under one id.
  f.data(json::array({start1v1(), users()}));
  EXPECT_EQ(f.codes(), std::vector<int>{1001});
  // The panels send the nicknames to the host to be drawn (task 1); the rest are the registrations.
  std::vector<json> registrations;
  for (const json& task : f.tasks())
    if (task["opType"] != 1) registrations.push_back(task);
  ASSERT_EQ(registrations.size(), 2u);
  EXPECT_EQ(registrations[0]["opType"], 3);
  EXPECT_EQ(registrations[1]["opType"], 102);
  EXPECT_EQ(registrations[0]["uri"], 38826);
  EXPECT_EQ(registrations[0]["opid"], registrations[1]["opid"]);
  EXPECT_EQ(f.views("setPlayerNickName"), (std::vector<json>{{2, 1, "Ana"}, {1, 1, "Bo"}}));

  // The first chick is born at once: a tap sends it.
  f.mark();
  f.tap(3);
  const auto place = f.requests(39082);
  ASSERT_EQ(place.size(), 1u);
  EXPECT_EQ(
      place[0]["data"],
      (json{{"appId", 7}, {"playerId", 1}, {"gameRoomId", 88}, {"chickType", 4}, {"trackType", 3}, {"chickNum", 1}}));
  f.runUntil(0.1);
  EXPECT_EQ(f.views("chickenBorn"), (std::vector<json>{{1, 2.0, 2, 4, 3}}));
  EXPECT_EQ(f.data(), (std::vector<std::pair<int, std::string>>{{1002, R"({"chickenSize":4})"}}));
  EXPECT_EQ(f.views("setWaitChicken"), (std::vector<json>{{2, 1, 3}, {2, 2, 2}, {2, 3, 4}}));

  // The opponent places on track 1; its chick walks down.
  f.mark();
  f.play({{"push",
           {{"channel", "room"},
            {"message",
             {{"opponentId", 200},
              {"trackType", 1},
              {"chickNum", 1},
              {"nextChickType", 2},
              {"chickStats", {chick(2, 1, 3, 0, 2.5, 17)}}}}}}});
  EXPECT_EQ(f.views("chickenBorn"), (std::vector<json>{{1001, -2.5, 1, 3, 1}}));
  EXPECT_EQ(f.views("setWaitChicken"), (std::vector<json>{{1, 1, 2}}));

  // Chick 2 is born 4 s after chick 1 was placed.
  f.runUntil(5);
  f.mark();
  f.tap(2);
  f.runUntil(5.1);
  EXPECT_EQ(f.views("chickenBorn"), (std::vector<json>{{2, 1.6, 2, 3, 2}}));

  // Both crossings pull the score: the own blood, then the opponent's, fall with their animation.
  f.mark();
  f.runUntil(11);
  EXPECT_EQ(f.requests(39594).size(), 2u);
  EXPECT_EQ(f.views("changePlayerBloodVolume"), (std::vector<json>{{2, 80}, {1, 60}}));
  std::vector<std::string> deductions;
  for (const auto& [code, text] : f.data())
    if (code == 1004) deductions.push_back(text);
  EXPECT_EQ(deductions, (std::vector<std::string>{R"({"player":0})", R"({"player":1})"}));
  EXPECT_EQ(f.logic().enemyScore, 60);

  // While the app is paused no frame runs; after the resume the paused time never reaches the game.
  const double waited = f.logic().selfWaitTime;
  f.play({{"pause", true}});
  f.runUntil(14);
  EXPECT_EQ(f.logic().selfWaitTime, waited);
  f.play({{"resume", true}});
  f.runUntil(14.5);
  EXPECT_NEAR(f.logic().selfWaitTime - waited, 0.5, 1e-9);

  // The host ends the match: this side won. The opponent's bar drops to 0, chick 2 stops where it
  // stands, the push is unregistered and pushes are no longer taken.
  f.mark();
  f.data(json::array({{{"operation", 2}, {"extInfo", {{"gameStats", 1}, {"win", true}}}}}));
  EXPECT_EQ(f.views("setPlayerBloodVolume"), (std::vector<json>{{1, 0}}));
  EXPECT_EQ(f.views("setChickenSpeed"), (std::vector<json>{{2, 0.0}}));
  const auto unregistrations = f.tasks();
  ASSERT_EQ(unregistrations.size(), 2u);
  EXPECT_EQ(unregistrations[0]["opType"], 4);
  EXPECT_EQ(unregistrations[1]["opType"], 103);
  EXPECT_EQ(unregistrations[0]["opid"], registrations[0]["opid"]);
  EXPECT_FALSE(f.logic().canReciveRequest);

  f.mark();
  f.play({{"push",
           {{"message",
             {{"opponentId", 200},
              {"trackType", 4},
              {"chickNum", 2},
              {"nextChickType", 2},
              {"chickStats", {chick(2, 2, 3, 0, 2.5, 17)}}}}}}});
  f.runUntil(16);
  EXPECT_TRUE(f.views("chickenBorn").empty());
  EXPECT_TRUE(f.views("setChickenPosition").empty());
  EXPECT_TRUE(f.logLines("E").empty());
}

}  // namespace
