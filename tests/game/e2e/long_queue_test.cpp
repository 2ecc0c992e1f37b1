// A start whose own queue is long, through the entry with the real logic and the real screen: the
// queue is data, the panel draws its three slots whatever the length.
#include <gtest/gtest.h>

#include <cstddef>

#include "platform/engine/draw_query.h"
#include "platform/engine/scene.h"
#include "tests/support/scenario_fixture.h"

namespace {

using nlohmann::json;
using testsupport::chick;
using testsupport::seat;

constexpr int kSizes[] = {4, 3, 2, 1};  // S, M, L, XL, over and over

json startWithQueue(std::size_t length) {
  json next = json::array();
  for (std::size_t i = 0; i < length; ++i) next.push_back(kSizes[i % 4]);
  return testsupport::start(1, json::array({seat(1, 100, 2, 1, std::move(next)), seat(2, 200, 1, 1, {3})}));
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

TEST(LongQueue, AStartOf20000ChicksDrawsWhatAStartOfThreeDrawsAndTheQueueAdvances) {
  const json host = {{"host",
                      {{"responses", json::array({{{"req_uri", 39082},
                                                   {"match", {{"chickNum", 1}}},
                                                   {"frames", 1},
                                                   {"result", placeAnswer(3, 4, 4, {chick(1, 1, 4, 1, 2, 1)})}}})}}}};
  testsupport::ScenarioFixture shortQueue, longQueue;
  shortQueue.start(host);
  longQueue.start(host);
  shortQueue.data(json::array({startWithQueue(3)}));
  longQueue.data(json::array({startWithQueue(20000)}));

  // The same scene: nothing is made for a chick beyond slot 3.
  auto& shortScene = shortQueue.engine.get<platform::Scene>();
  auto& longScene = longQueue.engine.get<platform::Scene>();
  EXPECT_EQ(longScene.nodeCount(), shortScene.nodeCount());
  EXPECT_EQ(platform::drawnObjects(longScene).size(), platform::drawnObjects(shortScene).size());
  EXPECT_EQ(longQueue.views("setWaitChicken"), (std::vector<json>{{2, 1, 4}, {2, 2, 3}, {2, 3, 2}, {1, 1, 3}}));
  EXPECT_EQ(longQueue.views("setWaitChickenCount"), (std::vector<json>{{1, 4, 4.0}}));

  // The queue holds every entry and advances by one with a placement.
  LogicController& logic = longQueue.logic();
  EXPECT_EQ(logic.waitChickenInfo.waitChickenList.size(), 20000u);
  EXPECT_EQ(logic.waitChickenInfo.waitChickenList.rbegin()->first, 20000);
  EXPECT_EQ(logic.waitChickenInfo.waitChickenList.rbegin()->second.getChickenSize(), kSizes[19999 % 4]);
  longQueue.mark();
  longQueue.tap(3);
  const auto place = longQueue.requests(39082);
  ASSERT_EQ(place.size(), 1u);
  EXPECT_EQ(place[0]["data"]["chickNum"], 1);
  EXPECT_EQ(place[0]["data"]["chickType"], 4);
  longQueue.runUntil(0.1);
  EXPECT_EQ(longQueue.views("chickenBorn"), (std::vector<json>{{1, 2.0, 2, 4, 3}}));
  // Chick 4 becomes the replenished S; chicks 2, 3 and 4 fill the slots.
  EXPECT_EQ(longQueue.views("setWaitChicken"), (std::vector<json>{{2, 1, 3}, {2, 2, 2}, {2, 3, 4}}));
  EXPECT_EQ(logic.waitChickenInfo.getFirstChickenId(), 2);
  EXPECT_EQ(logic.waitChickenInfo.waitChickenList.size(), 19999u);
  EXPECT_EQ(longScene.nodeCount(), [&] {
    shortQueue.tap(3);
    shortQueue.runUntil(0.1);
    return shortScene.nodeCount();
  }());
}

}  // namespace
