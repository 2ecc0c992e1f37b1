// Cost of one frame of the whole game: the entry's Update on the engine stand-in, which runs the
// screen (tracks, chicks, both player panels, the tutorial overlay) and then the match logic, in a
// 1 v 1 match with a full board on all five tracks, over the number of chicks so that the growth
// shows. The board comes from a full-status answer of the scriptable host and is laid again every
// two seconds of play, outside the timing, so that the chicks keep meeting and walking.
//
// And the cost of a match start through the entry's OnData, logic and screen, over the length of
// the own queue of coming chicks: a long queue costs its reading and queueing, not the screen.
#include <benchmark/benchmark.h>

#include <string>

#include <nlohmann/json.hpp>

#include "bench/game_world.h"
#include "game/Bean/GameConstants.h"
#include "tests/support/match_data.h"

namespace {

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
  return benchsupport::fullStatusAnswer(std::move(stats));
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

struct Game : benchsupport::GameWorld {
  explicit Game(int n) : GameWorld(fullStatus(n).dump(), startMatch()) {}
  void layBoard() { pullStatus(); }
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

