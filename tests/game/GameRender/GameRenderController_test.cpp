/*
 * Drives the render facade through a ScreenWorld and compares what comes out: calls recorded by
 * the callback, operations recorded by the panels, and the nodes the camera draws. A typical test
 * creates a world, calls build() to supply the first view size, issues facade calls and then reads
 * the results back. The order matters, because view operations issued before build() are dropped.
 * Tracks, chicks and the tutorial are inspected through free accessors such as trackInterface()
 * and chickenInterface(), which expose the state that the facade's calls leave behind. Time moves
 * when a test calls Update or runs a frame.
 */
#include "game/GameRender/GameRenderController.h"

#include <gtest/gtest.h>

#include "game/Bean/GameConstants.h"
#include "game/entrymodules.h"
#include "tests/support/screen_world.h"

namespace {

using platform::TouchEvent;
using platform::TouchType;
using testsupport::ScreenWorld;

// Plain int copies of the player types. The panel records expected further down show ENEMY as 1
// and FRIEND as 2.
constexpr int ENEMY = GameConstants::PlayerType::ENEMY;
constexpr int FRIEND = GameConstants::PlayerType::FRIEND;

// A point of the view in normalised coordinates from screen pixels (720 x 1280 unless given).
glm::vec2 at(float x, float y, float width = 720, float height = 1280) { return {x * 2 / width, y * 2 / height}; }

TEST(GameRenderController, LoadingTheModuleNamesTheFacadeEverywhere) {
  ScreenWorld w;
  // The casts select the base that each accessor hands out; in an object with several bases, those
  // pointers need not hold the same address.
  EXPECT_EQ(g_game_interface(), static_cast<IGameRender*>(w.facade));
  EXPECT_EQ(game::entryModules().viewFacade.get(), static_cast<game::IViewFacade*>(w.facade));
  // Asking for the controller again must return the existing object, not a second one.
  EXPECT_EQ(&loadGameRenderController(), w.facade);
  EXPECT_EQ(w.facade->_getCallback(), &w.callback);
}

TEST(GameRenderController, InitializeBuildsTheSceneOnceAndStartsTheTimer) {
  ScreenWorld w;
  EXPECT_FALSE(w.entry->timerSystem);
  w.build();
  EXPECT_TRUE(w.entry->timerSystem);
  ASSERT_TRUE(w.facade->background);
  EXPECT_TRUE(w.isDrawn(*w.facade->background));
  EXPECT_EQ(*w.facade->background->GetSize(), glm::vec3(720, 1600, 1));
  const auto* background = w.facade->background.get();
  const auto nodes = w.scene().nodeCount();
  // Neither a repeated Initialize nor a new view size may rebuild the scene: the node count, the
  // background's address and the single "initialize" record all have to stay as they were.
  w.facade->Initialize();
  w.build(360, 640);
  EXPECT_EQ(w.scene().nodeCount(), nodes);
  EXPECT_EQ(w.facade->background.get(), background);
  EXPECT_EQ(w.panels->named("initialize").size(), 1u);
  // The background is drawn first, behind everything.
  EXPECT_EQ(w.drawn().front().node, background->node);
}

TEST(GameRenderController, TheCallbackTimerIsRegisteredOnceAndCallsTheCurrentObject) {
  ScreenWorld w;
  ASSERT_EQ(w.entry->timers.count("callbackTimer"), 1u);
  const auto& timer = w.entry->timers.at("callbackTimer");
  EXPECT_EQ(timer.timespan, 1);
  timer.callback(timer.args);
  EXPECT_EQ(w.callback.calls, std::vector<std::string>{"timerHandle 1"});

  // Replacing the callback must not add a second timer. The registered one finds its target when
  // it fires, so the new object gets the tick and the old one stays at its single call.
  testsupport::RecordingCallback other;
  w.facade->setCallBack(&other);
  EXPECT_EQ(w.entry->timers.size(), 1u);
  // Fired with empty arguments, the timer still reports 1, so that number does not depend on the
  // stored args.
  w.entry->timers.at("callbackTimer").callback({});
  EXPECT_EQ(other.calls, std::vector<std::string>{"timerHandle 1"});
  EXPECT_EQ(w.callback.calls.size(), 1u);
}

TEST(GameRenderController, APressOnATrackEndsTheEvent) {
  struct Case {
    const char* what;
    std::vector<std::pair<TouchType, glm::vec2>> points;
    std::vector<std::string> calls;
  };
  // At 720 x 1280, tracks 1, 3, 4 and 5 answer at x = -220, 0, 110 and 220, while x = 55 lies in
  // the gap between 3 and 4. Vertically, -344 still hits and 350 misses. A press that hits a track
  // ends the reading of the event, so later points are ignored; a press that misses lets it
  // continue. A release reports a screen click even over a track.
  const Case cases[] = {
      {"press then release", {{TouchType::Press, at(110, 0)}, {TouchType::Release, at(-300, 500)}}, {"clickTrackCB 4"}},
      {"release then press",
       {{TouchType::Release, at(-300, 500)}, {TouchType::Press, at(110, 0)}},
       {"clickScreenCB", "clickTrackCB 4"}},
      {"two presses", {{TouchType::Press, at(-220, 100)}, {TouchType::Press, at(0, 0)}}, {"clickTrackCB 1"}},
      {"press outside, then on a track",
       {{TouchType::Press, at(0, 350)}, {TouchType::Move, at(0, 0)}, {TouchType::Press, at(220, -344)}},
       {"clickTrackCB 5"}},
      {"press in a gap, release", {{TouchType::Press, at(55, 0)}, {TouchType::Release, at(55, 0)}}, {"clickScreenCB"}},
      {"two releases", {{TouchType::Release, at(0, 0)}, {TouchType::Release, at(0, 0)}}, {"clickScreenCB", "clickScreenCB"}},
      {"moves and cancels", {{TouchType::Move, at(0, 0)}, {TouchType::Cancel, at(110, 0)}}, {}},
  };
  ScreenWorld w;
  w.build();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // One world serves every case, so the recorded calls have to be emptied before each event.
    w.callback.calls.clear();
    TouchEvent event;
    for (const auto& [type, pos] : c.points) event.addPoint(type, pos);
    w.facade->OnTouch(event);
    EXPECT_EQ(w.callback.calls, c.calls);
  }
}

