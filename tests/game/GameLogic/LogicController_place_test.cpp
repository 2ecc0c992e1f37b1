// The match controller's start, queue, taps, throttle and place answer.
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/logic_fixture.h"

namespace {

using namespace testsupport;
using nlohmann::json;
using Lines = std::vector<std::string>;

// These tests follow a chick through a match: the queue is filled, a tap sends a place request,
// and the server's answer advances the queue and puts the chick on its track. Two clocks moved by
// update() steer this: selfWaitTime decides when the next chick is born, and
// placeChickenRequestWaitTime holds back a second request until an answer comes or 4 s pass. A tap
// before the birth only marks a track, and the born event then sends the request. A match has to
// be started before tapping, and answers are matched to requests by operation id. Refused answers
// must leave queue and tracks as they were while still opening the throttle.
class PlaceTest : public ::testing::Test, public LogicFixture {};

TEST_F(PlaceTest, NewControllerHasItsInitialFieldsAndIsTheScreensCallback) {
  EXPECT_EQ(render->_getCallback(), &logic);
  EXPECT_EQ(logic.drawer.controller, &logic);
  EXPECT_TRUE(logic.canReciveRequest);
  EXPECT_EQ(logic.selfScore, 100);
  EXPECT_EQ(logic.enemyScore, 100);
  EXPECT_EQ(logic.chickBornInterval, 4);
  EXPECT_EQ(logic.selfWaitTime, 5);
  // Equal to the throttle's limit of 4 s, so the first tap can send at once; the born clock above
  // starts one second past its interval and therefore has no birth pending.
  EXPECT_EQ(logic.placeChickenRequestWaitTime, 4);
  EXPECT_EQ(logic.curGuidePartNum, 0);
  EXPECT_EQ(logic.msLastTimeStamp, 0u);
  EXPECT_TRUE(logic.trackChickenMap.empty());
  EXPECT_FALSE(logic.flockSpeed.has_value());
}

TEST_F(PlaceTest, MatchStartClearsTheLastMatchAndDrawsInOrder) {
  start1v1();
  placeFirstChick();
  // Every field set from here on differs from its starting value, so a start that forgot to clear
  // one of them would show.
  logic.msLastTimeStamp = 9;
  logic.lastChickenIdMap[2] = 4;
  logic.selfScore = 30;
  logic.curGuidePartNum = 4;
  // Takes the match out of its live state, so the start below also has to bring that back.
  logic.reset(1, true);
  forget();

  logic.initGameConfigInfo(7, 100, 1, 88, 2, json{{"10", 900}}, 6);

  EXPECT_TRUE(logic.trackChickenMap.empty());
  EXPECT_EQ(logic.msLastTimeStamp, 0u);
  EXPECT_TRUE(logic.lastChickenIdMap.empty());
  EXPECT_TRUE(logic.canReciveRequest);
  EXPECT_EQ(logic.selfScore, 100);
  EXPECT_EQ(logic.curGuidePartNum, 0);
  EXPECT_EQ(logic.chickBornInterval, 6);
  // Interval 6 plus 1: the first chick counts as born at once and the clock stands past its
  // window, so no second birth follows from it.
  EXPECT_EQ(logic.selfWaitTime, 7);
  EXPECT_EQ(logic.placeChickenRequestWaitTime, 4);
  EXPECT_EQ(logic.gameConfigInfo.getGameRoomId(), 88u);
  // The born sound and the push (as push and as room push) between the game type and the wait time.
  EXPECT_EQ(trace(), (Lines{R"({"view":"setGameVsType","args":[2]})", "data 1001 ", "task 3 38826", "task 102 38826",
                            R"({"view":"setWaitTime","args":[6.0]})", R"({"view":"showClickTrackGuide","args":[true]})",
                            R"({"view":"setPlayerBloodVolume","args":[2,100]})",
                            R"({"view":"setPlayerBloodVolume","args":[1,100]})"}));
  // Both under one lasting id.
  ASSERT_EQ(host->tasks.size(), 2u);
  EXPECT_EQ(host->tasks[0].opid, pushOpid());
  EXPECT_EQ(host->tasks[1].opid, pushOpid());
  EXPECT_FALSE(entry.tasks.at(pushOpid()).dwf);

  // Tracks made from now on take the host's flock speeds.
  logic.refreshTrackChickenInfo(2, json::array(), 0, 0);
  // The configured 900 for a flock of ten is in thousandths, giving 0.9. The track is made only
  // here because each track takes its speeds when it is created.
  EXPECT_DOUBLE_EQ(logic.trackChickenMap.at(2)->flock10Speed, 0.9);
}

// A test for values below zero alone would let NaN and infinity through, since both comparisons
// are false; hence the three cases.
TEST_F(PlaceTest, MatchStartWithoutAUsableBornIntervalIsRejectedBeforeItsFirstStep) {
  for (double interval : {-1.0, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()}) {
    logic.initGameConfigInfo(7, 100, 1, 88, 1, std::nullopt, interval);
  }
  EXPECT_EQ(view(), (Lines{R"({"view":"setCallBack","args":[true]})"}));  // only the construction
  EXPECT_TRUE(host->tasks.empty());
  // The player's id is still unset, which shows the interval is checked before anything is stored
  // and not in the middle of the start.
  EXPECT_FALSE(logic.gameConfigInfo.getSelfUid().has_value());
  EXPECT_EQ(logic.chickBornInterval, 4);
  EXPECT_EQ(world.log().find("initGameConfigInfo rejected").size(), 3u);
}

// An interval of 0 is taken: the first chick is born at once, and each one after a placement in
// the next frame.
TEST_F(PlaceTest, ABornIntervalOf0IsTakenAndBringsTheNextChickInTheNextFrame) {
  start1v1(0);
  EXPECT_EQ(logic.chickBornInterval, 0);
  EXPECT_TRUE(world.log().find("initGameConfigInfo rejected").empty());
  placeFirstChick();
  // The placement restarted the clock at 0, which with an interval of 0 is already due; the frame
  // of 0.01 s only has to notice it.
  ASSERT_EQ(logic.selfWaitTime, 0);
  forget();
  logic.update(0.01);
  EXPECT_EQ(data(), Lines{"1001 "});
  logic.clickTrackCB(2);
  ASSERT_EQ(placeRequests().size(), 1u);
  // Number 2 shows that the newly born chick is sent and not the one already placed.
  EXPECT_EQ(placeRequests()[0].at("data").at("chickNum"), 2);
}

// One call of initWaitChicken with its expected drawing and its effect on the own queue. A case
// that leaves the queue alone keeps the number 1 and a size of 0.
struct QueueCase {
  int side;
  int seat;
  Lines drawn;
  double selfWaitTime;  // after the call, from 0.5 before it
  int64_t firstId;      // queue's first number after the call (was 1)
  size_t queued;
};

TEST_F(PlaceTest, ComingChicksBySideAndSeat) {
  // The countdown shows the time already passed: interval 6 less the 3.5 s remaining gives 2.5. In
  // 1v1 the born clock itself goes to 7, past its window, while on the left seat it continues from
  // 2.5. A right-seat friend is the partner, drawn in slot three without touching the own queue,
  // and an unknown seat draws nothing.
  const std::vector<QueueCase> cases = {
      {FRIEND, POS_1V1,
       {R"({"view":"setWaitChicken","args":[2,1,4]})", R"({"view":"setWaitChickenCount","args":[1,4,2.5]})",
        R"({"view":"setWaitChicken","args":[2,2,3]})", R"({"view":"setWaitChicken","args":[2,3,2]})"},
       7, 5, 4},
      {FRIEND, POS_LEFT,
       {R"({"view":"setWaitChicken","args":[2,1,4]})", R"({"view":"setWaitChickenCount","args":[1,4,2.5]})",
        R"({"view":"setWaitChicken","args":[2,2,3]})"},
       2.5, 5, 4},
      {FRIEND, POS_RIGHT,
       {R"({"view":"setWaitChicken","args":[2,3,4]})", R"({"view":"setWaitChickenCount","args":[3,4,2.5]})"}, 0.5,
       1, 0},
      {ENEMY, POS_1V1, {R"({"view":"setWaitChicken","args":[1,1,4]})"}, 0.5, 1, 0},
      {ENEMY, POS_LEFT, {R"({"view":"setWaitChicken","args":[1,1,4]})"}, 0.5, 1, 0},
      {ENEMY, POS_RIGHT, {R"({"view":"setWaitChicken","args":[1,2,4]})"}, 0.5, 1, 0},
      {ENEMY, 7, {}, 0.5, 1, 0},
      {FRIEND, 7, {}, 0.5, 1, 0},
  };
  for (const QueueCase& c : cases) {
    logic.initGameConfigInfo(7, 100, 1, 88, 1, std::nullopt, 6);
    // Each case starts from an empty queue numbered 1 and a clock of 0.5, so leftovers from the
    // case before can't pass for a result.
    logic.waitChickenInfo.reset();
    logic.waitChickenInfo.setFirstChickenId(1);
    logic.selfWaitTime = 0.5;
    forget();
    logic.initWaitChicken(c.side, c.seat, 3.5, 5, {S, M, L, XL});
    EXPECT_EQ(view(), c.drawn) << c.side << "/" << c.seat;
    EXPECT_DOUBLE_EQ(logic.selfWaitTime, c.selfWaitTime) << c.side << "/" << c.seat;
    EXPECT_EQ(logic.waitChickenInfo.getFirstChickenId(), c.firstId) << c.side << "/" << c.seat;
    // All four sizes are queued for the own player, though the screen shows only three in 1v1 and
    // two beside a partner.
    EXPECT_EQ(logic.waitChickenInfo.waitChickenList.size(), c.queued) << c.side << "/" << c.seat;
  }
}

TEST_F(PlaceTest, QueueRecordsAreOwnChicksNumberedFromTheRank) {
  start1v1();
  // The rank numbers the first record and the rest count on from it, so 8 makes L number 8 and XL
  // number 9.
  logic.initWaitChicken(FRIEND, POS_1V1, 0, 8, {L, XL});
  const ChickenInfo* first = logic.waitChickenInfo.getFirstWaitChicken();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->getChickenId(), 8);
  EXPECT_EQ(first->getChickenSize(), L);
  EXPECT_EQ(first->getChickenType(), FRIEND);
  EXPECT_EQ(logic.waitChickenInfo.getSecondWaitChicken()->getChickenSize(), XL);
}

