// The match controller's track callbacks, scores and blood, pushes, status pull and the end of a match.
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/logic_fixture.h"

namespace {

using namespace testsupport;
using nlohmann::json;
using Lines = std::vector<std::string>;

// Joins the gtest fixture with LogicFixture, so a test body can reach the controller as logic and
// read back what it caused: view() for drawing lines, data() for data messages, and trace() for
// both in order together with the sent tasks. Tests call forget() after their setup so that the
// comparison covers just the step under test.
class AnswersTest : public ::testing::Test, public LogicFixture {
 protected:
  // Pulls the score and answers it.
  void score(int64_t stamp, int a, int b) {
    // The request has to go out first, because an answer is matched by the id of its request.
    // Taking the newest id lets score() be called repeatedly in a test. The value a ends up as
    // selfScore and b as enemyScore.
    logic.chickenScoreRequest();
    answer(scoreRequests().back().at("opid"), scoreAnswer(stamp, a, b));
  }
  // Pushes have no request of their own: they arrive under the id of the push registration, so one
  // id serves many messages.
  void pushed(const json& message) { answer(pushOpid(), message); }
};

TEST_F(AnswersTest, ScorePullGoesOutWithAppAndRoom) {
  start1v1();
  logic.chickenScoreRequest();
  logic.chickenScoreRequest();
  const auto sent = scoreRequests();
  ASSERT_EQ(sent.size(), 2u);  // no throttle
  EXPECT_EQ(sent[0].at("data"), (json{{"appId", 7}, {"gameRoomId", 88}}));
}

TEST_F(AnswersTest, StaleScoreStampsAreDropped) {
  start1v1();
  score(7, 90, 100);
  score(5, 50, 100);  // older: dropped
  EXPECT_EQ(logic.selfScore, 90);
  EXPECT_EQ(logic.msLastTimeStamp, 7u);
  score(7, 80, 100);  // the same stamp is taken
  EXPECT_EQ(logic.selfScore, 80);
  score(0, 70, 100);  // 0 is never stale and sets the last stamp back
  EXPECT_EQ(logic.selfScore, 70);
  EXPECT_EQ(logic.msLastTimeStamp, 0u);
  // 3 is lower than the 7 taken earlier, but the comparison is with the stored stamp, which is now
  // 0, so the answer is accepted.
  score(3, 60, 100);
  EXPECT_EQ(logic.selfScore, 60);
}

// Covers the filter on falling blood. From 80, an answer of 85 leaves the score and the screen
// alone, while 19 plays the sound, animates the bar and raises the warning. Side 2 is the own side
// in the view and side 1 the opponent's, whereas the sound message uses player 0 for the own side
// and 1 for the opponent.
TEST_F(AnswersTest, BloodOnlyFallsWithSoundAnimationAndWarning) {
  start1v1();
  score(1, 80, 100);
  forget();
  score(2, 85, 100);  // above the current blood: nothing
  EXPECT_TRUE(view().empty());
  EXPECT_TRUE(data().empty());
  EXPECT_EQ(logic.selfScore, 80);

  forget();
  score(3, 19, 100);
  // The first entry is the score pull sent by score() itself, so it stands before the effects of
  // its answer.
  EXPECT_EQ(trace(), (Lines{"task 2 39594", R"(data 1004 {"player":0})",
                            R"({"view":"changePlayerBloodVolume","args":[2,19]})",
                            R"({"view":"showBloodWarn","args":[2,true]})"}));

  forget();
  // The own 19 is repeated here and adds no line, so an equal score does not count as a fall.
  score(4, 19, 20);  // the opponent: falls to 20, no warning yet
  EXPECT_EQ(view(), (Lines{R"({"view":"changePlayerBloodVolume","args":[1,20]})"}));
  EXPECT_EQ(data(), (Lines{R"(1004 {"player":1})"}));
}

TEST_F(AnswersTest, ScoreOfAPlayerNotInTheRecordCountsForTheOpponentSide) {
  start1v1();
  // Player 9 is not in the 1v1 record, so the value lands on the opponent's side. With false as
  // the last argument the bar goes through setPlayerBloodVolume instead of the
  // changePlayerBloodVolume seen for pulled scores.
  logic.setPlayerScore(9, 50, false);
  EXPECT_EQ(logic.enemyScore, 50);
  EXPECT_EQ(view(), (Lines{R"({"view":"setPlayerBloodVolume","args":[1,50]})"}));
}

// The three malformed answers are built from stamp 9, newer than the accepted 5, so they cannot be
// dropped merely for being stale. That the stored stamp stays 5 shows that the fields are checked
// before anything is saved. Otherwise a bad answer could make later good ones look old.
TEST_F(AnswersTest, BadScoreAnswersChangeNothing) {
  start1v1();
  score(5, 90, 90);
  forget();
  json noStamp = scoreAnswer(9, 10, 10);
  noStamp.erase("msTimeStamp");
  json textScore = scoreAnswer(9, 10, 10);
  textScore["playerBScore"] = "10";
  json negative = scoreAnswer(9, -1, 10);
  for (const json& bad : {noStamp, textScore, negative}) {
    logic.chickenScoreRequest();
    answer(scoreRequests().back().at("opid"), bad);
  }
  // The fourth bad answer is empty text rather than JSON, which accounts for the count of four log
  // lines below.
  logic.chickenScoreRequest();
  answerText(scoreRequests().back().at("opid"), "");
  EXPECT_TRUE(view().empty());
  EXPECT_EQ(logic.msLastTimeStamp, 5u);
  EXPECT_EQ(logic.selfScore, 90);
  EXPECT_EQ(world.log().find("chickenScoreRequest answer dropped").size(), 4u);
}

TEST_F(AnswersTest, OpponentOnTheRightSeatPlacesWalkingDown) {
  start2v2();
  // Player 4 places chick 5 on track 2. The view gets id 3005, since a right-seat opponent adds
  // 3000, and speed -1.5, since the chick walks down.
  pushed(push(400, 2, 5, {chickRecord(4, 5, M, 0, 1.5, 18)}, XL));
  EXPECT_EQ(view(), (Lines{R"({"view":"setWaitChicken","args":[1,2,1]})",
                           R"({"view":"chickenBorn","args":[3005,-1.5,1,3,2]})", R"({"view":"showShine","args":[1,2]})"}));
  EXPECT_TRUE(data().empty());
  ASSERT_EQ(logic.trackChickenMap.count(2), 1u);
  const ChickenInfo* chick = logic.trackChickenMap.at(2)->getExistChicken(3005);
  ASSERT_NE(chick, nullptr);
  EXPECT_EQ(chick->getChickenType(), ENEMY);
  // The map is keyed by player id and keeps the number as sent, 5, not the shifted 3005. Later
  // pushes from that player are compared with this number.
  EXPECT_EQ(logic.lastChickenIdMap.at(4), 5);
}

// The seat decides both the queue slot and the id range: for the left opponent the slot is 1 and
// chick 2 becomes 2002, where the right seat gives slot 2 and an offset of 3000.
TEST_F(AnswersTest, OpponentOnTheLeftSeatUsesSlotOneAndItsOwnIds) {
  start2v2();
  pushed(push(200, 1, 2, {chickRecord(2, 2, S, 0, 1, 18)}, L));
  EXPECT_EQ(view("setWaitChicken"), (Lines{R"({"view":"setWaitChicken","args":[1,1,2]})"}));
  EXPECT_EQ(view("chickenBorn"), (Lines{R"({"view":"chickenBorn","args":[2002,-1.0,1,4,1]})"}));
}

// A partner's chick 7 becomes 1007 and keeps a positive speed, because it walks up like the own
// ones. Unlike an opponent's placement, it also starts a countdown on slot 3 and sends the 1002
// sound message.
TEST_F(AnswersTest, PartnerPlacementWalksUpWithItsCountdownAndSound) {
  start2v2();
  pushed(push(300, 4, 7, {chickRecord(3, 7, L, 1, 2, 1)}, S));
  EXPECT_EQ(trace(), (Lines{R"({"view":"setWaitChicken","args":[2,3,4]})",
                            R"({"view":"chickenBorn","args":[1007,2.0,2,2,4]})", R"({"view":"showShine","args":[2,4]})",
                            R"({"view":"setWaitChickenCount","args":[3,4,0.0]})", R"(data 1002 {"chickenSize":2})"}));
  EXPECT_NE(logic.trackChickenMap.at(4)->getExistChicken(1007), nullptr);
}

// After number 3 has been taken, a second 3 and an older 2 draw nothing, and 4 is taken. The last
// push also lists chick 3, moved to 17, but it is already on the track, so just 1004 is born.
TEST_F(AnswersTest, RepeatedOrOldPushNumbersAreDropped) {
  start1v1();
  pushed(push(200, 3, 3, {opp(3, S, 1, 18)}, M));
  forget();
  pushed(push(200, 3, 3, {opp(3, S, 1, 18)}, M));
  pushed(push(200, 3, 2, {opp(2, S, 1, 18)}, M));
  EXPECT_TRUE(view().empty());
  pushed(push(200, 3, 4, {opp(3, S, 1, 17), opp(4, S, 1, 18)}, M));
  EXPECT_EQ(view("chickenBorn"), (Lines{R"({"view":"chickenBorn","args":[1004,-1.0,1,4,3]})"}));
  EXPECT_EQ(logic.lastChickenIdMap.at(2), 4);
}

// Each message breaks one condition of an otherwise usable push. The two maps must stay empty as
// well as the screen: if a dropped push left its number in lastChickenIdMap, a correct push with
// the same number would then be refused as a repeat.
TEST_F(AnswersTest, PushesThatDoNotFitAreDropped) {
  start2v2();
  json noStats = push(200, 1, 1, {}, M);
  noStats.erase("chickStats");
  json noNext = push(200, 1, 1, {chickRecord(2, 1, S, 0, 1, 18)}, M);
  noNext.erase("nextChickType");
  // The placed chick's own record is good here and the second record is the broken one, so this
  // shows that one bad entry rejects the whole list.
  json badRecord = push(200, 1, 1, {chickRecord(2, 1, S, 0, 1, 18), chickRecord(1, 1, S, 1, 1, 1)}, M);
  badRecord["chickStats"][1]["speed"] = "fast";
  const std::vector<json> dropped = {
      push(100, 1, 1, {chickRecord(1, 1, S, 1, 1, 1)}, M),   // the own uid
      push(999, 1, 1, {chickRecord(2, 1, S, 0, 1, 18)}, M),  // no player has this uid
      noStats,
      push(200, 1, 1, {chickRecord(2, 2, S, 0, 1, 18)}, M),  // the placed chick is not listed
      noNext,
      badRecord,
  };
  for (const json& message : dropped) pushed(message);
  answerText(pushOpid(), "nope");
  EXPECT_TRUE(view().empty());
  EXPECT_TRUE(logic.trackChickenMap.empty());
  EXPECT_TRUE(logic.lastChickenIdMap.empty());
}

TEST_F(AnswersTest, OwnPlayersPushIsLeftToItsPlaceAnswer) {
  // The own player is on the left seat; its placements pushed under another uid would still be
  // the own side's left seat and are not shown twice.
  start2v2();
  // Player 5 is added to the record so that the lookup of uid 500 succeeds. Without it the push
  // would be dropped as coming from an unknown uid, and the check on side and seat would not be
  // reached.
  logic.addGamePlayerInfo(5, 500, FRIEND, POS_LEFT);
  pushed(push(500, 1, 1, {chickRecord(5, 1, S, 1, 1, 1)}, M));
  EXPECT_TRUE(view().empty());
  EXPECT_TRUE(logic.lastChickenIdMap.empty());
}

// Feeds one answer holding both halves, player queues with scores and chick lists by track. The
// opponent's score falls from 60 to 40 and is drawn, while the own score is still 100 and draws
// nothing. Player 9 and track 9 match nothing in the match and are passed over without spoiling
// the rest.
TEST_F(AnswersTest, StatusPullRebuildsQueueBloodAndTracks) {
  start1v1();
  score(1, 100, 60);
  forget();
  logic.refreshGameStatus();
  ASSERT_EQ(statusRequests().size(), 1u);
  const json status = {
      {"playerInfos",
       {{{"playerId", 1}, {"playerUid", 100}, {"nextChickRank", 6}, {"score", 100}, {"myNextChickType", {L, S, M}}},
        {{"playerId", 2}, {"playerUid", 200}, {"nextChickRank", 4}, {"score", 40}, {"myNextChickType", {XL}}},
        {{"playerId", 9}, {"playerUid", 900}, {"nextChickRank", 1}, {"score", 0}, {"myNextChickType", {S}}}}},
      {"gameStats", {{"2", {own(5, M, 2, 3)}}, {"4", {opp(3, L, 1, 10)}}, {"9", {own(1, S, 1, 1)}}}}};
  answer(statusRequests()[0].at("opid"), status);

  // The order is part of the check: the own queue, then the opponent's bar and next chick, then
  // the tracks. The own chick's head 3 is drawn at 3.0, but the opponent's head 10 is drawn at
  // -8.5, so the two sides do not share one screen coordinate.
  EXPECT_EQ(view(), (Lines{R"({"view":"setWaitChicken","args":[2,1,2]})",
                           R"({"view":"setWaitChickenCount","args":[1,2,4.0]})",
                           R"({"view":"setWaitChicken","args":[2,2,4]})", R"({"view":"setWaitChicken","args":[2,3,3]})",
                           R"({"view":"setPlayerBloodVolume","args":[1,40]})",
                           R"({"view":"setWaitChicken","args":[1,1,1]})",
                           R"({"view":"setChickenPosition","args":[5,2.0,2,3,2,3.0]})",
                           R"({"view":"showChickenCollide","args":[5,false]})",
                           R"({"view":"setChickenPosition","args":[1003,-1.0,1,2,4,-8.5]})",
                           R"({"view":"showChickenCollide","args":[1003,false]})"}));
  EXPECT_EQ(data(), (Lines{R"(1004 {"player":1})"}));
  EXPECT_EQ(logic.waitChickenInfo.getFirstChickenId(), 6);
  EXPECT_EQ(logic.enemyScore, 40);
  // Tracks 2 and 4 get an entry and the list under 9 does not.
  EXPECT_EQ(logic.trackChickenMap.size(), 2u);
}

// A track that is listed but empty means its chicks are gone. Chick 1, placed on track 3 before,
// is hidden, and the controller sends a score pull by itself.
TEST_F(AnswersTest, StatusPullWithAnEmptyTrackListHidesItsChicksAndPullsTheScore) {
  start1v1();
  placeFirstChick(3);
  forget();
  logic.quillmarGameStatusRequest();
  answer(statusRequests()[0].at("opid"), json{{"gameStats", {{"3", json::array()}}}});
  EXPECT_EQ(view(), (Lines{R"({"view":"hideChicken","args":[1]})"}));
  EXPECT_EQ(scoreRequests().size(), 1u);
}

// Both halves are checked before either is applied. The first answer has good player data but an
// incomplete chick record on track 4. The second has good tracks but a text value in the queue. In
// both cases the score stays 60 instead of falling to 40, and track 2 is not created either.
TEST_F(AnswersTest, StatusAnswerThatDoesNotFitIsDroppedWhole) {
  start1v1();
  score(1, 100, 60);
  forget();
  json status = {
      {"playerInfos", {{{"playerId", 2}, {"nextChickRank", 4}, {"score", 40}, {"myNextChickType", {XL}}}}},
      {"gameStats", {{"2", {own(5, M, 2, 3)}}, {"4", {{{"owner", 2}}}}}}};
  logic.quillmarGameStatusRequest();
  answer(statusRequests().back().at("opid"), status);
  status["gameStats"].erase("4");
  status["playerInfos"][0]["myNextChickType"] = {XL, "M"};
  logic.quillmarGameStatusRequest();
  answer(statusRequests().back().at("opid"), status);
  EXPECT_TRUE(view().empty());
  EXPECT_EQ(logic.enemyScore, 60);
  EXPECT_EQ(logic.waitChickenInfo.getFirstChickenId(), 1);
  EXPECT_TRUE(logic.trackChickenMap.empty());
  EXPECT_EQ(world.log().find("quillmarGameStatusRequest answer dropped").size(), 2u);
}

TEST_F(AnswersTest, StatusAnswerWithANestedQueueIsDroppedWithAShortLine) {
  start1v1();
  // A queue list of 15,000 nested arrays (refused by the reader) and of 200 (read, then refused by
  // its field): either way one short ERROR line, never the value written out.
  for (const std::size_t depth : {15000u, 200u}) {
    // Each round needs a clean record and a clean log, since the count of exactly one line below
    // would otherwise include the round before.
    forget();
    world.log().clear();
    logic.quillmarGameStatusRequest();
    answerText(statusRequests().back().at("opid"),
               R"({"playerInfos":[{"playerId":1,"nextChickRank":6,"score":100,"myNextChickType":[)" +
                   std::string(depth, '[') + std::string(depth, ']') + "]}]}");
    EXPECT_TRUE(view().empty()) << depth;
    EXPECT_EQ(logic.waitChickenInfo.getFirstChickenId(), 1) << depth;
    const auto lines = world.log().find("quillmarGameStatusRequest answer dropped");
    ASSERT_EQ(lines.size(), 1u) << depth;
    EXPECT_EQ(lines[0].level, platform::LogLevel::Error);
    // The limit shows that the value is left out of the message: at depth 200 the brackets alone
    // would take 400 characters.
    EXPECT_LT(lines[0].text.size(), 160u) << lines[0].text;
    // The depth selects the expected reason: 15000 is over the 256 levels the reader accepts,
    // while 200 passes it and fails at the field, which expects chick types and finds an array.
    EXPECT_NE(lines[0].text.find(depth > 256 ? "nested deeper than 256 levels" : "\"myNextChickType\" holds an array"),
              std::string::npos)
        << lines[0].text;
  }
}

// Checks both sides of the limit. 4294967296 is one more than a uint32 can hold and is refused,
// like the largest int64, while 4294967295 is accepted and must come back unchanged rather than
// wrapped or negative.
TEST_F(AnswersTest, StatusAnswerWithANextNumberBeyondItsWireTypeIsDropped) {
  start1v1();
  // "nextChickRank" is a uint32 on the wire: a larger number would run the queue's numbers over.
  for (const json& rank : {json(9223372036854775807LL), json(4294967296LL)}) {
    forget();
    world.log().clear();
    logic.quillmarGameStatusRequest();
    answer(statusRequests().back().at("opid"),
           json{{"playerInfos",
                 {{{"playerId", 1}, {"nextChickRank", rank}, {"score", 100}, {"myNextChickType", {S, M}}}}}});
    EXPECT_TRUE(view().empty()) << rank;
    EXPECT_EQ(logic.waitChickenInfo.getFirstChickenId(), 1) << rank;
    EXPECT_EQ(world.log().find("quillmarGameStatusRequest answer dropped").size(), 1u) << rank;
  }
  // The largest uint32 still fits.
  forget();
  logic.quillmarGameStatusRequest();
  answer(statusRequests().back().at("opid"),
         json{{"playerInfos",
               {{{"playerId", 1}, {"nextChickRank", 4294967295LL}, {"score", 100}, {"myNextChickType", {S, M}}}}}});
  EXPECT_EQ(logic.waitChickenInfo.getFirstChickenId(), 4294967295LL);
  EXPECT_EQ(logic.waitChickenInfo.getSecondWaitChicken()->getChickenSize(), M);
}

TEST_F(AnswersTest, EndWithAResultStopsEveryChickAndLaterAnswersAreDropped) {
  start1v1();
  placeFirstChick(1);
  pushed(push(200, 2, 1, {opp(1, S, 1, 18)}, M));
  // The id is kept so that a push can still be delivered under it after the match has ended, as
  // happens further down.
  const int64_t pushId = pushOpid();
  forget();
  // The result is a win, so the bar set to 0 is the opponent's, side 1. Chicks are stopped with
  // speed 0.0 and not hidden, which leaves the final scene on screen.
  logic.reset(1, true);

  // The push goes first, then the loser's bar and every chick stops.
  EXPECT_EQ(trace(), (Lines{"task 4 38826", "task 103 38826", R"({"view":"setPlayerBloodVolume","args":[1,0]})",
                            R"({"view":"setChickenSpeed","args":[1,0.0]})",
                            R"({"view":"setChickenSpeed","args":[1001,0.0]})"}));
  // Both unregistrations carry the push registration's id.
  ASSERT_EQ(host->tasks.size(), 2u);
  EXPECT_EQ(json::parse(host->tasks[0].json), (json{{"opType", 4}, {"uri", IProtoHelper::PQuillmarOpponentOperationNotify}}));
  EXPECT_EQ(json::parse(host->tasks[1].json), (json{{"opType", 103}, {"uri", IProtoHelper::PQuillmarOpponentOperationNotify}}));
  EXPECT_EQ(host->tasks[0].opid, pushId);
  EXPECT_EQ(host->tasks[1].opid, pushId);
  EXPECT_FALSE(logic.canReciveRequest);
  EXPECT_TRUE(logic.gameConfigInfo.getPlayerInfoMap().empty());
  EXPECT_EQ(logic.selfWaitTime, 5);

  forget();
  // Requests may still be sent after the end, and what is blocked is the effect of their answers.
  // The score, push and status answers below are well formed and would all be applied in a running
  // match.
  score(9, 10, 10);
  answer(pushId, push(200, 2, 2, {opp(2, S, 1, 18)}, M));
  logic.quillmarGameStatusRequest();
  answer(statusRequests().back().at("opid"), json{{"gameStats", {{"1", json::array()}}}});
  EXPECT_TRUE(view().empty());
  EXPECT_EQ(logic.selfScore, 100);
  // The frozen tracks stay until the next match start.
  EXPECT_EQ(logic.trackChickenMap.size(), 2u);
}

// An answer or push that fits the running match but belongs to a match that ended, or was replaced
// by a new start, changes nothing: no chick, no blood, no queue step, no request sent.
TEST_F(AnswersTest, AnswersOfAnEndedOrEarlierMatchChangeNothing) {
  // Describes one way for an answer to arrive late. The send step returns the id to answer, and
  // the push kind sends nothing but returns the registration's id.
  struct Kind {
    const char* name;
    std::function<int64_t()> send;  // sends the request, gives the id the answer goes to
    json answer;
  };
  const std::vector<Kind> kinds = {
      {"place",
       [&] {
         logic.clickTrackCB(2);
         return lastPlaceOpid();
       },
       placeAnswer(2, 4, XL, {own(1, S, 2, 1)})},
      {"place 503",
       [&] {
         logic.clickTrackCB(2);
         return lastPlaceOpid();
       },
       placeAnswer(2, 4, XL, {own(1, S, 2, 1)}, 503)},
      {"place 522",
       [&] {
         logic.clickTrackCB(2);
         return lastPlaceOpid();
       },
       placeAnswer(2, 4, XL, {own(1, S, 2, 1)}, 522)},
      {"score",
       [&] {
         logic.chickenScoreRequest();
         return scoreRequests().back().at("opid").get<int64_t>();
       },
       scoreAnswer(9, 30, 40)},
      {"status",
       [&] {
         logic.quillmarGameStatusRequest();
         return statusRequests().back().at("opid").get<int64_t>();
       },
       json{{"playerInfos", {{{"playerId", 1}, {"nextChickRank", 1}, {"score", 40}, {"myNextChickType", {XL}}}}},
            {"gameStats", {{"3", {opp(1, S, 1, 17)}}}}}},
      {"push", [&] { return pushOpid(); }, push(200, 2, 1, {opp(1, S, 1, 18)}, M)},
  };
  for (const Kind& kind : kinds) {
    // Every kind runs twice, once after reset() and once after a second start, which gives twelve
    // rounds. Each begins with its own start1v1(), so no state carries over between them.
    for (const bool restarted : {false, true}) {
      SCOPED_TRACE(std::string(kind.name) + (restarted ? " after a new start" : " after the end"));
      start1v1();
      // The id must be taken while the first match is still running, so that the answer belongs to
      // that match and not to the one started below.
      const int64_t opid = kind.send();
      if (restarted)
        start1v1();  // the host may start the next match without ending this one
      else
        logic.reset(1, true);
      forget();
      answer(opid, kind.answer);
      EXPECT_TRUE(trace().empty());
      // These are the values of a fresh match. The answers carry different ones, such as scores of
      // 30 and 40 or XL at the front of the queue, so a leak would show. The status answer also
      // names 1 as next number, which is why the size is checked besides the id.
      EXPECT_EQ(logic.selfScore, 100);
      EXPECT_EQ(logic.enemyScore, 100);
      EXPECT_EQ(logic.waitChickenInfo.getFirstChickenId(), 1);
      EXPECT_EQ(logic.waitChickenInfo.getFirstWaitChicken()->getChickenSize(), S);
      EXPECT_TRUE(logic.trackChickenMap.empty());
    }
  }
  // A tap after the end still sends a request; its answer places nothing.
  start1v1();
  logic.reset(1, true);
  logic.clickTrackCB(2);
  forget();
  answerPlace(placeAnswer(2, 4, XL, {own(1, S, 2, 1)}));
  EXPECT_TRUE(trace().empty());
  EXPECT_TRUE(logic.trackChickenMap.empty());
  EXPECT_EQ(logic.waitChickenInfo.getFirstChickenId(), 1);

  // The new match's own answers are taken.
  start1v1();
  // This pull is left unanswered across the new start. It must not keep the new match from sending
  // its own pull and taking the answer.
  logic.chickenScoreRequest();
  start1v1();
  score(9, 30, 40);
  EXPECT_EQ(logic.selfScore, 30);
  EXPECT_EQ(logic.enemyScore, 40);
  placeFirstChick(2);
  EXPECT_EQ(logic.trackChickenMap.count(2), 1u);
  pushed(push(200, 3, 1, {opp(1, S, 1, 18)}, M));
  EXPECT_EQ(logic.trackChickenMap.count(3), 1u);
}

TEST_F(AnswersTest, EndWithoutAResultResetsTheScreenAndALossDropsTheOwnBlood) {
  start1v1();
  // Stands for a pre-placement waiting on track 3, which the end of the match has to clear back to
  // 0.
  logic.waitChickenInfo.setTrackId(3);
  logic.reset(0, false);
  EXPECT_EQ(view(), (Lines{R"({"view":"reset","args":[]})"}));
  EXPECT_EQ(logic.waitChickenInfo.getTrackId(), 0);

  start1v1();
  // An empty result is not treated like 0: the result path runs instead of the screen reset, and
  // false sets the own bar, side 2, to 0.
  logic.reset(std::nullopt, false);
  EXPECT_EQ(view(), (Lines{R"({"view":"setPlayerBloodVolume","args":[2,0]})"}));
}

// Shows how chick numbers that both sides count from 1 are kept apart: the own player's are
// unchanged, and the others are shifted by 1000, 2000 or 3000. The partner and the 1v1 opponent
// share the 1000 range, but they belong to different seat values. A player id missing from the
// record, such as 9, gets the number back unshifted.
TEST_F(AnswersTest, RealIdsBySideAndSeat) {
  EXPECT_EQ(logic.getRealChickenId(FRIEND, POS_1V1, 5), 5);
  EXPECT_EQ(logic.getRealChickenId(FRIEND, POS_LEFT, 5), 5);
  EXPECT_EQ(logic.getRealChickenId(FRIEND, POS_RIGHT, 5), 1005);
  EXPECT_EQ(logic.getRealChickenId(ENEMY, POS_1V1, 5), 1005);
  EXPECT_EQ(logic.getRealChickenId(ENEMY, POS_LEFT, 5), 2005);
  EXPECT_EQ(logic.getRealChickenId(ENEMY, POS_RIGHT, 5), 3005);
  start2v2();
  EXPECT_EQ(logic.getRealChickenIdByPlayerId(4, 5), 3005);
  EXPECT_EQ(logic.getRealChickenIdByPlayerId(9, 5), 5);
}

TEST_F(AnswersTest, TrackMeetingFightsWithSoundAndAChickLeavingPullsTheScore) {
  start1v1();
  placeFirstChick(2);  // own S at head 1 walking up at 2
  pushed(push(200, 2, 1, {own(1, S, 2, 1), opp(1, S, 2, 3.5)}, M));
  forget();
  logic.update(0.5);   // own head 2, opponent head 2.5
  logic.update(0.25);  // 2.5 against 2: they meet
  // The first step leaves a gap of 0.5 and draws nothing. In the second the heads pass each other,
  // the opponent is put in place, and both speeds become 0.0 because the two equal chicks cancel
  // out. The sound message follows the drawing calls.
  EXPECT_EQ(trace(), (Lines{R"({"view":"setChickenPosition","args":[1001,0.0,1,4,2,-16.0]})",
                            R"({"view":"setChickenSpeed","args":[1,0.0]})",
                            R"({"view":"setChickenSpeed","args":[1001,0.0]})",
                            R"({"view":"chickenFight","args":[1,true]})",
                            R"({"view":"chickenFight","args":[1001,true]})", R"(data 1003 {"chickenSize":4})"}));
}

TEST_F(AnswersTest, OwnChickJoiningTheFlockCollidesWithWeightsAndSound) {
  start1v1();
  // A standing flock: four own S (rear at 6) against an opponent's XL; a fifth own S closes up.
  json list = json::array({own(1, S, 0, 10, 1), own(2, S, 0, 9, 1), own(3, S, 0, 8, 1), own(4, S, 0, 7, 1),
                           opp(1, XL, 0, 10, 1, 1), own(5, S, 1, 5.5)});
  logic.refreshTrackChickenInfo(3, list, 0, 0);
  forget();
  logic.update(0.5);
  // 50 against 80: the opponent pushes down at 1.7.
  EXPECT_EQ(trace(), (Lines{R"({"view":"setChickenPosition","args":[5,-1.7,2,4,3,6.0]})",
                            R"({"view":"setChickenSpeed","args":[1,-1.7]})",
                            R"({"view":"setChickenSpeed","args":[2,-1.7]})",
                            R"({"view":"setChickenSpeed","args":[3,-1.7]})",
                            R"({"view":"setChickenSpeed","args":[4,-1.7]})",
                            R"({"view":"setChickenSpeed","args":[5,-1.7]})",
                            R"({"view":"setChickenSpeed","args":[1001,-1.7]})",
                            R"({"view":"showChickenCollide","args":[5,true]})",
                            R"({"view":"showWeightVS","args":[1,50,80]})", R"(data 1003 {"chickenSize":4})"}));
}

TEST_F(AnswersTest, OpponentChickJoiningTheFlockCollidesWithWeightsAndNoSound) {
  start1v1();
  // An own XL against four opponent S (rear at 14); a fifth opponent S closes up.
  json list = json::array({own(1, XL, 0, 10, 1), opp(1, S, 0, 10, 1, 1), opp(2, S, 0, 11, 1, 1),
                           opp(3, S, 0, 12, 1, 1), opp(4, S, 0, 13, 1, 1), opp(5, S, 1, 14.5)});
  logic.refreshTrackChickenInfo(2, list, 0, 0);
  forget();
  logic.update(0.5);
  // 80 against 50: the own side pushes up at 1.7.
  EXPECT_EQ(trace(), (Lines{R"({"view":"setChickenPosition","args":[1005,1.7,1,4,2,-4.5]})",
                            R"({"view":"setChickenSpeed","args":[1,1.7]})",
                            R"({"view":"setChickenSpeed","args":[1001,1.7]})",
                            R"({"view":"setChickenSpeed","args":[1002,1.7]})",
                            R"({"view":"setChickenSpeed","args":[1003,1.7]})",
                            R"({"view":"setChickenSpeed","args":[1004,1.7]})",
                            R"({"view":"setChickenSpeed","args":[1005,1.7]})",
                            R"({"view":"showChickenCollide","args":[1005,true]})",
                            R"({"view":"showWeightVS","args":[1,80,50]})"}));
}

TEST_F(AnswersTest, PushedBackChickShowsTheHeadsEmojiThenPullsTheScore) {
  start1v1();
  // The own XL pushes four opponent S up at 1.7; the last of them is 0.05 short of leaving.
  json list = json::array({own(1, XL, 1.7, 14, 1), opp(1, S, 1.7, 14, 1, 1), opp(2, S, 1.7, 15, 1, 1),
                           opp(3, S, 1.7, 16, 1, 1), opp(4, S, 1.7, 17.95, 1, 1)});
  logic.refreshTrackChickenInfo(4, list, 0, 0);
  forget();
  // The step moves the flock by 0.17, enough to carry the last chick over the 0.05 it has left.
  // The emoji goes to the own chick at the head of the push, not to the one that leaves.
  logic.update(0.1);
  EXPECT_EQ(trace(), (Lines{R"({"view":"showChickenEmoji","args":[1]})", "task 2 39594"}));
}

TEST_F(AnswersTest, ChickLeavingOverTheBaselinePullsTheScore) {
  start1v1();
  logic.refreshTrackChickenInfo(5, json::array({own(1, S, 2, 18)}), 0, 0);
  // Cleared after the list is loaded, so the single request counted below must come from the step.
  forget();
  logic.update(1);  // head 20, foot 19: over the line
  EXPECT_EQ(scoreRequests().size(), 1u);
}

TEST_F(AnswersTest, ThreatToTheOwnBaselineWithdrawsThePrePlacementOnThatTrackOnly) {
  start1v1();
  placeFirstChick(1);
  logic.clickTrackCB(4);  // not born: pre-placed on 4
  logic.refreshTrackChickenInfo(2, json::array({opp(1, S, 1, 0.7)}), 0, 0);
  logic.update(0.3);  // the opponent's head reaches 0.4 on track 2
  // The threat is on track 2 and the pre-placement on track 4, so it stays.
  EXPECT_EQ(logic.waitChickenInfo.getTrackId(), 4);
  logic.refreshTrackChickenInfo(4, json::array({opp(2, S, 1, 0.7)}), 0, 0);
  forget();
  // Both opponents move in this step, the one on track 2 from 0.4 to 0.1 and the one on track 4
  // from 0.7 to 0.4. Still, the pre-placement is withdrawn just once.
  logic.update(0.3);
  EXPECT_EQ(logic.waitChickenInfo.getTrackId(), 0);
  EXPECT_EQ(view("hideChickBeforehand").size(), 1u);
}

TEST_F(AnswersTest, RefreshOfAChickOutOfItsTrackHidesIt) {
  start1v1();
  logic.refreshTrackChickenInfo(1, json::array({own(1, S, 2, 5)}), 0, 0);
  forget();
  // Moving down, head below 0: out of the track.
  logic.refreshTrackChickenInfo(1, json::array({chickRecord(1, 1, S, 0, 2, 0), own(2, M, 1, 19.9)}), 0, 0);
  // Chicks near either end are still drawn: one at 0.0 walking down and one at 19.9. A refreshed
  // chick gets its position and then a collide line with false.
  EXPECT_EQ(view(), (Lines{R"({"view":"setChickenPosition","args":[1,-2.0,2,4,1,0.0]})",
                           R"({"view":"showChickenCollide","args":[1,false]})",
                           R"({"view":"setChickenPosition","args":[2,1.0,2,3,1,19.9]})",
                           R"({"view":"showChickenCollide","args":[2,false]})"}));
  forget();
  // Chick 1 is listed with the same data as before and draws nothing. Chick 2 goes from 19.9 to
  // 21, beyond the track, and is hidden instead of being positioned.
  logic.refreshTrackChickenInfo(1, json::array({chickRecord(1, 1, S, 0, 2, 0), own(2, M, 1, 21)}), 0, 0);
  EXPECT_EQ(view(), (Lines{R"({"view":"hideChicken","args":[2]})"}));
}

TEST_F(AnswersTest, CorrectedHeadChickFightsAndOtherFlockChicksCollide) {
  start1v1();
  json list = json::array({own(1, S, 0, 10, 1), own(2, S, 0, 9, 1), opp(1, M, 0, 10, 1, 1)});
  logic.refreshTrackChickenInfo(1, list, 0, 0);
  forget();
  // Head positions are sent in thousandths, so 9500 is drawn as 9.5.
  list[0]["headPos"] = 9500;  // both own chicks 0.5 further down
  list[1]["headPos"] = 8500;
  logic.refreshTrackChickenInfo(1, list, 0, 0);
  // The chick at the front of the flock gets the fight line and the one behind it the collide
  // line, both with false. The opponent's record has not changed and draws nothing, and no sound
  // message is sent.
  EXPECT_EQ(trace(), (Lines{R"({"view":"setChickenPosition","args":[1,0.0,2,4,1,9.5]})",
                            R"({"view":"chickenFight","args":[1,false]})",
                            R"({"view":"setChickenPosition","args":[2,0.0,2,4,1,8.5]})",
                            R"({"view":"showChickenCollide","args":[2,false]})"}));
}

TEST_F(AnswersTest, TapBehindAFlockWhoseOwnRearIsNearTheBaselineIsRefused) {
  start1v1();
  // The own S's rear at 0.4, pushed back by an opponent's L.
  logic.refreshTrackChickenInfo(3, json::array({own(1, S, 1.8, 1.4, 1, 0), opp(1, L, 1.8, 1.4, 1, 0)}), 0, 0);
  forget();
  logic.clickTrackCB(3);
  // The tap itself is still shown, followed by the refusal for side 2 on track 3. A placement
  // request would appear here as a task line, so its absence is checked too.
  EXPECT_EQ(trace(), (Lines{R"({"view":"clickTrack","args":[3]})", R"({"view":"forbid","args":[2,3]})"}));
}

TEST_F(AnswersTest, ListThatTheTrackRefusesLeavesNoSimulation) {
  start1v1();
  // An object in place of a list is refused, and the map must not keep an empty entry for track 3,
  // since other tests take an entry to mean that the track is being simulated.
  logic.refreshTrackChickenInfo(3, json{{"not", "a list"}}, 0, 0);
  EXPECT_TRUE(logic.trackChickenMap.empty());
}

}  // namespace