TEST(GameRenderController, TouchesFollowTheViewsResolution) {
  ScreenWorld w;
  w.build(360, 640);
  // On this view 55 * 2 / 360 = 0.306 and 172 * 2 / 640 = 0.5375, the same normalised point as
  // (110, 344) at 720 x 1280, so track 4 answers.
  w.facade->OnTouch(TouchEvent(TouchType::Press, at(55, 172, 360, 640)));
  // Here 24 corresponds to 48 on the 720 wide view and hits track 3, while 25 corresponds to 50
  // and misses. The edge of the track lies between them, which is why three presses give two
  // calls.
  w.facade->OnTouch(TouchEvent(TouchType::Press, at(24, 0, 360, 640)));
  w.facade->OnTouch(TouchEvent(TouchType::Press, at(25, 0, 360, 640)));
  EXPECT_EQ(w.callback.calls, (std::vector<std::string>{"clickTrackCB 4", "clickTrackCB 3"}));
}

TEST(GameRenderController, BeforeTheFirstViewSizeViewOperationsAndPressesAreDroppedWithOneWarning) {
  ScreenWorld w;
  auto& f = *w.facade;
  f.chickenBorn(1, 1, FRIEND, 4, 1);
  f.clickTrack(2);
  f.showGuidePart(1);
  f.setWaitTime(4);
  f.reset();
  f.OnTouch(TouchEvent(TouchType::Press, at(0, 0)));
  // A release needs no track to be found, so it is reported even without a view size, unlike the
  // press before it.
  f.OnTouch(TouchEvent(TouchType::Release, at(0, 0)));
  f.Update(0.1);
  EXPECT_EQ(w.callback.calls, std::vector<std::string>{"clickScreenCB"});
  EXPECT_FALSE(chickenInterface().chickenList);
  EXPECT_FALSE(guideInterface().guide);
  EXPECT_TRUE(w.panels->operations.empty());
  EXPECT_TRUE(w.drawn().empty());
  const auto warnings = w.warnings();
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_NE(warnings[0].find("before the first view size"), std::string::npos);

  // Dropping is not permanent: once a size is known, the same call creates the chick.
  w.build();
  f.chickenBorn(1, 1, FRIEND, 4, 1);
  EXPECT_TRUE(chickenInterface().chickenList->count(1));
}

