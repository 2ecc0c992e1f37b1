// Whole numbers in the server's answers and pushes written as reals (7.0), and the limits of the
// rule: fractions and values beyond a field's range are still refused.
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/logic_fixture.h"

namespace {

using namespace testsupport;
using nlohmann::json;
using Lines = std::vector<std::string>;

// The same value with every number written as a real, as some JSON writers give them.
json asReals(const json& v) {
  // Integers become doubles, which is exact up to 2^53, so larger stamps can't be tested through
  // this helper. Booleans don't count as numbers and pass through unchanged.
  if (v.is_number()) return json(v.get<double>());
  if (!v.is_structured()) return v;
  json out = v;
  // Iterating over a json object yields its values, so keys stay text: a track key such as "4" is
  // not turned into a real.
  for (auto it = out.begin(); it != out.end(); ++it) *it = asReals(*it);
  return out;
}

// Feeds the controller answers and pushes by the ids it registered, so each message takes the same
// route as one from the server.
class NumbersTest : public ::testing::Test, public LogicFixture {
 protected:
  // Each call sends a new score request and answers that one, so several texts can be fed in a row
  // within one test.
  void scoreText(const std::string& text) {
    logic.chickenScoreRequest();
    answerText(scoreRequests().back().at("opid"), text);
  }
  // The push id lasts for the match, so a single test can deliver many messages under it.
  void pushed(const json& message) { answer(pushOpid(), message); }
};

TEST_F(NumbersTest, ScoreAnswerWrittenWithRealsLowersTheBlood) {
  start1v1();
  scoreText(R"({"msTimeStamp":7.0,"resCode":0.0,"playerAScore":80.0,"playerBScore":100.0})");
  EXPECT_EQ(logic.selfScore, 80);
  EXPECT_EQ(logic.msLastTimeStamp, 7u);
  // Only the own bar is redrawn: the opponent's 100 equals the score already held.
  EXPECT_EQ(view(), (Lines{R"({"view":"changePlayerBloodVolume","args":[2,80]})"}));
}

TEST_F(NumbersTest, PushWrittenWithRealsShowsTheOpponentsChick) {
  start1v1();
  const json message = asReals(push(200, 2, 1, {opp(1, S, 1, 18)}, M));
  // Guards the test itself: if the zero were written without its fraction, the message would hold
  // plain integers and prove nothing about reals.
  ASSERT_NE(message.dump().find("\"direction\":0.0"), std::string::npos);
  pushed(message);
  // The opponent's rank 1 becomes chick number 1001, and its speed of 1 is shown as -1.0 because
  // it runs towards the own side.
  EXPECT_EQ(view("chickenBorn"), (Lines{R"({"view":"chickenBorn","args":[1001,-1.0,1,4,2]})"}));
  EXPECT_EQ(view("setWaitChicken"), (Lines{R"({"view":"setWaitChicken","args":[1,1,3]})"}));
  ASSERT_EQ(logic.trackChickenMap.count(2), 1u);
  EXPECT_NE(logic.trackChickenMap.at(2)->getExistChicken(1001), nullptr);
  EXPECT_EQ(logic.lastChickenIdMap.at(2), 1);
}

TEST_F(NumbersTest, PlaceAnswerWrittenWithRealsAdvancesTheQueue) {
  start1v1();
  logic.clickTrackCB(2);
  forget();
  // The queue starts at number 1, so the replenished chick must be 1 + 3 = 4; written as 4.0 it
  // has to pass that check too.
  answerPlace(asReals(placeAnswer(2, 4, XL, {own(1, S, 2, 1)})));
  EXPECT_EQ(logic.waitChickenInfo.getFirstChickenId(), 2);
  ASSERT_NE(logic.waitChickenInfo.getThirdWaitChicken(), nullptr);
  EXPECT_EQ(logic.waitChickenInfo.getThirdWaitChicken()->getChickenSize(), XL);
  EXPECT_EQ(view("chickenBorn"), (Lines{R"({"view":"chickenBorn","args":[1,2.0,2,4,2]})"}));
  EXPECT_EQ(logic.selfWaitTime, 0);
}

TEST_F(NumbersTest, StatusAnswerWrittenWithRealsRebuildsQueueBloodAndTracks) {
  start1v1();
  logic.quillmarGameStatusRequest();
  const json status = {
      {"playerInfos",
       {{{"playerId", 1}, {"nextChickRank", 6}, {"score", 100}, {"myNextChickType", {L, S, M}}},
        {{"playerId", 2}, {"nextChickRank", 4}, {"score", 40}, {"myNextChickType", {XL}}}}},
      {"gameStats", {{"4", {opp(3, L, 1, 10)}}}}};
  answer(statusRequests().back().at("opid"), asReals(status));
  // The first record is the own player's: its next rank numbers the queue, and its type list fills
  // it, starting with L. The second record supplies only the opponent's side, here the score of
  // 40.
  EXPECT_EQ(logic.waitChickenInfo.getFirstChickenId(), 6);
  EXPECT_EQ(logic.waitChickenInfo.getFirstWaitChicken()->getChickenSize(), L);
  EXPECT_EQ(logic.enemyScore, 40);
  ASSERT_EQ(logic.trackChickenMap.count(4), 1u);
  EXPECT_NE(logic.trackChickenMap.at(4)->getExistChicken(1003), nullptr);
}

TEST_F(NumbersTest, TheTimeStampTakesItsWholeUnsignedRangeWrittenAsAnInteger) {
  start1v1();
  scoreText(R"({"msTimeStamp":18446744073709551615,"playerAScore":90,"playerBScore":100})");
  // This value has no exact double, so it arrives intact only if integers are never routed through
  // a real.
  EXPECT_EQ(logic.msLastTimeStamp, UINT64_MAX);
  EXPECT_EQ(logic.selfScore, 90);
  // One below is older: dropped.
  scoreText(R"({"msTimeStamp":18446744073709551614,"playerAScore":50,"playerBScore":100})");
  EXPECT_EQ(logic.selfScore, 90);
  // 2^53 is the largest real taken.
  scoreText(R"({"msTimeStamp":0,"playerAScore":90,"playerBScore":100})");
  // The stamp 0 just before was accepted although it is lower than the stored one, and it replaced
  // it; otherwise 2^53 would be dropped here as older than the maximum.
  scoreText(R"({"msTimeStamp":9007199254740992.0,"playerAScore":70,"playerBScore":100})");
  EXPECT_EQ(logic.msLastTimeStamp, 9007199254740992u);
  EXPECT_EQ(logic.selfScore, 70);
}

TEST_F(NumbersTest, FractionsAndValuesBeyondRangeAreStillRefused) {
  start1v1();
  // Leaves only the messages of the five texts below, so the count of dropped answers is exact.
  world.log().clear();
  for (const std::string& text : {
           // 9007199254740994 is the next double after 2^53, and 2^64 doesn't fit an unsigned
           // integer, so the parser delivers it as a real beyond that limit. The other texts have
           // a fraction or a negative score.
           std::string(R"({"msTimeStamp":7.5,"playerAScore":80,"playerBScore":100})"),
           std::string(R"({"msTimeStamp":7,"playerAScore":80.5,"playerBScore":100})"),
           std::string(R"({"msTimeStamp":9007199254740994.0,"playerAScore":80,"playerBScore":100})"),
           std::string(R"({"msTimeStamp":18446744073709551616,"playerAScore":80,"playerBScore":100})"),
           std::string(R"({"msTimeStamp":7,"playerAScore":-80.0,"playerBScore":100})"),
       })
    scoreText(text);
  EXPECT_EQ(logic.selfScore, 100);
  EXPECT_EQ(world.log().find("chickenScoreRequest answer dropped").size(), 5u);

  json halfNumber = push(200, 2, 1, {opp(1, S, 1, 18)}, M);
  // The fractions here would truncate to usable values (1.5 to 1, 0.5 to 0, 2.5 to 2), so a plain
  // cast would let these messages through; refusing them has to be an explicit check.
  halfNumber["chickNum"] = 1.5;
  json pastUint32 = push(200, 2, 1, {opp(1, S, 1, 18)}, M);
  pastUint32["chickNum"] = 4294967296.0;
  json halfDirection = push(200, 2, 1, {opp(1, S, 1, 18)}, M);
  halfDirection["chickStats"][0]["direction"] = 0.5;
  json halfTrack = push(200, 2, 1, {opp(1, S, 1, 18)}, M);
  halfTrack["trackType"] = 2.5;
  for (const json& message : {halfNumber, pastUint32, halfDirection, halfTrack}) pushed(message);
  EXPECT_TRUE(view().empty());
  // A refused push must not be remembered as the last chick seen, since that would affect how
  // later pushes are judged.
  EXPECT_TRUE(logic.lastChickenIdMap.empty());

  json halfReplenish = placeAnswer(2, 4, XL, {own(1, S, 2, 1)});
  // Cut to 4, this would be exactly the number the queue expects, and the size 1.5 below would
  // become XL.
  halfReplenish["replenishChickNum"] = 4.5;
  json halfSize = placeAnswer(2, 4, XL, {own(1, S, 2, 1)});
  halfSize["replenishChickType"] = 1.5;
  for (const json& bad : {halfReplenish, halfSize}) {
    // The second tap can only send because the refused answer before it opened the throttle again.
    logic.clickTrackCB(2);
    answerPlace(bad);
  }
  EXPECT_EQ(logic.waitChickenInfo.getFirstChickenId(), 1);
  EXPECT_TRUE(logic.trackChickenMap.empty());
}

}  // namespace
