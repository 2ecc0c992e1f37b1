/*
 * Checks the plain records of a match without any engine: a chick's geometry and motion, the
 * player lookups, and the queue of waiting chicks. A track runs from 0 to 18.5; own chicks head
 * for 18.5 and enemy chicks for 0. The foot trails the head by the chick's length, so it lies
 * below the head for an own chick and above it for an enemy one.
 */
#include <gtest/gtest.h>

#include "game/Bean/ChickenInfo.h"
#include "game/Bean/GameConfigInfo.h"
#include "game/Bean/GameConstants.h"
#include "game/Bean/WaitChickenInfo.h"

namespace {

using GameConstants::ChickSize;
using GameConstants::ChickType;
using GameConstants::PlayerPosType;
using GameConstants::PlayerType;

constexpr int ENEMY = ChickType::ENEMY;
constexpr int FRIEND = ChickType::FRIEND;

// Length and weight follow from the size code, and the foot of an own chick is head minus length:
// XL at head 10 gives 10 - 2.5 = 7.5. The rows with 7 and 0 show that an unknown code is kept as
// given but measured like S. Changing the size later must refresh the derived values too.
TEST(ChickenInfo, SizeTableRunsBackwardsAndUnknownCodesMoveLikeS) {
  struct Row { int code; double length; int weight; };
  for (Row r : {Row{ChickSize::CHICK_SIZE_S, 1, 10}, {ChickSize::CHICK_SIZE_M, 1.5, 30},
                {ChickSize::CHICK_SIZE_L, 2, 60}, {ChickSize::CHICK_SIZE_XL, 2.5, 80}, {7, 1, 10}, {0, 1, 10}}) {
    ChickenInfo c(1, 1, FRIEND, r.code, 1, 1, 10);
    EXPECT_EQ(c.getChickenSize(), r.code);
    EXPECT_EQ(c.getWeight(), r.weight) << r.code;
    EXPECT_DOUBLE_EQ(c.chickenRealSize, r.length) << r.code;
    EXPECT_DOUBLE_EQ(c.getFootPos(), 10 - r.length);
  }
  ChickenInfo c(1, 1, FRIEND, ChickSize::CHICK_SIZE_S, 1, 1, 10);
  c.setChickenSize(ChickSize::CHICK_SIZE_XL);
  EXPECT_EQ(c.getWeight(), 80);
  EXPECT_DOUBLE_EQ(c.getFootPos(), 7.5);
}

// For the enemy M chick at head 10 the foot is 10 + 1.5 = 11.5 and its distance from the born
// place is 10 - 18.5 = -8.5, signed. Switching the side moves the target and the foot together
// while the head stays.
TEST(ChickenInfo, SideSetsTargetFootAndBornPlace) {
  ChickenInfo c(2, 1001, ENEMY, ChickSize::CHICK_SIZE_M, 0, 1, 10);
  EXPECT_DOUBLE_EQ(c.myTargetY, 0);
  EXPECT_DOUBLE_EQ(c.getFootPos(), 11.5);
  EXPECT_DOUBLE_EQ(c.getHeadPosToBornPlace(), 10 - 18.5);
  c.setChickenType(FRIEND);
  EXPECT_DOUBLE_EQ(c.myTargetY, 18.5);
  EXPECT_DOUBLE_EQ(c.getFootPos(), 8.5);
  EXPECT_DOUBLE_EQ(c.getHeadPosToBornPlace(), 10);
  c.setChickenType(5);  // any side but ENEMY counts as own
  EXPECT_DOUBLE_EQ(c.myTargetY, 18.5);
  EXPECT_DOUBLE_EQ(c.getFootPos(), 8.5);
}

// Direction 0 makes the speed negative and the other values tried, 1 and 3, keep it positive: 5 -
// 1.6 * 0.5 = 4.2.
TEST(ChickenInfo, MotionUsesTheSignedSpeed) {
  ChickenInfo c(1, 1, FRIEND, ChickSize::CHICK_SIZE_S, 0, 1.6, 5);
  EXPECT_DOUBLE_EQ(c.getDirectionSpeed(), -1.6);
  c.update(0.5);
  EXPECT_DOUBLE_EQ(c.getHeadPos(), 4.2);
  c.setDirection(1);
  EXPECT_DOUBLE_EQ(c.getDirectionSpeed(), 1.6);
  c.setDirection(3);
  EXPECT_DOUBLE_EQ(c.getDirectionSpeed(), 1.6);
  c.setSpeed(0);
  c.update(10);
  EXPECT_DOUBLE_EQ(c.getHeadPos(), 4.2);
  c.setHeadPos(-30);  // nothing is clamped
  c.setSpeed(1);
  c.update(1);
  EXPECT_DOUBLE_EQ(c.getHeadPos(), -29);
}

TEST(ChickenInfo, CrossingTestsAtTheirBounds) {
  struct Case {
    int side, size, direction;
    double head;
    bool reach, half, inTrack;
  };
  // Reaching is judged by the foot, half reaching by the head. An own XL chick at 21.0 has its
  // foot at 18.5 and has just reached; an own S chick is half there from head 18.0. Leaving the
  // track depends on the end that trails in the direction of movement: the foot when advancing,
  // the head when pushed back.
  const int S = ChickSize::CHICK_SIZE_S, XL = ChickSize::CHICK_SIZE_XL;
  for (const Case& c : {
           // reach: inclusive at the foot
           Case{FRIEND, S, 1, 19.5, true, true, true},        // foot exactly 18.5: reached, still in
           Case{FRIEND, S, 1, 19.49, false, true, true},
           Case{FRIEND, XL, 1, 21.0, true, true, true},
           Case{FRIEND, S, 1, 19.51, true, true, false},      // foot past 18.5: out
           Case{ENEMY, S, 0, -1.0, true, true, true},         // head + length exactly 0
           Case{ENEMY, S, 0, -0.99, false, true, true},
           Case{ENEMY, S, 0, -1.01, true, true, false},
           // half reach: inclusive at 0.5 from the line
           Case{ENEMY, S, 0, 0.5, false, true, true},
           Case{ENEMY, S, 0, 0.51, false, false, true},
           Case{FRIEND, S, 1, 18.0, false, true, true},
           Case{FRIEND, S, 1, 17.99, false, false, true},
           // membership by the baseline the chick moves towards, strict
           Case{FRIEND, S, 0, -0.01, false, false, false},
           Case{FRIEND, S, 0, 0, false, false, true},
           Case{ENEMY, S, 1, 18.5, false, false, true},
           Case{ENEMY, S, 1, 18.51, false, false, false},
       }) {
    ChickenInfo chick(1, 1, c.side, c.size, c.direction, 1, c.head);
    EXPECT_EQ(chick.checkReachTarget(), c.reach) << c.side << " " << c.head;
    EXPECT_EQ(chick.checkHalfReachTarget(), c.half) << c.side << " " << c.head;
    EXPECT_EQ(chick.isChickenInTrack(), c.inTrack) << c.side << " " << c.head;
  }
}

// An entry is keyed by player id, so adding player 1 again also drops the old uid 500 from the
// lookup. reset() clears just the players; the ids, the room and the game type outlive it.
TEST(GameConfigInfo, LookupsGiveNothingForUnknownPlayers) {
  GameConfigInfo info;
  EXPECT_FALSE(info.getAppId());
  EXPECT_FALSE(info.getGameRoomId());
  EXPECT_FALSE(info.isSelfPlayerASide());
  info.addPlayerInfo(1, 500, PlayerType::ENEMY, PlayerPosType::PLAYER_POS_1V1);
  info.addPlayerInfo(2, 600, PlayerType::FRIEND, PlayerPosType::PLAYER_POS_1V1);
  EXPECT_FALSE(info.isSelfPlayerASide());  // player 1 is on the other side
  EXPECT_EQ(info.getPlayerId(600), 2);
  EXPECT_EQ(info.getPlayerId(700), std::nullopt);
  EXPECT_EQ(info.getPlayerType(1), PlayerType::ENEMY);
  EXPECT_EQ(info.getPlayerType(3), std::nullopt);
  EXPECT_EQ(info.getPlayerPosType(3), std::nullopt);

  info.addPlayerInfo(1, 501, PlayerType::FRIEND, PlayerPosType::PLAYER_POS_2V2_LEFT);  // replaces
  EXPECT_TRUE(info.isSelfPlayerASide());
  EXPECT_EQ(info.getPlayerId(500), std::nullopt);
  EXPECT_EQ(info.getPlayerPosType(1), PlayerPosType::PLAYER_POS_2V2_LEFT);
  EXPECT_EQ(info.getPlayerInfoMap().size(), 2u);

  info.setAppId(9);
  info.setSelfUid(501);
  info.setPlayerId(1);
  info.setGameRoomId(18446744073709551615ull);  // every digit of a 64-bit room id
  info.setGameType(GameConstants::GameType::GAME_2V2);
  info.reset();
  EXPECT_TRUE(info.getPlayerInfoMap().empty());
  EXPECT_FALSE(info.isSelfPlayerASide());
  EXPECT_EQ(info.getAppId(), 9);
  EXPECT_EQ(info.getSelfUid(), 501);
  EXPECT_EQ(info.getSelfPlayerId(), 1);
  EXPECT_EQ(info.getGameRoomId(), 18446744073709551615ull);
  EXPECT_EQ(info.getGameType(), GameConstants::GameType::GAME_2V2);
}

// Waiting chicks are found by number: first, first + 1 and first + 2. Removing raises the first
// number even if nothing is queued, here from 1 to 2, so the numbering keeps pace. After 2 is
// removed, the third place means number 5, which was not added, hence null. reset() empties the
// list but keeps the first number and the track.
TEST(WaitChickenInfo, QueueMovesOnEvenWhenEmpty) {
  WaitChickenInfo q;
  EXPECT_EQ(q.getFirstChickenId(), 1);
  EXPECT_EQ(q.getTrackId(), 0);
  EXPECT_EQ(q.getFirstWaitChicken(), nullptr);
  q.removeFirstWaitChicken();
  EXPECT_EQ(q.getFirstChickenId(), 2);

  for (int n = 2; n <= 4; ++n) q.addWaitChicken(n, ChickenInfo(FRIEND, n, FRIEND, n, 0, 0, 0));
  q.addWaitChicken(3, ChickenInfo(FRIEND, 3, FRIEND, ChickSize::CHICK_SIZE_XL, 0, 0, 0));  // replaces
  ASSERT_TRUE(q.getFirstWaitChicken() && q.getSecondWaitChicken() && q.getThirdWaitChicken());
  EXPECT_EQ(q.getFirstWaitChicken()->getChickenId(), 2);
  EXPECT_EQ(q.getSecondWaitChicken()->getChickenSize(), ChickSize::CHICK_SIZE_XL);
  EXPECT_EQ(q.getThirdWaitChicken()->getChickenId(), 4);

  q.removeFirstWaitChicken();
  EXPECT_EQ(q.getFirstWaitChicken()->getChickenId(), 3);
  EXPECT_EQ(q.getThirdWaitChicken(), nullptr);
  EXPECT_EQ(q.waitChickenList.size(), 2u);

  q.setTrackId(4);
  q.reset();
  EXPECT_TRUE(q.waitChickenList.empty());
  EXPECT_EQ(q.getFirstChickenId(), 3);
  EXPECT_EQ(q.getTrackId(), 4);
  q.setFirstChickenId(10);
  EXPECT_EQ(q.getFirstChickenId(), 10);
}

}  // namespace
