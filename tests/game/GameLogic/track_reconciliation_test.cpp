/*
 * Tests how a track takes over the server's chick list through refreshTrackChickenInfo, with a
 * fixture that records the events the track sends out. A single bad record refuses the whole list;
 * otherwise chicks are created or updated, chicks missing from the list are hidden, and the
 * flock's figures are worked out again. The other two arguments, a player type and a chick id,
 * tell of a placement: they decide whether a locally known flock is kept and which new chick is
 * made without a refresh.
 */
#include <gtest/gtest.h>

#include "tests/support/track_fixture.h"

using namespace testsupport;
using nlohmann::json;
using Events = std::vector<std::string>;

namespace {

// own() and opp() take rank, size, speed, head, flock flag and direction, and an opponent chick's
// id is its rank plus 1000.
TEST(TrackReconciliation, SideBClientTurnsTheAxisOver) {
  for (bool sideA : {true, false}) {
    TrackFixture f;
    f.sideA = sideA;
    // On side B the server's "owner 2" is this client's opponent all the same (the controller's query).
    ASSERT_TRUE(f.track.refreshTrackChickenInfo(json::array({opp(1, S, 2, 3.0, 0, 1)}), 0, 0));
    // Side B sees the position from the other end, 18.5 - 3.0 = 15.5, and the direction reversed;
    // speed, id and owner side stay the same.
    const ChickenInfo& c = f.chick(1001);
    EXPECT_DOUBLE_EQ(c.headPos, sideA ? 3.0 : 15.5);
    EXPECT_EQ(c.direction, sideA ? 1 : 0);
    EXPECT_DOUBLE_EQ(c.speed, 2.0);
    EXPECT_EQ(c.chickenType, ENEMY);
    EXPECT_EQ(f.events, (Events{"refresh 1001 1 0"}));
  }
  TrackFixture f;
  f.sideA = false;
  ASSERT_TRUE(f.track.refreshTrackChickenInfo(json::array({own(1, S, 2, 3.0, 0, 0)}), 0, 0));
  EXPECT_EQ(f.chick(1).direction, 1);  // any direction other than 1 turns into 1
}

TEST(TrackReconciliation, SmallCorrectionsAreTakenSilently) {
  struct Case {
    double head, speed;
    int direction;
    bool refreshed;
  };
  // Starting from head 5.0, a shift of 0.15 either way passes without a refresh and one of 0.25
  // doesn't. A changed speed (1 to 1.5) or direction asks for a refresh even with the head
  // unmoved.
  for (const Case& c : {Case{5.15, 1, 1, false}, Case{4.85, 1, 1, false}, Case{5.25, 1, 1, true},
                        Case{4.75, 1, 1, true}, Case{5.0, 1.5, 1, true}, Case{5.0, 1, 0, true},
                        Case{5.0, 1, 1, false}}) {
    TrackFixture f;
    f.setUp(json::array({own(1, S, 1, 5.0)}));
    ASSERT_TRUE(f.track.refreshTrackChickenInfo(json::array({own(1, S, c.speed, c.head, 0, c.direction)}), ENEMY, 0));
    EXPECT_EQ(f.events, c.refreshed ? Events{"refresh 1 1 0"} : Events{}) << c.head << " " << c.speed;
    EXPECT_DOUBLE_EQ(f.chick(1).headPos, c.head);  // the server's values are taken either way
    EXPECT_DOUBLE_EQ(f.chick(1).speed, c.speed);
    EXPECT_EQ(f.chick(1).direction, c.direction);
  }
}

TEST(TrackReconciliation, EmptyFullStatusListEmptiesTheTrackWithOneScorePull) {
  TrackFixture f;
  f.setUp(json::array({own(3, S, 1, 2), opp(2, S, 1, 16), own(1, S, 0, 9, 1), opp(1, S, 0, 9, 1)}));
  // Four chicks go but the scores are pulled once: reach 0 comes after the last hide.
  ASSERT_TRUE(f.track.refreshTrackChickenInfo(json::array(), 0, 0));
  // Flock list first, then the own list, then the opponent's.
  EXPECT_EQ(f.events, (Events{"hide 1", "hide 1001", "hide 3", "hide 1002", "reach 0"}));
  EXPECT_FALSE(f.track.getFlockChickenList());
  EXPECT_FALSE(f.track.getSelfChickenList());
  EXPECT_FALSE(f.track.getEnemyChickenList());
  EXPECT_EQ(f.track.flockSelfCount, 0);
  f.events.clear();
  ASSERT_TRUE(f.track.refreshTrackChickenInfo(json::array(), 0, 0));
  EXPECT_TRUE(f.events.empty());  // nothing to hide: no score pull
}

TEST(TrackReconciliation, ChicksMissingFromTheListAreHidden) {
  TrackFixture f;
  f.setUp(json::array({own(1, S, 1, 2), own(2, S, 1, 4), opp(1, S, 1, 16)}));
  // Chick 2 and the opponent's chick move by only 0.1, which is under the refresh margin, so the
  // missing chick 1 is the only source of events.
  ASSERT_TRUE(f.track.refreshTrackChickenInfo(json::array({own(2, S, 1, 4.1), opp(1, S, 1, 15.9)}), FRIEND, 0));
  EXPECT_EQ(f.events, (Events{"hide 1", "reach 0"}));
  EXPECT_EQ(ids(f.track.getSelfChickenList()), (std::vector<std::string>{"2"}));
}

TEST(TrackReconciliation, FlockBroughtByTheListIsReportedOnce) {
  TrackFixture f;
  // Chicks 1 and 1001 meet at 8.0 with the flock flag set, so both go to the flock list rather
  // than their side's; chick 2 stays in the own list.
  const json list = json::array({own(1, M, 1.7, 8.0, 1, 1), opp(1, S, 1.7, 8.0, 1, 1), own(2, S, 1, 3)});
  ASSERT_TRUE(f.track.refreshTrackChickenInfo(list, 0, 0));
  EXPECT_EQ(f.events, (Events{"refresh 1 1 0", "refresh 1001 1 0", "refresh 2 1 0", "selfImpactEnemy 1 1001"}));
  EXPECT_EQ(ids(f.track.getFlockChickenList()), (std::vector<std::string>{"1", "1001"}));
  EXPECT_EQ(ids(f.track.getSelfChickenList()), (std::vector<std::string>{"2"}));
  EXPECT_FALSE(f.track.getEnemyChickenList());
  EXPECT_DOUBLE_EQ(f.track.flockSelfHeadPos, 8.0);
  EXPECT_DOUBLE_EQ(f.track.flockEnemyHeadPos, 8.0);
  // A rear lies one body length behind the head: 8.0 - 1.5 for the own M chick and 8.0 + 1.0 for
  // the opponent's S chick.
  EXPECT_DOUBLE_EQ(f.track.flockSelfFootPos, 6.5);
  EXPECT_DOUBLE_EQ(f.track.flockEnemyFootPos, 9.0);
  EXPECT_EQ(f.track.flockSelfWeight, 30);
  EXPECT_EQ(f.track.flockEnemyWeight, 10);
  EXPECT_EQ(f.track.flockSelfCount, 1);
  EXPECT_EQ(f.track.flockEnemyCount, 1);
  EXPECT_DOUBLE_EQ(f.track.flockSpeed, 1.7);
  EXPECT_EQ(f.track.flockDirection, 1);
  f.events.clear();
  ASSERT_TRUE(f.track.refreshTrackChickenInfo(list, 0, 0));
  EXPECT_TRUE(f.events.empty());  // the flock was already there; nothing moved noticeably
}

TEST(TrackReconciliation, FlockHeadsComeFromStrictSearches) {
  TrackFixture f;
  // The own head is the greatest position and the opponent's the least, and a tie goes to the
  // first found. The rear may belong to another chick: own chick 1 at 6.0 reaches back to 5.0,
  // opponent chick 1 at 9.0 to 10.0.
  ASSERT_TRUE(f.track.refreshTrackChickenInfo(
      json::array({own(1, S, 1, 6.0, 1, 1), own(2, S, 1, 7.5, 1, 1), own(3, L, 1, 7.5, 1, 1),
                   opp(1, S, 1, 9.0, 1, 1), opp(2, L, 1, 7.5, 1, 1), opp(3, S, 1, 7.5, 1, 1)}),
      0, 0));
  EXPECT_EQ(f.track.flockSelfHeadChickenId, 2);  // the first of the two at 7.5
  EXPECT_EQ(f.track.flockEnemyHeadChickenId, 1002);
  EXPECT_DOUBLE_EQ(f.track.flockSelfFootPos, 5.0);
  EXPECT_DOUBLE_EQ(f.track.flockEnemyFootPos, 10.0);
  EXPECT_EQ(f.track.flockSelfWeight, 80);
  EXPECT_EQ(f.track.flockEnemyWeight, 80);
}

TEST(TrackReconciliation, LocalFlockStaysWhileCrossingForThePushingSide) {
  struct Case {
    int playerType;
    bool kept;
  };
  // A placement by the pushing side leaves the local flock alone; player type ENEMY or 0 brings in
  // the server's flock.
  for (const Case& c : {Case{FRIEND, true}, Case{ENEMY, false}, Case{0, false}}) {
    TrackFixture f;
    // Own side pushes; the opponent's rear is already at 18.6, over its baseline.
    f.setUp(json::array({own(1, XL, 1.8, 17.0, 1, 1), opp(1, S, 1.8, 17.6, 1, 1), own(2, S, 1, 3)}));
    ASSERT_DOUBLE_EQ(f.track.flockEnemyFootPos, 18.6);
    const std::string before = f.flockState();
    // The list puts both flock heads back at 16.0. Chick 2 moves by 0.1 and chick 4 is new, which
    // shows that the rest of the list is applied whether or not the flock stays.
    const json placed = json::array({own(1, XL, 1.8, 16.0, 1, 1), opp(1, S, 1.8, 16.0, 1, 1), own(2, S, 1, 3.1),
                                     own(4, S, 2, 0.0)});
    ASSERT_TRUE(f.track.refreshTrackChickenInfo(placed, c.playerType, 4));
    if (c.kept) {
      EXPECT_EQ(f.events, Events{}) << c.playerType;  // chick 4 is the one just placed: no refresh
      EXPECT_DOUBLE_EQ(f.chick(1).headPos, 17.0);
      EXPECT_DOUBLE_EQ(f.track.flockEnemyFootPos, 18.6);
      EXPECT_EQ(f.flockState(), before);
    } else {
      // Both heads moved by at least 1.0, so both are refreshed; the impact isn't reported again
      // because the flock already stood.
      EXPECT_EQ(f.events, (Events{"refresh 1 1 1", "refresh 1001 1 1"})) << c.playerType;
      EXPECT_DOUBLE_EQ(f.chick(1).headPos, 16.0);
      EXPECT_DOUBLE_EQ(f.track.flockEnemyFootPos, 17.0);
    }
    EXPECT_EQ(ids(f.track.getSelfChickenList()), (std::vector<std::string>{"2", "4"}));
    EXPECT_DOUBLE_EQ(f.chick(2).headPos, 3.1);
  }
}

TEST(TrackReconciliation, LocalFlockStaysWhileTheOpponentCrossesForAnOpponentPlacement) {
  TrackFixture f;
  // The mirror of the case above: the XL opponent pushes in direction 0 and ENEMY is the placing
  // side. The list names only the new chick 5, so without the exception both flock chicks would be
  // hidden.
  f.setUp(json::array({own(1, S, 1.8, 0.9, 1, 0), opp(1, XL, 1.8, 0.9, 1, 0)}));
  // Set to exactly 0, where 0.9 - 1.0 would give -0.1, so the boundary itself must count as
  // crossing.
  f.track.flockSelfFootPos = 0;  // the own rear is on the own baseline
  const std::string before = f.flockState();
  ASSERT_TRUE(f.track.refreshTrackChickenInfo(json::array({opp(5, S, 1, 18.0)}), ENEMY, 1005));
  EXPECT_EQ(f.flockState(), before);
  EXPECT_EQ(ids(f.track.getEnemyChickenList()), (std::vector<std::string>{"1005"}));
  EXPECT_TRUE(f.events.empty());  // nothing hidden and no score pull while the flock stays
}

TEST(TrackReconciliation, PlacedChickIsMadeWithoutARefreshButExistingOnesFollowTheRule) {
  TrackFixture f;
  ASSERT_TRUE(f.track.refreshTrackChickenInfo(json::array({own(7, S, 2, 0)}), FRIEND, 7));
  EXPECT_TRUE(f.events.empty());
  // The chick exists by now, so being named as the placed one no longer spares it: 0 to 1.0 is
  // over the margin.
  ASSERT_TRUE(f.track.refreshTrackChickenInfo(json::array({own(7, S, 2, 1.0)}), FRIEND, 7));
  EXPECT_EQ(f.events, (Events{"refresh 7 1 0"}));
}

TEST(TrackReconciliation, UnknownOwnerCountsAsOwnSide) {
  TrackFixture f;
  // Owner 9 is neither side, yet the record is taken and keeps its playerId. Size 7 is kept as
  // sent too and weighs 10, as an S does.
  ASSERT_TRUE(f.track.refreshTrackChickenInfo(json::array({chickRecord(9, 1, 7, 1, 1, 2)}), 0, 0));
  const ChickenInfo& c = f.chick(1);
  EXPECT_EQ(c.chickenType, FRIEND);
  EXPECT_EQ(c.chickenSize, 7);
  EXPECT_EQ(c.weight, 10);
  EXPECT_EQ(c.playerId, 9);
}

struct BadCase {
  const char* name;
  json list;
  const char* error;
};

TEST(TrackReconciliation, BadListsAreRejectedWholeAndTheTrackStays) {
  // Starts from a valid record and spoils one field, so a refusal can only come from that field. A
  // discarded json value is no data but the mark for erasing the field; null is a case of its own.
  auto recordWith = [](const char* field, json value) {
    json r = opp(3, S, 1, 12);
    if (value.is_discarded()) r.erase(field);
    else r[field] = value;
    return r;
  };
  const json gone(json::value_t::discarded);
  std::vector<BadCase> cases = {
      {"not a list", json{{"owner", 1}}, "chickStats: not a list"},
      {"record not an object", json::array({own(5, S, 1, 1), 7}), "record=2: not an object"},
      {"repeated id", json::array({own(5, S, 1, 1), own(5, S, 1, 2)}), "chick id=5 listed twice"},
  };
  // The bad record stands second, behind a valid chick 5. If records were applied while being
  // read, chick 5 would be on the track when the list is refused, and the state check would show
  // it.
  for (const char* field : {"owner", "placeRank", "chickenType", "direction", "speed", "headPos", "isFlock"}) {
    cases.push_back({field, json::array({own(5, S, 1, 1), recordWith(field, gone)}), field});
    cases.push_back({field, json::array({own(5, S, 1, 1), recordWith(field, "1")}), field});
    cases.push_back({field, json::array({own(5, S, 1, 1), recordWith(field, true)}), field});
    cases.push_back({field, json::array({own(5, S, 1, 1), recordWith(field, -1)}), field});
    cases.push_back({field, json::array({own(5, S, 1, 1), recordWith(field, nullptr)}), field});
  }
  // speed and headPos are left out of this loop because fractions are normal for them.
  for (const char* field : {"owner", "placeRank", "chickenType", "direction", "isFlock"})
    cases.push_back({field, json::array({own(5, S, 1, 1), recordWith(field, 1.5)}), field});
  cases.push_back({"direction", json::array({recordWith("direction", 256)}), "direction"});
  cases.push_back({"owner", json::array({recordWith("owner", 4294967296ull)}), "owner"});
  // Reals: a fraction, a whole one past the field's range and one past what a real carries exactly.
  cases.push_back({"placeRank", json::array({recordWith("placeRank", 2.5)}), "field=placeRank: not a whole number"});
  cases.push_back({"owner", json::array({recordWith("owner", 4294967296.0)}), "field=owner: out of range"});
  cases.push_back({"isFlock", json::array({recordWith("isFlock", 1e300)}), "field=isFlock: out of range"});
  cases.push_back({"direction", json::array({recordWith("direction", -1.0)}), "field=direction: negative"});

  for (const BadCase& c : cases) {
    TrackFixture f;
    f.setUp(json::array({own(1, S, 1, 5), own(2, M, 0, 8, 1), opp(2, S, 0, 8, 1), opp(1, S, 1, 15)}));
    const std::string before = f.state();
    f.world.log().clear();
    EXPECT_FALSE(f.track.refreshTrackChickenInfo(c.list, 0, 0)) << c.name;
    EXPECT_EQ(f.state(), before) << c.name;
    EXPECT_TRUE(f.events.empty()) << c.name;
    auto lines = f.world.log().lines();
    ASSERT_EQ(lines.size(), 1u) << c.name;
    EXPECT_EQ(lines[0].level, platform::LogLevel::Error);
    EXPECT_NE(lines[0].text.find("refreshTrackChickenInfo rejected chickStats"), std::string::npos);
    EXPECT_NE(lines[0].text.find(c.error), std::string::npos) << c.name << ": " << lines[0].text;
  }
}

TEST(TrackReconciliation, WholeFieldsWrittenAsRealsAreTaken) {
  TrackFixture f;
  json record = opp(3, S, 1, 12);
  for (const char* field : {"owner", "placeRank", "chickenType", "direction", "speed", "headPos", "isFlock"})
    record[field] = record[field].get<double>();
  ASSERT_TRUE(f.track.refreshTrackChickenInfo(json::array({record}), 0, 0));
  EXPECT_EQ(chickText(f.chick(1003)), "1003(1,4,0,1,12)");
}

TEST(TrackReconciliation, ListLookupsMatchByChickId) {
  TrackFixture f;
  f.setUp(json::array({own(1, S, 1, 5), own(2, M, 0, 8, 1), opp(2, S, 0, 8, 1), opp(1, S, 1, 15)}));
  // Pointers are compared, not values: the result must point into the track's own list, whichever
  // list holds the chick, and not at a copy.
  EXPECT_EQ(f.track.getExistChicken(2), &f.track.getFlockChickenList()->at(2));
  EXPECT_EQ(f.track.getExistChicken(1001), &f.track.getEnemyChickenList()->at(1001));
  EXPECT_EQ(f.track.getExistChicken(3), nullptr);
  // A nullopt list matches nothing, and only the lists passed in are looked at: chick 1 is on the
  // track, but isn't found when the own list is left out.
  EXPECT_TRUE(TrackChickenInfo::isChickenInChickList(1, std::nullopt, f.track.getSelfChickenList(), std::nullopt));
  EXPECT_FALSE(TrackChickenInfo::isChickenInChickList(1, f.track.getFlockChickenList(), std::nullopt,
                                                      f.track.getEnemyChickenList()));

}

TEST(TrackReconciliation, ListsGivenFromOutsideMatchByTheIdsTheChicksHold) {
  TrackFixture f;
  f.setUp(json::array({own(1, S, 1, 2), own(2, S, 1, 4)}));
  // Key 2 holds chick 1 and key 5 chick 9: chick 1 is there, chick 2 is not.
  const ChickenList rekeyed =
      ChickenMap{{2, ChickenInfo(1, 1, FRIEND, S, 1, 1, 2)}, {5, ChickenInfo(1, 9, FRIEND, S, 1, 1, 5)}};
  EXPECT_TRUE(TrackChickenInfo::isChickenInChickList(1, std::nullopt, rekeyed, std::nullopt));
  EXPECT_TRUE(TrackChickenInfo::isChickenInChickList(9, rekeyed, std::nullopt, std::nullopt));
  EXPECT_FALSE(TrackChickenInfo::isChickenInChickList(2, std::nullopt, std::nullopt, rekeyed));
  // Returns true because chick 2 was hidden. No reach event follows, so this step alone doesn't
  // pull the scores.
  EXPECT_TRUE(f.track.checkNeedHideChicken(std::nullopt, rekeyed, std::nullopt));
  EXPECT_EQ(f.events, (Events{"hide 2"}));
}

TEST(TrackReconciliation, ListCheckWithoutATrackJudgesAsTheTrackDoes) {
  World world;
  // The check needs a way to turn owner and rank into an id. With this one the own chick 5 stays 5
  // and the opponent's becomes 1005, so they don't clash.
  auto realId = [](int64_t owner, int64_t rank) -> int64_t { return owner == 2 ? rank + 1000 : rank; };
  const json good = json::array({own(5, S, 1, 1), opp(5, M, 1, 17, 1), own(6, XL, 1, 9, 1)});
  EXPECT_TRUE(TrackChickenInfo::checkChickStats(good, realId));
  EXPECT_TRUE(TrackChickenInfo::checkChickStats(json::array(), realId));
  EXPECT_TRUE(world.log().lines().empty());

  // Without the real ids both players' chick 5 is one id.
  EXPECT_FALSE(TrackChickenInfo::checkChickStats(good, {}));
  EXPECT_TRUE(world.log().contains("refreshTrackChickenInfo rejected chickStats: chick id=5 listed twice"));

  json bad = good;
  // Records are counted from 1 in the log, so index 1 shows as record=2.
  bad[1]["headPos"] = -3;
  world.log().clear();
  EXPECT_FALSE(TrackChickenInfo::checkChickStats(bad, realId));
  auto lines = world.log().lines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].level, platform::LogLevel::Error);
  EXPECT_NE(lines[0].text.find("record=2 field=headPos"), std::string::npos) << lines[0].text;
}

}  // namespace
