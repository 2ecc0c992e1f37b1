/*
 * Checks which of the five tracks a tap hits and how the effects on the tracks are played, pooled
 * and drawn. A tap or a text takes an effect from inValidTrackClickList, or makes one if that is
 * empty, and adds it to validTrackClickList. The walk of a later frame moves finished effects
 * back. The looping hint stays outside both lists, in guideObj. The lists exist only once the
 * world is built, so all tests but the last call build first.
 */
#include "game/GameRender/TrackInterface.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "tests/support/screen_world.h"

namespace {

using testsupport::ScreenWorld;

// A tap measured from the centre of the screen and the track it should hit, with 0 for none.
struct HitCase {
  float x, y;
  int track;
};

TEST(TrackInterface, HitTestBoxesAreStrictAndCentredOnTheScreen) {
  ScreenWorld w;
  w.build(720, 1280);
  // The tracks are centred 110 apart, at -220, -110, 0, 110 and 220, and reach 50 to each side and
  // 345 up and down, edges excluded. Track 2 thus runs from -160 to -60 and track 3 from -50 to
  // 50, which leaves a gap of 10 where a tap hits nothing.
  const HitCase cases[] = {
      {50, 0, 0},     {49, 0, 3},     {-49, 0, 3},   {-160, 0, 0},  {-159, 0, 2},  {-60, 0, 0},
      {-61, 0, 2},    {-269, 0, 1},   {-270, 0, 0},  {110, 344, 4}, {220, -340, 5}, {269, 0, 5},
      {270, 0, 0},    {0, 350, 0},    {0, 345, 0},   {0, -345, 0},  {0, -344, 3},  {160, 0, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(trackInterface().isClick({c.x, c.y}), c.track) << c.x << ", " << c.y;
}

TEST(TrackInterface, HitTestFollowsTheGlobalScaleTakenAtBuild) {
  ScreenWorld w;
  w.build(360, 640);
  EXPECT_EQ(trackInterface().trackWidth, 50);
  // At half the design size everything halves: track 3 ends at 25, track 4 is centred on 55, the
  // height limit is 172.5, so 172 hits and 173 does not, and track 1 ends at -110 - 25 = -135.
  const HitCase cases[] = {{24, 0, 3}, {25, 0, 0}, {55, 172, 4}, {55, 173, 0}, {-110, -100, 1}, {-135, 0, 0}};
  for (const auto& c : cases) EXPECT_EQ(trackInterface().isClick({c.x, c.y}), c.track) << c.x << ", " << c.y;
}

TEST(TrackInterface, BackgroundsAreDrawnBehindTheEffects) {
  ScreenWorld w;
  w.build();
  TrackInterface& tracks = trackInterface();
  EXPECT_EQ(tracks.trackBg->GetWorldPosition(), glm::vec3(0, 8, 0));
  w.facade->clickTrack(5);
  const auto& glow = tracks.validTrackClickList->back()->trackLayer;
  EXPECT_EQ(glow.GetWorldPosition(), glm::vec3(220, 0, 0));
  const auto bg = w.drawIndex(*w.facade->background);
  const auto trackBg = w.drawIndex(*tracks.trackBg);
  const auto glowAt = w.drawIndex(glow);
  // An index is empty for something not drawn, so this must hold before the comparisons follow it.
  // A higher index is drawn later and lies on top.
  ASSERT_TRUE(bg && trackBg && glowAt);
  EXPECT_LT(*bg, *trackBg);
  EXPECT_LT(*trackBg, *glowAt);
  EXPECT_EQ(w.passes().size(), 1u);
}

TEST(TrackInterface, TwoTapsOnOneTrackPlayTwoGlowsAtOnce) {
  ScreenWorld w;
  w.build();
  TrackInterface& tracks = trackInterface();
  w.facade->clickTrack(2);
  w.frame(0.1);
  w.facade->clickTrack(2);
  w.frame(0.1);
  ASSERT_EQ(tracks.validTrackClickList->size(), 2u);
  auto first = (*tracks.validTrackClickList)[0];
  auto second = (*tracks.validTrackClickList)[1];
  // The first glow is still running at the second tap, so it may not be restarted or moved; each
  // tap needs an effect of its own.
  EXPECT_NE(first, second);
  for (auto* effect : {first.get(), second.get()}) {
    EXPECT_TRUE(w.isDrawn(effect->trackLayer));
    EXPECT_EQ(ScreenWorld::playing(effect->trackLayer), std::make_pair(std::string("Track_click"), false));
    EXPECT_EQ(effect->trackLayer.GetWorldPosition(), glm::vec3(-110, 0, 0));
  }
}

TEST(TrackInterface, AFinishedEffectIsPooledByTheNextFrameAndOnlyThenReused) {
  ScreenWorld w;
  w.build();
  TrackInterface& tracks = trackInterface();
  w.facade->clickTrack(1);
  // A copy of the shared pointer, which keeps the effect alive and comparable while it moves from
  // one list to the other.
  auto effect = tracks.validTrackClickList->front();
  const double length = ScreenWorld::lengthOf(effect->trackLayer, "Track_click");
  ASSERT_GT(length, 0);

  w.frame(length + 0.01);  // the glow ends in this frame
  EXPECT_FALSE(effect->isPlayAnimation());
  EXPECT_FALSE(w.isDrawn(effect->trackLayer));
  EXPECT_EQ(tracks.validTrackClickList->size(), 1u);  // still listed until the next walk
  EXPECT_TRUE(tracks.inValidTrackClickList.empty());

  // Asked for in the same frame: the stack is empty, so a new effect plays.
  w.facade->clickTrack(3);
  auto fresh = tracks.validTrackClickList->back();
  EXPECT_NE(fresh, effect);

  w.frame(0.01);  // pools the finished one, keeps the new one
  ASSERT_EQ(tracks.inValidTrackClickList.size(), 1u);
  EXPECT_EQ(tracks.inValidTrackClickList.back(), effect);
  EXPECT_EQ(tracks.validTrackClickList->size(), 1u);

  const auto nodes = w.scene().nodeCount();
  w.facade->showTrackText(4);
  EXPECT_EQ(w.scene().nodeCount(), nodes);  // a reused effect makes no node
  EXPECT_EQ(tracks.validTrackClickList->back(), effect);
  EXPECT_TRUE(tracks.inValidTrackClickList.empty());
}

TEST(TrackInterface, TheLastEffectPutBackIsTheFirstTakenAgain) {
  ScreenWorld w;
  w.build();
  TrackInterface& tracks = trackInterface();
  w.facade->clickTrack(1);
  w.facade->showTrackText(2);
  auto first = (*tracks.validTrackClickList)[0];
  auto second = (*tracks.validTrackClickList)[1];
  // One frame as long as the longer of the two animations, so both effects are finished before the
  // next walk and return to the stack together.
  w.frame(std::max(ScreenWorld::lengthOf(first->trackLayer, "Track_click"),
                   ScreenWorld::lengthOf(second->textLayer, "animation")) +
          0.01);
  w.frame(0.01);  // the walk puts them back in list order: the second on top
  ASSERT_EQ(tracks.inValidTrackClickList.size(), 2u);
  w.facade->clickTrack(3);
  EXPECT_EQ(tracks.validTrackClickList->back(), second);
  w.facade->showTrackText(4);
  EXPECT_EQ(tracks.validTrackClickList->back(), first);
  EXPECT_TRUE(tracks.inValidTrackClickList.empty());
}

TEST(TrackInterface, AnEncouragementTextKeepsItsLastPoseAfterItEnds) {
  ScreenWorld w;
  w.build();
  TrackInterface& tracks = trackInterface();
  w.facade->showTrackText(5);
  auto effect = tracks.validTrackClickList->front();
  EXPECT_EQ(effect->textLayer.GetWorldPosition(), glm::vec3(220, 0, 0));  // the centre's height, not 8
  EXPECT_EQ(ScreenWorld::playing(effect->textLayer), std::make_pair(std::string("animation"), false));
  EXPECT_GT(*w.drawIndex(effect->textLayer), *w.drawIndex(*tracks.trackBg));

  const double length = ScreenWorld::lengthOf(effect->textLayer, "animation");
  w.frame(length + 0.01);
  w.frame(0.01);
  ASSERT_EQ(tracks.inValidTrackClickList.back(), effect);
  EXPECT_TRUE(w.isDrawn(effect->textLayer));
  EXPECT_EQ(ScreenWorld::shownAnimation(effect->textLayer), "animation");

  // The same effect glows on another track: the old text stays on screen.
  w.facade->clickTrack(1);
  // Starting a glow touches only the glow layer of the reused effect. Its text layer still holds
  // the last pose from track 5, so both are on screen although they belong to different tracks.
  EXPECT_EQ(tracks.validTrackClickList->back(), effect);
  w.run(0.3);
  EXPECT_TRUE(w.isDrawn(effect->textLayer));
  EXPECT_TRUE(w.isDrawn(effect->trackLayer));
}

TEST(TrackInterface, TheHintLoopsOnTheCentreTrackUntilRemoved) {
  ScreenWorld w;
  w.build();
  TrackInterface& tracks = trackInterface();
  // Removing a hint that was never shown must do nothing and must not create one.
  w.facade->showClickTrackGuide(false);
  EXPECT_FALSE(tracks.guideObj);

  w.facade->showClickTrackGuide(true);
  auto hint = tracks.guideObj;
  ASSERT_TRUE(hint);
  EXPECT_EQ(ScreenWorld::playing(hint->trackLayer), std::make_pair(std::string("guide"), true));
  EXPECT_EQ(hint->trackLayer.GetWorldPosition(), glm::vec3(0, 0, 0));
  w.run(5);
  EXPECT_TRUE(w.isDrawn(hint->trackLayer));
  EXPECT_GT(hint->trackLayer.spine->poseTime(), 0);

  // Shown again: the same hint, its loop restarted.
  w.facade->showClickTrackGuide(true);
  EXPECT_EQ(tracks.guideObj, hint);
  EXPECT_TRUE(hint->trackLayer.spine->inSetupPose());
  EXPECT_TRUE(tracks.validTrackClickList->empty());  // never part of the pool

  // A reset of the facade leaves the hint alone; only showClickTrackGuide(false) takes it away.
  w.facade->reset();
  EXPECT_TRUE(w.isDrawn(hint->trackLayer));

  w.facade->showClickTrackGuide(false);
  EXPECT_FALSE(tracks.guideObj);
  // The local copy keeps the hint alive after guideObj has let go of it, so its layer can still be
  // asked for. The frame below confirms that it does not end up in the pool.
  EXPECT_FALSE(w.isDrawn(hint->trackLayer));
  w.frame(0.1);
  EXPECT_TRUE(tracks.inValidTrackClickList.empty());
}

TEST(TrackInterface, UpdateBeforeInitializeDoesNothing) {
  ScreenWorld w;
  trackInterface().update(0.1);
  EXPECT_FALSE(trackInterface().validTrackClickList);
  // The centre of the screen belongs to track 3 once the world is built. Before that no track has
  // a box, so the answer is 0.
  EXPECT_EQ(trackInterface().isClick({0, 0}), 0);
}

}  // namespace
