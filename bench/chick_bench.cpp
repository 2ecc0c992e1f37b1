// Cost of chicks appearing on the screen.
//
// BM_ChickAppears: one chick made and born (`chickBorn` with nothing of its side and size in the
// pool), on the game screen of a 1 v 1 match: its skeleton, weight badge and their files.
//
// BM_StatusAnswer: one full-status answer through the entry's OnData, logic and screen, early in a
// match, that brings n chicks spread over the five tracks (half own, half the opponent's). "made":
// nothing is pooled, every chick is made; "pooled": the pool holds the chicks the previous match
// left, for the screen to take where it takes from the pool.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "bench/game_world.h"
#include "game/Bean/GameConstants.h"
#include "game/GameRender/ChickenInterface.h"
#include "tests/support/match_data.h"

namespace {

using nlohmann::json;

constexpr int kSizes[] = {GameConstants::ChickSize::CHICK_SIZE_S, GameConstants::ChickSize::CHICK_SIZE_M,
                          GameConstants::ChickSize::CHICK_SIZE_L, GameConstants::ChickSize::CHICK_SIZE_XL};

// n chicks, n / 5 a track, half of each track own (standing on the own half) and half the
// opponent's (on theirs), all still.
json statusAnswer(int n) {
  const int perTrack = n / 5;
  const int perSide = perTrack / 2;
  json stats = json::object();
  int rank = 1;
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
  return benchsupport::fullStatusAnswer(std::move(stats));
}

// A 1 v 1 match on the screen.
struct Game : benchsupport::GameWorld {
  Game() : GameWorld(statusAnswer(0).dump(), json::array({testsupport::start1v1()})) {}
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
  game.answerStatusWith(statusAnswer(n).dump());
  const std::string start = json::array({testsupport::start1v1()}).dump();
  const std::string end = json::array({{{"operation", 2}, {"extInfo", {{"gameStats", 0}, {"win", false}}}}}).dump();
  std::size_t shown = 0;
  for (auto _ : st) {
    game.pullStatus();
    st.PauseTiming();
    shown = chickenInterface().chickenList->size();
    // The match ends (the screen is reset, the next pass pools its chicks) and another starts.
    game.loop->data(end);
    chickenInterface().update(0);
    if (!pooled) chickenInterface().chickenListCache.clear();
    game.loop->data(start);
    st.ResumeTiming();
  }
  st.counters["chicks"] = static_cast<double>(shown);
}

void BM_StatusAnswerMade(benchmark::State& st) { statusAnswers(st, false); }
void BM_StatusAnswerPooled(benchmark::State& st) { statusAnswers(st, true); }

BENCHMARK(BM_StatusAnswerMade)->Arg(30)->Arg(300)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StatusAnswerPooled)->Arg(30)->Arg(300)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace
