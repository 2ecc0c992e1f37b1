// The screen on a 1080-wide view (global scale 1.5): every design offset of the chicks, badges,
// track effects, hit test, panels and names is scaled with it, not only the first one.
#include <gtest/gtest.h>

#include "game/Bean/GameConstants.h"
#include "game/GameRender/ChickenInterface.h"
#include "game/GameRender/PlayerInfo/PlayerInfo.h"
#include "game/GameRender/TrackInterface.h"
#include "tests/support/screen_world.h"

namespace {

using GameConstants::ChickSize;
using GameConstants::ChickType;
using GameConstants::GameType;
using GameConstants::PlayerGender;
using GameConstants::PlayerPosType;
using GameConstants::PlayerType;
using GameRender::PlayerInfo;
using testsupport::ScreenWorld;

constexpr double kScale = 1.5;
// One track unit in pixels: the 690 high track holds 18.5 units, so 690 / 18.5 = 37.297 at design
// size and 55.946 here.
constexpr double kUnit = 690.0 / 18.5 * kScale;
// Half the track height either side of a centre that sits 8 above the middle: 345 + 8 = 353 and
// -345 + 8 = -337, here 529.5 and -505.5.
constexpr double kTop = 353 * kScale, kBottom = -337 * kScale;

void expectAt(const TransNode& node, double x, double y) {
  const glm::vec3 p = node.GetWorldPosition();
  EXPECT_NEAR(p.x, x, 1e-3);
  EXPECT_NEAR(p.y, y, 1e-3);
}

class ScaledScreen : public ::testing::Test {
 protected:
  void SetUp() override {
    w.build(1080, 1920);
    // A fatal failure in SetUp keeps the test body from running, so no position is judged against
    // the wrong scale.
    ASSERT_DOUBLE_EQ(basedefine().globalscale, kScale);
  }
  Chicken* chick(int64_t id) { return chickenInterface().chickenList->at(id).get(); }
  ScreenWorld w;
};

TEST_F(ScaledScreen, ChicksTheirLinesSpeedsAndBadges) {
  auto& f = *w.facade;
  f.chickenBorn(1, 2, ChickType::FRIEND, ChickSize::CHICK_SIZE_S, 2);
  f.chickenBorn(1001, -2, ChickType::ENEMY, ChickSize::CHICK_SIZE_XL, 5);
  f.setChickenPosition(7, 0, ChickType::FRIEND, ChickSize::CHICK_SIZE_M, 1, 3);
  f.showChickBeforehand(ChickSize::CHICK_SIZE_M, 4);
  // Track n is centred on (n - 3) * 110 design pixels: track 2 gives -110 and track 5 gives 220. A
  // born friend starts at the bottom line, a born enemy at the top.
  expectAt(chick(1)->rootNode, -110 * kScale, kBottom);
  expectAt(chick(1001)->rootNode, 220 * kScale, kTop);
  expectAt(chick(7)->rootNode, -220 * kScale, kBottom + 3 * kUnit);
  expectAt(chickenInterface().beforehandChickenObj->rootNode, 110 * kScale, kBottom);
  EXPECT_NEAR(chick(1)->targetposition.y, kTop, 1e-3);
  EXPECT_NEAR(chick(1001)->targetposition.y, kBottom, 1e-3);
  EXPECT_NEAR(chick(1)->getChickSize(), kUnit, 1e-9);

  f.showWeightVS(1, 60, 30);
  w.answerText(w.textTasks().back());
  Chicken* c = chick(1);
  expectAt(c->weightTip, (-110 - 70) * kScale, kBottom);
  expectAt(*c->weightLayer->node->image, (-110 - 70) * kScale, kBottom);

  w.run(1, 0.25);
  // Speed 2 for one second is two units, 111.9 pixels; the sign of the speed sets the direction,
  // so chick 1 climbs while chick 1001 descends.
  expectAt(c->rootNode, -110 * kScale, kBottom + 2 * kUnit);
  expectAt(chick(1001)->rootNode, 220 * kScale, kTop - 2 * kUnit);
  expectAt(c->weightTip, (-110 - 70) * kScale, kBottom + 2 * kUnit);

  // Pushed back within its scaled length of the bottom line (0.9 units: outside an unscaled one).
  f.setChickenPosition(8, -1, ChickType::FRIEND, ChickSize::CHICK_SIZE_S, 3, 0.9);
  // 0.9 units is 50.35 pixels above the line, and one frame at speed -1 takes off 0.93. That is
  // inside the scaled length of 55.9 but still outside 37.3.
  w.frame(1.0 / 60);
  EXPECT_EQ(chick(8)->stage, CHICKEN_REACH_TARGET);
}

TEST_F(ScaledScreen, TrackEffectsAndTheHitTest) {
  TrackInterface& tracks = trackInterface();
  expectAt(*tracks.trackBg, 0, 8 * kScale);
  w.facade->clickTrack(5);
  w.facade->showTrackText(1);
  expectAt((*tracks.validTrackClickList)[0]->trackLayer, 220 * kScale, 0);
  expectAt((*tracks.validTrackClickList)[1]->textLayer, -220 * kScale, 0);

  struct HitCase {
    float x, y;
    int track;
  };
  // Track 3 reaches 50 * 1.5 = 75 either side of 0 and track 4 is centred on 165, so 75 to 90 is a
  // gap that includes both edges; 0 means no track. Vertically the limit is 345 * 1.5 = 517.5
  // around 0, without the offset of 8 that the background has. Track 1 ends on the left at -330 -
  // 75 = -405.
  const HitCase cases[] = {{74, 0, 3},   {75, 0, 0},       {90, 0, 0},     {91, 0, 4},
                           {165, 517, 4}, {165, 518, 0}, {-404, -500, 1}, {-406, 0, 0}};
  for (const auto& c : cases) EXPECT_EQ(tracks.isClick({c.x, c.y}), c.track) << c.x << ", " << c.y;
}

TEST_F(ScaledScreen, PanelsTheirIconsAvatarsNamesAndWaitingChicks) {
  PlayerInfo enemy(PlayerType::ENEMY), own(PlayerType::FRIEND);
  expectAt(*enemy.rootNode, 0, kTop);
  expectAt(*own.rootNode, 0, kBottom);
  enemy.setGameType(GameType::GAME_1V1);

  enemy.setGender(PlayerPosType::PLAYER_POS_1V1, PlayerGender::GENDER_MAN);
  own.setGender(PlayerPosType::PLAYER_POS_2V2_LEFT, PlayerGender::GENDER_FEMALE);
  // The panel's line and the icon's own offset are both scaled: y is 529.5 + 141.75 = 671.25.
  expectAt(*enemy.genderMan, 141 * kScale, kTop + 94.5 * kScale);
  expectAt(*own.genderFemale2V2_LEFT, -261 * kScale, kBottom - 136 * kScale);

  enemy.setPlayerAvatar(PlayerPosType::PLAYER_POS_1V1, "docs:avatars/ana.png");
  own.setPlayerNetAvatar(PlayerPosType::PLAYER_POS_2V2_RIGHT, "docs:avatars/default.png", "https://x.invalid/a.png");
  expectAt(*enemy.playerAvatar.at(PlayerPosType::PLAYER_POS_1V1).local, 215.5 * kScale, kTop + 67.5 * kScale);
  expectAt(*own.playerAvatar.at(PlayerPosType::PLAYER_POS_2V2_RIGHT).net, 227 * kScale, kBottom - 106 * kScale);

  enemy.setPlayerName(PlayerPosType::PLAYER_POS_1V1, "Bob");
  own.setPlayerName(PlayerPosType::PLAYER_POS_2V2_LEFT, "Cy");
  // Both names are set before this loop, so their text tasks are answered before the positions of
  // the name images are read.
  for (const auto& t : w.textTasks()) w.answerText(t);
  expectAt(*enemy.palyerNameLayer->image, 48 * kScale, kTop + 94 * kScale);
  expectAt(*own.palyerNameLayer2V2_LEFT->image, -219 * kScale, kBottom - 136 * kScale);

  enemy.setWaitChicken(3, ChickSize::CHICK_SIZE_M);
  own.setWaitChicken(2, ChickSize::CHICK_SIZE_M);
  expectAt(*enemy.waitChicken.at(3), -48 * kScale, kTop + 107 * kScale);
  expectAt(*own.waitChicken.at(2), -29 * kScale, kBottom - 106 * kScale);

  own.showCoinAni(100);
  expectAt(*own.coinLayerList.back(), (-188 + 451) * kScale, kBottom - 38 * kScale);
}

}  // namespace
