// The tutorial through the entry, from the host's operation to the end code 101, driven by the
// callbacks a screen makes (the end of parts 1 and 4, the two chicks leaving the track) and taps.
#include <gtest/gtest.h>

#include "tests/support/scenario_fixture.h"

namespace {

using nlohmann::json;
using Args = std::vector<json>;

TEST(Tutorial, FromPartOneToTheEndCode) {
  testsupport::ScenarioFixture f;
  f.start(json::object());
  f.data(json::array({{{"operation", 5}, {"extInfo", {{"language", "en"}}}}}));
  EXPECT_EQ(f.views("setGuideLanguage"), (Args{{"en"}}));
  EXPECT_EQ(f.views("setPlayerBloodVolume"), (Args{{2, 94}, {1, 100}}));
  EXPECT_EQ(f.views("setWaitChicken"), (Args{{2, 1, 3}, {2, 2, 2}, {2, 3, 1}, {1, 1, 2}}));
  EXPECT_EQ(f.logic().curGuidePartNum, 1);

  // Part 1 plays on: no born event comes before its end.
  f.runUntil(3);
  EXPECT_EQ(f.views("showGuidePart"), (Args{{1}}));
  f.mark();
  f.play({{"guideFinish", 1}});
  EXPECT_EQ(f.views("setWaitChickenCount"), (Args{{1, 3, 0.0}}));

  // The chick is born 4 s later: part 2.
  f.runUntil(6.9);
  EXPECT_EQ(f.views("showGuidePart"), (Args{}));
  f.runUntil(7.1);
  EXPECT_EQ(f.views("showGuidePart"), (Args{{2}}));
  EXPECT_EQ(f.codes(), std::vector<int>{1001});

  // Part 2 takes only the tap on track 4, once.
  f.mark();
  f.tap(3);
  EXPECT_TRUE(f.views("clickTrack").empty());
  f.tap(4);
  f.tap(4);
  EXPECT_EQ(f.views("setChickenPosition"), (Args{{1, 0.0, 2, 4, 4, 15.0}, {1001, 0.0, 1, 4, 4, -3.5}}));
  EXPECT_EQ(f.views("chickenBorn"), (Args{{2, 2.0, 2, 3, 4}}));
  EXPECT_EQ(f.views("showGuidePart"), (Args{{3}}));
  EXPECT_EQ(f.views("showBloodWarn"), (Args{{1, true}}));
  EXPECT_EQ(f.data(), (std::vector<std::pair<int, std::string>>{{1002, R"({"chickenSize":3})"}, {103, ""}}));

  // Part 3: after 7 s the three chicks walk up together.
  f.mark();
  f.runUntil(14);
  EXPECT_TRUE(f.views("setChickenSpeed").empty());
  f.runUntil(14.2);
  EXPECT_EQ(f.views("setChickenSpeed"), (Args{{1, 1.6}, {2, 1.6}, {1001, 1.6}}));
  EXPECT_EQ(f.data(), (std::vector<std::pair<int, std::string>>{{1003, R"({"chickenSize":3})"}}));

  // The screen reports chick 1, then chick 2, off the far end; other chicks change nothing.
  f.mark();
  f.play({{"reachTarget", 1001}});
  f.play({{"reachTarget", 1}});
  EXPECT_EQ(f.views("changePlayerBloodVolume"), (Args{{1, 4}}));
  f.play({{"reachTarget", 2}});
  EXPECT_EQ(f.views("changePlayerBloodVolume"), (Args{{1, 4}, {1, 0}}));
  EXPECT_EQ(f.views("showGuidePart"), (Args{{4}}));

  // The end of part 4 clears the overlay and tells the host.
  f.mark();
  f.play({{"guideFinish", 4}});
  EXPECT_EQ(f.views("clearGuide").size(), 1u);
  EXPECT_EQ(f.codes(), std::vector<int>{101});
  // The tutorial state stays 4: later taps go to it and do nothing.
  f.mark();
  f.tap(2);
  f.runUntil(15);
  EXPECT_TRUE(f.views("clickTrack").empty());
  EXPECT_EQ(f.logic().curGuidePartNum, 4);
  EXPECT_TRUE(f.tasks().empty());
  EXPECT_TRUE(f.logLines("E").empty());
}

}  // namespace
