// The tutorial through the game's entry, GameController, the match controller and the screen: the
// screen's own callbacks (guideFinishCB, clickTrackCB, reachTargetCB) drive it from part 1 to its end.
#include <gtest/gtest.h>

#include <unistd.h>

#include <nlohmann/json.hpp>

#include "game/Bean/GameConstants.h"
#include "game/GameLogic/GameController.h"
#include "game/GameLogic/LogicController.h"
#include "game/GameRender/ChickenInterface.h"
#include "game/GameRender/GameRenderController.h"
#include "game/GameRender/GuideInterface.h"
#include "game/GameRender/PlayerInfo/RecordingPlayerInfoInterface.h"
#include "game/GameRender/TrackInterface.h"
#include "game/main.h"
#include "platform/engine/draw_query.h"
#include "platform/engine/file_system.h"
#include "platform/engine/runloop.h"
#include "platform/engine/scene.h"
#include "tests/support/recording_host.h"
#include "tests/support/world.h"
#include "tests/support/source_tree.h"

namespace {

using GameConstants::HostOpType;

// Puts the game's entry on a run loop with a recording host and recording panels, while guide,
// chicks and tracks are the game's own. The constructor fills the members a test reads and needs
// the files under assets.
class TutorialWorld : public testsupport::World {
 public:
  TutorialWorld() {
    const auto assets = testsupport::sourcePath("assets");
    // The process id keeps test processes running side by side apart. Worlds within one process
    // share the path, so one must be gone before the next is built, as the destructor deletes the
    // folder.
    root_ = std::filesystem::temp_directory_path() / ("qm_tutorial_" + std::to_string(::getpid()));
    std::filesystem::create_directories(root_);
    engine().get<platform::FileSystem>().setRoots({assets / "docs", assets / "comm", root_}, &log());
    // Host and panels go in before the controllers and the entry load, so calls made during
    // start-up can already reach the recorders.
    host = testsupport::installDesktopHost(engine());
    panels = RecordingPlayerInfoInterface::install();
    loadGameRenderController();
    loadGameController();
    entry = &game::loadMainModule();
    loop = std::make_unique<platform::RunLoop>(state(), *entry);
    EXPECT_TRUE(loop->initialize());
    loop->resize(720, 1280);
    // The cast yields null for an unrelated controller type, and logic then stays null; the test
    // checks it before going on. The pointer is borrowed from the controller.
    auto* controller = dynamic_cast<GameController*>(entry->gamerController.get());
    if (controller) logic = controller->logicController.get();
  }
  // The loop goes before the folder that is one of the file system's roots. With the error_code
  // overload, a removal the system refuses does not throw out of the destructor.
  ~TutorialWorld() {
    loop.reset();
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
  }

  // Frames of 1/60 s until `done` holds or `seconds` have passed; false on the timeout.
  bool runUntil(const std::function<bool()>& done, double seconds) {
    // The condition is tested before each step, so one that already holds costs no frame, and once
    // more after the last: 5 seconds allow 300 frames.
    for (int i = 0; i < seconds * 60; ++i) {
      if (done()) return true;
      loop->step(1.0 / 60);
    }
    return done();
  }
  int guidePart() { return guideInterface().guide ? guideInterface().guide->guidePart : 0; }
  bool guideDrawn() {
    auto& g = guideInterface().guide;
    if (!g) return false;
    // Having a guide is not enough: one of its three layers must be among the nodes the scene
    // draws.
    for (const auto& o : platform::drawnObjects(engine().get<platform::Scene>()))
      if (o.node == g->guideLayer.node || o.node == g->guideLayer2.node || o.node == g->guideLayer3.node) return true;
    return false;
  }
  std::vector<int> dataCodes() const {
    std::vector<int> out;
    for (const auto& d : host->data) out.push_back(d.code);
    return out;
  }
  bool sent(int code) const {
    for (const auto& d : host->data)
      if (d.code == code) return true;
    return false;
  }

  std::shared_ptr<testsupport::RecordingHost> host;
  std::shared_ptr<RecordingPlayerInfoInterface> panels;
  LogicController* logic = nullptr;
  game::main* entry = nullptr;
  std::unique_ptr<platform::RunLoop> loop;