TEST_F(PlaceTest, UserInfoShowsNameGenderAvatarInThatOrder) {
  forget();
  // Gender 2 and the avatar's number 1 differ on purpose, so swapping these two neighbouring
  // arguments would show in the list.
  logic.initUserInfo(ENEMY, POS_RIGHT, "Bo", 2, 1, "def.png", "http://x/a.png");
  EXPECT_EQ(view(), (Lines{R"({"view":"setPlayerNickName","args":[1,3,"Bo"]})",
                           R"({"view":"setGender","args":[1,3,2]})",
                           R"({"view":"setPlayerAvatar","args":[1,3,1,"def.png","http://x/a.png"]})"}));
}

TEST_F(PlaceTest, TapOnBornChickSendsThePlaceRequest) {
  start1v1();
  logic.clickTrackCB(3);
  EXPECT_EQ(view(), (Lines{R"({"view":"clickTrack","args":[3]})"}));
  const auto sent = placeRequests();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].at("data"),
            (json{{"appId", 7}, {"playerId", 1}, {"gameRoomId", 88}, {"chickType", S}, {"trackType", 3}, {"chickNum", 1}}));
  // Sending sets the throttle clock to 0; it stays closed until an answer arrives or the clock
  // reaches 4.
  EXPECT_EQ(logic.placeChickenRequestWaitTime, 0);
}

TEST_F(PlaceTest, TwoTapsBeforeTheFirstAnswerSendOneRequest) {
  start1v1();
  logic.clickTrackCB(3);
  // Only half a second of the 4 s throttle, so the second tap glows but sends nothing. The chick
  // is already born, so no ghost is shown either.
  logic.update(0.5);
  logic.clickTrackCB(4);
  EXPECT_EQ(placeRequests().size(), 1u);
  EXPECT_EQ(view("clickTrack").size(), 2u);
  EXPECT_TRUE(view("showChickBeforehand").empty());
  EXPECT_TRUE(view("forbid").empty());

  // Any answer opens the throttle again.
  answerText(placeRequests()[0].at("opid"), "not json");
  logic.clickTrackCB(4);
  EXPECT_EQ(placeRequests().size(), 2u);
}

TEST_F(PlaceTest, ThrottleTimesOutAfterFourSecondsWhateverTheBornInterval) {
  // An interval of 6 keeps the two clocks apart: if the throttle followed the born interval, the
  // last tap would still be held back at 4 s.
  start1v1(6);
  logic.clickTrackCB(1);
  ASSERT_EQ(placeRequests().size(), 1u);  // never answered
  logic.update(3.9);
  logic.clickTrackCB(1);
  EXPECT_EQ(placeRequests().size(), 1u);
  // 3.9 and 0.1 make exactly 4, which already counts as open.
  logic.update(0.1);
  logic.clickTrackCB(1);
  EXPECT_EQ(placeRequests().size(), 2u);
}

TEST_F(PlaceTest, ThrottleClockStandsStillWhileTheMatchIsNotLive) {
  start1v1();
  logic.clickTrackCB(1);
  // Without the reset, the 10 s below would open the throttle; the clock must still read 0 because
  // the match is no longer running.
  logic.reset(1, true);
  logic.update(10);
  EXPECT_EQ(logic.placeChickenRequestWaitTime, 0);
}

TEST_F(PlaceTest, TapWithAnEmptyQueueOnlyGlows) {
  // With no chick queued there is nothing to send, and the tap must cope with a missing first
  // record.
  start1v1(4, {});
  logic.clickTrackCB(2);
  EXPECT_EQ(view(), (Lines{R"({"view":"clickTrack","args":[2]})"}));
  EXPECT_TRUE(placeRequests().empty());
}

TEST_F(PlaceTest, TapOnARefusedTrackGlowsAndFlashesTheRefusal) {
  start1v1();
  // An opponent's loose chick half a unit from the own baseline.
  logic.refreshTrackChickenInfo(3, json::array({opp(1, S, 1, 0.5)}), 0, 0);
  forget();
  logic.clickTrackCB(3);
  // The glow comes first for any valid track; the refusal follows for the own side, 2, on the
  // tapped track.
  EXPECT_EQ(view(), (Lines{R"({"view":"clickTrack","args":[3]})", R"({"view":"forbid","args":[2,3]})"}));
  EXPECT_TRUE(placeRequests().empty());
}

TEST_F(PlaceTest, TapBeforeTheChickIsBornPrePlacesIt) {
  start1v1();
  placeFirstChick(1);  // an own S with its foot at 0 on track 1; the born clock restarts
  forget();
  // The first chick is on the track and the clock has just restarted, so number 2, an M, isn't
  // born yet: the tap stores the track and shows the ghost with size 3.
  logic.clickTrackCB(2);
  EXPECT_EQ(view(), (Lines{R"({"view":"clickTrack","args":[2]})", R"({"view":"showChickBeforehand","args":[3,2]})"}));
  EXPECT_EQ(logic.waitChickenInfo.getTrackId(), 2);
  EXPECT_TRUE(placeRequests().empty());

  // Too close behind the own chick: only the glow, and the earlier ghost stays.
  forget();
  logic.clickTrackCB(1);
  EXPECT_EQ(view(), (Lines{R"({"view":"clickTrack","args":[1]})"}));
  // A refused pre-placement must not overwrite or clear the track chosen earlier.
  EXPECT_EQ(logic.waitChickenInfo.getTrackId(), 2);

  // Once that chick's rear is 0.8 up the track, pre-placing there works.
  logic.update(0.4);
  forget();
  logic.clickTrackCB(1);
  // At speed 2, 0.4 s moves the chick's foot from 0 to 0.8. The accepted tap then replaces the
  // stored track 2 with 1, since only one track is remembered.
  EXPECT_EQ(view("showChickBeforehand"), (Lines{R"({"view":"showChickBeforehand","args":[3,1]})"}));
  EXPECT_EQ(logic.waitChickenInfo.getTrackId(), 1);
}

TEST_F(PlaceTest, PrePlacedChickIsSentByTheBornEvent) {
  start1v1();
  placeFirstChick(1);
  // One second into the interval of 4, so the tap below comes before the birth and is stored
  // rather than sent.
  logic.update(1);
  logic.clickTrackCB(5);
  forget();

  logic.update(2.9);  // 3.9 s: not born yet
  EXPECT_TRUE(placeRequests().empty());
  logic.update(0.2);  // 4.1 s: the born window
  const auto sent = placeRequests();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].at("data").at("trackType"), 5);
  EXPECT_EQ(sent[0].at("data").at("chickNum"), 2);
  // 0 means no track is chosen; clearing it keeps a later birth from using the same choice again.
  EXPECT_EQ(logic.waitChickenInfo.getTrackId(), 0);
  // Sound, request, then the ghost goes.
  EXPECT_EQ(trace(), (Lines{"data 1001 ", "task 2 39082", R"({"view":"hideChickBeforehand","args":[]})"}));
  // Interval 4 plus 1: the event moves the clock past its window, so the frame of 0.5 s below
  // can't raise a second birth.
  EXPECT_EQ(logic.selfWaitTime, 5);

  // Once per chick.
  logic.update(0.5);
  EXPECT_EQ(data().size(), 1u);
}

