#include "game/GameRender/ChickenInterface.h"

#include <gtest/gtest.h>

#include <cmath>

#include "game/Bean/GameConstants.h"
#include "tests/support/screen_world.h"

namespace {

using testsupport::ScreenWorld;

constexpr int ENEMY = GameConstants::ChickType::ENEMY;
constexpr int FRIEND = GameConstants::ChickType::FRIEND;
constexpr int S = GameConstants::ChickSize::CHICK_SIZE_S;
constexpr int M = GameConstants::ChickSize::CHICK_SIZE_M;
constexpr int L = GameConstants::ChickSize::CHICK_SIZE_L;
constexpr int XL = GameConstants::ChickSize::CHICK_SIZE_XL;
constexpr double kUnit = 690.0 / 18.5;

Chicken* chick(int64_t id) {
  auto& list = *chickenInterface().chickenList;
  auto it = list.find(id);
  return it == list.end() ? nullptr : it->second.get();
}

bool pooled(const Chicken* c) {
  for (const auto& p : chickenInterface().chickenListCache)
    if (p.get() == c) return true;
  return false;
}

std::pair<std::string, bool> anim(const std::string& name, bool loop) { return {name, loop}; }

class ChickenTest : public ::testing::Test {
 protected:
  void SetUp() override { w.build(); }
  ScreenWorld w;
};

TEST_F(ChickenTest, AnOwnSmallChickIsBornOnItsTrackAndWalksUp) {
  w.facade->chickenBorn(1, 2, FRIEND, S, 2);
  Chicken* c = chick(1);
  ASSERT_TRUE(c);
  EXPECT_EQ(c->rootNode.GetWorldPosition(), glm::vec3(-110, -337, 0));
  EXPECT_EQ(ScreenWorld::playing(c->chickenLayer), anim("Self_chicken_S_walk", true));
  EXPECT_TRUE(w.isDrawn(c->chickenLayer));
  EXPECT_FALSE(w.isDrawn(c->weightTip));

  w.run(1.0, 0.25);
  EXPECT_NEAR(c->position.y, -337 + 2 * kUnit, 1e-3);  // about 74.59 higher
  EXPECT_EQ(c->rootNode.GetWorldPosition(), c->position);
  EXPECT_EQ(c->stage, CHICKEN_PLAY_ANI);
}

TEST_F(ChickenTest, AnOpponentChickWalksDownAndSpeedZeroStandsStill) {
  w.facade->chickenBorn(1001, -2, ENEMY, XL, 5);
  w.facade->setChickenPosition(7, 0, FRIEND, M, 1, 3);
  Chicken* enemy = chick(1001);
  Chicken* still = chick(7);
  EXPECT_EQ(enemy->position, glm::vec3(220, 353, 0));
  EXPECT_EQ(ScreenWorld::playing(enemy->chickenLayer), anim("Enemy_chicken_XL_walk", true));
  EXPECT_NEAR(still->position.y, -337 + 3 * kUnit, 1e-3);
  w.run(1.0, 0.5);
  EXPECT_NEAR(enemy->position.y, 353 - 2 * kUnit, 1e-3);
  EXPECT_NEAR(still->position.y, -337 + 3 * kUnit, 1e-3);
}

TEST_F(ChickenTest, BothSidesAtTheirBirthLineStandAtTheBottomOrTop) {
  w.facade->setChickenPosition(1, 0, FRIEND, S, 3, 0);
  w.facade->setChickenPosition(1001, 0, ENEMY, S, 3, -18.5);
  w.facade->setChickenPosition(1002, 0, ENEMY, S, 4, 0);
  EXPECT_NEAR(chick(1)->position.y, -337, 1e-3);
  EXPECT_NEAR(chick(1001)->position.y, -337, 1e-3);
  EXPECT_NEAR(chick(1002)->position.y, 353, 1e-3);
}

TEST_F(ChickenTest, ALowerChickIsDrawnOverAHigherOneOfItsSideAndOwnChicksOverOpponents) {
  w.facade->setChickenPosition(1, 0, FRIEND, S, 3, 10);
  w.facade->setChickenPosition(2, 0, FRIEND, S, 3, 4);
  w.facade->setChickenPosition(1001, 0, ENEMY, S, 3, -16);  // lowest of all, but an opponent
  w.frame(0.01);
  const auto high = w.drawIndex(chick(1)->chickenLayer);
  const auto low = w.drawIndex(chick(2)->chickenLayer);
  const auto enemy = w.drawIndex(chick(1001)->chickenLayer);
  ASSERT_TRUE(high && low && enemy);
  EXPECT_LT(*enemy, *high);
  EXPECT_LT(*high, *low);
}

// Crossing the far line leaves the head on it for that step; the chick walks on, is hidden with
// one reachTargetCB once past its exit point, and the next pass pools it.
struct CrossCase {
  int type, size;
  double Y, speed, line;
};

TEST_F(ChickenTest, CrossingTheFarLineReportsOnceWhenTheChickHasWalkedOff) {
  const CrossCase cases[] = {{FRIEND, M, 16, 2, 353}, {ENEMY, L, -16, -2, -337}};
  int64_t id = 10;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    w.callback.calls.clear();
    w.facade->setChickenPosition(++id, c.speed, c.type, c.size, 2, c.Y);
    auto* ch = chick(id);
    const double step = 1.0 / 60;
    int frames = 0;
    while (ch->stage == CHICKEN_PLAY_ANI && frames++ < 1000) w.frame(step);
    EXPECT_EQ(ch->stage, CHICKEN_REACH_TARGET);
    EXPECT_EQ(ch->position.y, static_cast<float>(c.line));
    EXPECT_TRUE(w.callback.calls.empty());
    EXPECT_TRUE(w.isDrawn(ch->chickenLayer));

    const double length = std::abs(ch->getChickSize());
    const double exitTime = length / std::abs(c.speed * kUnit);
    w.run(exitTime - 2 * step, step);
    EXPECT_TRUE(w.callback.calls.empty());
    for (int i = 0; i < 3 && w.callback.calls.empty(); ++i) w.frame(step);
    EXPECT_EQ(w.callback.calls, std::vector<std::string>{"reachTargetCB " + std::to_string(id)});
    EXPECT_FALSE(w.isDrawn(ch->chickenLayer));
    EXPECT_FALSE(pooled(ch));  // the pass after the one that hid it pools it
    w.frame(step);
    EXPECT_TRUE(pooled(ch));
    w.run(1, step);
    EXPECT_FALSE(chick(id));
    EXPECT_EQ(w.callback.calls.size(), 1u);
  }
}

