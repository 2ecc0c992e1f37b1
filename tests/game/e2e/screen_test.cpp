// Shipped scenarios through the entry with the real logic and the real screen, read through the
// draw query: the 2 v 2 match at its end and after the host has ended it, and the tutorial's
// blood losses.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "common/base/render/baseapptextnode.h"
#include "game/desktop/ScenarioRunner.h"
#include "platform/engine/draw_query.h"
#include "platform/engine/material.h"
#include "platform/engine/render.h"
#include "platform/engine/scene.h"
#include "platform/engine/texture.h"
#include "platform/spine/spine_component.h"
#include "tests/support/scenario_fixture.h"

namespace {

// One drawn object as the test reads it.
struct Drawn {
  std::string picture;    // the diffuse texture's file, "" for none
  std::string animation;  // the skeleton's pose, "" for no skeleton or the set-up pose
  double time = 0;
  glm::vec2 at{0.0f};  // on the screen, design pixels (720 wide)
};

// The shipped scenario file on the runner's real screen, and what it draws.
class ScreenScenario : public testsupport::ScenarioFixture {
 public:
  void startFile(const char* file) {
    std::string why;
    auto scenario = game::loadScenario(testsupport::sourcePath(file), &why);
    ASSERT_TRUE(scenario) << why;
    runner = std::make_unique<game::ScenarioRunner>(
        engine, std::move(*scenario), [this](const std::string& line) { trace.push_back(nlohmann::json::parse(line)); });
    ASSERT_TRUE(runner->start());
  }

