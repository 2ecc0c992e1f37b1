// The player panels: poses and their switch, blood bar seeks, tips, coin bursts, the warning,
// gender icons, avatars, nicknames, waiting chicks and countdowns, flashes, reset and the routing
// of the panels' table.
#include "game/GameRender/PlayerInfo/PlayerInfo.h"

#include <gtest/gtest.h>

#include "game/Bean/GameConstants.h"
#include "game/GameRender/PlayerInfo/PlayerInfoInterface.h"
#include "tests/support/screen_world.h"

namespace {

using GameConstants::ChickSize;
using GameConstants::GameType;
using GameConstants::PlayerGender;
using GameConstants::PlayerPosType;
using GameConstants::PlayerType;
using GameRender::PlayerInfo;
using GameRender::PlayerStage;
using testsupport::ScreenWorld;

constexpr int ENEMY = PlayerType::ENEMY;
constexpr int FRIEND = PlayerType::FRIEND;
constexpr int SEAT_1V1 = PlayerPosType::PLAYER_POS_1V1;
constexpr int LEFT = PlayerPosType::PLAYER_POS_2V2_LEFT;
constexpr int RIGHT = PlayerPosType::PLAYER_POS_2V2_RIGHT;

// Builds the screen in its constructor, so panels made after it have a scene to hang their nodes
// in. The tests declare it before the panels: C++ destroys locals in reverse order, so the panels
// go first and the scene they stand in goes last.
class PanelWorld : public ScreenWorld {
 public:
  PanelWorld() { build(); }

  static std::string shown(const BaseSpineNode& spine) { return shownAnimation(spine); }
  // The bar, the still chicks and the countdowns are checked by this time within the animation
  // shown, since their value is a position in an animation and not a picture of its own.
  static double poseTime(const BaseSpineNode& spine) { return spine.spine->poseTime(); }
  // Where a node stands on the screen (global scale 1: design pixels).
  static glm::vec2 at(const TransNode& node) {
    const glm::vec3 p = node.GetWorldPosition();
    return {p.x, p.y};
  }
  // Compares addresses only, so a test can ask about a raw node whose widget has meanwhile been
  // replaced by another.
  bool nodeDrawn(const platform::SceneNode* node) {
    for (const auto& o : drawn())
      if (o.node == node) return true;
    return false;
  }
  // The drawn depth of a node, or -1 when it is not drawn.
  float depthOf(const VirtualNode& node) {
    for (const auto& o : drawn())
      if (o.node == node.node) return o.depth;
    return -1;
  }
  // The depth an unscaled node on that layer gets before the camera at z 1.
  static float layerDepth(int layer) { return 1.0f + 10000.0f * layer; }

