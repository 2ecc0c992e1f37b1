/*
 * Calls the drawer's operations one at a time and compares what reaches a recording render, as one
 * JSON line per operation, with a literal expected line. RecordingGameRender::install() has to run
 * first, because the drawer is given no render and finds it through shared state. Two further
 * tests cover the callback object: the drawer keeps the latest one and passes it on to the render,
 * and without an installed render it still keeps it while the drawing calls do nothing.
 */
#include "game/GameLogic/GameDrawer.h"

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/GameLogic/RecordingGameRender.h"
#include "tests/support/world.h"

namespace {

// Empty handlers are enough, because the tests use these objects for their addresses and do not
// expect a callback to fire.
struct NullCallback : IGameCallback {
  void clickTrackCB(int) override {}
  void clickScreenCB() override {}
  void reachTargetCB(int64_t) override {}
  void guideFinishCB(int) override {}
  void timerHandle(double) override {}
};

// Pairs one drawer call with the exact line it must produce, so a new operation needs just one
// more table entry.
struct Case {
  std::function<void(GameDrawer&)> call;
  std::string line;  // what the facade got
};

// The view name is not always the method name: showTrackShine arrives as clickTrack and
// showBornShine as showShine. Number formats count too, as lines are compared as text:
// setWaitTime(6) must arrive as 6.0, and an empty optional as null.
TEST(GameDrawer, HandsEveryOperationToTheFacadeUnchanged) {
  testsupport::World world;
  auto render = RecordingGameRender::install();
  GameDrawer drawer;

  const std::vector<Case> cases = {
      {[](GameDrawer& d) { d.reset(); }, R"({"view":"reset","args":[]})"},
      {[](GameDrawer& d) { d.showTrackShine(4); }, R"({"view":"clickTrack","args":[4]})"},
      {[](GameDrawer& d) { d.showTrackText(2); }, R"({"view":"showTrackText","args":[2]})"},
      {[](GameDrawer& d) { d.showClickTrackGuide(true); }, R"({"view":"showClickTrackGuide","args":[true]})"},
      {[](GameDrawer& d) { d.chickenBorn(3005, -1.6, 1, 4, 2); },
       R"({"view":"chickenBorn","args":[3005,-1.6,1,4,2]})"},
      {[](GameDrawer& d) { d.setChickenPosition(1001, 0, 1, 4, 4, -3.5); },
       R"({"view":"setChickenPosition","args":[1001,0.0,1,4,4,-3.5]})"},
      {[](GameDrawer& d) { d.setChickenSpeed(7, 1.7); }, R"({"view":"setChickenSpeed","args":[7,1.7]})"},
      {[](GameDrawer& d) { d.hideChicken(9); }, R"({"view":"hideChicken","args":[9]})"},
      {[](GameDrawer& d) { d.showChickBeforehand(3, 5); }, R"({"view":"showChickBeforehand","args":[3,5]})"},
      {[](GameDrawer& d) { d.hideChickBeforehand(); }, R"({"view":"hideChickBeforehand","args":[]})"},
      {[](GameDrawer& d) { d.showChickenCollide(2, true); }, R"({"view":"showChickenCollide","args":[2,true]})"},
      {[](GameDrawer& d) { d.chickenFight(1, false); }, R"({"view":"chickenFight","args":[1,false]})"},
      {[](GameDrawer& d) { d.showChickenEmoji(12); }, R"({"view":"showChickenEmoji","args":[12]})"},
      {[](GameDrawer& d) { d.showWeightVS(3, 170, 90); }, R"({"view":"showWeightVS","args":[3,170,90]})"},
      {[](GameDrawer& d) { d.hideWeightVS(3); }, R"({"view":"hideWeightVS","args":[3]})"},
      {[](GameDrawer& d) { d.setGameVsType(2); }, R"({"view":"setGameVsType","args":[2]})"},
      {[](GameDrawer& d) { d.setGameVsType(std::nullopt); }, R"({"view":"setGameVsType","args":[null]})"},
      {[](GameDrawer& d) { d.setWaitTime(6); }, R"({"view":"setWaitTime","args":[6.0]})"},
      {[](GameDrawer& d) { d.showBornShine(2, 3); }, R"({"view":"showShine","args":[2,3]})"},
      {[](GameDrawer& d) { d.forbid(2, 1); }, R"({"view":"forbid","args":[2,1]})"},
      {[](GameDrawer& d) { d.setPlayerNickName(1, 3, "Ana"); },
       R"({"view":"setPlayerNickName","args":[1,3,"Ana"]})"},
      {[](GameDrawer& d) { d.setPlayerAvatar(2, 1, 1, "def.png", "http://a/b.png"); },
       R"({"view":"setPlayerAvatar","args":[2,1,1,"def.png","http://a/b.png"]})"},
      {[](GameDrawer& d) { d.setPlayerAvatar(2, std::nullopt, std::nullopt, std::nullopt, "me.png"); },
       R"({"view":"setPlayerAvatar","args":[2,null,null,null,"me.png"]})"},
      {[](GameDrawer& d) { d.setGender(1, 2, 2); }, R"({"view":"setGender","args":[1,2,2]})"},
      {[](GameDrawer& d) { d.setWaitChicken(1, 2, 4); }, R"({"view":"setWaitChicken","args":[1,2,4]})"},
      {[](GameDrawer& d) { d.setWaitChickenCount(1, 3, 1.5); },
       R"({"view":"setWaitChickenCount","args":[1,3,1.5]})"},
      {[](GameDrawer& d) { d.setPlayerBloodVolume(1, 100); }, R"({"view":"setPlayerBloodVolume","args":[1,100]})"},
      {[](GameDrawer& d) { d.changePlayerBloodVolume(2, 19); },
       R"({"view":"changePlayerBloodVolume","args":[2,19]})"},
      {[](GameDrawer& d) { d.showBloodWarn(1, true); }, R"({"view":"showBloodWarn","args":[1,true]})"},
      {[](GameDrawer& d) { d.setGuideLanguage("en"); }, R"({"view":"setGuideLanguage","args":["en"]})"},
      {[](GameDrawer& d) { d.setGuideLanguage(std::nullopt); }, R"({"view":"setGuideLanguage","args":[null]})"},
      {[](GameDrawer& d) { d.showGuidePart(3); }, R"({"view":"showGuidePart","args":[3]})"},
      {[](GameDrawer& d) { d.clearGuide(); }, R"({"view":"clearGuide","args":[]})"},
  };
  for (const Case& c : cases) {
    // Without this the list would grow from case to case, and both the size check and index 0
    // would refer to earlier calls.
    render->clear();
    c.call(drawer);
    // ASSERT stops the test here, since operations[0] below must not be read from an empty list.
    // It also catches an operation forwarded twice.
    ASSERT_EQ(render->operations.size(), 1u) << c.line;
    EXPECT_EQ(render->operations[0].jsonLine(), c.line);
  }
}

TEST(GameDrawer, UpdateControllerMakesTheLatestObjectTheCallback) {
  testsupport::World world;
  auto render = RecordingGameRender::install();
  std::vector<std::string> printed;
  // Lines are collected as they arrive, through a reference to printed.
  render->onOperation = [&](const RecordingGameRender::Operation& op) { printed.push_back(op.jsonLine()); };
  GameDrawer drawer;
  NullCallback first, second;
  EXPECT_EQ(drawer.controller, nullptr);

  drawer.updateController(&first);
  drawer.updateController(&second);

  // The recorded setCallBack line holds just true, not which object was set, so the pointers have
  // to be compared separately on the drawer and on the render.
  EXPECT_EQ(drawer.controller, &second);
  EXPECT_EQ(render->_getCallback(), &second);
  EXPECT_EQ(printed, (std::vector<std::string>{R"({"view":"setCallBack","args":[true]})",
                                                R"({"view":"setCallBack","args":[true]})"}));
}

TEST(GameDrawer, WithoutAFacadeEveryOperationIsSilent) {
  testsupport::World world;
  GameDrawer drawer;
  NullCallback cb;
  // No render is installed in this test, yet the drawer must still store the controller. The two
  // drawing calls after it pass if they return normally.
  drawer.updateController(&cb);
  drawer.chickenBorn(1, 2, 2, 4, 3);
  drawer.reset();
  EXPECT_EQ(drawer.controller, &cb);
  EXPECT_EQ(g_game_interface(), nullptr);
}

}  // namespace