TEST(GameRenderController, PanelOperationsReachThePanelsAndOnlyTheOwnPanelCountsDown) {
  ScreenWorld w;
  w.build();
  // Building already records operations such as "initialize"; clearing them leaves just the calls
  // made below.
  w.panels->clear();
  auto& f = *w.facade;
  f.setGameVsType(2);
  f.setWaitTime(3.5);
  // Some operations arrive under another name: showShine is recorded as "born" and setGameVsType
  // as "setGameType". An absent optional, as in setGender, arrives as null.
  f.showShine(ENEMY, 2);
  f.forbid(FRIEND, 5);
  f.setPlayerNickName(FRIEND, 1, "Bob");
  f.setPlayerAvatar(ENEMY, 2, 1, std::string("docs:d.png"), std::string("http://a"));
  f.setGender(ENEMY, std::nullopt, 2);
  f.setWaitChicken(ENEMY, 3, 1);
  f.setWaitChickenCount(2, 3, 1.5);
  f.showBloodWarn(FRIEND, true);
  f.setPlayerBloodVolume(ENEMY, 90);
  f.changePlayerBloodVolume(FRIEND, 40);
  std::vector<std::string> lines;
  for (const auto& op : w.panels->operations) lines.push_back(op.jsonLine());
  EXPECT_EQ(lines, (std::vector<std::string>{
                       R"({"args":[2],"panel":"setGameType"})",
                       R"({"args":[3.5],"panel":"setWaitTime"})",
                       R"({"args":[1,2],"panel":"born"})",
                       R"({"args":[2,5],"panel":"forbid"})",
                       R"({"args":[2,1,"Bob"],"panel":"setPlayerNickName"})",
                       R"({"args":[1,2,1,"docs:d.png","http://a"],"panel":"setPlayerAvatar"})",
                       R"({"args":[1,null,2],"panel":"setGender"})",
                       R"({"args":[1,3,1],"panel":"setWaitChicken"})",
                       R"({"args":[2,2,3,1.5],"panel":"setWaitChickenCount"})",
                       R"({"args":[2,true],"panel":"showBloodWarn"})",
                       R"({"args":[1,90],"panel":"setPlayerBloodVolume"})",
                       R"({"args":[2,40],"panel":"changePlayerBloodVolume"})",
                   }));
}

TEST(GameRenderController, ResetReturnsTracksChicksAndPanelsToIdleAndKeepsTheTutorial) {
  ScreenWorld w;
  w.build();
  auto& f = *w.facade;
  f.chickenBorn(1, 1, FRIEND, 4, 1);
  f.showGuidePart(3);
  f.showClickTrackGuide(true);
  // The chick must stay in the list and merely go idle, since the check below reads it with at(1).
  // The guide part and the click hint have to remain drawn.
  f.reset();
  EXPECT_EQ(chickenInterface().chickenList->at(1)->stage, CHICKEN_IDLE);
  EXPECT_EQ(w.panels->named("reset").size(), 1u);
  ASSERT_TRUE(guideInterface().guide);
  EXPECT_TRUE(w.isDrawn(guideInterface().guide->guideLayer3));
  EXPECT_TRUE(w.isDrawn(trackInterface().guideObj->trackLayer));
  EXPECT_EQ(f._getCallback(), &w.callback);
}