  // Picks the image jobs out of everything the host was asked to do. A task without an opType
  // counts as 0 and is left out. The opid is held beside the JSON and not in it, so it is copied
  // in here for tests that later report the job as finished. The host's list is only read, so
  // back() is the latest request.
  std::vector<nlohmann::json> imageTasks() const {
    std::vector<nlohmann::json> out;
    for (const auto& t : host->tasks) {
      auto task = nlohmann::json::parse(t.json);
      if (task.value("opType", 0) == 100) {
        task["opid"] = t.opid;
        out.push_back(task);
      }
    }
    return out;
  }
};

// Frames of `step` seconds on panels the screen does not drive.
void tick(PlayerInfo& p, double seconds, double step = 1.0 / 60) {
  // The small tolerance keeps the rounding of the summed steps from adding a frame: 2 seconds in
  // steps of 0.05 must be 40 updates, even if the sum ends just below 2. A duration that is no
  // multiple of the step is rounded up to a whole frame.
  for (double t = 0; t + 1e-9 < seconds; t += step) p.update(step);
}

// Positions come as floats while the expected values are doubles with fractions such as 4.51 * 94,
// so an exact comparison would fail on rounding.
void expectAt(const glm::vec2& got, double x, double y) {
  EXPECT_NEAR(got.x, x, 1e-3);
  EXPECT_NEAR(got.y, y, 1e-3);
}

// ---- poses and blood ----------------------------------------------------------------------------

TEST(PlayerPanel, BuiltIn2V2ThenTheFirst1V1TakesEffect) {
  PanelWorld w;
  PlayerInfo enemy(ENEMY), own(FRIEND);
  // These two heights are the origins of the panels. The positions expected further down are
  // written as 353 or -337 plus the offset of the part within its panel, which keeps the two apart
  // when a layout changes.
  expectAt(PanelWorld::at(*enemy.rootNode), 0, 353);
  expectAt(PanelWorld::at(*own.rootNode), 0, -337);
  for (PlayerInfo* p : {&enemy, &own}) {
    EXPECT_EQ(PanelWorld::shown(*p->userInfoBg), "static_2V2");
    EXPECT_EQ(PanelWorld::shown(*p->userInfo), "hpdown_2v2");
    EXPECT_EQ(p->bloodVolume, 100);
    EXPECT_FALSE(p->bloodWarn->isshow);
    EXPECT_FALSE(p->changeBloodTip->isshow);

    p->setPlayerBloodVolume(50);
    p->setGameType(GameType::GAME_2V2);  // the same arrangement: the bar stays where it is
    // The bar's time is the blood lost times 0.0333333, plus 0.001. At 50 that is 50 * 0.0333333 +
    // 0.001 = 1.667665, and naming the current arrangement again must not rewind it.
    EXPECT_NEAR(PanelWorld::poseTime(*p->userInfo), 50 * 0.0333333 + 0.001, 1e-6);

    p->setGameType(GameType::GAME_1V1);
    EXPECT_EQ(PanelWorld::shown(*p->userInfoBg), "static_1V1");
    EXPECT_EQ(PanelWorld::shown(*p->userInfo), "hpdown");
    EXPECT_NEAR(PanelWorld::poseTime(*p->userInfo), 0.001, 1e-9);  // full after a switch
    // The switch redraws the bar as full but keeps the stored volume, so the two disagree until
    // the blood is set again. Callers that change the arrangement have to set the blood
    // afterwards.
    EXPECT_EQ(p->bloodVolume, 50);
  }
}

TEST(PlayerPanel, BloodBarIsASeekIntoItsAnimation) {
  PanelWorld w;
  PlayerInfo p(FRIEND);
  p.setGameType(GameType::GAME_1V1);
  // Worked from the lost blood: 100 loses nothing and gives 0.001, 94 gives 6 * 0.0333333 + 0.001
  // = 0.2009998, and 0 gives 100 * 0.0333333 + 0.001 = 3.33433.
  for (auto [blood, seconds] : {std::pair{100, 0.001}, {94, 0.2009998}, {0, 3.33433}}) {
    p.setPlayerBloodVolume(blood);
    EXPECT_EQ(PanelWorld::shown(*p.userInfo), "hpdown") << blood;
    EXPECT_NEAR(PanelWorld::poseTime(*p.userInfo), seconds, 1e-6) << blood;
    EXPECT_EQ(p.bloodVolume, blood);
  }
  // Frames never move the bar.
  tick(p, 1);
  EXPECT_NEAR(PanelWorld::poseTime(*p.userInfo), 3.33433, 1e-6);
  p.setGameType(GameType::GAME_2V2);
  // Setting the blood has to pick the animation of the current arrangement. Using the 1V1 name
  // here would undo the switch made one line earlier.
  p.setPlayerBloodVolume(94);
  EXPECT_EQ(PanelWorld::shown(*p.userInfo), "hpdown_2v2");
}

TEST(PlayerPanel, LossesOf1246PlayTheirTipAndEveryChangeABurst) {
  struct Case {
    int to;
    const char* tip;  // nullptr: none
  };
  for (int side : {ENEMY, FRIEND}) {
    const std::string prefix = side == ENEMY ? "Enemy_chicken_" : "Self_chicken_";
    // The tip depends on the loss from the initial 100, not on the new volume: 99 is a loss of 1
    // and gives XL, 98 of 2 gives L, 96 of 4 gives M and 94 of 6 gives S. Losses of 3 and 10 have
    // no tip, nor has an unchanged 100.
    for (Case c : {Case{99, "XL"}, {98, "L"}, {96, "M"}, {94, "S"}, {97, nullptr}, {90, nullptr}, {100, nullptr}}) {
      // A new world and panel for each case, because the loss is measured from the volume the
      // panel holds. On a shared panel the second case would be 99 to 98, a loss of 1 instead of
      // 2.
      PanelWorld w;
      PlayerInfo p(side);
      p.changePlayerBloodVolume(c.to);
      if (c.tip) {
        EXPECT_TRUE(p.changeBloodTip->isshow) << c.to;
        EXPECT_EQ(p.changeBloodAniName, prefix + c.tip);
        EXPECT_EQ(ScreenWorld::playing(*p.changeBloodTip)->first, prefix + c.tip);
        EXPECT_EQ(p.changeBloodStage, PlayerStage::PLAYER_PLAY_ANI);
      } else {
        EXPECT_FALSE(p.changeBloodTip->isshow) << c.to;
      }
      EXPECT_NEAR(PanelWorld::poseTime(*p.userInfo), (100 - c.to) * 0.0333333 + 0.001, 1e-6);
      // The burst does not depend on the tip: it is also expected for losses without one, and even
      // for the change from 100 to 100.
      ASSERT_EQ(p.coinLayerList.size(), 1u);
      EXPECT_TRUE(w.isDrawn(*p.coinLayerList[0]));
    }
  }
}

TEST(PlayerPanel, TipEndsHiddenAndARunningTipRestartsWithTheNewName) {
  PanelWorld w;
  PlayerInfo p(ENEMY);
  p.changePlayerBloodVolume(99);
  tick(p, 0.5);
  // The loss counts from the 99 stored by the previous change, so 93 is 6 less and selects S. The
  // XL tip is still running at this moment and has to be replaced, not waited for.
  p.changePlayerBloodVolume(93);  // a loss of 6
  EXPECT_EQ(ScreenWorld::playing(*p.changeBloodTip)->first, "Enemy_chicken_S");
  EXPECT_NEAR(p.changeBloodTip->spine->queue().front().time, 0, 1e-9);
  // The time is measured from the restart. The extra 0.05 seconds carries the updates past the
  // end, so the finish is handled within this call.
  tick(p, ScreenWorld::lengthOf(*p.changeBloodTip, "Enemy_chicken_S") + 0.05);
  EXPECT_FALSE(p.changeBloodTip->isshow);
  EXPECT_EQ(p.changeBloodStage, PlayerStage::PLAYER_IDLE);
  EXPECT_FALSE(w.isDrawn(*p.changeBloodTip));
}

TEST(PlayerPanel, CoinBurstsFollowTheBarAndFinishedOnesAreHiddenAndReused) {
  PanelWorld w;
  PlayerInfo enemy(ENEMY), own(FRIEND);
  // The two ends of the bar show how a burst is placed: 451 design pixels over 100 points, or 4.51
  // a point. The opponents' bar runs from 185 down to -266 and the own one from -188 up to 263, so
  // the sign differs by side. Both stand 38 further from the middle of the screen than their
  // panel.
  enemy.showCoinAni(0);
  enemy.showCoinAni(100);
  own.showCoinAni(0);
  own.showCoinAni(100);
  expectAt(PanelWorld::at(*enemy.coinLayerList[0]), 185, 353 + 38);
  expectAt(PanelWorld::at(*enemy.coinLayerList[1]), -266, 353 + 38);
  expectAt(PanelWorld::at(*own.coinLayerList[0]), -188, -337 - 38);
  expectAt(PanelWorld::at(*own.coinLayerList[1]), 263, -337 - 38);

  PlayerInfo p(FRIEND);
  p.changePlayerBloodVolume(99);
  p.changePlayerBloodVolume(98);
  p.changePlayerBloodVolume(96);
  ASSERT_EQ(p.coinLayerList.size(), 3u);
  // The burst also depends on the size of the loss: 100 to 99 and 99 to 98 lose 1 and 2 and use
  // self_coina, while 98 to 96 loses 4 and uses self_coinb.
  EXPECT_EQ(*p.coinLayerList[0]->nowAnimationName, "self_coina");
  EXPECT_EQ(*p.coinLayerList[1]->nowAnimationName, "self_coina");
  EXPECT_EQ(*p.coinLayerList[2]->nowAnimationName, "self_coinb");
  std::vector<const BaseSpineNode*> made;
  // The addresses are noted while the bursts are listed. They stay valid afterwards because
  // finished bursts move to coinPool and are not destroyed.
  for (auto& c : p.coinLayerList) made.push_back(c.get());

  tick(p, ScreenWorld::lengthOf(*p.coinLayerList[2], "self_coinb") + 0.05);
  EXPECT_TRUE(p.coinLayerList.empty());
  ASSERT_EQ(p.coinPool.size(), 3u);
  for (auto& c : p.coinPool) EXPECT_FALSE(w.isDrawn(*c));

  // Counted while all three bursts lie in the pool. If the next burst were built anew instead of
  // taken from there, the scene would have more nodes afterwards.
  const size_t nodes = w.scene().nodeCount();
  p.changePlayerBloodVolume(94);
  ASSERT_EQ(p.coinLayerList.size(), 1u);
  // From 96 to 94 is a loss of 2, hence self_coina. A pooled burst may have played the other
  // animation last, so both its name and its place must be set again on reuse.
  EXPECT_EQ(*p.coinLayerList[0]->nowAnimationName, "self_coina");
  EXPECT_NE(std::find(made.begin(), made.end(), p.coinLayerList[0].get()), made.end());
  EXPECT_EQ(w.scene().nodeCount(), nodes);
  EXPECT_TRUE(w.isDrawn(*p.coinLayerList[0]));
  // The burst stands at the end of the bar after the change: -188 + 4.51 * 94 = 235.94.
  expectAt(PanelWorld::at(*p.coinLayerList[0]), -188 + 4.51 * 94, -337 - 38);
}

TEST(PlayerPanel, WarningLoopsFromItsStartInTheArrangementOfTheMoment) {
  PanelWorld w;
  PlayerInfo p(ENEMY);
  p.setGameType(GameType::GAME_1V1);
  p.showBloodWarn(true);
  // The second member of the pair is the loop flag. Without it the warning would end by itself,
  // while it should last until showBloodWarn(false).
  EXPECT_EQ(*ScreenWorld::playing(*p.bloodWarn), std::make_pair(std::string("warning"), true));
  tick(p, 2.5);  // a loop never ends
  EXPECT_TRUE(p.bloodWarn->isshow);
  // The time of the queue entry has run on for the whole 2.5 seconds, so the frames did not
  // restart it. Only the next showBloodWarn(true) sets it back to 0.
  EXPECT_GT(p.bloodWarn->spine->queue().front().time, 2.4);
  p.showBloodWarn(true);
  EXPECT_NEAR(p.bloodWarn->spine->queue().front().time, 0, 1e-9);

  p.setGameType(GameType::GAME_2V2);
  EXPECT_EQ(ScreenWorld::playing(*p.bloodWarn)->first, "warning");  // a running warning stays
  // The animation is chosen when the warning is shown. To move a running warning to the new
  // arrangement it has to be shown once more after setGameType.
  p.showBloodWarn(true);
  EXPECT_EQ(ScreenWorld::playing(*p.bloodWarn)->first, "warning_2V2");

  p.showBloodWarn(false);
  EXPECT_FALSE(p.bloodWarn->isshow);
  // Hiding also returns the skeleton to its setup pose, so no half-played frame is left for the
  // next time. Hiding it a second time, as below, must be harmless.
  EXPECT_TRUE(p.bloodWarn->spine->inSetupPose());
  EXPECT_FALSE(w.isDrawn(*p.bloodWarn));
  p.showBloodWarn(false);
  EXPECT_FALSE(p.bloodWarn->isshow);
}

// ---- gender icons and avatars -------------------------------------------------------------------

TEST(PlayerPanel, GenderIconsPerSeatAndTheir2V2FitKeepsTheLayerDepth) {
  PanelWorld w;
  PlayerInfo p(ENEMY);
  p.setGender(LEFT, PlayerGender::GENDER_MAN);
  p.setGender(RIGHT, PlayerGender::GENDER_FEMALE);
  // Icons are made on demand by setGender, so the pointers are checked before the lines below
  // follow them.
  ASSERT_TRUE(p.genderMan2V2_LEFT && p.genderFemale2V2_RIGHT);
  EXPECT_TRUE(w.isDrawn(*p.genderMan2V2_LEFT));
  EXPECT_TRUE(w.isDrawn(*p.genderFemale2V2_RIGHT));
  expectAt(PanelWorld::at(*p.genderMan2V2_LEFT), -261, 353 + 74);
  expectAt(PanelWorld::at(*p.genderFemale2V2_RIGHT), 193, 353 + 74);
  // The 28-pixel stand-in picture fits 24 pixels, and stays at the depth of its layer.
  EXPECT_NEAR(p.genderMan2V2_LEFT->GetLocalScale().x, 24, 1e-4);
  // An unscaled node on layer 200 lies at 1 + 10000 * 200 = 2000001. The fit to 24 pixels must be
  // made up for in the depth, or the icon would change its order against the other layers.
  EXPECT_NEAR(w.depthOf(*p.genderMan2V2_LEFT), PanelWorld::layerDepth(200), 1);

  // An icon at the 1V1 seat hides those of both 2V2 seats, as the arrangements share one panel.
  // They are hidden and not destroyed, so the same widgets can be shown again below.
  p.setGender(SEAT_1V1, PlayerGender::GENDER_MAN);
  EXPECT_TRUE(w.isDrawn(*p.genderMan));
  EXPECT_FALSE(w.isDrawn(*p.genderMan2V2_LEFT));
  EXPECT_FALSE(w.isDrawn(*p.genderFemale2V2_RIGHT));
  expectAt(PanelWorld::at(*p.genderMan), 141, 353 + 94.5);
  EXPECT_NEAR(p.genderMan->GetLocalScale().x, 28, 1e-4);  // natural size
  EXPECT_NEAR(w.depthOf(*p.genderMan), PanelWorld::layerDepth(200), 1);

  // The same icon again is shown unchanged; another seat leaves the other 2V2 seat alone.
  BaseImageNode* left = p.genderMan2V2_LEFT.get();
  p.setGender(LEFT, PlayerGender::GENDER_MAN);
  // The right seat changes gender, so its earlier icon has to go. The 1V1 icon goes too, because a
  // 2V2 seat has been set, while the left seat keeps its own.
  p.setGender(RIGHT, PlayerGender::GENDER_MAN);
  EXPECT_EQ(p.genderMan2V2_LEFT.get(), left);
  EXPECT_TRUE(w.isDrawn(*p.genderMan2V2_LEFT));
  EXPECT_TRUE(w.isDrawn(*p.genderMan2V2_RIGHT));
  EXPECT_FALSE(w.isDrawn(*p.genderFemale2V2_RIGHT));
  EXPECT_FALSE(w.isDrawn(*p.genderMan));

  PlayerInfo own(FRIEND);
  own.setGender(SEAT_1V1, PlayerGender::GENDER_FEMALE);
  // A seat number that is none of the three must build nothing, so genderMan stays null although
  // the gender itself is valid.
  own.setGender(7, PlayerGender::GENDER_MAN);  // not a seat
  expectAt(PanelWorld::at(*own.genderFemale), -136, -337 - 94.5);
  EXPECT_FALSE(own.genderMan);
}

TEST(PlayerPanel, LocalAvatarsFitTheirLongerSideAt2V2SeatsAndKeepTheirDepth) {
  struct Case {
    int w, h;
    double scale;
  };
  // At a 2V2 seat the longer side becomes 70 pixels: 140 is scaled by 70 / 140 = 0.5 and 35 by 70
  // / 35 = 2, so small pictures are enlarged too. The shorter side uses the same factor, which
  // keeps the proportions: 140x100 becomes 70x50.
  for (Case c : {Case{140, 100, 0.5}, {100, 140, 0.5}, {35, 35, 2}}) {
    PanelWorld w;
    const std::string file = "pic_" + std::to_string(c.w) + "x" + std::to_string(c.h) + ".png";
    w.writeRootPng(file, c.w, c.h);
    PlayerInfo p(FRIEND);
    p.setPlayerAvatar(LEFT, "root:" + file);
    BaseImageNode& avatar = *p.playerAvatar.at(LEFT).local;
    // The local scale of an image node holds the drawn size in pixels, not a factor, so the
    // expected value is the picture's size times the fit.
    EXPECT_NEAR(avatar.GetLocalScale().x, c.w * c.scale, 1e-3);
    EXPECT_NEAR(avatar.GetLocalScale().y, c.h * c.scale, 1e-3);
    EXPECT_NEAR(w.depthOf(avatar), PanelWorld::layerDepth(296), 1);
    expectAt(PanelWorld::at(avatar), -227, -337 - 106);

    // At the 1V1 seat the natural size.
    p.setPlayerAvatar(SEAT_1V1, "root:" + file);
    BaseImageNode& single = *p.playerAvatar.at(SEAT_1V1).local;
    EXPECT_NEAR(single.GetLocalScale().x, c.w, 1e-3);
    expectAt(PanelWorld::at(single), -214.25, -337 - 67.5);
    EXPECT_TRUE(w.isDrawn(avatar));  // other seats stay
  }
}

TEST(PlayerPanel, AnAvatarIsBuiltOncePerPictureUntilReset) {
  PanelWorld w;
  PlayerInfo p(ENEMY);
  p.setPlayerAvatar(SEAT_1V1, "docs:avatars/ana.png");
  BaseImageNode* first = p.playerAvatar.at(SEAT_1V1).local.get();
  platform::SceneNode* firstNode = first->node;
  // The panel remembers the path last used for each seat. The same path again returns early and
  // keeps the widget, so repeated calls with unchanged data cost no new nodes.
  p.setPlayerAvatar(SEAT_1V1, "docs:avatars/ana.png");
  EXPECT_EQ(p.playerAvatar.at(SEAT_1V1).local.get(), first);
  expectAt(PanelWorld::at(*first), 215.5, 353 + 67.5);
  // The address the seat last used as a local path: nothing happens either.
  p.setPlayerNetAvatar(SEAT_1V1, "docs:avatars/default.png", "docs:avatars/ana.png");
  EXPECT_EQ(p.playerAvatar.at(SEAT_1V1).local.get(), first);
  EXPECT_TRUE(w.imageTasks().empty());

  // Reset clears the remembered paths as well as hiding the avatars. If the path survived, the
  // next call with the same picture would return early and the seat would stay empty.
  p.reset();
  EXPECT_FALSE(w.isDrawn(*first));
  EXPECT_EQ(firstNode->parent(), p.rootNode->node);  // hidden, still attached
  p.setPlayerAvatar(SEAT_1V1, "docs:avatars/ana.png");
  // The first widget was only hidden by the reset, so the new one takes its place in the table and
  // the old node must be detached now. Otherwise each reset would leave one more hidden node on
  // the panel.
  BaseImageNode* second = p.playerAvatar.at(SEAT_1V1).local.get();
  EXPECT_TRUE(w.isDrawn(*second));
  EXPECT_NE(second->node, firstNode);
  // The old widget left the panel.
  EXPECT_EQ(firstNode->parent(), nullptr);

  platform::SceneNode* secondNode = second->node;
  p.setPlayerAvatar(SEAT_1V1, "docs:avatars/cy.png");
  EXPECT_EQ(secondNode->parent(), nullptr);
  EXPECT_TRUE(w.isDrawn(*p.playerAvatar.at(SEAT_1V1).local));
}

TEST(PlayerPanel, DownloadedAvatarShowsTheDefaultThenThePicture) {
  PanelWorld w;
  PlayerInfo p(FRIEND);
  // The default picture is drawn from the start, so the seat is not blank while the download runs.
  // The request asks for a 92 pixel picture with a radius of 46, half its side, which rounds it to
  // a circle.
  p.setPlayerNetAvatar(SEAT_1V1, "docs:avatars/default.png", "https://x.invalid/bo.png");
  ASSERT_EQ(w.imageTasks().size(), 1u);
  const auto task = w.imageTasks()[0];
  EXPECT_EQ(task["url"], "https://x.invalid/bo.png");
  EXPECT_EQ(task["size"], 92);
  EXPECT_EQ(task["radius"], 46);
  BaseNetImageNode& net = *p.playerAvatar.at(SEAT_1V1).net;
  EXPECT_TRUE(w.isDrawn(net));
  // A downloaded avatar at the 1V1 seat has its own offset, -212 and -70, unlike the -214.25 and
  // -67.5 of a local one. At the left 2V2 seat both kinds share -227 and -106.
  expectAt(PanelWorld::at(net), -212, -337 - 70);

  // Plays the host's part in its order: the picture is put at the path named by the task, and only
  // then is the task reported as finished, because the report makes the node load it.
  w.writeRootPng(task["dest"].get<std::string>(), 92, 92);
  w.entry->onAppTaskFinish(task["opid"].get<int64_t>(), true, std::nullopt);
  EXPECT_TRUE(w.isDrawn(net));
  EXPECT_EQ(net.node->parent(), p.rootNode->node);
  expectAt(PanelWorld::at(net), -212, -337 - 70);
  EXPECT_NEAR(w.depthOf(net), PanelWorld::layerDepth(296), 1);

  // At a 2V2 seat the picture is requested at 70 pixels, the side local avatars are fitted to,
  // again with half of it as the radius.
  p.setPlayerNetAvatar(LEFT, "docs:avatars/default.png", "https://x.invalid/cy.png");
  EXPECT_EQ(w.imageTasks().back()["size"], 70);
  EXPECT_EQ(w.imageTasks().back()["radius"], 35);
  expectAt(PanelWorld::at(*p.playerAvatar.at(LEFT).net), -227, -337 - 106);
}

// ---- nicknames ----------------------------------------------------------------------------------

TEST(PlayerPanel, NicknamesAreRenderedPerSeatAndArrangement) {
  PanelWorld w;
  PlayerInfo enemy(ENEMY), own(FRIEND);
  enemy.setPlayerName(SEAT_1V1, "Bob");
  own.setPlayerName(SEAT_1V1, "Ana");
  own.setPlayerName(LEFT, "Cy");
  own.setPlayerName(RIGHT, "Di");
  // The tasks are in the order of the calls above, and the table below is matched to them by
  // index. Changing the order of the setPlayerName calls means changing both.
  const auto tasks = w.textTasks();
  ASSERT_EQ(tasks.size(), 4u);
  struct Want {
    const char* str;
    int size, width, alignment;
  };
  const Want want[] = {{"Bob", 22, 128, 3}, {"Ana", 22, 64, 1}, {"Cy", 20, 58, 1}, {"Di", 20, 58, 1}};
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(tasks[i]["str"], want[i].str);
    EXPECT_EQ(tasks[i]["fontSize"], want[i].size);
    EXPECT_EQ(tasks[i]["width"], want[i].width);
    EXPECT_EQ(tasks[i]["alignment"], want[i].alignment);
    EXPECT_EQ(tasks[i]["single_line"], true);
    EXPECT_EQ(tasks[i]["color_a"], 255);
  }
  EXPECT_EQ(tasks[0]["dest"], "text/407063914.png");
  // The answer for Ana arrives although the 2V2 names have already dropped that layer, so this
  // also covers a late result for a name no longer wanted.
  for (const auto& t : tasks) w.answerText(t);
  ASSERT_TRUE(enemy.palyerNameLayer);
  EXPECT_TRUE(w.isDrawn(*enemy.palyerNameLayer->image));
  expectAt(PanelWorld::at(*enemy.palyerNameLayer->image), 48, 353 + 94);
  // The 1V1 name of the own panel went when the 2V2 names came; both 2V2 names stay.
  EXPECT_FALSE(own.palyerNameLayer);
  ASSERT_TRUE(own.palyerNameLayer2V2_LEFT && own.palyerNameLayer2V2_RIGHT);
  expectAt(PanelWorld::at(*own.palyerNameLayer2V2_LEFT->image), -219, -337 - 136);
  expectAt(PanelWorld::at(*own.palyerNameLayer2V2_RIGHT->image), 235, -337 - 136);
  EXPECT_NEAR(w.depthOf(*own.palyerNameLayer2V2_LEFT->image), PanelWorld::layerDepth(210), 1);

