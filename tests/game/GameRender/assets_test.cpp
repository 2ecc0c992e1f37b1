// The stand-in assets: every picture the layout table names loads, and every skeleton loads with
// the animations the player panels play.
#include <gtest/gtest.h>

#include "game/GameRender/UIGlobal.h"
#include "tests/support/screen_world.h"

namespace {

using testsupport::ScreenWorld;

TEST(StandInAssets, EveryPictureOfTheLayoutLoads) {
  ScreenWorld w;
  w.build();
  std::vector<const char*> pictures = {UIGlobal.background, UIGlobal.trackbackground, UIGlobal.weightTip};
  // The table is indexed by the code itself and codes start at 1, so the loop includes size():
  // with four weights it reads codes 1 to 4. Starting at 0 would push a null path.
  for (int code = 1; code <= UIGlobal.waitChickenWeight.size(); ++code) pictures.push_back(UIGlobal.waitChickenWeight[code]);
  for (int code = 1; code <= UIGlobal.playerGender.size(); ++code) pictures.push_back(UIGlobal.playerGender[code]);
  for (const char* path : pictures) {
    BaseImageNode image;
    EXPECT_TRUE(image.CreateResource(path)) << path;
  }
  BaseImageNode gender;
  gender.CreateResource(UIGlobal.playerGender[1]);
  EXPECT_EQ(gender.image->GetSize().x, 28);  // a 1 v 1 icon at its natural size
}

TEST(StandInAssets, SkeletonsHoldThePanelsAnimations) {
  ScreenWorld w;
  w.build();
  // Hands the node to the caller even when loading fails: the expectation is non-fatal, since a
  // fatal one returns nothing and would not compile in a lambda that returns a pointer. Where the
  // result is used as *load(...), the node lives until the end of that statement, long enough for
  // expectAll.
  auto load = [](const UIGlobalSpine& entry) {
    auto spine = std::make_unique<BaseSpineNode>();
    EXPECT_TRUE(spine->CreateResource(entry.atlas, entry.skel, entry.material)) << entry.atlas;
    return spine;
  };
  // A length of 0 fails, so an animation has to last some time to pass, not just be there.
  auto expectAll = [](const BaseSpineNode& spine, const std::vector<std::string>& names) {
    for (const auto& name : names) EXPECT_GT(ScreenWorld::lengthOf(spine, name), 0) << name;
  };

  std::vector<std::string> flashes = {"static_1V1", "static_2V2"};
  // Five tracks with four endings each give 20 names, from Track1_born to Track5_couldnot_2v2;
  // with the two static ones, both backgrounds are checked for 22.
  for (int track = 1; track <= 5; ++track)
    for (const char* end : {"_born", "_couldnot", "_born_2v2", "_couldnot_2v2"})
      flashes.push_back("Track" + std::to_string(track) + end);
  expectAll(*load(UIGlobal.playerUpBg), flashes);
  expectAll(*load(UIGlobal.playerDownBg), flashes);
  for (const UIGlobalSpine* body : {&UIGlobal.enemyInfo, &UIGlobal.friendInfo}) {
    auto spine = load(*body);
    expectAll(*spine, {"hpdown", "hpdown_2v2"});
    // Blood 0 seeks to 3.33433 s: the bar's animation reaches that far.
    EXPECT_GE(ScreenWorld::lengthOf(*spine, "hpdown"), 3.33433);
  }
  for (const UIGlobalSpine* warn : {&UIGlobal.mybooldwarn, &UIGlobal.enemybooldwarn})
    expectAll(*load(*warn), {"warning", "warning_2V2"});
  for (const UIGlobalSpine* wait : {&UIGlobal.enemyCountDown, &UIGlobal.friendCountDown}) {
    auto spine = load(*wait);
    for (const char* size : {"S", "M", "L", "XL"}) {
      expectAll(*spine, {std::string("Chicken_") + size + "_normal"});
      // One animation second is one waiting period.
      EXPECT_DOUBLE_EQ(ScreenWorld::lengthOf(*spine, std::string("Chicken_") + size + "_countdown"), 1.0);
    }
  }
  expectAll(*load(UIGlobal.coinSpine), {"enemy_coina", "enemy_coinb", "self_coina", "self_coinb"});
  // Two sides with four sizes each add eight names to "animation", so nine are looked up.
  std::vector<std::string> tips = {"animation"};
  for (const char* side : {"Enemy_chicken_", "Self_chicken_"})
    for (const char* size : {"XL", "L", "M", "S"}) tips.push_back(std::string(side) + size);
  expectAll(*load(UIGlobal.textSpine), tips);
}

}  // namespace
