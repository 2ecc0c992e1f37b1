// Cost of one frame of the whole game: the entry's Update on the engine stand-in, which runs the
// screen (tracks, chicks, both player panels, the tutorial overlay) and then the match logic, in a
// 1 v 1 match with a full board on all five tracks, over the number of chicks so that the growth
// shows. The board comes from a full-status answer of the scriptable host and is laid again every
// two seconds of play, outside the timing, so that the chicks keep meeting and walking.
//
// And the cost of a match start through the entry's OnData, logic and screen, over the length of
// the own queue of coming chicks: a long queue costs its reading and queueing, not the screen.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include <unistd.h>

#include <nlohmann/json.hpp>

#include "common/base/baseConstants.h"
#include "game/Bean/GameConstants.h"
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
#include "tests/support/match_data.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

constexpr int kSizes[] = {GameConstants::ChickSize::CHICK_SIZE_S, GameConstants::ChickSize::CHICK_SIZE_M,
                          GameConstants::ChickSize::CHICK_SIZE_L, GameConstants::ChickSize::CHICK_SIZE_XL};

json record(int owner, int rank, int size, int direction, double speed, double head) {
  return {{"owner", owner},
          {"placeRank", rank},
          {"updateTimestamp", 0},
          {"chickenType", size},
          {"direction", direction},
          {"speed", static_cast<int64_t>(speed * 1000)},
          {"headPos", static_cast<int64_t>(head * 1000)},
          {"getScore", 0},
          {"isFlock", 0}};
}

// n own chicks walking up from the own baseline and n opponent chicks walking down from theirs, on
// each track, 2.6 units apart (more than the longest body) so that a track fills from both ends:
// three a side fill a track, four meet at once. Ranks are unique across the tracks.
json fullStatus(int n) {
  json stats = json::object();
  for (int track = 1; track <= 5; ++track) {
    json list = json::array();
    for (int i = 0; i < n; ++i) {
      const int rank = track * 100 + i + 1;
      list.push_back(record(1, rank, kSizes[(i + track) % 4], 1, 1.0 + (i % 5) * 0.2, 2.5 + 2.6 * i));
      list.push_back(record(2, rank, kSizes[(i + 2 * track) % 4], 0, 1.0 + (i % 3) * 0.3, 16.0 - 2.6 * i));
    }
    stats[std::to_string(track)] = std::move(list);
  }
  return {{"resCode", 0},
          {"msTimeStamp", 1000},
          {"playerInfos",
           json::array({{{"playerId", 1}, {"playerUid", 100}, {"score", 100}, {"nextChickRank", 1},
                         {"myNextChickType", {4, 3, 2}}},
                        {{"playerId", 2}, {"playerUid", 200}, {"score", 100}, {"nextChickRank", 1},
                         {"myNextChickType", {3}}}})},
          {"gameStats", std::move(stats)}};
}

// A 1 v 1 start whose own queue holds `length` chicks.
json startWithQueue(int length) {
  json next = json::array();
  for (int i = 0; i < length; ++i) next.push_back(kSizes[i % 4]);
  return json::array({testsupport::start(
      1, json::array({testsupport::seat(1, 100, 2, 1, std::move(next)), testsupport::seat(2, 200, 1, 1, {3})}))});
}

json startMatch() {
  return json::array(
      {testsupport::start1v1(),
       {{"operation", 3},
        {"extInfo",
         {{"playerInfos",
           json::array({{{"playerType", 2}, {"playerPosType", 1}, {"nickName", "Ana"}, {"sex", 2}, {"imageType", 0},
                         {"avatar", "docs:avatars/ana.png"}},
                        {{"playerType", 1}, {"playerPosType", 1}, {"nickName", "Bo"}, {"sex", 1}, {"imageType", 0},
                         {"avatar", "docs:avatars/bo.png"}}})}}}}});
}