  own.setPlayerName(SEAT_1V1, "Ana");  // drawn before: ready at once
  // Setting the 1V1 name drops both 2V2 names, the reverse of the step above. No answer is given
  // by the test this time, since the same text was rendered earlier.
  EXPECT_FALSE(own.palyerNameLayer2V2_LEFT);
  EXPECT_FALSE(own.palyerNameLayer2V2_RIGHT);
  ASSERT_TRUE(own.palyerNameLayer);
  EXPECT_TRUE(w.isDrawn(*own.palyerNameLayer->image));
}

TEST(PlayerPanel, ThePreviousNameLeavesWhenTheNewOneIsReady) {
  PanelWorld w;
  PlayerInfo p(ENEMY);
  p.setPlayerName(SEAT_1V1, "Bob");
  w.answerText(w.textTasks().back());
  // Keeps the raw node, because palyerNameLayer will hold the next name after the following call
  // and no longer leads to this one.
  platform::SceneNode* old = p.palyerNameLayer->image->node;
  EXPECT_TRUE(w.isDrawn(*p.palyerNameLayer->image));

  p.setPlayerName(SEAT_1V1, "Bobby");
  EXPECT_FALSE(w.nodeDrawn(old));               // hidden at once
  EXPECT_EQ(old->parent(), p.rootNode->node);  // still attached until the new one is ready
  // The new layer exists as soon as the name is set, but it has nothing to draw before the host
  // answers. For that time the panel shows neither name.
  EXPECT_FALSE(w.isDrawn(*p.palyerNameLayer->image));
  w.answerText(w.textTasks().back());
  EXPECT_EQ(old->parent(), nullptr);
  EXPECT_TRUE(w.isDrawn(*p.palyerNameLayer->image));

  // A failed render leaves no name, and the previous one hidden and attached.
  BaseImageNode* second = p.palyerNameLayer->image.get();
  p.setPlayerName(SEAT_1V1, "Rob");
  // The false reports the render as failed. Removing the previous name hangs on the new one being
  // ready, so after a failure it is neither shown again nor detached.
  w.answerText(w.textTasks().back(), false);
  EXPECT_FALSE(w.isDrawn(*second));
  EXPECT_EQ(second->node->parent(), p.rootNode->node);
  EXPECT_FALSE(w.isDrawn(*p.palyerNameLayer->image));
}

