// Cost of the track rules: one frame of all five tracks, and one reconciliation of a server list with
// its JSON decoding, each also over the number of chicks so that the growth shows.
#include <benchmark/benchmark.h>

#include <array>
#include <string>

#include <nlohmann/json.hpp>

#include "game/Bean/GameConstants.h"
#include "game/GameLogic/TrackChickenInfo.h"
#include "platform/engine/engine.h"
#include "platform/engine/script_state.h"

namespace {

using nlohmann::json;
constexpr int kSizes[] = {GameConstants::ChickSize::CHICK_SIZE_S, GameConstants::ChickSize::CHICK_SIZE_M,
                          GameConstants::ChickSize::CHICK_SIZE_L, GameConstants::ChickSize::CHICK_SIZE_XL};

struct Harness {
  platform::Engine engine;
  platform::ScriptState state{engine};
  platform::StateScope scope{state};
};

// What the controller's bound functions cost at least: a call and a little bookkeeping.
struct Sink {
  int64_t calls = 0;
  int64_t merges = 0;
  double sum = 0;
};

void bind(TrackChickenInfo& t, Sink& sink) {
  t.registerGetRealChickenIdCB([](int64_t owner, int64_t rank) { return owner == 2 ? rank + 1000 : rank; });
  t.registerGetPlayerTypeCB([](int64_t owner) -> std::optional<int> {
    return owner == 2 ? GameConstants::PlayerType::ENEMY : GameConstants::PlayerType::FRIEND;
  });
  t.registerIsSelfPlayerACB([] { return true; });
  t.registerSelfImpactFlockCB([&sink](const ChickenInfo& c, int64_t, bool, int, int) { sink.sum += c.headPos; ++sink.merges; });
  t.registerSelfImpactEnemyCB([&sink](const ChickenInfo& a, const ChickenInfo& b) { sink.sum += a.headPos + b.headPos; ++sink.merges; });
  t.registerEnemyImpactFlockCB([&sink](int64_t id, int64_t, bool, int, int) { sink.calls += id; ++sink.merges; });
  t.registerShowChickenEmotionOrSoundCB([&sink](int64_t, bool, bool) { ++sink.calls; });
  t.registerCheckChickenReachTargetCB([&sink](int64_t) { ++sink.calls; });
  t.registerCancelWaitChickenCB([&sink] { ++sink.calls; });
  t.registerHideChickenCB([&sink](int64_t) { ++sink.calls; });
  t.registerRefreshChickenPositionCB([&sink](const ChickenInfo& c, bool, bool) { sink.sum += c.speed; });
}

json record(int owner, int rank, int size, int direction, double speed, double head, int isFlock) {
  return {{"owner", owner},         {"placeRank", rank},
          {"updateTimestamp", 0},   {"chickenType", size},
          {"direction", direction}, {"speed", static_cast<int64_t>(speed * 1000)},
          {"headPos", static_cast<int64_t>(head * 1000)},
          {"getScore", 0},          {"isFlock", isFlock}};
}

// n own chicks spread over the lower half walking up, n opponent chicks over the upper half walking
// down; the fronts meet within a few frames and flocks form and grow one chick a frame.
json board(int n, int track) {
  json list = json::array();
  for (int i = 0; i < n; ++i) {
    const double t = n > 1 ? static_cast<double>(i) / (n - 1) : 0;
    list.push_back(record(1, i + 1, kSizes[(i + track) % 4], 1, 1.0 + (i % 5) * 0.2, 0.5 + t * 8.5, 0));
    list.push_back(record(2, i + 1, kSizes[(i + 2 * track) % 4], 0, 1.0 + (i % 3) * 0.3, 9.5 + t * 8.5, 0));
  }
  return list;
}

void frameOfFiveTracks(benchmark::State& st, int n) {
  Harness h;
  Sink sink;
  std::array<TrackChickenInfo, 5> prototypes;
  for (int k = 0; k < 5; ++k) {
    bind(prototypes[k], sink);
    prototypes[k].refreshTrackChickenInfo(board(n, k), 0, 0);
  }
  std::array<TrackChickenInfo, 5> tracks = prototypes;
  sink = Sink{};
  constexpr int kFramesPerBoard = 120;  // two seconds of play, then the board is laid again
  int frame = 0;
  for (auto _ : st) {
    for (TrackChickenInfo& t : tracks) t.update(1.0 / 60);
    if (++frame == kFramesPerBoard) {
      st.PauseTiming();
      tracks = prototypes;
      frame = 0;
      st.ResumeTiming();
    }
  }
  benchmark::DoNotOptimize(sink);
  st.SetItemsProcessed(st.iterations() * 5 * 2 * n);
  st.counters["chicks"] = 5 * 2 * n;
  st.counters["merges/frame"] = benchmark::Counter(static_cast<double>(sink.merges) / st.iterations());
  st.counters["ns/chick"] = benchmark::Counter(static_cast<double>(st.iterations()) * 5 * 2 * n,
                                               benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_FullBoardFrame(benchmark::State& st) { frameOfFiveTracks(st, 20); }
BENCHMARK(BM_FullBoardFrame);

void BM_FrameByChicksPerSide(benchmark::State& st) { frameOfFiveTracks(st, static_cast<int>(st.range(0))); }
BENCHMARK(BM_FrameByChicksPerSide)->RangeMultiplier(2)->Range(5, 160);

// A list of n records: a flock of a sixth of them, the rest loose on both sides. The second list has
// every chick moved 0.3 further, one chick gone and one new one, as the next answer would.
std::string serverList(int n, bool later) {
  const int flock = std::max(2, n / 6);
  json list = json::array();
  const double shift = later ? 0.3 : 0;
  for (int i = 0; i < n; ++i) {
    const int rank = later ? i + 2 : i + 1;
    const int owner = i % 2 == 0 ? 1 : 2;
    if (i < flock) {
      list.push_back(record(owner, rank, kSizes[i % 4], 1, 1.6, 9 + shift + (owner == 2 ? 0.5 : -0.5), 1));
    } else if (owner == 1) {
      list.push_back(record(1, rank, kSizes[i % 4], 1, 1.5, 0.2 + i * 0.25 + shift, 0));
    } else {
      list.push_back(record(2, rank, kSizes[i % 4], 0, 1.5, 18.3 - i * 0.25 + shift, 0));
    }
  }
  return list.dump();
}

void reconciliation(benchmark::State& st, int n) {
  Harness h;
  Sink sink;
  TrackChickenInfo track;
  bind(track, sink);
  const std::string texts[2] = {serverList(n, false), serverList(n, true)};
  track.refreshTrackChickenInfo(json::parse(texts[1]), 0, 0);
  int which = 0;
  for (auto _ : st) {
    const json list = json::parse(texts[which]);
    benchmark::DoNotOptimize(track.refreshTrackChickenInfo(list, GameConstants::PlayerType::FRIEND, 0));
    which ^= 1;
  }
  benchmark::DoNotOptimize(sink);
  st.SetItemsProcessed(st.iterations() * n);
}

void BM_Reconcile30Records(benchmark::State& st) { reconciliation(st, 30); }
BENCHMARK(BM_Reconcile30Records);

void BM_ReconcileByRecords(benchmark::State& st) { reconciliation(st, static_cast<int>(st.range(0))); }
BENCHMARK(BM_ReconcileByRecords)->RangeMultiplier(2)->Range(8, 256);

// The decoding alone, to see what of a reconciliation is the JSON reader.
void BM_Parse30Records(benchmark::State& st) {
  const std::string text = serverList(30, false);
  for (auto _ : st) benchmark::DoNotOptimize(json::parse(text));
}
BENCHMARK(BM_Parse30Records);

}  // namespace