// The repository's assets, found from the working folder or the build tree.
fs::path assets() {
  for (fs::path dir = fs::current_path(); !dir.empty(); dir = dir.parent_path()) {
    if (fs::is_directory(dir / "assets/docs")) return dir / "assets";
    if (dir == dir.root_path()) break;
  }
  return "assets";
}

struct Game {
  platform::Engine engine{platform::PlatformSwitches::desktop()};
  fs::path root;
  std::shared_ptr<platform::host::ScriptableHost> host;
  std::unique_ptr<platform::ScriptState> state;
  std::unique_ptr<platform::StateScope> scope;
  std::unique_ptr<platform::RunLoop> loop;

  explicit Game(int n) {
    root = fs::temp_directory_path() / ("qm_bench_root_" + std::to_string(::getpid()) + "_" + std::to_string(n));
    fs::create_directories(root);
    const fs::path a = assets();
    engine.get<platform::FileSystem>().setRoots({a / "docs", a / "comm", root}, &engine.log());
    platform::host::HostScenario scenario;
    scenario.font = "comm:fonts/DejaVuSans.ttf";
    // Drawing the weight texts is the host's work, not the frame's: the host refuses it at once.
    scenario.text.outcome = platform::host::FileTaskRule::Outcome::Fail;
    platform::host::ProtoResponse status;
    status.req_uri = IProtoHelper::PCS_PullQuillmarGameStatusReq;
    status.result = fullStatus(n).dump();
    status.times = 0;
    scenario.responses.push_back(std::move(status));
    host = std::make_shared<platform::host::ScriptableHost>(engine, std::move(scenario));
    engine.emplace<platform::host::DesktopHostOverride>(platform::host::DesktopHostOverride{host, nullptr});
    state = std::make_unique<platform::ScriptState>(engine);
    scope = std::make_unique<platform::StateScope>(*state);
    loadGameRenderController();
    loadGameController();
    game::main& entry = game::loadMainModule();
    loop = std::make_unique<platform::RunLoop>(*state, entry);
    host->connect(entry, loop.get());
    loop->initialize();
    loop->resize(720, 1280);
    loop->data(startMatch().dump());
  }
  ~Game() {
    loop->abort();
    loop.reset();
    scope.reset();
    state.reset();
    engine.emplace<platform::host::DesktopHostOverride>();
    std::error_code ec;
    fs::remove_all(root, ec);
  }

  void layBoard() { loop->data(json::array({{{"operation", 4}, {"extInfo", json::object()}}}).dump()); }
};

void BM_GameFrame(benchmark::State& st) {
  const int n = static_cast<int>(st.range(0));
  Game game(n);
  constexpr int kFramesPerBoard = 120;
  constexpr double kStep = 1.0 / 60;
  double t = 0;
  int frame = 0;
  game.layBoard();
  for (auto _ : st) {
    if (frame % kFramesPerBoard == kFramesPerBoard - 1) {
      st.PauseTiming();
      game.layBoard();
      st.ResumeTiming();
    }
    ++frame;
    t += kStep;
    game.loop->setTime(t);
    game.loop->frame();
  }
  st.counters["chicks"] = 10.0 * n;
  st.SetComplexityN(10 * n);
}

BENCHMARK(BM_GameFrame)->DenseRange(1, 4)->Complexity(benchmark::oN);

void BM_GameStart(benchmark::State& st) {
  const int length = static_cast<int>(st.range(0));
  Game game(1);
  const std::string start = startWithQueue(length).dump();
  const std::string end = json::array({{{"operation", 2}, {"extInfo", {{"gameStats", 0}, {"win", false}}}}}).dump();
  for (auto _ : st) {
    game.loop->data(start);
    st.PauseTiming();
    game.loop->data(end);
    st.ResumeTiming();
  }
  st.counters["queued"] = length;
}

BENCHMARK(BM_GameStart)->Arg(3)->Arg(20000)->Unit(benchmark::kMillisecond);

}  // namespace