// A new name dropped before the host has drawn it (by reset, or by a name of the other
// arrangement) takes the names it was to replace out of the panel with it.
TEST(PlayerPanel, ANameDroppedBeforeItIsReadyTakesThePreviousOnesWithIt) {
  PanelWorld w;
  PlayerInfo p(FRIEND);
  // Sets a name and answers it at once, then returns the node that shows it. It looks at the left
  // 2V2 name first and else at the 1V1 one, so it does not serve the right seat.
  auto readyName = [&](int seat, const std::string& name) {
    p.setPlayerName(seat, name);
    w.answerText(w.textTasks().back());
    return p.palyerNameLayer2V2_LEFT ? p.palyerNameLayer2V2_LEFT->image->node : p.palyerNameLayer->image->node;
  };

  platform::SceneNode* shown = readyName(LEFT, "Bo");
  p.setPlayerName(LEFT, "Bob");    // not drawn yet
  // Two names are now pending in a row, and the one on display was to be replaced by the first of
  // them. The duty to remove it has to pass along the chain, or dropping the last name would leave
  // the node attached.
  p.setPlayerName(LEFT, "Bobby");  // nor this
  ASSERT_EQ(shown->parent(), p.rootNode->node);
  p.reset();
  EXPECT_EQ(shown->parent(), nullptr);
  // The late answers of the dropped names change nothing.
  const auto tasks = w.textTasks();
  // Starts at 1 because the first task, for Bo, was already answered by readyName. The other two
  // belong to names that are gone after the reset.
  for (size_t i = 1; i < tasks.size(); ++i) w.answerText(tasks[i]);
  EXPECT_EQ(shown->parent(), nullptr);

  shown = readyName(LEFT, "Cy");
  p.setPlayerName(LEFT, "Cyd");
  // The other way to drop a pending name: a 1V1 name discards the 2V2 ones. Cyd was never ready,
  // so its removal must also take out Cy, which it was to replace.
  p.setPlayerName(SEAT_1V1, "Ana");
  EXPECT_EQ(shown->parent(), nullptr);
}