TEST_F(PlaceTest, BornEventClearsThePrePlacementEvenAgainstAClosedThrottle) {
  start1v1();
  placeFirstChick(1);
  logic.update(1);
  logic.clickTrackCB(5);
  // The 3.1 s below bring this only to -6.9, well short of 4, while the born clock passes 4 in the
  // same frame.
  logic.placeChickenRequestWaitTime = -10;  // throttle closed for the next frames
  forget();
  logic.update(3.1);
  EXPECT_TRUE(placeRequests().empty());
  // The choice and its ghost go even though nothing could be sent, so the player has to tap again
  // for this chick.
  EXPECT_EQ(logic.waitChickenInfo.getTrackId(), 0);
  EXPECT_EQ(view("hideChickBeforehand").size(), 1u);
}

TEST_F(PlaceTest, PlaceAnswerAdvancesTheQueueAndPlacesTheChickInOrder) {
  start1v1();
  logic.clickTrackCB(2);
  forget();
  answerPlace(placeAnswer(2, 4, XL, {own(1, S, 2, 1)}));

  // The queue moves up first: M and L advance and the new XL takes slot three. Then the chick is
  // drawn, the countdown for the new first chick restarts at 0, and the sound and the hiding of
  // the tap hint come last.
  EXPECT_EQ(trace(), (Lines{R"({"view":"setWaitChicken","args":[2,1,3]})",
                            R"({"view":"setWaitChicken","args":[2,2,2]})",
                            R"({"view":"setWaitChicken","args":[2,3,1]})",
                            R"({"view":"chickenBorn","args":[1,2.0,2,4,2]})", R"({"view":"showShine","args":[2,2]})",
                            R"({"view":"setWaitChickenCount","args":[1,3,0.0]})", R"(data 1002 {"chickenSize":4})",
                            R"({"view":"showClickTrackGuide","args":[false]})"}));
  EXPECT_EQ(logic.waitChickenInfo.getFirstChickenId(), 2);
  EXPECT_EQ(logic.waitChickenInfo.getThirdWaitChicken()->getChickenSize(), XL);
  EXPECT_EQ(logic.selfWaitTime, 0);
  // Back at its limit of 4: the answer itself opens the throttle, without waiting for the time to
  // pass.
  EXPECT_EQ(logic.placeChickenRequestWaitTime, 4);
  ASSERT_EQ(logic.trackChickenMap.count(2), 1u);
  const ChickenInfo* chick = logic.trackChickenMap.at(2)->getExistChicken(1);
  ASSERT_NE(chick, nullptr);
  EXPECT_DOUBLE_EQ(chick->getHeadPos(), 1);
}