  std::vector<Drawn> drawn() {
    std::vector<Drawn> out;
    for (const platform::DrawnObject& o : platform::drawnObjects(engine.get<platform::Scene>())) {
      Drawn d;
      if (const platform::ParameterValue* v = o.render->GetParameter(platform::slots::TEXTURE_DIFFUSE))
        if (auto* tex = std::get_if<std::shared_ptr<platform::Texture>>(v); tex && *tex && (*tex)->sourceFile())
          d.picture = *(*tex)->sourceFile();
      if (auto spine = o.node->findComponent<platform::spine::SpineComponent>()) {
        d.animation = spine->poseAnimation();
        d.time = spine->poseTime();
      }
      if (auto trans = o.node->findComponent<platform::TransformComponent>()) {
        const glm::vec3 p = trans->GetWorldPosition();
        d.at = {p.x, p.y};
      }
      out.push_back(d);
    }
    return out;
  }
  // What stands at that point, if anything is drawn there with a name that begins so.
  static std::optional<Drawn> find(const std::vector<Drawn>& all, double x, double y, const std::string& prefix) {
    for (const Drawn& d : all) {
      const std::string& name = d.animation.empty() ? d.picture : d.animation;
      if (std::abs(d.at.x - x) < 0.01 && std::abs(d.at.y - y) < 0.01 && name.rfind(prefix, 0) == 0) return d;
    }
    return std::nullopt;
  }
  static int count(const std::vector<Drawn>& all, const std::string& prefix) {
    int n = 0;
    for (const Drawn& d : all)
      if ((d.animation.empty() ? d.picture : d.animation).rfind(prefix, 0) == 0) ++n;
    return n;
  }
};

std::string nameFile(const std::string& name) {
  return "root:" + BaseAppTextNode::getResourceFile(BaseAppTextNode::getResourceKey(
                       name, 20, glm::vec4(255, 255, 255, 255), std::nullopt, 58, BaseAppTextNode::ALIGNMENT_LEFT, true));
}

TEST(Screen2v2, TheFinalSceneShowsBothPanelsThenTheResetOnes) {
  ScreenScenario s;
  s.startFile("assets/scenarios/2v2_resync.json");
  // The last frame before the host ends the match (at 9 s).
  s.runner->runUntil(8.9);
  auto scene = s.drawn();

  // Blood: the own side at 100, the opponents at 90 after the resync (the bar is a seek).
  const auto own = ScreenScenario::find(scene, 0, -337, "hpdown_2v2");
  const auto enemy = ScreenScenario::find(scene, 0, 353, "hpdown_2v2");
  ASSERT_TRUE(own && enemy);
  EXPECT_NEAR(own->time, 0.001, 1e-9);
  EXPECT_NEAR(enemy->time, 10 * 0.0333333 + 0.001, 1e-9);

  // Waiting slots: the own next two (the first counting down) and the partner's next one, which
  // has been waiting a whole period; the left and the right opponents' next chicks.
  auto slot = [&](double x, double y) { return ScreenScenario::find(scene, x, y, "Chicken_"); };
  ASSERT_TRUE(slot(-127, -443) && slot(-29, -443) && slot(125, -443));
  EXPECT_EQ(slot(-127, -443)->animation, "Chicken_M_countdown");
  EXPECT_GT(slot(-127, -443)->time, 0);
  EXPECT_LT(slot(-127, -443)->time, 1);
  EXPECT_EQ(slot(-29, -443)->animation, "Chicken_L_normal");
  EXPECT_EQ(slot(125, -443)->animation, "Chicken_M_countdown");
  ASSERT_TRUE(slot(-127, 459) && slot(125, 459));
  EXPECT_EQ(slot(-127, 459)->animation, "Chicken_S_normal");
  EXPECT_EQ(slot(125, 459)->animation, "Chicken_XL_normal");
  EXPECT_EQ(ScreenScenario::count(scene, "Chicken_"), 5);

  // Names, drawn by the scriptable host at the 2 v 2 seats, and the seats' icons and avatars.
  struct Seat {
    const char* name;
    double x, y;
  };
  for (Seat seat : {Seat{"Ana", -219, -473}, {"Cy", 235, -473}, {"Bo", -219, 427}, {"Di", 235, 427}}) {
    const auto picture = ScreenScenario::find(scene, seat.x, seat.y, "root:text/");
    ASSERT_TRUE(picture) << seat.name;
    EXPECT_EQ(picture->picture, nameFile(seat.name));
  }
  EXPECT_TRUE(ScreenScenario::find(scene, -261, -473, "docs:Image/female.png"));
  EXPECT_TRUE(ScreenScenario::find(scene, 193, -473, "docs:Image/man.png"));
  EXPECT_TRUE(ScreenScenario::find(scene, -261, 427, "docs:Image/man.png"));
  EXPECT_TRUE(ScreenScenario::find(scene, 193, 427, "docs:Image/female.png"));
  EXPECT_TRUE(ScreenScenario::find(scene, -227, -443, "docs:avatars/ana.png"));
  EXPECT_TRUE(ScreenScenario::find(scene, 227, -443, "docs:avatars/cy.png"));
  // The chicks the pushes placed are on their tracks.
  EXPECT_EQ(ScreenScenario::count(scene, "Enemy_chicken_"), 2);
  EXPECT_EQ(ScreenScenario::count(scene, "Self_chicken_"), 2);

  // The host ends the match without a result: the panels are emptied and back in 1 v 1. The bars
  // were seeked to 0 in 2 v 2; the switch to 1 v 1 then shows them full, as every switch does.
  s.runner->runUntil(s.runner->scenario().endTime());
  scene = s.drawn();
  const auto ownAfter = ScreenScenario::find(scene, 0, -337, "hpdown");
  const auto enemyAfter = ScreenScenario::find(scene, 0, 353, "hpdown");
  ASSERT_TRUE(ownAfter && enemyAfter);
  EXPECT_EQ(ownAfter->animation, "hpdown");
  EXPECT_NEAR(ownAfter->time, 0.001, 1e-9);
  EXPECT_NEAR(enemyAfter->time, 0.001, 1e-9);
  EXPECT_TRUE(ScreenScenario::find(scene, 0, -337, "static_1V1"));
  EXPECT_TRUE(ScreenScenario::find(scene, 0, 353, "static_1V1"));
  EXPECT_EQ(ScreenScenario::count(scene, "Chicken_"), 0);
  EXPECT_EQ(ScreenScenario::count(scene, "root:text/"), 0);
  EXPECT_EQ(ScreenScenario::count(scene, "docs:avatars/"), 0);
  EXPECT_EQ(ScreenScenario::count(scene, "docs:Image/man.png") + ScreenScenario::count(scene, "docs:Image/female.png"),
            0);
  s.runner->finish();
  EXPECT_EQ(s.runner->errorLines(), 0);
}

// The tutorial on the real screen: the scripted score drops the opponents under 20, which shows
// the warning; the two losses that follow (6, then 4) play their tips with a coin burst each.
TEST(ScreenTutorial, LossesPlayTheirTipsAndTheWarningShowsUnder20) {
  ScreenScenario s;
  s.startFile("assets/scenarios/tutorial.json");
  s.runner->runUntil(17.4);  // the first own chick has crossed: 10 -> 4
  auto scene = s.drawn();
  const auto warning = ScreenScenario::find(scene, 0, 353, "warning");
  ASSERT_TRUE(warning);
  EXPECT_EQ(warning->animation, "warning");
  EXPECT_TRUE(ScreenScenario::find(scene, 0, 353, "Enemy_chicken_S"));
  EXPECT_TRUE(ScreenScenario::find(scene, 185 - 4.51 * 4, 353 + 38, "enemy_coina"));

  s.runner->runUntil(18.3);  // the second: 4 -> 0
  scene = s.drawn();
  EXPECT_TRUE(ScreenScenario::find(scene, 0, 353, "warning"));
  EXPECT_TRUE(ScreenScenario::find(scene, 0, 353, "Enemy_chicken_M"));
  EXPECT_TRUE(ScreenScenario::find(scene, 185, 353 + 38, "enemy_coin"));
  const auto bar = ScreenScenario::find(scene, 0, 353, "hpdown");
  ASSERT_TRUE(bar);
  EXPECT_NEAR(bar->time, 100 * 0.0333333 + 0.001, 1e-9);
  // The own side never lost: its panel shows no warning and no tip.
  EXPECT_FALSE(ScreenScenario::find(scene, 0, -337, "warning"));
  EXPECT_FALSE(ScreenScenario::find(scene, 0, -337, "Self_chicken_"));
}

}  // namespace
