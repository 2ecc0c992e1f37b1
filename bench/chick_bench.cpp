// Cost of chicks appearing on the screen.
//
// BM_ChickAppears: one chick made and born (`chickBorn` with nothing of its side and size in the
// pool), on the game screen of a 1 v 1 match: its skeleton, weight badge and their files.
//
// BM_StatusAnswer: one full-status answer through the entry's OnData, logic and screen, that brings
// n new chicks spread over the five tracks (half own, half the opponent's) and replaces the n the
// previous answer brought. "made": nothing pooled, every chick is made (the first answer of a
// match); "pooled": the chicks the answer hides come back for the new ones where the screen takes
// them from the pool.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include <unistd.h>

#include <nlohmann/json.hpp>

#include "game/Bean/GameConstants.h"
#include "game/GameLogic/GameController.h"
#include "game/GameLogic/IProtoHelper.h"
#include "game/GameRender/ChickenInterface.h"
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

// n chicks, n / 5 a track, half of each track own (standing on the own half) and half the
// opponent's (on theirs), all still. Ranks start at `firstRank`, so that two answers with ranks
// apart bring chicks the other did not have.
json statusAnswer(int n, int firstRank) {
  const int perTrack = n / 5;
  const int perSide = perTrack / 2;
  json stats = json::object();
  int rank = firstRank;
  for (int track = 1; track <= 5; ++track) {
    json list = json::array();
    for (int i = 0; i < perSide; ++i) {
      const double along = 8.0 * (i + 0.5) / perSide;  // 0 to 8 units from each baseline
      list.push_back(testsupport::chick(1, rank, kSizes[(i + track) % 4], 1, 0, 0.5 + along));
      list.push_back(testsupport::chick(2, rank, kSizes[(i + 2 * track) % 4], 0, 0, 18.0 - along));
      ++rank;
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

// The repository's assets, found from the working folder or the build tree.
fs::path assets() {
  for (fs::path dir = fs::current_path(); !dir.empty(); dir = dir.parent_path()) {
    if (fs::is_directory(dir / "assets/docs")) return dir / "assets";
    if (dir == dir.root_path()) break;
  }
  return "assets";
}

// A 1 v 1 match on the screen, the host answering the status pull with `status`.
struct Game {
  platform::Engine engine{platform::PlatformSwitches::desktop()};
  fs::path root;
  std::shared_ptr<platform::host::ScriptableHost> host;
  std::unique_ptr<platform::ScriptState> state;
  std::unique_ptr<platform::StateScope> scope;
  std::unique_ptr<platform::RunLoop> loop;
  GameRenderController* facade = nullptr;

  Game() {
    static int counter = 0;
    root = fs::temp_directory_path() /
           ("qm_chick_bench_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
    fs::create_directories(root);
    const fs::path a = assets();
    engine.get<platform::FileSystem>().setRoots({a / "docs", a / "comm", root}, &engine.log());
    platform::host::HostScenario scenario;
    scenario.font = "comm:fonts/DejaVuSans.ttf";
    scenario.text.outcome = platform::host::FileTaskRule::Outcome::Fail;
    platform::host::ProtoResponse status;
    status.req_uri = IProtoHelper::PCS_PullQuillmarGameStatusReq;
    status.result = statusAnswer(0, 1).dump();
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
    loop->data(json::array({testsupport::start1v1()}).dump());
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

  void answerWith(const std::string& text) { host->scenario().responses.front().result = text; }
  void pullStatus() { loop->data(json::array({{{"operation", 4}, {"extInfo", json::object()}}}).dump()); }
};

void BM_ChickAppears(benchmark::State& st) {
  // A world holds a bounded number of chicks (nodes are never destroyed); a fresh one, outside the
  // timing, every so often.
  constexpr int kPerWorld = 500;
  std::unique_ptr<Game> game;
  int made = 0;
  for (auto _ : st) {
    if (made % kPerWorld == 0) {
      st.PauseTiming();
      game.reset();
      game = std::make_unique<Game>();
      // The skeleton's first reading belongs to the first chick of a run, not to every one.
      game->facade->chickenBorn(1, 1, GameConstants::ChickType::FRIEND, kSizes[0], 1);
      st.ResumeTiming();
    }
    ++made;
    game->facade->chickenBorn(10 + made, 1, GameConstants::ChickType::FRIEND, kSizes[made % 4], 1 + made % 5);
  }
}

BENCHMARK(BM_ChickAppears)->Unit(benchmark::kMicrosecond);

void statusAnswers(benchmark::State& st, bool pooled) {
  const int n = static_cast<int>(st.range(0));
  Game game;
  // Two answers with ranks apart: each brings n chicks the previous one did not have and hides its n.
  const std::string answers[] = {statusAnswer(n, 1).dump(), statusAnswer(n, 1 + n / 2).dump()};
  int turn = 0;
  game.answerWith(answers[1]);
  game.pullStatus();
  for (auto _ : st) {
    st.PauseTiming();
    game.answerWith(answers[turn++ % 2]);
    if (!pooled) chickenInterface().chickenListCache.clear();
    st.ResumeTiming();
    game.pullStatus();
  }
  st.counters["chicks"] = static_cast<double>(chickenInterface().chickenList->size());
}

void BM_StatusAnswerMade(benchmark::State& st) { statusAnswers(st, false); }
void BM_StatusAnswerPooled(benchmark::State& st) { statusAnswers(st, true); }

BENCHMARK(BM_StatusAnswerMade)->Arg(30)->Arg(300)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StatusAnswerPooled)->Arg(30)->Arg(300)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace
