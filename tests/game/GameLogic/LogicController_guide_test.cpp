// The scripted four-part tutorial and the codes it sends.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/logic_fixture.h"

namespace {

using namespace testsupport;
using nlohmann::json;
using Lines = std::vector<std::string>;

// These tests play the scripted tutorial from outside: they start it with initGameGuide, advance
// it with guideFinishCB, update, clickTrackCB and reachTargetCB, and compare the recorded calls
// with exact lists. The part number in curGuidePartNum decides what an event does, so the calls
// must come in script order: the end of part 1, the born event, the tap on track 4, then the own
// chicks leaving. view() and data() each give one kind of record, while trace() gives them
// interleaved, which is what proves order. The last two tests leave the tutorial and check the
// sound codes and the flock's crossing in a match.
class GuideTest : public ::testing::Test, public LogicFixture {
 protected:
  // Part 1 played and finished, 4 s of frames: part 2 waits for the tap on track 4.
  void toPartTwo() {
    // Ending part 1 puts the born clock at 0, and two frames of 2 s bring it to the interval of 4,
    // which raises the born event.
    logic.initGameGuide(json{{"language", "en"}});
    logic.guideFinishCB(1);
    logic.update(2);
    logic.update(2);
    // A fatal assertion returns from this helper only, not from the test that called it; the
    // forget() below is then skipped and the caller goes on with the old records.
    ASSERT_EQ(logic.curGuidePartNum, 2);
    forget();
  }
};

TEST_F(GuideTest, StartShowsPartOneWithItsBloodAndWaitingChicks) {
  // Building the controller already records a setCallBack call, which would otherwise stand first
  // in the exact list below.
  forget();
  logic.initGameGuide(json{{"language", "en"}});
  EXPECT_EQ(view(), (Lines{R"({"view":"setGameVsType","args":[1]})", R"({"view":"setGuideLanguage","args":["en"]})",
                           R"({"view":"showGuidePart","args":[1]})",
                           R"({"view":"setPlayerBloodVolume","args":[2,94]})",
                           R"({"view":"setPlayerBloodVolume","args":[1,100]})",
                           R"({"view":"setWaitChicken","args":[2,1,3]})", R"({"view":"setWaitChicken","args":[2,2,2]})",
                           R"({"view":"setWaitChicken","args":[2,3,1]})",
                           R"({"view":"setWaitChicken","args":[1,1,2]})"}));
  EXPECT_EQ(logic.curGuidePartNum, 1);
  // One second past the default born interval of 4, so the clock is already beyond its window and
  // no chick is born during part 1.
  EXPECT_EQ(logic.selfWaitTime, 5);
  EXPECT_TRUE(data().empty());
  EXPECT_TRUE(host->tasks.empty());

  // Past the born window: nothing happens until part 1 ends.
  logic.update(3);
  EXPECT_EQ(logic.curGuidePartNum, 1);
}

// A number in place of the text and a missing key both reach the screen as null, and neither stops
// the tutorial from starting.
TEST_F(GuideTest, LanguageOtherThanTextIsPassedAsAbsent) {
  forget();
  logic.initGameGuide(json{{"language", 5}});
  logic.initGameGuide(json::object());
  EXPECT_EQ(view("setGuideLanguage"), (Lines{R"({"view":"setGuideLanguage","args":[null]})",
                                             R"({"view":"setGuideLanguage","args":[null]})"}));
}

TEST_F(GuideTest, EndOfPartOneStartsTheCountdownAndTheBornEventPartTwo) {
  logic.initGameGuide(json{{"language", "in"}});
  forget();
  logic.guideFinishCB(1);
  EXPECT_EQ(view(), (Lines{R"({"view":"setWaitChickenCount","args":[1,3,0.0]})"}));
  EXPECT_EQ(logic.selfWaitTime, 0);
  forget();
  // The clock was set to 0 by the end of part 1: 3.9 s is still short of the interval of 4, and
  // the next 0.2 s makes 4.1 and crosses it.
  logic.update(3.9);
  EXPECT_TRUE(view().empty());
  logic.update(0.2);
  EXPECT_EQ(trace(), (Lines{"data 1001 ", R"({"view":"showGuidePart","args":[2]})"}));
  EXPECT_EQ(logic.curGuidePartNum, 2);
}

// The tap is answered by the script alone: no place request goes out, which is why the task list
// must stay empty even for track 4.
TEST_F(GuideTest, TapsInPartTwoOnlyTrackFourRunsThePlacementOnce) {
  toPartTwo();
  for (int track : {1, 2, 3, 5}) logic.clickTrackCB(track);
  EXPECT_TRUE(view().empty());
  EXPECT_TRUE(placeRequests().empty());

  logic.clickTrackCB(4);
  // The first waiting chick, size 3, is the one born on track 4. The queue sizes 3, 2, 1 shift to
  // 2, 1 and a new 4 in slot three, and the opponent's bar is set to 10 for the deductions of part
  // 3.
  EXPECT_EQ(trace(), (Lines{R"({"view":"setChickenPosition","args":[1,0.0,2,4,4,15.0]})",
                            R"({"view":"setChickenPosition","args":[1001,0.0,1,4,4,-3.5]})",
                            R"({"view":"chickenFight","args":[1,true]})", R"({"view":"chickenFight","args":[1001,true]})",
                            R"({"view":"showClickTrackGuide","args":[false]})", R"({"view":"clickTrack","args":[4]})",
                            R"({"view":"setPlayerBloodVolume","args":[1,10]})",
                            R"({"view":"showBloodWarn","args":[1,true]})", R"({"view":"setWaitChicken","args":[2,1,2]})",
                            R"({"view":"setWaitChicken","args":[2,2,1]})", R"({"view":"setWaitChicken","args":[2,3,4]})",
                            R"(data 1002 {"chickenSize":3})", R"({"view":"chickenBorn","args":[2,2.0,2,3,4]})",
                            R"({"view":"showShine","args":[2,4]})", R"({"view":"showGuidePart","args":[3]})",
                            "data 103 "}));
  EXPECT_EQ(logic.curGuidePartNum, 3);
  EXPECT_TRUE(host->tasks.empty());

  forget();
  // Part 3 is running now, so the same tap no longer matches the step that waits for it and the
  // placement isn't repeated.
  logic.clickTrackCB(4);
  EXPECT_TRUE(view().empty());
}

// The part 3 clock starts with the placement: 6.9 s is too early, 7.1 s fires. The opponent's
// chick 1001 gets the same positive speed as the two own ones, so all three move the same way.
TEST_F(GuideTest, PartThreeClockPushesTheChicksOnceAtSevenSeconds) {
  toPartTwo();
  logic.clickTrackCB(4);
  forget();
  logic.update(6.9);
  EXPECT_TRUE(view().empty());
  logic.update(0.2);
  EXPECT_EQ(trace(), (Lines{R"({"view":"setChickenSpeed","args":[1,1.6]})",
                            R"({"view":"setChickenSpeed","args":[2,1.6]})",
                            R"({"view":"setChickenSpeed","args":[1001,1.6]})",
                            R"({"view":"showChickenCollide","args":[2,true]})", R"(data 1003 {"chickenSize":3})"}));
  // The clock is moved to 8, one second past its mark of 7, so later frames can't fire the push
  // again.
  EXPECT_EQ(logic.guideChickenMoveTime, 8);
  forget();
  logic.update(0.5);
  logic.update(5);
  EXPECT_TRUE(view().empty());
}

TEST_F(GuideTest, LeavingChicksTakeTheOpponentsBloodAndPartFourEndsTheTutorial) {
  toPartTwo();
  logic.clickTrackCB(4);
  forget();
  // Numbers above 1000 are the opponent's chicks; one of them leaving takes no blood here and
  // doesn't advance the part.
  logic.reachTargetCB(1001);
  EXPECT_TRUE(view().empty());
  logic.reachTargetCB(1);
  EXPECT_EQ(view(), (Lines{R"({"view":"changePlayerBloodVolume","args":[1,4]})"}));
  // The bar set to 10 fell to 4 with chick 1; chick 2 empties it to 0, and that second own chick
  // also opens part 4.
  logic.reachTargetCB(2);
  // The deduction sound comes before each bar falls.
  EXPECT_EQ(trace(), (Lines{R"(data 1004 {"player":1})", R"({"view":"changePlayerBloodVolume","args":[1,4]})",
                            R"(data 1004 {"player":1})", R"({"view":"changePlayerBloodVolume","args":[1,0]})",
                            R"({"view":"showGuidePart","args":[4]})"}));
  EXPECT_EQ(logic.curGuidePartNum, 4);

  forget();
  logic.guideFinishCB(1);  // goes by the part being played
  EXPECT_EQ(trace(), (Lines{R"({"view":"clearGuide","args":[]})", "data 101 "}));

  // The state stays 4: taps keep going to the tutorial and do nothing.
  forget();
  logic.clickTrackCB(4);
  logic.reachTargetCB(2);
  EXPECT_TRUE(view().empty());
  EXPECT_EQ(logic.curGuidePartNum, 4);
}

TEST_F(GuideTest, MatchStartEndsTheTutorialState) {
  toPartTwo();
  // Starting a match puts the part number back to 0, so the tap on track 4 below goes to the match
  // and sends a real request instead of running the script.
  start1v1();
  EXPECT_EQ(logic.curGuidePartNum, 0);
  logic.clickTrackCB(4);
  EXPECT_EQ(placeRequests().size(), 1u);
}

TEST_F(GuideTest, SoundCodesAndTheirData) {
  logic.playSoundButton();
  logic.playSoundChickBorn();
  logic.playSoundPlaceChick(XL);
  logic.playSoundQuillmar(S);
  logic.playSoundChickDeduction(0);
  logic.playSoundChickDeductionContinue();
  // A code without data is recorded with an empty tail after the space. Sizes travel as their enum
  // numbers, which run downwards: XL is 1 and S is 4.
  EXPECT_EQ(data(), (Lines{"1000 ", "1001 ", R"(1002 {"chickenSize":1})", R"(1003 {"chickenSize":4})",
                           R"(1004 {"player":0})", "1005 "}));
}

TEST_F(GuideTest, FlockOfFiveCrossingShowsTheTrackTextAndTheContinuousSound) {
  start1v1();
  json list = json::array();
  // Five own chicks and one opponent's, locked in a flock that the own side pushes over the line.
  for (int rank = 1; rank <= 5; ++rank) list.push_back(own(rank, S, 1.9, 14 + rank, 1));
  list.push_back(opp(1, S, 1.9, 19.5, 1, 1));
  logic.refreshTrackChickenInfo(3, list, 0, 0);
  forget();
  // Steps of a quarter second, at most 5 s in all. The loop stops on the first frame that shows
  // the text, so the events of the crossing are still the last ones in the trace.
  for (int i = 0; i < 20 && view("showTrackText").empty(); ++i) logic.update(0.25);
  EXPECT_EQ(view("showTrackText"), (Lines{R"({"view":"showTrackText","args":[3]})"}));
  // The text first, then the sound, and nothing else of the crossing between them.
  const Lines events = trace();
  ASSERT_GE(events.size(), 2u);
  EXPECT_EQ(events[events.size() - 2], R"({"view":"showTrackText","args":[3]})");
  EXPECT_EQ(events.back(), "data 1005 ");
}

}  // namespace