// ---- waiting chicks and countdowns --------------------------------------------------------------

TEST(PlayerPanel, WaitingChicksStandInTheirSlotsForTheArrangement) {
  PanelWorld w;
  PlayerInfo own(FRIEND), enemy(ENEMY);
  for (PlayerInfo* p : {&own, &enemy}) p->setGameType(GameType::GAME_1V1);
  own.setWaitChicken(2, ChickSize::CHICK_SIZE_XL);
  // A slot keeps one icon that is posed and moved again by later calls, so this reference stays
  // valid through the change of arrangement below.
  BaseSpineNode& icon = *own.waitChicken.at(2);
  EXPECT_TRUE(w.isDrawn(icon));
  EXPECT_EQ(PanelWorld::shown(icon), "Chicken_XL_normal");
  expectAt(PanelWorld::at(icon), 137.5, -337 - 107);
  own.setGameType(GameType::GAME_2V2);
  own.setWaitChicken(2, ChickSize::CHICK_SIZE_S);
  EXPECT_EQ(PanelWorld::shown(icon), "Chicken_S_normal");
  expectAt(PanelWorld::at(icon), -29, -337 - 106);

  // The x of slots 1 to 3. The sides do not mirror each other: in 2V2 slot 2 stands at -29 on the
  // own panel but at 125 on the opponents', so an offset cannot be taken from one side for the
  // other.
  const double own1V1[] = {45, 137.5, 230}, own2V2[] = {-127, -29, 125};
  const double enemy1V1[] = {-228, -138, -48}, enemy2V2[] = {-127, 125, 377};
  for (int type : {GameType::GAME_1V1, GameType::GAME_2V2}) {
    own.setGameType(type);
    enemy.setGameType(type);
    for (int slot = 1; slot <= 3; ++slot) {
      // Each pass sets the arrangement first and then the slot, since the place is taken from the
      // arrangement in force when the chick is set.
      own.setWaitChicken(slot, ChickSize::CHICK_SIZE_M);
      enemy.setWaitChicken(slot, ChickSize::CHICK_SIZE_M);
      const bool single = type == GameType::GAME_1V1;
      expectAt(PanelWorld::at(*own.waitChicken.at(slot)), (single ? own1V1 : own2V2)[slot - 1],
               -337 + (single ? -107 : -106));
      expectAt(PanelWorld::at(*enemy.waitChicken.at(slot)), (single ? enemy1V1 : enemy2V2)[slot - 1],
               353 + (single ? 107 : 106));
      EXPECT_NEAR(w.depthOf(*own.waitChicken.at(slot)), PanelWorld::layerDepth(299), 1);
    }
  }
  // A size outside the known ones gives an empty letter, not an error, so the name keeps both
  // underscores and matches none of the animations used here.
  EXPECT_EQ(PlayerInfo::getNormalAniName(9), "Chicken__normal");
  EXPECT_EQ(PlayerInfo::getCountDownAniName(ChickSize::CHICK_SIZE_L), "Chicken_L_countdown");
}