// The exit point lies one body length beyond the head's height before the crossing step: 1, 1.5, 2
// and 2.5 units for S, M, L and XL, downwards for an opponent's chick.
TEST_F(ChickenTest, TheExitPointLiesOneBodyLengthOfItsSizeBeyondTheHeadBeforeTheCrossing) {
  struct Case {
    int type, size;
    double length;  // signed, in track units
  };
  const Case cases[] = {{FRIEND, S, 1}, {FRIEND, M, 1.5}, {FRIEND, L, 2}, {FRIEND, XL, 2.5},
                        {ENEMY, S, -1}, {ENEMY, M, -1.5}, {ENEMY, L, -2}, {ENEMY, XL, -2.5}};
  int64_t id = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "type " << c.type << " size " << c.size);
    // Half a unit short of the far line, crossing it in one step.
    const bool own = c.type == FRIEND;
    w.facade->setChickenPosition(++id, own ? 1 : -1, c.type, c.size, 3, own ? 18 : -18);
    Chicken* ch = chick(id);
    const double before = ch->position.y;
    w.frame(1);
    ASSERT_EQ(ch->stage, CHICKEN_REACH_TARGET);
    EXPECT_NEAR(ch->targetposition.y, before + c.length * kUnit, 1e-3);
  }
}

TEST_F(ChickenTest, AStepLongerThanTheBodyCrossesInOneStepAndExitsInTheNext) {
  w.facade->setChickenPosition(1, 2, FRIEND, S, 3, 5);
  Chicken* c = chick(1);
  w.frame(10);
  EXPECT_EQ(c->stage, CHICKEN_REACH_TARGET);
  EXPECT_EQ(c->position.y, 353.0f);
  EXPECT_TRUE(w.callback.calls.empty());
  w.frame(0.001);
  EXPECT_EQ(w.callback.calls, std::vector<std::string>{"reachTargetCB 1"});
  EXPECT_EQ(c->stage, CHICKEN_IDLE);
  w.frame(10);
  w.frame(10);
  EXPECT_EQ(w.callback.calls.size(), 1u);
}