TEST_F(PlaceTest, TwoVersusTwoPlaceAnswerLeavesSlotThreeToThePartner) {
  start2v2();
  logic.clickTrackCB(2);
  forget();
  answerPlace(placeAnswer(2, 4, XL, {own(1, S, 2, 1)}));
  // The own queue still advances in full; only the drawing stops at two slots, because the third
  // shows the partner's next chick.
  EXPECT_EQ(view("setWaitChicken"),
            (Lines{R"({"view":"setWaitChicken","args":[2,1,3]})", R"({"view":"setWaitChicken","args":[2,2,2]})"}));
  EXPECT_EQ(view("chickenBorn").size(), 1u);
}

TEST_F(PlaceTest, AnswerWhoseReplenishNumberDoesNotFitIsIgnored) {
  start1v1();
  logic.clickTrackCB(2);
  forget();
  // The queue's first number is 1, so its replenishment must be 1 + 3 = 4. With 3 the answer
  // doesn't belong to this state of the queue and is dropped whole, chick included.
  answerPlace(placeAnswer(2, 3, XL, {own(1, S, 2, 1)}));  // first + 2
  EXPECT_TRUE(view().empty());
  EXPECT_EQ(logic.waitChickenInfo.getFirstChickenId(), 1);
  EXPECT_EQ(logic.placeChickenRequestWaitTime, 4);
  // Still born and first: the next tap sends it anew.
  logic.clickTrackCB(2);
  ASSERT_EQ(placeRequests().size(), 1u);
  EXPECT_EQ(placeRequests()[0].at("data").at("chickNum"), 1);
}

