/*
 * Checks the tutorial overlay: which layer and animation each part shows, when its end is
 * reported, and what clearing it leaves behind. The fixture builds the scene before each test,
 * after which a facade call brings up a part and the world's frames advance it from its opening to
 * a loop or a held last pose. The tests read the current Guide through guideInterface(), whose
 * pointer is empty until an overlay exists and again after clearGuide. End reports arrive through
 * the callback while frames are running, so a handler can change the overlay in the middle of its
 * own update.
 */
#include "game/GameRender/GuideInterface.h"

#include <gtest/gtest.h>

#include "tests/support/screen_world.h"

namespace {

using testsupport::ScreenWorld;

class GuideTest : public ::testing::Test {
 protected:
  void SetUp() override { w.build(); }
  // Needs an existing overlay, since the pointer is dereferenced unchecked. Fetch it anew after
  // clearGuide, because a later part gets a new object.
  Guide& guide() { return *guideInterface().guide; }
  // The layers drawn, by number (1 to 3).
  std::vector<int> drawnLayers() {
    std::vector<int> out;
    const BaseSpineNode* layers[] = {&guide().guideLayer, &guide().guideLayer2, &guide().guideLayer3};
    for (int i = 0; i < 3; ++i)
      if (w.isDrawn(*layers[i])) out.push_back(i + 1);
    return out;
  }
  const BaseSpineNode& layer(int n) {
    return n == 1 ? guide().guideLayer : n == 2 ? guide().guideLayer2 : guide().guideLayer3;
  }
  // Frames until the opening of the part has ended.
  void runOpening(int part, const std::string& name) { w.run(ScreenWorld::lengthOf(layer(part), name) + 0.05, 0.02); }

  ScreenWorld w;
};

// Expected values for one part: the layer it uses, then the opening and loop names for each
// language. A null loop means that the part ends on its opening.
struct PartCase {
  int part;
  int layer;
  const char* en;
  const char* enLoop;
  const char* in;
  const char* inLoop;
};

TEST_F(GuideTest, EachPartOpensOnItsLayerAndThenLoopsInEitherLanguage) {
  // Parts 3 and 4 share layer 3, so part 4 has to replace the loop that part 3 left playing there.
  const PartCase cases[] = {
      {1, 1, "english_part_1_and_part_2", "english_part_2_loop", "indonesian_part_1_and_part_2",
       "indonesian_part_2_loop"},
      {2, 2, "english_part_3_appear", "english_part_3_loop", "indonesian_part_3_appear", "indonesian_part_3_loop"},
      {3, 3, "english_part_4_appear", "english_part_4_loop", "indonesian_part_4_appear", "indonesian_part_4_loop"},
      {4, 3, "english_part_5", nullptr, "indonesian_part_5", nullptr},
  };
  for (const char* language : {"en", "in"}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(language) + " part " + std::to_string(c.part));
      const bool english = std::string(language) == "en";
      const std::string opening = english ? c.en : c.in;
      const char* loop = english ? c.enLoop : c.inLoop;
      w.callback.calls.clear();
      w.facade->setGuideLanguage(std::string(language));
      w.facade->showGuidePart(c.part);
      // The overlay is reused from one case to the next, so a single entry here also proves that
      // the previous part's layer was hidden.
      EXPECT_EQ(drawnLayers(), std::vector<int>{c.layer});
      EXPECT_EQ(ScreenWorld::playing(layer(c.layer)), std::make_pair(opening, false));
      runOpening(c.layer, opening);
      // Parts 1 and 4 report their end; parts 2 and 3 move into their loops silently.
      const bool reports = c.part == 1 || c.part == 4;
      EXPECT_EQ(w.callback.calls,
                reports ? std::vector<std::string>{"guideFinishCB " + std::to_string(c.part)} : std::vector<std::string>{});
      EXPECT_EQ(drawnLayers(), std::vector<int>{c.layer});
      if (loop) {
        EXPECT_EQ(ScreenWorld::playing(layer(c.layer)), std::make_pair(std::string(loop), true));
        EXPECT_EQ(guide().stage, STAGE_PLAY_ANI);
      } else {
        EXPECT_EQ(ScreenWorld::shownAnimation(layer(c.layer)), opening);  // the last pose stays
        EXPECT_EQ(guide().stage, STAGE_IDLE);
      }
    }
  }
}

TEST_F(GuideTest, IndonesianPartOneReportsBeforeItsLoopStarts) {
  w.facade->setGuideLanguage(std::string("in"));
  w.facade->showGuidePart(1);
  // Starts empty and is filled by the handler with whatever is playing at that moment. Because
  // empty is also the expected result, the recorded call checked below is needed to show that the
  // end was reached.
  std::optional<std::pair<std::string, bool>> duringCallback;
  w.callback.onGuideFinish = [&](int) { duringCallback = ScreenWorld::playing(guide().guideLayer); };
  runOpening(1, "indonesian_part_1_and_part_2");
  EXPECT_EQ(w.callback.calls, std::vector<std::string>{"guideFinishCB 1"});
  EXPECT_FALSE(duringCallback);  // the opening had left the queue, the loop was not started yet
  EXPECT_EQ(ScreenWorld::playing(guide().guideLayer), std::make_pair(std::string("indonesian_part_2_loop"), true));
  // Five more seconds of looping must not report the end again.
  w.run(5, 0.1);
  EXPECT_EQ(w.callback.calls.size(), 1u);
}