TEST_F(ChickenTest, AnOwnLargeChickPushedBackPlaysXiaochuThenWalksOffWithoutACall) {
  w.facade->setChickenPosition(3, -2, FRIEND, L, 1, 4);
  Chicken* c = chick(3);
  const double step = 1.0 / 60;
  // Its head comes within 2 units (its length) of the bottom line.
  int frames = 0;
  while (c->stage == CHICKEN_PLAY_ANI && frames++ < 1000) w.frame(step);
  EXPECT_EQ(c->stage, CHICKEN_REACH_TARGET);
  EXPECT_LT(c->position.y, -337 + 2 * kUnit);
  EXPECT_GT(c->position.y, -337 + 2 * kUnit - 2 * kUnit * step - 1e-3);
  EXPECT_EQ(ScreenWorld::playing(c->chickenLayer), anim("Self_chicken_L_xiaochu", false));

  const double xiaochu = ScreenWorld::lengthOf(c->chickenLayer, "Self_chicken_L_xiaochu");
  ASSERT_GT(xiaochu, 0);
  ASSERT_LT(xiaochu, 1.0);  // ends before the head reaches the line 2 units (1 s) away
  const float before = c->position.y;
  w.run(xiaochu + 2 * step, step);
  EXPECT_LT(c->position.y, before);  // kept moving
  EXPECT_EQ(ScreenWorld::playing(c->chickenLayer), anim("Self_chicken_L_walk", true));
  EXPECT_EQ(c->stage, CHICKEN_REACH_TARGET);
  EXPECT_TRUE(w.isDrawn(c->chickenLayer));

  w.run(1.5, step);
  EXPECT_EQ(c->stage, CHICKEN_IDLE);
  EXPECT_FALSE(w.isDrawn(c->chickenLayer));
  EXPECT_TRUE(w.callback.calls.empty());
}

// A chick within its length of its own birth line is pushed back only while it moves towards that
// line: up for an opponent's, down for an own one. Standing still or moving on is no push-back.
TEST_F(ChickenTest, PushedBackOnlyWhileMovingTowardsItsOwnBirthLine) {
  struct Case {
    int type;
    double Y, speed;  // Y: units up the screen from the side's birth line
    bool pushed;
  };
  const Case cases[] = {
      {ENEMY, -0.5, 1, true},  {ENEMY, -0.5, -1, false}, {ENEMY, -0.5, 0, false}, {ENEMY, -3, 1, false},
      {FRIEND, 0.5, -1, true}, {FRIEND, 0.5, 1, false},  {FRIEND, 0.5, 0, false}, {FRIEND, 3, -1, false},
  };
  int64_t id = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "type " << c.type << " Y " << c.Y << " speed " << c.speed);
    w.facade->setChickenPosition(++id, c.speed, c.type, S, 3, c.Y);
    Chicken* ch = chick(id);
    w.frame(1.0 / 60);
    const std::string side = c.type == ENEMY ? "Enemy_chicken_S_" : "Self_chicken_S_";
    EXPECT_EQ(ch->stage, c.pushed ? CHICKEN_REACH_TARGET : CHICKEN_PLAY_ANI);
    EXPECT_EQ(ScreenWorld::playing(ch->chickenLayer), c.pushed ? anim(side + "xiaochu", false) : anim(side + "walk", true));
    // The exit point stays on the target line.
    EXPECT_EQ(ch->targetposition.y, c.type == ENEMY ? -337.0f : 353.0f);
  }
  EXPECT_TRUE(w.callback.calls.empty());
}