TEST_F(PlaceTest, AnswerThatDoesNotNameTheRequestedChickIsIgnored) {
  start1v1();
  logic.clickTrackCB(2);
  forget();
  // Own number 2 and the opponent's number 1 are both in the list, but neither is own number 1;
  // side and rank must match together.
  answerPlace(placeAnswer(2, 4, XL, {own(2, S, 2, 1), opp(1, S, 2, 17)}));
  EXPECT_TRUE(view().empty());
  EXPECT_EQ(logic.waitChickenInfo.getFirstChickenId(), 1);
  EXPECT_TRUE(logic.trackChickenMap.empty());
}

TEST_F(PlaceTest, ResyncAndRefusalCodes) {
  start1v1();
  logic.clickTrackCB(2);
  forget();
  // Code 503 makes the controller ask for the whole game status instead of applying the answer,
  // although the body would be valid.
  answerPlace(placeAnswer(2, 4, XL, {own(1, S, 2, 1)}, 503));
  ASSERT_EQ(statusRequests().size(), 1u);
  EXPECT_EQ(statusRequests()[0].at("data"), (json{{"appId", 7}, {"gameRoomId", 88}}));
  EXPECT_TRUE(view().empty());

  logic.clickTrackCB(4);
  forget();
  // Code 522 flashes the refusal on the tapped track 4 and keeps the chick first in the queue; the
  // chick data in the body is ignored.
  answerPlace(placeAnswer(4, 4, XL, {own(1, S, 2, 1)}, 522));
  EXPECT_EQ(view(), (Lines{R"({"view":"forbid","args":[2,4]})"}));
  EXPECT_EQ(logic.waitChickenInfo.getFirstChickenId(), 1);
  EXPECT_TRUE(logic.trackChickenMap.empty());
}