TEST_F(GuideTest, PartsTwoToFourDrawTheirFirstPoseInTheSameFrame) {
  w.facade->showGuidePart(2);
  EXPECT_EQ(ScreenWorld::shownAnimation(guide().guideLayer2), "english_part_3_appear");
  // No frame has run yet, so the pose time of 0.001 comes from showGuidePart itself, which moves
  // the animation just off its start.
  EXPECT_NEAR(guide().guideLayer2.spine->poseTime(), 0.001, 1e-9);
  w.facade->showGuidePart(1);  // part 1 waits for the frame
  EXPECT_TRUE(guide().guideLayer.spine->inSetupPose());
}

TEST_F(GuideTest, PartFourKeepsItsLastPoseUntilCleared) {
  w.facade->showGuidePart(4);
  runOpening(3, "english_part_5");
  EXPECT_EQ(w.callback.calls, std::vector<std::string>{"guideFinishCB 4"});
  const double pose = guide().guideLayer3.spine->poseTime();
  // With the part finished, further frames must neither move the pose nor repeat the report.
  w.run(3, 0.1);
  EXPECT_EQ(guide().guideLayer3.spine->poseTime(), pose);
  EXPECT_EQ(drawnLayers(), std::vector<int>{3});
  EXPECT_EQ(w.callback.calls.size(), 1u);

  // This shared pointer keeps the old Guide alive past clearGuide, so its layers can still be
  // asked whether they are drawn.
  auto kept = guideInterface().guide;
  w.facade->clearGuide();
  EXPECT_FALSE(guideInterface().guide);
  EXPECT_TRUE(w.log().contains("clearGuide"));
  for (const BaseSpineNode* l : {&kept->guideLayer, &kept->guideLayer2, &kept->guideLayer3}) EXPECT_FALSE(w.isDrawn(*l));
}

TEST_F(GuideTest, ClearGuideInsideItsOwnEndCallbackIsSafe) {
  for (int part : {4, 1}) {
    SCOPED_TRACE(part);
    w.callback.calls.clear();
    // The handler drops the overlay while that overlay's update is still on the stack, so the
    // object has to outlive the call that reported the end.
    w.callback.onGuideFinish = [&](int) { w.facade->clearGuide(); };
    w.facade->showGuidePart(part);
    // A weak pointer watches the lifetime without extending it; a shared one would keep the Guide
    // alive and make the expiry check fail.
    std::weak_ptr<Guide> weak = guideInterface().guide;
    // Collected now because guide() has nothing to dereference once the handler has run. Later
    // these pointers are just compared, not followed.
    const std::vector<platform::SceneNode*> nodes = {guide().guideLayer.node, guide().guideLayer2.node,
                                                     guide().guideLayer3.node};
    w.run(4, 0.1);
    EXPECT_EQ(w.callback.calls, std::vector<std::string>{"guideFinishCB " + std::to_string(part)});
    EXPECT_FALSE(guideInterface().guide);
    EXPECT_TRUE(weak.expired());  // dropped once the update had returned
    // Part 1 does not go on with its loop on the dropped overlay.
    for (const auto& o : w.drawn())
      for (auto* n : nodes) EXPECT_NE(o.node, n);
    w.callback.onGuideFinish = nullptr;
  }
}

TEST_F(GuideTest, ALanguageIsForgottenWithTheClearedOverlay) {
  w.facade->setGuideLanguage(std::string("in"));
  w.facade->clearGuide();
  // The earlier "in" went away with the overlay, so the new one starts in English.
  w.facade->showGuidePart(2);
  EXPECT_EQ(ScreenWorld::playing(guide().guideLayer2)->first, "english_part_3_appear");

  w.facade->clearGuide();
  // The clear above restored English, so the Indonesian opening below comes from the empty value:
  // anything but "en" selects Indonesian here.
  w.facade->setGuideLanguage(std::nullopt);  // no code is not "en"
  w.facade->showGuidePart(3);
  EXPECT_EQ(ScreenWorld::playing(guide().guideLayer3)->first, "indonesian_part_4_appear");

  // A language change keeps what plays.
  w.facade->setGuideLanguage(std::string("en"));
  EXPECT_EQ(ScreenWorld::playing(guide().guideLayer3)->first, "indonesian_part_4_appear");
}

TEST_F(GuideTest, AnUnknownPartPlaysNothingAndStopsTheAdvance) {
  w.facade->showGuidePart(2);
  w.run(0.3, 0.1);
  const double pose = guide().guideLayer2.spine->poseTime();
  // The unknown number is stored and logged, but no layer changes: part 2 stays visible, frozen at
  // the pose it had reached, and no end is reported.
  w.facade->showGuidePart(5);
  EXPECT_EQ(guide().guidePart, 5);
  EXPECT_EQ(drawnLayers(), std::vector<int>{2});
  w.run(2, 0.1);
  EXPECT_EQ(guide().guideLayer2.spine->poseTime(), pose);
  EXPECT_TRUE(w.callback.calls.empty());
  EXPECT_TRUE(w.log().contains("showGuidePart 5"));
}

TEST_F(GuideTest, ClearGuideWithNoOverlayDoesNothing) {
  // build() creates no overlay, so there is nothing to drop, and the log entry that a real clear
  // writes must be absent.
  w.facade->clearGuide();
  EXPECT_FALSE(guideInterface().guide);
  EXPECT_FALSE(w.log().contains("clearGuide"));
}

TEST_F(GuideTest, TheOverlayIsDrawnInFrontOfEverything) {
  w.facade->chickenBorn(1, 0, 2, 4, 3);
  w.facade->clickTrack(3);
  w.facade->showGuidePart(1);
  const auto objects = w.drawn();
  // Stops the test on an empty list, where calling back() would be undefined.
  ASSERT_FALSE(objects.empty());
  EXPECT_EQ(objects.back().node, guide().guideLayer.node);
  EXPECT_EQ(guide().guideLayer.GetWorldPosition(), glm::vec3(0, 0, 0));
}

}  // namespace