TEST(PlayerPanel, CountdownRunsOneAnimationSecondOverOneWaitingPeriod) {
  PanelWorld w;
  PlayerInfo p(FRIEND);
  p.setGameType(GameType::GAME_1V1);
  p.setWaitChickenCount(1, ChickSize::CHICK_SIZE_M, 0);
  BaseSpineNode& icon = *p.waitChicken.at(1);
  ASSERT_EQ(ScreenWorld::playing(icon)->first, "Chicken_M_countdown");
  EXPECT_NEAR(icon.spine->queue().front().time, 0, 1e-9);
  // The countdown animation covers the waiting period in one second of its own time. The period is
  // 4 seconds until it is set, so 2 seconds of frames advance it by 2 / 4 = 0.5.
  tick(p, 2, 0.05);
  EXPECT_NEAR(icon.spine->queue().front().time, 0.5, 1e-6);

  // The last argument is the time already waited: 2 of 4 seconds starts the animation at 0.5.
  p.setWaitChickenCount(1, ChickSize::CHICK_SIZE_M, 2);  // half-way at once
  EXPECT_NEAR(icon.spine->queue().front().time, 0.5, 1e-6);
  // A new period applies to a running countdown from the next frame, without a jump: 0.5 seconds
  // at 1 / 2 speed adds 0.25 to the 0.5 already reached.
  p.setWaitTime(2);
  tick(p, 0.5, 0.05);
  EXPECT_NEAR(icon.spine->queue().front().time, 0.75, 1e-6);

  // The still picture absorbs the countdown's advance; a hidden icon is not advanced.
  p.setWaitChicken(1, ChickSize::CHICK_SIZE_S);
  tick(p, 0.5, 0.05);
  EXPECT_NEAR(PanelWorld::poseTime(icon), 0.001 + 0.25, 1e-6);
  icon.SetShow(false);
  tick(p, 0.5, 0.05);
  EXPECT_NEAR(PanelWorld::poseTime(icon), 0.001 + 0.25, 1e-6);
}