TEST_F(PlaceTest, BadPlaceAnswersChangeNothingButTheThrottle) {
  start1v1();
  json missingHead = placeAnswer(2, 4, XL, {own(1, S, 2, 1), opp(1, S, 2, 17)});
  // The own chick in front of this entry is complete, so the case shows that one bad record
  // refuses the whole answer and nothing is placed halfway.
  missingHead["chickStats"][1].erase("headPos");
  json badTrack = placeAnswer(9, 4, XL, {own(1, S, 2, 1)});
  json noReplenishType = placeAnswer(2, 4, XL, {own(1, S, 2, 1)});
  noReplenishType.erase("replenishChickType");
  json textCode = placeAnswer(2, 4, XL, {own(1, S, 2, 1)});
  textCode["resCode"] = "ok";
  for (const std::string& text : {std::string("{oops"), std::string("[1,2]"), missingHead.dump(), badTrack.dump(),
                                  noReplenishType.dump(), textCode.dump()}) {
    // Each round needs a request of its own, which goes out only because the previous bad answer
    // opened the throttle. Its id can still be read after the forget() below.
    logic.clickTrackCB(2);
    forget();
    world.log().clear();
    answerText(lastPlaceOpid(), text);
    EXPECT_TRUE(view().empty()) << text;
    EXPECT_TRUE(data().empty()) << text;
    EXPECT_EQ(logic.waitChickenInfo.getFirstChickenId(), 1) << text;
    EXPECT_TRUE(logic.trackChickenMap.empty()) << text;
    EXPECT_EQ(logic.placeChickenRequestWaitTime, 4) << text;
    EXPECT_TRUE(world.log().contains("placeChickenRequest")) << text;
  }
  // A failed task is no error: nothing logged, nothing changed.
  logic.clickTrackCB(2);
  world.log().clear();
  // The body is one that would be applied; the false flag alone marks the task as failed and keeps
  // it from being read.
  answer(lastPlaceOpid(), placeAnswer(2, 4, XL, {own(1, S, 2, 1)}), false);
  EXPECT_EQ(logic.waitChickenInfo.getFirstChickenId(), 1);
  EXPECT_TRUE(world.log().lines().empty());
}

