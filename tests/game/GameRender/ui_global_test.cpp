/*
 * Pins the layout table UIGlobal to literal values: sizes, draw layers, picture paths and skeleton
 * paths. The tests only read the table, so they share no state to set up and can run in any order.
 * A deliberate change to a pinned value has to be repeated here, and the derived figures show what
 * else moves with it, such as track centres and the two ends of the track.
 */
#include <gtest/gtest.h>

#include <string>

#include "game/Bean/GameConstants.h"
#include "game/GameRender/UIGlobal.h"

namespace {

TEST(UIGlobal, GeometryAndWhatFollowsFromIt) {
  EXPECT_EQ(UIGlobal.game_area_offset_x, 0);
  EXPECT_EQ(UIGlobal.game_area_offset_y, 8);
  EXPECT_EQ(UIGlobal.track_width, 582);
  EXPECT_EQ(UIGlobal.single_track_width, 100);
  EXPECT_EQ(UIGlobal.single_track_height, 690);
  EXPECT_EQ(UIGlobal.single_track_margin, 10);
  // 18.5 is exact in binary, so plain equality works; an integer field would hold 18 and fail.
  EXPECT_EQ(UIGlobal.track_design_height, 18.5);  // not 18
  EXPECT_EQ(UIGlobal.chick_born_defaul_interval, 4);
  EXPECT_EQ(UIGlobal.wait_chicken_width, 57);
  EXPECT_STREQ(UIGlobal.font.default_font, "docs:font/FredokaOne-Regular.ttf");

  // A track and its margin make a pitch of 110, and track 3 is the middle one, so track 1 stands
  // at (1 - 3) * 110 = -220.
  const double pitch = UIGlobal.single_track_width + UIGlobal.single_track_margin;
  EXPECT_EQ((1 - 3) * pitch, -220);
  EXPECT_EQ(-UIGlobal.single_track_height / 2 + UIGlobal.game_area_offset_y, -337);
  EXPECT_EQ(UIGlobal.single_track_height / 2 + UIGlobal.game_area_offset_y, 353);
  EXPECT_NEAR(UIGlobal.single_track_height / UIGlobal.track_design_height, 37.297, 1e-3);
}

TEST(UIGlobal, LayersIncludingTheSharedPairs) {
  const auto& l = UIGlobal.layer_num;
  // Two numbers serve two layers each: 299 for L_N_PLAYER_BLOOD and L_N_WAIT_CHICK, 298 for
  // L_N_PLAYER_BLOOD_CHANGE_TIP and L_N_WAIT_CHICK_WEIGHT. The arrays are paired by position, so a
  // new entry goes into both at the same place.
  const int expected[] = {1000, 800, 790, 780, 779, 500, 400, 305, 302, 301, 300, 299, 298, 299, 298, 296, 210, 200, 100};
  const int actual[] = {l.L_N_BACKGROUND, l.L_N_TRACK_BG, l.L_N_TRACK, l.L_N_CHICKEN_VS, l.L_N_CHICKEN_VS_NUMBER,
                        l.L_N_CHICKEN, l.L_N_CHICKEN_FRIEND, l.L_N_TEXT, l.L_N_PLAYER_INFO_BG,
                        l.L_N_PLAYER_BLOOD_WARN, l.L_N_PLAYER_BLOOD_COIN, l.L_N_PLAYER_BLOOD,
                        l.L_N_PLAYER_BLOOD_CHANGE_TIP, l.L_N_WAIT_CHICK, l.L_N_WAIT_CHICK_WEIGHT,
                        l.L_N_PLAYER_AVATAR, l.L_N_PLAYER_NICK_NAME, l.L_N_PLAYER_GENDER, l.L_N_GUIDE};
  for (size_t i = 0; i < std::size(expected); ++i) EXPECT_EQ(actual[i], expected[i]) << i;
  // Stops the build when a layer is added to the struct and the count here is not updated; the
  // loop alone would not notice a layer missing from both arrays.
  static_assert(sizeof(UIGlobalLayerNum) == 19 * sizeof(int));
}

TEST(UIGlobal, PicturesIndexedByTheCodesThemselves) {
  EXPECT_STREQ(UIGlobal.background, "docs:Image/bg.png");
  EXPECT_STREQ(UIGlobal.trackbackground, "docs:Image/trackBg.png");
  EXPECT_STREQ(UIGlobal.weightTip, "docs:Image/vs.png");
  using GameConstants::ChickSize;
  EXPECT_STREQ(UIGlobal.waitChickenWeight[ChickSize::CHICK_SIZE_XL], "docs:Image/WaitChickenWeight/chicken_weight_XL.png");
  EXPECT_STREQ(UIGlobal.waitChickenWeight[ChickSize::CHICK_SIZE_L], "docs:Image/WaitChickenWeight/chicken_weight_L.png");
  EXPECT_STREQ(UIGlobal.waitChickenWeight[ChickSize::CHICK_SIZE_M], "docs:Image/WaitChickenWeight/chicken_weight_M.png");
  EXPECT_STREQ(UIGlobal.waitChickenWeight[ChickSize::CHICK_SIZE_S], "docs:Image/WaitChickenWeight/chicken_weight_S.png");
  // A code outside 1 to size() reads as null, on both sides: 0 and 5 with a size of 4.
  EXPECT_EQ(UIGlobal.waitChickenWeight[0], nullptr);
  EXPECT_EQ(UIGlobal.waitChickenWeight[5], nullptr);
  EXPECT_EQ(UIGlobal.waitChickenWeight.size(), 4);
  EXPECT_STREQ(UIGlobal.playerGender[GameConstants::PlayerGender::GENDER_MAN], "docs:Image/man.png");
  EXPECT_STREQ(UIGlobal.playerGender[GameConstants::PlayerGender::GENDER_FEMALE], "docs:Image/female.png");
  EXPECT_EQ(UIGlobal.playerGender[3], nullptr);
}

TEST(UIGlobal, SkeletalAnimations) {
  struct Entry { const UIGlobalSpine& spine; const char* base; };
  const Entry entries[] = {
      {UIGlobal.track, "docs:Image/Track/track_click"},
      {UIGlobal.textSpine, "docs:Image/Text/Amazing"},
      {UIGlobal.chicken, "docs:Image/Chicken/chickenAnimate"},
      {UIGlobal.guideSpine1, "docs:Image/Guide/Guide1/guide1"},
      {UIGlobal.guideSpine2, "docs:Image/Guide/Guide2/guide2"},
      {UIGlobal.guideSpine3, "docs:Image/Guide/Guide3/guide3"},
      {UIGlobal.playerUpBg, "docs:Image/bornLightUP/chikenbornLight_up"},
      {UIGlobal.playerDownBg, "docs:Image/bornLightDown/chikenbornLight_down"},
      {UIGlobal.enemyInfo, "docs:Image/EnemyPlayerInfo/enemy_touxiang"},
      {UIGlobal.friendInfo, "docs:Image/MyPlayerInfo/self_touxiang"},
      {UIGlobal.enemyCountDown, "docs:Image/EnemyCountDown/countdown"},
      {UIGlobal.friendCountDown, "docs:Image/MyCountDown/countdown"},
      {UIGlobal.mybooldwarn, "docs:Image/MyWarn/self_touxiang"},
      {UIGlobal.enemybooldwarn, "docs:Image/EnemyWarn/enemy_touxiang"},
      {UIGlobal.coinSpine, "docs:Image/coin/coin"},
  };
  // Atlas and skeleton must share folder and file name, differing only in the ending. The folder
  // matters: friendInfo and mybooldwarn have the same file name, self_touxiang, in MyPlayerInfo
  // and MyWarn.
  for (const Entry& e : entries) {
    EXPECT_EQ(std::string(e.spine.atlas), std::string(e.base) + ".atlas");
    EXPECT_EQ(std::string(e.spine.skel), std::string(e.base) + ".skel");
    EXPECT_STREQ(e.spine.material, "comm:documents/material/spine_noraml.material");
  }
}

}  // namespace