// A push-back leaves the exit point on the target line: turned around, the chick is reported only
// once its head reaches that line, not one body length from where it was pushed back.
TEST_F(ChickenTest, APushedBackChickTurnedAroundIsReportedOnTheFarLine) {
  struct Case {
    int type;
    double Y, speed, line;
  };
  const Case cases[] = {{FRIEND, 0.5, -2, 353}, {ENEMY, -0.5, 2, -337}};
  int64_t id = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    w.callback.calls.clear();
    w.facade->setChickenPosition(++id, c.speed, c.type, S, 1, c.Y);
    Chicken* ch = chick(id);
    w.frame(0.01);
    ASSERT_EQ(ch->stage, CHICKEN_REACH_TARGET);
    std::optional<float> reportedAt;
    w.callback.onReachTarget = [&](int64_t) { reportedAt = ch->position.y; };
    w.facade->setChickenSpeed(id, -10 * c.speed);
    const double step = 0.01, stepPixels = 20 * kUnit * step;
    w.run(3, step);
    EXPECT_EQ(w.callback.calls, std::vector<std::string>{"reachTargetCB " + std::to_string(id)});
    ASSERT_TRUE(reportedAt);
    if (c.type == ENEMY) {
      EXPECT_LE(*reportedAt, c.line);
      EXPECT_GT(*reportedAt, c.line - stepPixels - 1e-3);
    } else {
      EXPECT_GE(*reportedAt, c.line);
      EXPECT_LT(*reportedAt, c.line + stepPixels + 1e-3);
    }
    w.callback.onReachTarget = nullptr;
  }
}

TEST_F(ChickenTest, OperationsOnAnIdNotOnScreenDoNothing) {
  w.facade->chickenBorn(1, 1, FRIEND, S, 1);
  const auto before = ScreenWorld::playing(chick(1)->chickenLayer);
  w.facade->hideChicken(99);
  w.facade->setChickenSpeed(99, 5);
  w.facade->chickenFight(99, true);
  w.facade->showChickenCollide(99, true);
  w.facade->showChickenEmoji(99);
  w.facade->showWeightVS(99, 60, 30);
  w.facade->hideWeightVS(99);
  EXPECT_EQ(chickenInterface().chickenList->size(), 1u);
  EXPECT_TRUE(chickenInterface().chickenListCache.empty());
  EXPECT_EQ(ScreenWorld::playing(chick(1)->chickenLayer), before);
  EXPECT_TRUE(w.textTasks().empty());
}