TEST(PlayerPanel, NoWaitingPeriodShowsTheCountdownAtItsEndWithOneWarning) {
  PanelWorld w;
  auto table = std::make_shared<PlayerInfoInterface>();
  table->initialize();
  for (double bad : {0.0, -3.0, std::nan("")}) {
    // Cleared on each pass, so the single warning counted below belongs to this value and not to
    // an earlier one.
    w.log().clear();
    table->setWaitTime(bad);
    EXPECT_EQ(w.warnings().size(), 1u) << bad;
    // One second waited, divided by these periods, would give an infinite, a negative or a NaN
    // time. The panel must show the end of the animation instead, and the update below must not
    // move it from there.
    table->setWaitChickenCount(FRIEND, 1, ChickSize::CHICK_SIZE_S, 1);
    BaseSpineNode& icon = *table->myPlayerInfo->waitChicken.at(1);
    EXPECT_EQ(PanelWorld::shown(icon), "Chicken_S_countdown");
    EXPECT_NEAR(PanelWorld::poseTime(icon), ScreenWorld::lengthOf(icon, "Chicken_S_countdown"), 1e-9);
    table->update(0.5);
    EXPECT_NEAR(PanelWorld::poseTime(icon), ScreenWorld::lengthOf(icon, "Chicken_S_countdown"), 1e-9);
    EXPECT_TRUE(w.isDrawn(icon));
  }
  w.log().clear();
  table->setWaitTime(4);
  EXPECT_TRUE(w.warnings().empty());
}

TEST(PlayerPanel, SlotsOutsideOneToThreeMakeNothing) {
  PanelWorld w;
  PlayerInfo p(FRIEND);
  p.setGameType(GameType::GAME_1V1);
  p.setWaitChickenCount(1, ChickSize::CHICK_SIZE_M, 0);
  p.setWaitChicken(3, ChickSize::CHICK_SIZE_S);
  // The counts are taken with slots 1 and 3 filled. The calls below must leave them as they are,
  // which also rules out empty entries or hidden nodes made for a bad slot.
  const std::size_t nodes = w.scene().nodeCount();
  const std::size_t drawn = w.drawn().size();
  for (int slot : {0, -1, 4, 20000}) {
    p.setWaitChicken(slot, ChickSize::CHICK_SIZE_L);
    p.setWaitChickenCount(slot, ChickSize::CHICK_SIZE_L, 1);
  }
  EXPECT_EQ(p.waitChicken.size(), 2u);
  // Only slot 1 was given a countdown; slot 3 holds a still chick and is in waitChicken alone.
  EXPECT_EQ(p.showCountDownObj->size(), 1u);
  EXPECT_EQ(w.scene().nodeCount(), nodes);
  EXPECT_EQ(w.drawn().size(), drawn);
  EXPECT_EQ(PanelWorld::shown(*p.waitChicken.at(3)), "Chicken_S_normal");
}

// ---- flashes ------------------------------------------------------------------------------------

TEST(PlayerPanel, FlashesOnEveryTrackPlayOnceThenTheArtRests) {
  PanelWorld w;
  for (int side : {ENEMY, FRIEND}) {
    PlayerInfo p(side);
    for (int type : {GameType::GAME_1V1, GameType::GAME_2V2}) {
      p.setGameType(type);
      const std::string tail = type == GameType::GAME_2V2 ? "_2v2" : "";
      for (int track = 1; track <= 5; ++track) {
        for (bool refused : {false, true}) {
          refused ? p.forbid(track) : p.born(track);
          // The arrangement is part of the name: a refusal on track 3 is Track3_couldnot in 1V1
          // and Track3_couldnot_2v2 in 2V2.
          const std::string name = "Track" + std::to_string(track) + (refused ? "_couldnot" : "_born") + tail;
          EXPECT_EQ(ScreenWorld::playing(*p.userInfoBg)->first, name);
          EXPECT_EQ(p.stage, PlayerStage::PLAYER_PLAY_ANI);
          // Stops before the flash is over, so the next one starts over a running one and has to
          // replace it.
          tick(p, 0.3);
          EXPECT_EQ(p.stage, PlayerStage::PLAYER_PLAY_ANI);
        }
      }
    }
  }

  PlayerInfo p(FRIEND);
  p.setGameType(GameType::GAME_1V1);
  p.born(3);
  const double length = ScreenWorld::lengthOf(*p.userInfoBg, "Track3_born");
  for (double t = 0; t < length + 0.1; t += 0.05) p.update(0.05);
  EXPECT_EQ(p.stage, PlayerStage::PLAYER_IDLE);
  // The panel goes idle but does not return to its static picture, and the pose stops at the
  // animation's length even though the updates run past it.
  EXPECT_EQ(PanelWorld::shown(*p.userInfoBg), "Track3_born");  // the last frame stays
  EXPECT_NEAR(PanelWorld::poseTime(*p.userInfoBg), length, 1e-9);
  EXPECT_TRUE(w.isDrawn(*p.userInfoBg));
  // The end of the bar's animation or of a countdown changes nothing.
  p.forbid(5);
  // Finish reports carry the name of the animation. Neither of these names is the running
  // Track5_couldnot, so the panel must not go idle.
  p.animationFinish("hpdown");
  p.animationFinish("Chicken_M_countdown");
  EXPECT_EQ(p.stage, PlayerStage::PLAYER_PLAY_ANI);
}

// ---- reset --------------------------------------------------------------------------------------