TEST_F(PlaceTest, AnswerForAControllerThatIsGoneIsDropped) {
  start1v1();
  logic.clickTrackCB(2);
  // Read before the inner block, because afterwards the last place request is the other
  // controller's.
  const int64_t opid = lastPlaceOpid();
  {
    LogicController other;  // registered its own callbacks; gone before its answer
    other.initGameConfigInfo(7, 100, 1, 88, 1, std::nullopt, 4);
    other.addGamePlayerInfo(1, 100, FRIEND, POS_1V1);
    other.initWaitChicken(FRIEND, POS_1V1, 0, 1, {S, M, L});
    other.clickTrackCB(3);
  }
  const int64_t otherOpid = lastPlaceOpid();
  // The body is valid, so only the end of its controller keeps it from being used; running the
  // callback must not touch the destroyed object. The answer after it shows that the living
  // controller still gets its own.
  answer(otherOpid, placeAnswer(3, 4, XL, {own(1, S, 2, 1)}));
  answer(opid, placeAnswer(2, 4, XL, {own(1, S, 2, 1)}));
  EXPECT_EQ(logic.trackChickenMap.count(2), 1u);
}

TEST_F(PlaceTest, FrameStepsTheTracksOnlyWhileLiveAndTheBornClockAlways) {
  start1v1();
  placeFirstChick(1);
  const ChickenInfo* chick = logic.trackChickenMap.at(1)->getExistChicken(1);
  logic.update(0.5);
  // Head 1 plus half a second at speed 2. The pointer is used again after the reset, which keeps
  // the tracks; only a new start clears them.
  EXPECT_DOUBLE_EQ(chick->getHeadPos(), 2);
  logic.reset(1, true);
  logic.update(0.5);
  EXPECT_DOUBLE_EQ(chick->getHeadPos(), 2);
  // The reset put the clock to 5, past the born window, and the 0.5 s frame was added although the
  // match isn't live.
  EXPECT_DOUBLE_EQ(logic.selfWaitTime, 5.5);
}

TEST_F(PlaceTest, TapOutsideTheTracksIsIgnored) {
  start1v1();
  // Tracks run from 1 to 5, so 0 and 6 are the nearest values outside; they don't even glow. The
  // screen tap and the timer call must have no visible effect either.
  logic.clickTrackCB(0);
  logic.clickTrackCB(6);
  logic.clickScreenCB();
  logic.timerHandle(1);
  EXPECT_TRUE(view().empty());
  EXPECT_TRUE(placeRequests().empty());
}

}  // namespace