// Sees, from inside the panels' update, how far the other views have got in this frame.
struct OrderSpy : RecordingPlayerInfoInterface {
  std::function<void()> during;
  void update(double def) override {
    // The base runs first so that the update is counted before the hook looks at the other views.
    RecordingPlayerInfoInterface::update(def);
    if (during) during();
  }
};

TEST(GameRenderController, UpdateRunsTracksChicksPanelsThenTheTutorial) {
  ScreenWorld w;
  auto spy = std::make_shared<OrderSpy>();
  // The spy has to replace the panel table before build(), so that the scene is set up with it in
  // place.
  platform::currentState().get<PlayerInfoModule>().table = spy;
  w.build();
  auto& f = *w.facade;
  f.clickTrack(1);
  f.chickenBorn(1, 1, FRIEND, 4, 1);
  f.showGuidePart(2);
  const auto& glow = trackInterface().validTrackClickList->front()->trackLayer;
  const auto* chick = chickenInterface().chickenList->at(1).get();
  const auto& guide = guideInterface().guide->guideLayer2;
  const double guideBefore = guide.spine->poseTime();
  bool checked = false;
  // Runs in the middle of the frame. A glow past time 0 and a chick above y = -337 show that
  // tracks and chicks have already moved, while an unchanged guide pose shows that the tutorial is
  // still to come.
  spy->during = [&] {
    checked = true;
    EXPECT_GT(glow.spine->poseTime(), 0);
    EXPECT_GT(chick->position.y, -337);
    EXPECT_EQ(guide.spine->poseTime(), guideBefore);
  };
  f.Update(0.1);
  // Without this, the test would also pass if the hook had never been called.
  EXPECT_TRUE(checked);
  EXPECT_GT(guide.spine->poseTime(), guideBefore);
  EXPECT_EQ(spy->updates, 1u);
}

}  // namespace

namespace {

TEST(GameRenderController, TheCameraDrawsTheScreenBackToFrontByLayer) {
  ScreenWorld w;
  w.build();
  auto& f = *w.facade;
  f.clickTrack(1);
  f.showTrackText(2);
  f.chickenBorn(1001, -1, ENEMY, 2, 5);
  f.chickenBorn(1, 1, FRIEND, 4, 4);
  f.showWeightVS(1, 10, 60);
  // The weight text is requested as a task that the test answers itself. back() is the newest
  // task, so this has to come after showWeightVS and before the frame.
  w.answerText(w.textTasks().back());
  f.showGuidePart(1);
  w.frame(0.05);

  const auto& tracks = trackInterface();
  const auto& glow = (*tracks.validTrackClickList)[0]->trackLayer;
  const auto& text = (*tracks.validTrackClickList)[1]->textLayer;
  const auto* enemy = chickenInterface().chickenList->at(1001).get();
  const auto* own = chickenInterface().chickenList->at(1).get();
  // Layer decides this order, not the order of the calls: the track text was shown before either
  // chick was born, yet it is drawn after both, and the weight parts come before the chicks.
  const std::vector<platform::SceneNode*> expected = {
      w.facade->background->node, tracks.trackBg->node,        glow.node,
      own->weightTip.node,        own->weightLayer->node->node, enemy->chickenLayer.node,
      own->chickenLayer.node,     text.node,                   guideInterface().guide->guideLayer.node,
  };
  const auto passes = w.passes();
  ASSERT_EQ(passes.size(), 1u);
  std::vector<platform::SceneNode*> drawn;
  for (const auto& o : passes[0].objects) drawn.push_back(o.node);
  EXPECT_EQ(drawn, expected);
}

}  // namespace