TEST(PlayerPanel, ResetLeavesAnEmpty1V1Panel) {
  PanelWorld w;
  PlayerInfo p(ENEMY);
  // Fills the panel with nearly everything it can hold, in the 2V2 arrangement, so that the reset
  // has to change the arrangement as well as empty it.
  p.setGameType(GameType::GAME_2V2);
  p.setGender(LEFT, PlayerGender::GENDER_MAN);
  p.setGender(RIGHT, PlayerGender::GENDER_FEMALE);
  p.setPlayerAvatar(LEFT, "docs:avatars/ana.png");
  p.setPlayerNetAvatar(RIGHT, "docs:avatars/default.png", "https://x.invalid/di.png");
  p.setPlayerName(LEFT, "Bo");
  p.setWaitChickenCount(1, ChickSize::CHICK_SIZE_S, 0);
  p.setWaitChicken(2, ChickSize::CHICK_SIZE_M);
  p.showBloodWarn(true);
  p.changePlayerBloodVolume(94);
  p.born(2);

  p.reset();
  EXPECT_EQ(p.gameType, GameType::GAME_1V1);
  EXPECT_EQ(PanelWorld::shown(*p.userInfoBg), "static_1V1");
  EXPECT_EQ(PanelWorld::shown(*p.userInfo), "hpdown");
  // The stored volume becomes 0 and not 100, so the blood has to be set again after a reset,
  // before changes are measured from it.
  EXPECT_EQ(p.bloodVolume, 0);
  EXPECT_FALSE(w.isDrawn(*p.genderMan2V2_LEFT));
  EXPECT_FALSE(w.isDrawn(*p.genderFemale2V2_RIGHT));
  EXPECT_FALSE(w.isDrawn(*p.playerAvatar.at(LEFT).local));
  EXPECT_FALSE(w.isDrawn(*p.playerAvatar.at(RIGHT).net));
  EXPECT_FALSE(p.palyerNameLayer2V2_LEFT);
  // Slot 3 was not filled above, and at() would throw for an absent entry, so the reset itself
  // must leave an icon in each of the three slots, hidden.
  for (int slot = 1; slot <= 3; ++slot) EXPECT_FALSE(w.isDrawn(*p.waitChicken.at(slot))) << slot;
  EXPECT_FALSE(p.bloodWarn->isshow);
  EXPECT_FALSE(p.path_2v2_left || p.path_2v2_right || p.path_1v1);
  // The tip and the coin burst play on; the countdown stays listed but is not advanced.
  EXPECT_TRUE(p.changeBloodTip->isshow);
  EXPECT_EQ(p.coinLayerList.size(), 1u);
  ASSERT_TRUE(p.showCountDownObj);
  // The entry for slot 1 survives the reset. It stands still only because its icon is hidden, and
  // hidden icons are not advanced.
  EXPECT_EQ(p.showCountDownObj->count(1), 1u);

  // The blood set after the reset lands on the 1V1 bar.
  p.setPlayerBloodVolume(100);
  EXPECT_NEAR(PanelWorld::poseTime(*p.userInfo), 0.001, 1e-9);
}

// ---- the panels' table --------------------------------------------------------------------------

TEST(PlayerPanels, RouteByPlayerTypeAndDriveBothPanels) {
  PanelWorld w;
  PlayerInfoInterface table;
  table.update(0.1);  // before initialize: nothing
  // Before initialize there are no panels to route to. Only update accepts that quietly, as frames
  // may come early, while a call such as born is an error in the order of calls and throws.
  EXPECT_THROW(table.born(FRIEND, 1), std::logic_error);
  table.initialize();
  ASSERT_TRUE(table.myPlayerInfo && table.enemyPlayerInfo);
  expectAt(PanelWorld::at(*table.myPlayerInfo->rootNode), 0, -337);
  expectAt(PanelWorld::at(*table.enemyPlayerInfo->rootNode), 0, 353);

  // The arrangement and the waiting period have no player argument and go to both panels, unlike
  // the calls below, which pick one.
  table.setGameType(GameType::GAME_1V1);
  table.setWaitTime(5);
  for (PlayerInfo* p : {table.myPlayerInfo.get(), table.enemyPlayerInfo.get()}) {
    EXPECT_EQ(p->gameType, GameType::GAME_1V1);
    EXPECT_EQ(p->chickenWaitTime, 5);
  }
  table.setPlayerBloodVolume(ENEMY, 80);
  table.setPlayerBloodVolume(7, 70);  // any other value: the opponents' panel
  table.setPlayerBloodVolume(FRIEND, 60);
  // The 70 sent for type 7 has overwritten the 80 sent for ENEMY, which shows that both landed on
  // the same panel.
  EXPECT_EQ(table.enemyPlayerInfo->bloodVolume, 70);
  EXPECT_EQ(table.myPlayerInfo->bloodVolume, 60);

  table.born(FRIEND, 4);
  table.forbid(ENEMY, 2);
  EXPECT_EQ(table.myPlayerInfo->aniName, "Track4_born");
  EXPECT_EQ(table.enemyPlayerInfo->aniName, "Track2_couldnot");
  // A single frame of ten seconds outlasts both flashes, so one update of the table has to reach
  // both panels for both to become idle.
  table.update(10);
  EXPECT_EQ(table.myPlayerInfo->stage, PlayerStage::PLAYER_IDLE);
  EXPECT_EQ(table.enemyPlayerInfo->stage, PlayerStage::PLAYER_IDLE);

  // The third argument selects the source: 0 takes the last string as a local picture and asks for
  // no download, 1 takes it as an address to fetch and shows the default picture until then.
  table.setPlayerAvatar(FRIEND, SEAT_1V1, 0, "docs:avatars/default.png", "docs:avatars/ana.png");
  EXPECT_TRUE(table.myPlayerInfo->playerAvatar.at(SEAT_1V1).local);
  EXPECT_TRUE(w.imageTasks().empty());
  table.setPlayerAvatar(ENEMY, SEAT_1V1, 1, "docs:avatars/default.png", "https://x.invalid/bo.png");
  EXPECT_TRUE(table.enemyPlayerInfo->playerAvatar.at(SEAT_1V1).net);
  ASSERT_EQ(w.imageTasks().size(), 1u);

  table.setGender(FRIEND, SEAT_1V1, PlayerGender::GENDER_FEMALE);
  table.setPlayerNickName(ENEMY, SEAT_1V1, "Bo");
  table.setWaitChicken(ENEMY, 1, ChickSize::CHICK_SIZE_L);
  table.setWaitChickenCount(FRIEND, 1, ChickSize::CHICK_SIZE_S, 0);
  table.showBloodWarn(FRIEND, true);
  // The own panel stood at 60, so 58 is a loss of 2 and gives the L tip with the prefix of the own
  // side.
  table.changePlayerBloodVolume(FRIEND, 58);
  EXPECT_TRUE(table.myPlayerInfo->genderFemale);
  EXPECT_TRUE(table.enemyPlayerInfo->palyerNameLayer);
  EXPECT_EQ(PanelWorld::shown(*table.enemyPlayerInfo->waitChicken.at(1)), "Chicken_L_normal");
  EXPECT_TRUE(table.myPlayerInfo->showCountDownObj);
  EXPECT_TRUE(table.myPlayerInfo->bloodWarn->isshow);
  EXPECT_EQ(table.myPlayerInfo->changeBloodAniName, "Self_chicken_L");

  table.reset();
  EXPECT_EQ(table.myPlayerInfo->bloodVolume, 0);
  EXPECT_EQ(table.enemyPlayerInfo->bloodVolume, 0);
}

}  // namespace