TEST_F(ChickenTest, AnimationsAndWhatFollowsTheirEnd) {
  struct Case {
    const char* what;
    int type;
    std::function<void()> start;
    std::pair<std::string, bool> first;
    std::optional<std::pair<std::string, bool>> then;
  };
  auto& f = *w.facade;
  const Case cases[] = {
      {"own fight with smoke", FRIEND, [&] { f.chickenFight(1, true); }, anim("Self_chicken_S_fight_smoke", false),
       anim("Self_chicken_S_fight", true)},
      {"opponent fight with smoke", ENEMY, [&] { f.chickenFight(1, true); }, anim("Enemy_chicken_S_fight", true),
       std::nullopt},
      {"own fight", FRIEND, [&] { f.chickenFight(1, false); }, anim("Self_chicken_S_fight", true), std::nullopt},
      {"collide with smoke", FRIEND, [&] { f.showChickenCollide(1, true); }, anim("Self_chicken_S_connect_smoke", false),
       anim("Self_chicken_S_connect", true)},
      {"collide", ENEMY, [&] { f.showChickenCollide(1, false); }, anim("Enemy_chicken_S_connect", true), std::nullopt},
      // The facade always passes isFriend: an opponent chick shows the smoke as well.
      {"opponent collide with smoke", ENEMY, [&] { f.showChickenCollide(1, true); },
       anim("Enemy_chicken_S_connect_smoke", false), anim("Enemy_chicken_S_connect", true)},
      {"emoji while fighting", FRIEND,
       [&] {
         f.chickenFight(1, false);
         f.showChickenEmoji(1);
       },
       anim("Self_chicken_S_emoji", false), anim("Self_chicken_S_walk", true)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    f.hideChicken(1);
    f.setChickenPosition(1, 0, c.type, S, 3, c.type == ENEMY ? -9 : 9);
    c.start();
    Chicken* ch = chick(1);
    EXPECT_EQ(ScreenWorld::playing(ch->chickenLayer), c.first);
    EXPECT_EQ(ch->stage, CHICKEN_PLAY_ANI);
    w.run(3, 0.05);
    EXPECT_EQ(ScreenWorld::playing(ch->chickenLayer), c.then.value_or(c.first));
    EXPECT_EQ(ch->stage, CHICKEN_PLAY_ANI);
  }
}

TEST_F(ChickenTest, ChicksArePooledBySideAndSize) {
  auto& f = *w.facade;
  f.chickenBorn(1, 1, FRIEND, M, 1);
  Chicken* medium = chick(1);
  f.hideChicken(1);
  EXPECT_TRUE(pooled(medium));
  EXPECT_FALSE(w.isDrawn(medium->chickenLayer));

  f.chickenBorn(2, 1, FRIEND, S, 1);  // no own small one in the pool: a new chick
  EXPECT_NE(chick(2), medium);
  f.chickenBorn(3, -1, ENEMY, M, 1);  // an opponent medium one is not an own one
  EXPECT_NE(chick(3), medium);
  EXPECT_TRUE(pooled(medium));

  const auto nodes = w.scene().nodeCount();
  f.chickenBorn(4, 3, FRIEND, M, 5);  // reused, with its new id, speed and track
  EXPECT_EQ(chick(4), medium);
  EXPECT_EQ(w.scene().nodeCount(), nodes);
  EXPECT_FALSE(pooled(medium));
  EXPECT_EQ(medium->chickenId, 4);
  EXPECT_EQ(medium->position, glm::vec3(220, -337, 0));
  EXPECT_NEAR(medium->chickenSpeed, 3 * kUnit, 1e-9);
  EXPECT_TRUE(w.isDrawn(medium->chickenLayer));

  // The first one put in comes out first.
  f.chickenBorn(5, 1, ENEMY, L, 1);
  f.chickenBorn(6, 1, ENEMY, L, 2);
  Chicken* first = chick(5);
  Chicken* second = chick(6);
  f.hideChicken(5);
  f.hideChicken(6);
  EXPECT_EQ(chickenInterface().getChickCache(ENEMY, L).get(), first);
  EXPECT_EQ(chickenInterface().getChickCache(ENEMY, L).get(), second);
  EXPECT_FALSE(chickenInterface().getChickCache(ENEMY, L));
}

TEST_F(ChickenTest, SetChickenPositionTakesAnUnknownIdFromThePoolAndRestartsAKnownOne) {
  auto& f = *w.facade;
  f.chickenBorn(1, 1, FRIEND, S, 1);
  Chicken* pooledOne = chick(1);
  f.chickenBorn(3, 1, FRIEND, M, 1);
  Chicken* medium = chick(3);
  f.chickenBorn(4, -1, ENEMY, S, 1);
  Chicken* enemy = chick(4);
  for (int64_t id : {1, 3, 4}) f.hideChicken(id);

  // Like a birth: the pooled chick of that side and size, with the new id, speed and place.
  const auto nodes = w.scene().nodeCount();
  f.setChickenPosition(2, 1, FRIEND, S, 2, 3);
  EXPECT_EQ(chick(2), pooledOne);
  EXPECT_EQ(w.scene().nodeCount(), nodes);
  EXPECT_FALSE(pooled(pooledOne));
  EXPECT_EQ(pooledOne->chickenId, 2);
  EXPECT_NEAR(pooledOne->chickenSpeed, kUnit, 1e-9);
  EXPECT_NEAR(pooledOne->position.x, -110, 1e-4);
  EXPECT_NEAR(pooledOne->position.y, -337 + 3 * kUnit, 1e-3);
  EXPECT_TRUE(w.isDrawn(pooledOne->chickenLayer));
  EXPECT_TRUE(pooled(medium));
  EXPECT_TRUE(pooled(enemy));

  // Nothing of that side and size pooled: a new one.
  f.setChickenPosition(5, 1, FRIEND, S, 3, 1);
  EXPECT_NE(chick(5), pooledOne);
  EXPECT_GT(w.scene().nodeCount(), nodes);
  EXPECT_TRUE(pooled(medium));
  EXPECT_TRUE(pooled(enemy));

  Chicken* known = chick(2);
  f.chickenFight(2, false);
  f.setChickenPosition(2, 2, FRIEND, XL, 4, 6);  // side and size stay
  EXPECT_EQ(chick(2), known);
  EXPECT_EQ(known->chickSize, S);
  EXPECT_EQ(ScreenWorld::playing(known->chickenLayer), anim("Self_chicken_S_walk", true));
  EXPECT_NEAR(known->position.x, 110, 1e-4);
  EXPECT_NEAR(known->position.y, -337 + 6 * kUnit, 1e-3);
  EXPECT_NEAR(known->chickenSpeed, 2 * kUnit, 1e-9);
}

TEST_F(ChickenTest, ABirthUnderAnIdOnScreenPoolsTheEarlierChick) {
  auto& f = *w.facade;
  f.chickenBorn(1, 1, ENEMY, S, 1);
  Chicken* earlier = chick(1);
  f.chickenBorn(1, 1, FRIEND, M, 2);
  Chicken* later = chick(1);
  EXPECT_NE(later, earlier);
  EXPECT_TRUE(pooled(earlier));
  EXPECT_FALSE(w.isDrawn(earlier->chickenLayer));
  EXPECT_TRUE(w.isDrawn(later->chickenLayer));
}

TEST_F(ChickenTest, TheGhostComesFromThePoolAndStandsStill) {
  auto& f = *w.facade;
  f.showChickBeforehand(M, 2);
  auto ghost = chickenInterface().beforehandChickenObj;
  ASSERT_TRUE(ghost);
  EXPECT_EQ(ghost->chickenId, 0);
  EXPECT_EQ(ghost->position, glm::vec3(-110, -337, 0));
  EXPECT_EQ(ScreenWorld::playing(ghost->chickenLayer), anim("Self_chicken_M_yufangzhi", true));
  w.run(2, 0.1);
  EXPECT_EQ(ghost->position, glm::vec3(-110, -337, 0));
  EXPECT_TRUE(w.isDrawn(ghost->chickenLayer));
  EXPECT_TRUE(chickenInterface().chickenList->empty());

  // Again with no other own medium chick pooled: the same chick, at the new track.
  f.showChickBeforehand(M, 4);
  EXPECT_EQ(chickenInterface().beforehandChickenObj, ghost);
  EXPECT_EQ(ghost->position, glm::vec3(110, -337, 0));

  // With an older one pooled, that one becomes the ghost and the first stays pooled.
  f.chickenBorn(9, 1, FRIEND, M, 1);
  Chicken* older = chick(9);
  f.hideChicken(9);
  f.hideChickBeforehand();
  f.showChickBeforehand(M, 5);
  EXPECT_EQ(chickenInterface().beforehandChickenObj.get(), older);
  EXPECT_EQ(older->chickenId, 0);
  EXPECT_TRUE(pooled(ghost.get()));
  EXPECT_FALSE(w.isDrawn(ghost->chickenLayer));

  f.hideChickBeforehand();
  EXPECT_FALSE(chickenInterface().beforehandChickenObj);
  EXPECT_TRUE(pooled(older));
  EXPECT_TRUE(w.callback.calls.empty());
}

TEST_F(ChickenTest, ResetHidesTheChicksAndTheirTextsAndPoolsThemByTheNextUpdate) {
  auto& f = *w.facade;
  f.chickenBorn(1, 1, FRIEND, S, 1);
  f.showWeightVS(1, 60, 30);
  w.answerText(w.textTasks().back());
  f.showChickBeforehand(L, 3);
  Chicken* c = chick(1);
  auto text = c->weightLayer->node;
  ASSERT_TRUE(w.isDrawn(*text));
  auto ghost = chickenInterface().beforehandChickenObj;

  f.reset();
  EXPECT_FALSE(chickenInterface().beforehandChickenObj);
  EXPECT_TRUE(pooled(ghost.get()));
  EXPECT_EQ(chick(1), c);  // still in the map
  EXPECT_EQ(c->stage, CHICKEN_IDLE);
  EXPECT_EQ(c->ani, CHICKEN_ANI_UNDEFINED);
  EXPECT_FALSE(c->weightLayer);
  EXPECT_FALSE(w.isDrawn(*text));
  EXPECT_EQ(text->node->parent(), nullptr);
  EXPECT_FALSE(w.isDrawn(c->chickenLayer));
  EXPECT_FALSE(w.isDrawn(c->weightTip));

  w.frame(0.01);
  EXPECT_FALSE(chick(1));
  EXPECT_TRUE(pooled(c));
}

TEST_F(ChickenTest, TheWeightBadgeShowsBothTotalsFromTheHost) {
  auto& f = *w.facade;
  f.chickenBorn(1, 1, FRIEND, S, 3);
  f.showWeightVS(1, 60, 30);
  Chicken* c = chick(1);
  EXPECT_TRUE(w.isDrawn(c->weightTip));
  EXPECT_EQ(c->weightTip.GetWorldPosition(), glm::vec3(-70, -337, 0));

  auto tasks = w.textTasks();
  ASSERT_EQ(tasks.size(), 1u);
  EXPECT_EQ(tasks[0].at("str"), "60            30");
  EXPECT_EQ(tasks[0].at("fontSize"), 26);
  EXPECT_EQ(tasks[0].at("width"), 233);
  EXPECT_EQ(tasks[0].at("alignment"), 2);
  EXPECT_EQ(tasks[0].at("single_line"), true);
  EXPECT_EQ(tasks[0].at("fontName"), "fonts/FredokaOne-Regular.ttf");
  EXPECT_EQ(tasks[0].at("color_r"), 255);

  auto first = c->weightLayer->node;
  EXPECT_FALSE(w.isDrawn(*first));  // nothing until the host has made it
  w.answerText(tasks[0]);
  EXPECT_TRUE(w.isDrawn(*first));
  EXPECT_EQ(first->image->GetWorldPosition(), glm::vec3(-70, -337, 0));
  const glm::vec3 turned = glm::mat3_cast(first->image->GetLocalRotation()) * glm::vec3(1, 0, 0);
  EXPECT_NEAR(turned.y, 1, 1e-6);  // a quarter turn counter-clockwise
  // In front of the badge, behind nothing of the chick's layers.
  EXPECT_GT(*w.drawIndex(*first), *w.drawIndex(c->weightTip));

  // The first numbers stay until the second text is ready.
  f.showWeightVS(1, 90, 30);
  auto second = c->weightLayer->node;
  EXPECT_TRUE(w.isDrawn(*first));
  EXPECT_FALSE(w.isDrawn(*second));
  w.answerText(w.textTasks().back());
  EXPECT_FALSE(w.isDrawn(*first));
  EXPECT_EQ(first->node->parent(), nullptr);
  EXPECT_TRUE(w.isDrawn(*second));

  // A third that the host fails to make leaves the second numbers.
  f.showWeightVS(1, 90, 60);
  w.answerText(w.textTasks().back(), false);
  EXPECT_TRUE(w.isDrawn(*second));

  // hideWeightVS hides the text; the badge stays.
  f.hideWeightVS(1);
  EXPECT_TRUE(w.isDrawn(c->weightTip));
}

TEST_F(ChickenTest, TheSameTotalsAgainAreShownAtOnce) {
  auto& f = *w.facade;
  f.chickenBorn(1, 1, FRIEND, S, 3);
  f.showWeightVS(1, 60, 30);
  w.answerText(w.textTasks().back());
  f.showWeightVS(1, 80, 30);
  w.answerText(w.textTasks().back());
  f.showWeightVS(1, 60, 30);  // made before: no task, the old numbers go at once
  EXPECT_EQ(w.textTasks().size(), 2u);
  Chicken* c = chick(1);
  EXPECT_TRUE(c->weightLayer->ready);
  EXPECT_FALSE(c->tmpWeightLayer);
  EXPECT_TRUE(w.isDrawn(*c->weightLayer->node));
}

TEST_F(ChickenTest, TwoTextsBeforeTheHostAnswersKeepTheShownNumbersUntilTheLatest) {
  auto& f = *w.facade;
  f.chickenBorn(1, 1, FRIEND, S, 3);
  f.showWeightVS(1, 60, 30);
  w.answerText(w.textTasks().back());
  Chicken* c = chick(1);
  auto shown = c->weightLayer->node;
  f.showWeightVS(1, 70, 30);
  const auto pending = w.textTasks().back();
  auto dropped = c->weightLayer->node;
  f.showWeightVS(1, 80, 30);
  EXPECT_EQ(c->tmpWeightLayer->node, shown);
  w.answerText(pending);  // the dropped one's answer changes nothing
  EXPECT_TRUE(w.isDrawn(*shown));
  EXPECT_FALSE(w.isDrawn(*dropped));
  w.answerText(w.textTasks().back());
  EXPECT_FALSE(w.isDrawn(*shown));
  EXPECT_TRUE(w.isDrawn(*c->weightLayer->node));
}

TEST_F(ChickenTest, AWeightTextAnsweredAfterItsChickWasHiddenStaysHidden) {
  auto& f = *w.facade;
  f.chickenBorn(1, 1, FRIEND, S, 3);
  f.showWeightVS(1, 60, 30);
  w.answerText(w.textTasks().back());
  Chicken* c = chick(1);
  auto old = c->weightLayer->node;
  f.showWeightVS(1, 70, 30);
  auto late = c->weightLayer->node;
  f.hideChicken(1);
  EXPECT_FALSE(w.isDrawn(*old));
  w.answerText(w.textTasks().back());
  EXPECT_FALSE(w.isDrawn(*late));
  EXPECT_FALSE(w.isDrawn(*old));
  EXPECT_FALSE(w.isDrawn(c->weightTip));

  // Reborn from the pool: no numbers until the logic asks again.
  f.chickenBorn(2, 1, FRIEND, S, 1);
  ASSERT_EQ(chick(2), c);
  EXPECT_FALSE(w.isDrawn(*late));
  EXPECT_FALSE(w.isDrawn(c->weightTip));
}

TEST_F(ChickenTest, TheWalkStaysRightWhenTheHandlerChangesTheChicks) {
  auto& f = *w.facade;
  f.setChickenPosition(1, 2, FRIEND, S, 1, 18);
  f.setChickenPosition(2, 2, FRIEND, S, 2, 5);
  f.setChickenPosition(3, 2, FRIEND, M, 3, 5);
  w.frame(1);  // chick 1 crosses
  w.callback.onReachTarget = [&](int64_t id) {
    if (id != 1) return;
    f.hideChicken(1);
    f.hideChicken(3);
    f.chickenBorn(4, 1, FRIEND, S, 5);  // takes chick 1's object from the pool
    f.chickenBorn(5, 1, FRIEND, S, 4);
  };
  Chicken* first = chick(1);
  Chicken* third = chick(3);
  const float thirdY = third->position.y;
  w.frame(0.5);
  EXPECT_EQ(w.callback.calls, std::vector<std::string>{"reachTargetCB 1"});
  ASSERT_EQ(chick(4), first);
  EXPECT_EQ(first->position, glm::vec3(220, -337, 0));  // the new birth is not undone by the step
  EXPECT_EQ(first->stage, CHICKEN_PLAY_ANI);
  EXPECT_EQ(third->position.y, thirdY);  // pooled before its turn: not stepped
  EXPECT_TRUE(pooled(third));
  EXPECT_EQ(chick(5)->position, glm::vec3(110, -337, 0));  // added during the walk: not stepped yet
  w.frame(0.5);
  EXPECT_GT(chick(5)->position.y, -337);
}

}  // namespace
