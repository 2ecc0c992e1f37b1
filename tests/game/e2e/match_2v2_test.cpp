// A 2 v 2 match through the entry and the scriptable host: pushes from every other seat, on both
// channels, with the drop rules; the own placement leaves the partner's slot alone.
#include <gtest/gtest.h>

#include "tests/support/scenario_fixture.h"

namespace {

using nlohmann::json;
using testsupport::chick;
using testsupport::seat;
using Args = std::vector<json>;

// This client: player 1 (uid 100), left seat of the own side; the partner: player 3 (uid 300),
// right seat; the opponents: player 2 (uid 200, left) and player 4 (uid 400, right).
json start2v2() {
  return testsupport::start(2, json::array({seat(1, 100, 2, 2, {4, 3, 2}), seat(3, 300, 2, 3, {1}),
                                            seat(2, 200, 1, 2, {3}), seat(4, 400, 1, 3, {2})}));
}

json pushed(int uid, int track, int num, int next, json stats, const char* channel = "push") {
  return {{"push",
           {{"channel", channel},
            {"message",
             {{"opponentId", uid},
              {"trackType", track},
              {"chickNum", num},
              {"nextChickType", next},
              {"chickStats", std::move(stats)}}}}}};
}

TEST(Match2v2, PushesFromEverySeat) {
  testsupport::ScenarioFixture f;
  f.start({{"host",
            {{"responses", json::array({{{"req_uri", 39082},
                                         {"result",
                                          {{"resCode", 0},
                                           {"trackType", 3},
                                           {"replenishChickNum", 4},
                                           {"replenishChickType", 1},
                                           {"chickStats", {chick(1, 1, 4, 1, 2, 1)}}}}}})}}}});
  f.data(json::array({start2v2()}));
  f.runUntil(0.5);

  // The partner, the left and the right opponent place, on either channel.
  f.mark();
  f.play(pushed(300, 2, 1, 3, {chick(3, 1, 1, 1, 1, 2.5)}));
  f.play(pushed(200, 4, 1, 4, {chick(2, 1, 3, 0, 1.5, 17)}, "room"));
  f.play(pushed(400, 5, 1, 1, {chick(4, 1, 2, 0, 1.2, 16.5)}));
  // Dropped: a repeated number, the own uid, a uid of no player, a push without a list.
  f.play(pushed(200, 4, 1, 4, {chick(2, 1, 3, 0, 1.5, 16)}));
  f.play(pushed(100, 1, 5, 4, {chick(1, 5, 3, 1, 1.5, 1)}));
  f.play(pushed(999, 1, 1, 4, {chick(2, 1, 3, 0, 1.5, 17)}));
  f.play({{"push", {{"message", {{"opponentId", 400}, {"trackType", 5}, {"chickNum", 2}, {"nextChickType", 1}}}}}});
  // The partner's next chick is taken.
  f.play(pushed(300, 1, 2, 2, {chick(3, 2, 3, 1, 1.5, 1.5)}));

  // Real ids: partner + 1000 walking up, left opponent + 2000 and right opponent + 3000 walking down.
  EXPECT_EQ(f.views("chickenBorn"),
            (Args{{1001, 1.0, 2, 1, 2}, {2001, -1.5, 1, 3, 4}, {3001, -1.2, 1, 2, 5}, {1002, 1.5, 2, 3, 1}}));
  // The partner's next chick in own slot 3 with its countdown restarted; the opponents' in slots 1 and 2.
  EXPECT_EQ(f.views("setWaitChicken"), (Args{{2, 3, 3}, {1, 1, 4}, {1, 2, 1}, {2, 3, 2}}));
  EXPECT_EQ(f.views("setWaitChickenCount"), (Args{{3, 3, 0.0}, {3, 2, 0.0}}));
  // The place sound for the partner's chicks only.
  EXPECT_EQ(f.data(),
            (std::vector<std::pair<int, std::string>>{{1002, R"({"chickenSize":1})"}, {1002, R"({"chickenSize":3})"}}));
  EXPECT_EQ(f.logic().lastChickenIdMap, (std::map<int64_t, int64_t>{{2, 1}, {3, 2}, {4, 1}}));

  // An own placement shows the new first and second chicks; slot 3 keeps the partner's.
  f.mark();
  f.tap(3);
  EXPECT_EQ(f.views("chickenBorn"), (Args{{1, 2.0, 2, 4, 3}}));
  EXPECT_EQ(f.views("setWaitChicken"), (Args{{2, 1, 3}, {2, 2, 2}}));

  // The tracks run on: the opponents' chicks keep walking down between the server's answers.
  f.mark();
  f.runUntil(1.5);
  EXPECT_GT(f.logic().trackChickenMap.count(5), 0u);
  EXPECT_TRUE(f.logLines("E").empty());
}

}  // namespace
