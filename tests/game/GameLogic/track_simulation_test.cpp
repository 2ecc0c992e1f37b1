#include <gtest/gtest.h>

#include "tests/support/track_fixture.h"

using namespace testsupport;
using nlohmann::json;
using Events = std::vector<std::string>;

namespace {

struct MeetCase {
  int ownSize, oppSize;
  int direction;
  double speed;
};

class FlockMeeting : public ::testing::TestWithParam<MeetCase> {};

// An own chick and an opponent's chick walk into each other: the flock forms on the own chick's head
// and the push rule sets its motion from the weight difference.
TEST_P(FlockMeeting, PushRuleFollowsTheWeightDifference) {
  const MeetCase c = GetParam();
  TrackFixture f;
  f.setUp(json::array({own(1, c.ownSize, 1, 5.0), opp(1, c.oppSize, 1, 5.4)}));
  f.track.update(0.25);  // 5.25 against 5.15: met

  EXPECT_EQ(f.events, (Events{"refresh 1001 0 0", "selfImpactEnemy 1 1001"}));
  ASSERT_TRUE(f.track.getFlockChickenList());
  EXPECT_EQ(ids(f.track.getFlockChickenList()), (std::vector<std::string>{"1", "1001"}));
  EXPECT_TRUE(f.track.getSelfChickenList() && f.track.getSelfChickenList()->empty());
  EXPECT_EQ(f.track.flockDirection, c.direction);
  EXPECT_DOUBLE_EQ(f.track.flockSpeed, c.speed);
  const double ownLen = ChickenInfo::getRealSizeByChickSize(c.ownSize);
  const double oppLen = ChickenInfo::getRealSizeByChickSize(c.oppSize);
  EXPECT_DOUBLE_EQ(f.track.flockSelfHeadPos, 5.25);
  EXPECT_DOUBLE_EQ(f.track.flockEnemyHeadPos, 5.25);
  EXPECT_DOUBLE_EQ(f.track.flockSelfFootPos, 5.25 - ownLen);
  EXPECT_DOUBLE_EQ(f.track.flockEnemyFootPos, 5.25 + oppLen);
  EXPECT_DOUBLE_EQ(f.chick(1001).headPos, 5.25);  // snapped to the meeting line
  for (int64_t id : {1, 1001}) {
    EXPECT_EQ(f.chick(id).direction, c.direction);
    EXPECT_DOUBLE_EQ(f.chick(id).speed, c.speed);
  }
  EXPECT_EQ(f.track.flockSelfHeadChickenId, 1);
  EXPECT_EQ(f.track.flockEnemyHeadChickenId, 1001);
}

INSTANTIATE_TEST_SUITE_P(Table, FlockMeeting,
                         ::testing::Values(MeetCase{S, S, 1, 0}, MeetCase{XL, S, 1, 1.8}, MeetCase{S, XL, 0, 1.8},
                                           MeetCase{XL, L, 1, 1.6}, MeetCase{L, XL, 0, 1.6},
                                           MeetCase{M, L, 0, 1.7}));

TEST(TrackSimulation, MeetingPairsTheFirstOwnChickWithTheFirstOpponentItTouches) {
  TrackFixture f;
  // Own 1 is below every opponent; own 2 touches 1002 and 1003 (not 1001, which is above it); own 3
  // touches all of them but comes later.
  f.setUp(json::array({own(1, S, 0, 2.0), own(2, S, 0, 8.0), own(3, S, 0, 12.0), opp(1, S, 0, 9.0),
                       opp(2, S, 0, 7.5), opp(3, S, 0, 7.0)}));
  f.track.update(0.1);
  EXPECT_EQ(f.events, (Events{"refresh 1002 0 0", "selfImpactEnemy 2 1002"}));
  EXPECT_EQ(ids(f.track.getFlockChickenList()), (std::vector<std::string>{"2", "1002"}));
  EXPECT_DOUBLE_EQ(f.chick(1002).headPos, 8.0);
  f.events.clear();

  // With a flock on the track loose chicks only close up at its rears: own 3 is past opponent 1001
  // and 1003 but above the own rear, so it joins the flock rather than meeting them.
  f.track.update(0.1);
  EXPECT_EQ(f.events, (Events{"refresh 3 0 0", "selfImpactFlock 3 2 0 20 10"}));
  EXPECT_EQ(ids(f.track.getFlockChickenList()), (std::vector<std::string>{"2", "3", "1002"}));
  EXPECT_DOUBLE_EQ(f.chick(3).headPos, 7.0);
}

TEST(TrackSimulation, StandingFlockMovesOnceAnMClosesUp) {
  TrackFixture f;
  f.setUp(json::array({own(1, S, 1, 5.0), opp(1, S, 1, 5.4), own(2, M, 2, 2.0)}));
  f.track.update(0.25);  // S meets S; the M is still loose (one merge per call)
  EXPECT_DOUBLE_EQ(f.track.flockSpeed, 0);
  EXPECT_EQ(f.track.flockDirection, 1);
  EXPECT_EQ(ids(f.track.getSelfChickenList()), (std::vector<std::string>{"2"}));
  f.events.clear();

  // The standing flock does not move; the M walks up to its rear at 4.25.
  for (int i = 0; i < 5 && f.track.getSelfChickenList() && !f.track.getSelfChickenList()->empty(); ++i)
    f.track.update(0.25);
  EXPECT_EQ(f.events, (Events{"refresh 2 0 0", "selfImpactFlock 2 1 0 40 10"}));
  EXPECT_DOUBLE_EQ(f.chick(2).headPos, 4.25);
  EXPECT_DOUBLE_EQ(f.track.flockSelfFootPos, 2.75);
  EXPECT_EQ(f.track.flockDirection, 1);
  EXPECT_DOUBLE_EQ(f.track.flockSpeed, 1.7);
  for (int64_t id : {1, 2, 1001}) EXPECT_DOUBLE_EQ(f.chick(id).speed, 1.7);
  EXPECT_EQ(f.track.flockSelfCount, 2);

  f.track.update(0.5);
  EXPECT_DOUBLE_EQ(f.track.flockSelfHeadPos, 5.25 + 0.85);
  EXPECT_DOUBLE_EQ(f.chick(1001).headPos, 5.25 + 0.85);  // pushed back up the track
}

TEST(TrackSimulation, HostSpeedTableInThousandths) {
  TrackFixture f;
  f.track.initFlockSpeed(json{{"10", 900}});
  EXPECT_DOUBLE_EQ(f.track.flock10Speed, 0.9);
  EXPECT_DOUBLE_EQ(f.track.flock30Speed, 1.7);
  EXPECT_DOUBLE_EQ(f.track.flock60Speed, 1.8);
  EXPECT_DOUBLE_EQ(f.track.flock80Speed, 1.9);

  struct Band { int d; double speed; };
  for (Band b : {Band{0, 0}, {9, 0}, {10, 0.9}, {29, 0.9}, {30, 1.7}, {59, 1.7}, {60, 1.8}, {79, 1.8}, {80, 1.9},
                 {170, 1.9}})
    EXPECT_DOUBLE_EQ(f.track.getSpeedByWeight(b.d), b.speed) << b.d;

  // Host input that does not fit is logged and leaves the band as it was.
  f.track.initFlockSpeed(std::nullopt);
  f.track.initFlockSpeed(json{{"30", "fast"}, {"60", -5}, {"80", 2500.5}});
  EXPECT_DOUBLE_EQ(f.track.flock30Speed, 1.7);
  EXPECT_DOUBLE_EQ(f.track.flock60Speed, 1.8);
  EXPECT_DOUBLE_EQ(f.track.flock80Speed, 2.5005);
  EXPECT_TRUE(f.world.log().contains("initFlockSpeed ignores key=30"));
  EXPECT_TRUE(f.world.log().contains("initFlockSpeed ignores key=60"));
  f.track.initFlockSpeed(json::array({1, 2}));
  EXPECT_TRUE(f.world.log().contains("initFlockSpeed ignores flockSpeed: not an object"));
  EXPECT_DOUBLE_EQ(f.track.flock10Speed, 0.9);
}

TEST(TrackSimulation, TwoChicksAtTheRearJoinOneFramePerChick) {
  TrackFixture f;
  // Standing S against S flock with its own rear at 9; two own chicks already past it.
  f.setUp(json::array({own(1, S, 0, 10.0, 1), opp(1, S, 0, 10.0, 1), own(3, S, 1, 9.5), own(2, S, 1, 9.2)}));
  ASSERT_DOUBLE_EQ(f.track.flockSelfFootPos, 9.0);
  f.track.update(0.1);
  EXPECT_EQ(f.events, (Events{"refresh 2 0 0", "selfImpactFlock 2 1 0 20 10"}));
  EXPECT_EQ(ids(f.track.getSelfChickenList()), (std::vector<std::string>{"3"}));
  EXPECT_DOUBLE_EQ(f.chick(2).headPos, 9.0);
  EXPECT_DOUBLE_EQ(f.track.flockSpeed, 1.6);
  f.events.clear();

  f.track.update(0.1);  // the flock moves 0.16 first, then chick 3 closes up behind chick 2
  EXPECT_EQ(f.events, (Events{"refresh 3 0 0", "selfImpactFlock 3 1 0 30 10"}));
  EXPECT_DOUBLE_EQ(f.chick(3).headPos, 8.0 + 0.16);
  EXPECT_DOUBLE_EQ(f.track.flockSelfFootPos, 7.0 + 0.16);
  EXPECT_TRUE(f.track.getSelfChickenList() && f.track.getSelfChickenList()->empty());
}

TEST(TrackSimulation, OpponentChickJoinsAtTheOpponentRear) {
  TrackFixture f;
  f.setUp(json::array({own(1, XL, 0, 10.0, 1), opp(1, S, 0, 10.0, 1), opp(2, M, 1, 11.2)}));
  f.track.update(0.5);  // the listed flock stands (speed 0); the M walks down to 10.7, past the rear
  EXPECT_EQ(f.events, (Events{"refresh 1002 0 0", "enemyImpactFlock 1002 1 0 80 40"}));
  EXPECT_DOUBLE_EQ(f.chick(1002).headPos, 11.0);
  EXPECT_DOUBLE_EQ(f.track.flockEnemyFootPos, 12.5);
  EXPECT_EQ(f.track.flockDirection, 1);
  EXPECT_DOUBLE_EQ(f.track.flockSpeed, 1.7);
  EXPECT_EQ(f.track.flockEnemyHeadChickenId, 1001);  // the front does not change at the rear
}

struct CrossCase {
  int ownChicks;
  int direction;
  Events expected;
};

// The whole flock crosses: the own rear over the opponent's baseline (own push) or the opponent's
// rear over the own baseline. Only a five-chick own push cheers, once; chicks still in it go silently.
TEST(TrackSimulation, FlockCrossingCheersOnlyForFiveOwnChicks) {
  for (const CrossCase& c : {CrossCase{5, 1, {"emotion 1 0 1"}}, CrossCase{4, 1, {}}, CrossCase{5, 0, {}}}) {
    TrackFixture f;
    json list = json::array();
    const double ownHead = c.direction == 1 ? 18.9 : 1.0;
    for (int i = 1; i <= c.ownChicks; ++i) list.push_back(own(i, S, 1.9, ownHead, 1, c.direction));
    list.push_back(opp(1, S, 1.9, c.direction == 1 ? 18.95 : 0.2, 1, c.direction));
    f.setUp(list);
    f.track.update(1.0);
    EXPECT_EQ(f.events, c.expected) << c.ownChicks << " " << c.direction;
    EXPECT_FALSE(f.track.getFlockChickenList());
    EXPECT_EQ(f.track.flockSpeed, 0);
    EXPECT_EQ(f.track.flockSelfCount, 0);
    EXPECT_DOUBLE_EQ(f.track.flockSelfFootPos, 18.5);
  }
}

struct PushedCase {
  const char* name;
  json list;
  double dt;
  Events expected;
};

TEST(TrackSimulation, PushedBackAndPushingChicksLeaveTheFlock) {
  const std::vector<PushedCase> cases = {
      {"pushed back with four joined: the emoji comes first",
       json::array({own(1, XL, 1.9, 12, 1, 1), own(2, XL, 1.9, 9.5, 1, 1), opp(1, S, 1.9, 12, 1, 1),
                    opp(2, S, 1.9, 13, 1, 1), opp(3, S, 1.9, 14, 1, 1), opp(4, S, 1.9, 17.9, 1, 1)}),
       0.1, {"emotion 1 1 0", "reach 1004"}},
      {"pushed back with three joined: no emoji",
       json::array({own(1, XL, 1.9, 12, 1, 1), opp(1, S, 1.9, 12, 1, 1), opp(2, S, 1.9, 13, 1, 1),
                    opp(4, S, 1.9, 17.9, 1, 1)}),
       0.1, {"reach 1004"}},
      {"pushed back exactly to 18.0",
       json::array({own(1, XL, 2, 12, 1, 1), opp(4, S, 2, 17.8, 1, 1)}), 0.1, {"reach 1004"}},
      {"pushing own chick leaves at 19.0",
       json::array({own(1, XL, 1, 18.9, 1, 1), own(2, XL, 1, 14, 1, 1), opp(1, S, 1, 17, 1, 1)}), 0.2,
       {"reach 1"}},
      {"own chick pushed back to 0.5 with four own joined, under threat",
       json::array({own(1, S, 1, 3, 1, 0), own(2, S, 1, 2, 1, 0), own(3, S, 1, 1.5, 1, 0), own(4, S, 1, 0.6, 1, 0),
                    opp(1, XL, 1, 3, 1, 0), opp(2, XL, 1, 5.5, 1, 0)}),
       0.1, {"cancel", "cancel", "cancel", "emotion 1001 1 0", "reach 4", "cancel", "cancel", "cancel"}},
      {"pushing opponent chick leaves at -0.5",
       json::array({own(1, S, 1, 5, 1, 0), opp(1, XL, 1, 0.05, 1, 0), opp(2, XL, 1, 5, 1, 0)}), 0.6,
       {"reach 1001"}},
  };
  for (const PushedCase& c : cases) {
    TrackFixture f;
    f.setUp(c.list);
    f.track.update(c.dt);
    EXPECT_EQ(f.events, c.expected) << c.name;
  }
}

TEST(TrackSimulation, FlockWalkRemovesWithoutSkippingOrRepeating) {
  TrackFixture f;
  f.setUp(json::array({own(1, XL, 1.9, 12, 1, 1), opp(1, S, 1.9, 17.95, 1, 1), opp(2, S, 1.9, 17.9, 1, 1),
                       opp(3, S, 1.9, 14, 1, 1), own(2, XL, 1.9, 9.5, 1, 1)}));
  f.track.update(0.1);
  EXPECT_EQ(f.events, (Events{"reach 1001", "reach 1002"}));
  EXPECT_EQ(ids(f.track.getFlockChickenList()), (std::vector<std::string>{"1", "2", "1003"}));
  EXPECT_DOUBLE_EQ(f.chick(1).headPos, 12.19);
  EXPECT_DOUBLE_EQ(f.chick(2).headPos, 9.69);
  EXPECT_DOUBLE_EQ(f.chick(1003).headPos, 14.19);
  EXPECT_EQ(f.track.flockEnemyCount, 3);  // counts and weights only grow while the flock lasts
  EXPECT_EQ(f.track.flockEnemyWeight, 30);
}

TEST(TrackSimulation, LooseWalkRemovesWithoutSkippingOrRepeating) {
  TrackFixture f;
  f.setUp(json::array({own(1, S, 1, 5), own(2, S, 1, 19.45), own(3, M, 1, 19.95), own(4, S, 0, 30),
                       own(5, S, 2, 7), opp(1, S, 1, 0.55), opp(2, S, 12, 0.1), opp(3, S, 1, 9)}));
  f.track.updateTrackChickenInfo(0.1);
  // 2 and 3 leave over the far line; 1001 comes within half a unit; 1002 leaves and threatens too.
  EXPECT_EQ(f.events, (Events{"reach 2", "reach 3", "cancel", "reach 1002", "cancel"}));
  EXPECT_EQ(ids(f.track.getSelfChickenList()), (std::vector<std::string>{"1", "4", "5"}));
  EXPECT_DOUBLE_EQ(f.chick(1).headPos, 5.1);
  EXPECT_DOUBLE_EQ(f.chick(4).headPos, 30);  // speed 0: never moved nor removed
  EXPECT_DOUBLE_EQ(f.chick(5).headPos, 7.2);
  EXPECT_DOUBLE_EQ(f.chick(1001).headPos, 0.45);
  EXPECT_DOUBLE_EQ(f.chick(1003).headPos, 8.9);
}

TEST(TrackSimulation, EmptySlotsKeepEventsSilent) {
  TrackFixture f;
  f.track.registerSelfImpactFlockCB({});
  f.track.registerSelfImpactEnemyCB({});
  f.track.registerEnemyImpactFlockCB({});
  f.track.registerShowChickenEmotionOrSoundCB({});
  f.track.registerCheckChickenReachTargetCB({});
  f.track.registerCancelWaitChickenCB({});
  f.track.registerHideChickenCB({});
  f.track.registerRefreshChickenPositionCB({});
  ASSERT_TRUE(f.track.refreshTrackChickenInfo(
      json::array({own(1, XL, 1, 5), opp(1, S, 1, 5.4), own(2, S, 1, 19.45), opp(2, S, 6, 0.3)}), 0, 0));
  f.track.update(0.25);
  EXPECT_EQ(ids(f.track.getFlockChickenList()), (std::vector<std::string>{"1", "1001"}));
  EXPECT_FALSE(f.track.getExistChicken(2));
  EXPECT_FALSE(f.track.getExistChicken(1002));
  // Nothing can be hidden without the slot, so no score pull either.
  EXPECT_FALSE(f.track.checkNeedHideChicken(std::nullopt, std::nullopt, std::nullopt));
  EXPECT_TRUE(f.track.refreshTrackChickenInfo(json::array(), 0, 0));
  EXPECT_TRUE(f.events.empty());
}

TEST(TrackSimulation, EmptyFlockMovesOnAndTakesLaterChicks) {
  TrackFixture f;
  f.setUp(json::array({own(1, XL, 1, 18.95, 1, 1), opp(1, S, 1, 17.95, 1, 1), own(2, S, 0, 1)}));
  f.track.update(0.1);  // both flock chicks leave; the flock list stays, empty, and keeps its values
  EXPECT_EQ(f.events, (Events{"reach 1", "reach 1001"}));
  ASSERT_TRUE(f.track.getFlockChickenList());
  EXPECT_TRUE(f.track.getFlockChickenList()->empty());
  EXPECT_DOUBLE_EQ(f.track.flockSelfFootPos, 16.55);
  f.events.clear();
  f.track.flockSelfFootPos = 1.0;  // as if the rear were still low; the loose chick is at its rear
  f.track.update(0.0);
  EXPECT_EQ(f.events, (Events{"refresh 2 0 0", "selfImpactFlock 2 1 0 90 10"}));
  EXPECT_EQ(f.track.flockSelfCount, 2);
}

TEST(TrackSimulation, PlacementQuestions) {
  struct Case {
    const char* name;
    json list;
    bool canPlace, canWait;
  };
  const ChickenInfo any(1, 1, FRIEND, S, 1, 0, 0);
  for (const Case& c : std::vector<Case>{
           {"empty track", json::array(), true, true},
           {"opponent loose at 0.5", json::array({opp(1, S, 1, 0.5)}), false, true},
           {"opponent loose at 0.501", json::array({opp(1, S, 1, 0.501)}), true, true},
           {"flock rear at 0.4 with the opponent loose far away",
            json::array({own(1, S, 0, 1.4, 1), opp(1, S, 0, 1.4, 1), opp(2, S, 1, 9)}), false, true},
           {"flock rear at 0.5", json::array({own(1, S, 0, 1.5, 1), opp(1, S, 0, 1.5, 1)}), false, true},
           {"flock rear at 0.6 with an opponent loose at 0.3",
            json::array({own(1, S, 0, 1.6, 1), opp(1, S, 0, 1.6, 1), opp(2, S, 1, 0.3)}), true, true},
           {"own foot at 0.79", json::array({own(1, S, 1, 1.79)}), true, false},
           {"own foot at 0.8", json::array({own(1, S, 1, 1.8)}), true, true},
           {"own flock foot does not count", json::array({own(1, S, 0, 1.7, 1), opp(1, S, 0, 1.7, 1)}), true,
            true},
       }) {
    TrackFixture f;
    f.setUp(c.list);
    EXPECT_EQ(f.track.checkCanPlaceChicken(any), c.canPlace) << c.name;
    EXPECT_EQ(f.track.checkCanWaitPlaceChicken(), c.canWait) << c.name;
  }
}

}  // namespace