 private:
  std::filesystem::path root_;
};

TEST(Tutorial, TheFourPartsRunThroughTheEntryOnTheRealScreen) {
  for (const char* language : {"in", "en"}) {
    SCOPED_TRACE(language);
    TutorialWorld w;
    ASSERT_TRUE(w.logic);
    EXPECT_EQ(g_game_interface()->_getCallback(), w.logic);

    w.loop->data(nlohmann::json::array({{{"operation", GameConstants::OpType::OP_GAME_GUIDE}, {"extInfo", {{"language", language}}}}}).dump());
    ASSERT_EQ(w.guidePart(), 1);
    const std::string prefix = std::string(language) == "en" ? "english" : "indonesian";
    // A reference into the object that guideInterface() holds; it must not be used after part 4
    // has cleared the guide.
    auto& guide = *guideInterface().guide;
    EXPECT_EQ(guide.guideLayer.nowAnimationName, prefix + "_part_1_and_part_2");
    w.loop->step(1.0 / 60);
    EXPECT_TRUE(w.guideDrawn());

    // Part 1 ends: guideFinishCB(1) starts the own countdown, and one born interval later part 2.
    ASSERT_TRUE(w.runUntil([&] { return !w.panels->named("setWaitChickenCount").empty(); }, 5));
    EXPECT_EQ(w.panels->named("setWaitChickenCount")[0].jsonLine(), R"({"args":[2,1,3,0.0],"panel":"setWaitChickenCount"})");
    EXPECT_EQ(guide.guideLayer.nowAnimationName, prefix + "_part_2_loop");
    ASSERT_TRUE(w.runUntil([&] { return w.guidePart() == 2; }, 5));
    EXPECT_EQ(guide.guideLayer2.nowAnimationName, prefix + "_part_3_appear");

    // A tap elsewhere does nothing; the tap on track 4 places the tutorial's chicks: part 3.
    w.loop->touch(platform::TouchEvent(platform::TouchType::Press, {0.0f, 0.0f}));
    EXPECT_EQ(w.guidePart(), 2);
    // Touch positions run from the centre in half widths: 110 / 360 on a 720-wide view is 110
    // pixels, the middle of track 4. The tap before it, at 0, lands on track 3.
    w.loop->touch(platform::TouchEvent(platform::TouchType::Press, {110.0f / 360, 0.0f}));
    EXPECT_EQ(w.guidePart(), 3);
    auto& chicks = *chickenInterface().chickenList;
    EXPECT_EQ(chicks.size(), 3u);
    EXPECT_TRUE(chicks.count(1) && chicks.count(2) && chicks.count(1001));
    EXPECT_EQ(trackInterface().validTrackClickList->size(), 1u);
    EXPECT_TRUE(w.sent(HostOpType::OP_GAME_GUIDE_PLACE_CHICKEN));

    // The chicks walk off the top: two reachTargetCB lower the opponent's blood; then part 4.
    ASSERT_TRUE(w.runUntil([&] { return w.guidePart() == 4; }, 20));
    EXPECT_EQ(w.panels->named("changePlayerBloodVolume").size(), 2u);
    EXPECT_EQ(guide.guideLayer3.nowAnimationName, prefix + "_part_5");
    EXPECT_TRUE(w.guideDrawn());

    // Part 4 ends: guideFinishCB(4) clears the overlay from inside its own callback.
    std::weak_ptr<Guide> weak = guideInterface().guide;
    ASSERT_TRUE(w.runUntil([&] { return !guideInterface().guide; }, 5));
    // The weak pointer does not keep the guide alive, so this shows that no shared owner is left
    // once the callback has returned.
    EXPECT_TRUE(weak.expired());
    EXPECT_FALSE(w.guideDrawn());
    EXPECT_TRUE(w.sent(HostOpType::OP_GAME_GUIDE_END));
    // A condition that never holds makes this a plain 60 frames, giving late errors time to reach
    // the log before it is searched.
    w.runUntil([] { return false; }, 1);
    EXPECT_TRUE(w.log().find("ERROR").empty());
    for (const auto& line : w.log().lines()) EXPECT_NE(line.level, platform::LogLevel::Error) << line.text;
  }
}

}  // namespace
