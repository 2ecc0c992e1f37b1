// Image sequences as the desktop build plays them, on threaded workers: 300 frames of 720 x 1280
// PNGs (written into a temporary folder once) decoded through the texture loader as fast as it
// can, and played at 30 frames a second, where the script thread's cost of one AsyncTexture
// Update is timed alone, and the frame's hand-over to the workers beside it. Both over the number
// of workers; the play also the old way (a second argument 1: a wake for every call as it is
// queued, WorkerServices::Options::wakePerCall), in the same run.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <thread>
#include <unistd.h>

#include "common/core/callbackhandle.h"
#include "common/ostrelutility/asynctexture/asynctexture.h"
#include "common/ostrelutility/asynctexture/textureloader.h"
#include "platform/engine/engine.h"
#include "platform/engine/file_system.h"
#include "platform/engine/png_image.h"
#include "platform/engine/runloop.h"
#include "platform/engine/script_state.h"
#include "platform/engine/worker_services.h"
#include "tests/support/service_entry.h"

namespace {

namespace fs = std::filesystem;
using platform::ServiceArgs;
using platform::ServiceValue;

constexpr int kFrames = 300;
constexpr int kWidth = 720, kHeight = 1280;

// The frames: a gradient with a moving disc and some grain, so they compress like pictures, not
// like flat colour.
const fs::path& frameFolder() {
  static const fs::path folder = [] {
    fs::path base = fs::temp_directory_path() / ("qm_sequence_bench_" + std::to_string(::getpid()));
    for (auto d : {"docs/seq", "comm", "root"}) fs::create_directories(base / d);
    auto write = [&](int from, int to) {
      for (int k = from; k < to; ++k) {
        platform::RgbaImage image{kWidth, kHeight, std::vector<std::uint8_t>(std::size_t{kWidth} * kHeight * 4)};
        std::uint32_t seed = 2166136261u ^ static_cast<std::uint32_t>(k);
        const int cx = 100 + (k * 7) % 520, cy = 200 + (k * 11) % 880;
        for (int y = 0; y < kHeight; ++y)
          for (int x = 0; x < kWidth; ++x) {
            seed = seed * 1664525u + 1013904223u;
            const int grain = static_cast<int>(seed >> 28);
            const bool disc = (x - cx) * (x - cx) + (y - cy) * (y - cy) < 90 * 90;
            auto* p = &image.pixels[(std::size_t{static_cast<std::size_t>(y)} * kWidth + x) * 4];
            p[0] = static_cast<std::uint8_t>(disc ? 230 : (x * 255 / kWidth + grain) & 0xff);
            p[1] = static_cast<std::uint8_t>(disc ? 120 : (y * 255 / kHeight + grain) & 0xff);
            p[2] = static_cast<std::uint8_t>((k * 3 + grain) & 0xff);
            p[3] = 255;
          }
        char name[32];
        std::snprintf(name, sizeof name, "output%04d.png", k);
        platform::writePng(base / "docs/seq" / name, image);
      }
    };
    std::vector<std::thread> writers;
    for (int t = 0; t < 4; ++t) writers.emplace_back(write, 1 + t * kFrames / 4, 1 + (t + 1) * kFrames / 4);
    for (auto& t : writers) t.join();
    std::atexit([] { std::error_code ec; fs::remove_all(frameFolder().parent_path().parent_path(), ec); });
    return base / "docs/seq";
  }();
  return folder;
}

struct Setup {
  explicit Setup(int workers, bool perCall = false) : state(engine), scope(state) {
    const fs::path base = frameFolder().parent_path().parent_path();
    engine.get<platform::FileSystem>().setRoots({base / "docs", base / "comm", base / "root"});
    engine.emplace<platform::WorkerServices>(
        platform::WorkerServices::Options{platform::WorkerServices::Mode::Threaded, workers, perCall});
    entry = std::make_unique<testsupport::ServiceEntry>();
    loop = std::make_unique<platform::RunLoop>(state, *entry);
    loop->initialize();
    textureloader().Initialize();
  }
  ~Setup() {
    loop.reset();
    commonGlobals().g_callbackhandle = nullptr;
  }
  platform::Engine engine;
  platform::ScriptState state;
  platform::StateScope scope;
  std::unique_ptr<testsupport::ServiceEntry> entry;
  std::unique_ptr<platform::RunLoop> loop;
};

// Every frame of the sequence asked for at once and decoded on the workers; the answers handed to
// the sequence by the run loop. Frames decoded per second, and as a multiple of playing at 30.
void BM_DecodeSequence(benchmark::State& st) {
  frameFolder();
  Setup s(static_cast<int>(st.range(0)));
  long decoded = 0;
  for (auto _ : st) {
    auto seq = AsyncTexture::create();
    seq->SequentialLoad(30, true, 1, "docs:seq/output%04d.png");
    for (int k = 1; k <= kFrames; ++k)
      textureloader().CreateTexture(seq->agent, seq->callbackindex, k, AsyncTexture::RGB_INDEX,
                                    seq->_GetFileName(k).first);
    AsyncTexture::Wait();
    s.loop->deliverAnswers();
    decoded += kFrames;
  }
  st.counters["frames_per_s"] = benchmark::Counter(static_cast<double>(decoded), benchmark::Counter::kIsRate);
  st.counters["x_real_time"] = benchmark::Counter(static_cast<double>(decoded) / 30.0, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_DecodeSequence)->Arg(1)->Arg(2)->Arg(4)->Iterations(2)->Unit(benchmark::kMillisecond)->UseRealTime();

// The sequence played at 30 frames a second on the wall clock for its 300 frames: the answers are
// handed over between frames and the frame's calls to the workers after Update, as the run loop
// does, and only Update is timed ("handover_us": the hand-over, the frame's wake; nothing the old
// way, where each call woke a worker inside Update). "late_frames" counts the frames whose texture
// had not arrived when they became due.
void BM_PlayUpdate(benchmark::State& st) {
  frameFolder();
  Setup s(static_cast<int>(st.range(0)), st.range(1) != 0);
  auto& workers = s.engine.get<platform::WorkerServices>();
  auto seq = AsyncTexture::create();
  seq->SequentialLoad(30, true, 1, "docs:seq/output%04d.png");
  seq->Preloading();
  AsyncTexture::Wait();
  s.loop->deliverAnswers();
  const auto period = std::chrono::microseconds(33333);
  auto next = std::chrono::steady_clock::now();
  long late = 0, frames = 0;
  std::vector<double> times, handovers;
  times.reserve(kFrames);
  handovers.reserve(kFrames);
  for (auto _ : st) {
    next += period;
    std::this_thread::sleep_until(next);
    s.loop->deliverAnswers();
    const auto t0 = std::chrono::steady_clock::now();
    auto r = seq->Update(1.0 / 30);
    const auto t1 = std::chrono::steady_clock::now();
    workers.wakeWorkers();
    handovers.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - t1).count());
    const double seconds = std::chrono::duration<double>(t1 - t0).count();
    st.SetIterationTime(seconds);
    times.push_back(seconds);
    ++frames;
    // Answers arrive only between calls: held now means it was in before it was due.
    if (!seq->textures.count(r.frame)) ++late;
    benchmark::DoNotOptimize(r);
  }
  st.counters["late_frames"] = static_cast<double>(late);
  std::sort(times.begin(), times.end());
  std::sort(handovers.begin(), handovers.end());
  auto at = [](const std::vector<double>& v, double q) {
    return v.empty() ? 0.0 : v[static_cast<std::size_t>(q * (v.size() - 1))] * 1e6;
  };
  st.counters["median_us"] = at(times, 0.5);
  st.counters["p90_us"] = at(times, 0.9);
  st.counters["slowest_us"] = at(times, 1.0);
  st.counters["handover_us"] = at(handovers, 0.5);
  st.counters["frames"] = static_cast<double>(frames);
}
BENCHMARK(BM_PlayUpdate)
    ->ArgsProduct({{1, 2, 4}, {0, 1}})
    ->ArgNames({"workers", "old"})
    ->Iterations(kFrames)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

// An Update between frame changes (the frame held, nothing to ask for): the clock and the lookup.
void BM_UpdateWithinAFrame(benchmark::State& st) {
  frameFolder();
  Setup s(1);
  auto seq = AsyncTexture::create();
  seq->SequentialLoad(30, true, 1, "docs:seq/output%04d.png");
  seq->Preloading();
  AsyncTexture::Wait();
  s.loop->deliverAnswers();
  for (auto _ : st) {
    seq->SetAccTime(0.01);
    benchmark::DoNotOptimize(seq->Update(0.001));
  }
}
BENCHMARK(BM_UpdateWithinAFrame)->Unit(benchmark::kNanosecond);

}  // namespace
