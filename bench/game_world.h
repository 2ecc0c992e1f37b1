#pragma once
// The whole game on the engine stand-in, for the benchmarks that play a match: the repository's
// assets behind "docs:" and "comm:", a fresh "root:", the scriptable host (which answers the
// full-status pull with a text the benchmark sets, and refuses the weight texts at once: drawing
// them is the host's work, not the frame's), the screen, the controller and the game's entry on a
// run loop, resized to 720 x 1280 and given the match's start operations.
#include <filesystem>
#include <memory>
#include <string>

#include <unistd.h>

#include <nlohmann/json.hpp>

#include "bench/repository_assets.h"
#include "game/GameLogic/GameController.h"
#include "game/GameLogic/IProtoHelper.h"
#include "game/GameRender/GameRenderController.h"
#include "game/main.h"
#include "platform/engine/engine.h"
#include "platform/engine/file_system.h"
#include "platform/engine/runloop.h"
#include "platform/engine/script_state.h"
#include "platform/host/hostbridge.h"
#include "platform/host/scriptable_host.h"

namespace benchsupport {

// A full-status answer of the 1 v 1 match (player 1, uid 100, own side; player 2, uid 200) with
// both at full blood and these track lists.
inline nlohmann::json fullStatusAnswer(nlohmann::json gameStats) {
  return {{"resCode", 0},
          {"msTimeStamp", 1000},
          {"playerInfos",
           nlohmann::json::array({{{"playerId", 1}, {"playerUid", 100}, {"score", 100}, {"nextChickRank", 1},
                                   {"myNextChickType", {4, 3, 2}}},
                                  {{"playerId", 2}, {"playerUid", 200}, {"score", 100}, {"nextChickRank", 1},
                                   {"myNextChickType", {3}}}})},
          {"gameStats", std::move(gameStats)}};
}

struct GameWorld {
  platform::Engine engine{platform::PlatformSwitches::desktop()};
  std::filesystem::path root;
  std::shared_ptr<platform::host::ScriptableHost> host;
  std::unique_ptr<platform::ScriptState> state;
  std::unique_ptr<platform::StateScope> scope;
  std::unique_ptr<platform::RunLoop> loop;
  GameRenderController* facade = nullptr;

  GameWorld(std::string statusAnswer, const nlohmann::json& startOperations) {
    const std::filesystem::path a = repositoryAssets();
    static int counter = 0;
    root = std::filesystem::temp_directory_path() /
           ("qm_bench_root_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
    std::filesystem::create_directories(root);
    engine.get<platform::FileSystem>().setRoots({a / "docs", a / "comm", root}, &engine.log());
    platform::host::HostScenario scenario;
    scenario.font = "comm:fonts/DejaVuSans.ttf";
    scenario.text.outcome = platform::host::FileTaskRule::Outcome::Fail;
    platform::host::ProtoResponse status;
    status.req_uri = IProtoHelper::PCS_PullQuillmarGameStatusReq;
    status.result = std::move(statusAnswer);
    status.times = 0;
    scenario.responses.push_back(std::move(status));
    host = std::make_shared<platform::host::ScriptableHost>(engine, std::move(scenario));
    engine.emplace<platform::host::DesktopHostOverride>(platform::host::DesktopHostOverride{host, nullptr});
    state = std::make_unique<platform::ScriptState>(engine);
    scope = std::make_unique<platform::StateScope>(*state);
    facade = &loadGameRenderController();
    loadGameController();
    game::main& entry = game::loadMainModule();
    loop = std::make_unique<platform::RunLoop>(*state, entry);
    host->connect(entry, loop.get());
    loop->initialize();
    loop->resize(720, 1280);
    loop->data(startOperations.dump());
  }
  ~GameWorld() {
    loop->abort();
    loop.reset();
    scope.reset();
    state.reset();
    engine.emplace<platform::host::DesktopHostOverride>();
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
  }
  GameWorld(const GameWorld&) = delete;
  GameWorld& operator=(const GameWorld&) = delete;

  void answerStatusWith(std::string text) { host->scenario().responses.front().result = std::move(text); }
  // The host's refresh operation: pulls the full status, answered inside the send.
  void pullStatus() { loop->data(nlohmann::json::array({{{"operation", 4}, {"extInfo", nlohmann::json::object()}}}).dump()); }
};

}  // namespace benchsupport
