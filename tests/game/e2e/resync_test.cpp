// A place answer with "resCode" 503 makes the client pull the full game status and lay it over the
// match: blood, the own queue and every track, a chick whose push was lost included. The host's
// refresh operation pulls it the same way.
#include <gtest/gtest.h>

#include "tests/support/scenario_fixture.h"

namespace {

using nlohmann::json;
using testsupport::chick;
using testsupport::start1v1;
using Args = std::vector<json>;

json status() {
  return {{"msTimeStamp", 3100},
          {"resCode", 0},
          {"playerInfos",
           json::array({{{"playerId", 1}, {"score", 100}, {"nextChickRank", 2}, {"myNextChickType", {3, 2, 1}}},
                        {{"playerId", 2}, {"score", 90}, {"nextChickRank", 3}, {"myNextChickType", {1}}}})},
          // Track 1 lost the opponent's chick the client was showing; track 5 holds one it never heard of.
          {"gameStats", {{"1", json::array()}, {"5", {chick(2, 2, 2, 0, 1.2, 12)}}}}};
}

TEST(Resync, A503PlaceAnswerPullsAndAppliesTheFullStatus) {
  testsupport::ScenarioFixture f;
  f.start({{"host",
            {{"responses", json::array({{{"req_uri", 39082},
                                         {"match", {{"chickNum", 1}}},
                                         {"frames", 1},
                                         {"result", {{"resCode", 503}, {"trackType", 3}}}},
                                        {{"req_uri", 40106}, {"frames", 2}, {"times", 0}, {"result", status()}},
                                        {{"req_uri", 39082},
                                         {"match", {{"chickNum", 2}}},
                                         {"result",
                                          {{"resCode", 0},
                                           {"trackType", 3},
                                           {"replenishChickNum", 5},
                                           {"replenishChickType", 4},
                                           {"chickStats", {chick(1, 2, 3, 1, 1.6, 1.5)}}}}}})}}}});
  f.data(json::array({start1v1()}));
  f.play({{"push",
           {{"message",
             {{"opponentId", 200},
              {"trackType", 1},
              {"chickNum", 1},
              {"nextChickType", 2},
              {"chickStats", {chick(2, 1, 3, 0, 1.5, 17)}}}}}}});
  f.runUntil(1);

  // The place answer is 503: nothing is placed, the full status is pulled.
  f.mark();
  f.tap(3);
  f.runUntil(1.02);
  EXPECT_TRUE(f.views("chickenBorn").empty());
  const auto pulls = f.requests(40106);
  ASSERT_EQ(pulls.size(), 1u);
  EXPECT_EQ(pulls[0]["data"], (json{{"appId", 7}, {"gameRoomId", 88}}));

  f.mark();
  f.runUntil(1.1);
  // The opponent's blood is set without animation (only downwards), with its deduction sound.
  EXPECT_EQ(f.views("setPlayerBloodVolume"), (Args{{1, 90}}));
  EXPECT_TRUE(f.views("changePlayerBloodVolume").empty());
  EXPECT_EQ(f.data(), (std::vector<std::pair<int, std::string>>{{1004, R"({"player":1})"}}));
  EXPECT_EQ(f.logic().enemyScore, 90);
  // The own queue restarts at the server's next number with its three chicks shown.
  EXPECT_EQ(f.logic().waitChickenInfo.getFirstChickenId(), 2);
  EXPECT_EQ(f.views("setWaitChicken"), (Args{{2, 1, 3}, {2, 2, 2}, {2, 3, 1}, {1, 1, 1}}));
  // The tracks: the chick the server no longer lists goes, the unknown one is shown where it is.
  EXPECT_EQ(f.views("hideChicken"), (Args{{1001}}));
  const auto shown = f.views("setChickenPosition");
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0][0], 1002);
  EXPECT_EQ(shown[0][4], 5);
  EXPECT_NEAR(shown[0][5].get<double>(), 12 - 18.5, 1e-9);
  EXPECT_TRUE(f.logic().trackChickenMap.count(5));

  // The next tap sends the queue's new first chick and it is placed.
  f.mark();
  f.tap(3);
  const auto place = f.requests(39082);
  ASSERT_EQ(place.size(), 1u);
  EXPECT_EQ(place[0]["data"]["chickNum"], 2);
  EXPECT_EQ(place[0]["data"]["chickType"], 3);
  EXPECT_EQ(f.views("chickenBorn"), (Args{{2, 1.6, 2, 3, 3}}));

  // The host's refresh pulls the same status again; nothing falls twice.
  f.mark();
  f.data(json::array({{{"operation", 4}}}));
  f.runUntil(1.3);
  EXPECT_EQ(f.requests(40106).size(), 1u);
  EXPECT_TRUE(f.views("setPlayerBloodVolume").empty());
  EXPECT_TRUE(f.logLines("E").empty());
}

}  // namespace
