// The script thread's side of the worker services, threaded as the desktop build runs them: the
// cost of a frame's work calls (they must never wait for a worker) with the frame's one hand-over
// to the workers, and of a round trip, a work call whose answer the run loop hands to the entry,
// over the number of workers. The second argument 1 runs the old way, a wake for every call as it
// is queued (WorkerServices::Options::wakePerCall), in the same run.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/engine/runloop.h"
#include "platform/engine/script_state.h"
#include "platform/engine/worker_services.h"

namespace {

using platform::ServiceArgs;
using platform::ServiceValue;

class Echo : public platform::ServiceModule {
 public:
  Echo() {
    define("Nothing", [](const ServiceArgs&) { return ServiceValue(); });
    define("Answer", [](const ServiceArgs& a) {
      a[0].asAgent().CallbackFunction(a[1].asInteger(), {a[2]});
      return ServiceValue();
    });
  }
};

class Entry : public platform::EntryProtocol {
 public:
  long answers = 0;
  bool hasOperation(std::string_view) const override { return true; }
  bool Initialize() override { return true; }
  void OnResizeView(int, int, int, int) override {}
  void Abort() override {}
  void callOperation(std::string_view name) override { missing(name); }
  void callTouchOperation(std::string_view name, const platform::TouchEvent&) override { missing(name); }
  ServiceValue CallbackFunction(std::int64_t, const ServiceArgs&) override {
    ++answers;
    return {};
  }
};

// One service per worker, as the texture loader and the particle update make them.
struct Setup {
  Setup(int workers, bool perCall) : state(engine), scope(state) {
    auto& ws = engine.emplace<platform::WorkerServices>(
        platform::WorkerServices::Options{platform::WorkerServices::Mode::Threaded, workers, perCall});
    ws.RegisterModule("bench.echo", [] { return std::make_unique<Echo>(); });
    for (int i = 0; i < workers; ++i) services.push_back(ws.CreateService("bench.echo"));
    service = services.front();
  }
  platform::WorkerServices& ws() { return engine.get<platform::WorkerServices>(); }
  platform::Engine engine;
  platform::ScriptState state;
  platform::StateScope scope;
  std::vector<std::shared_ptr<platform::Service>> services;
  std::shared_ptr<platform::Service> service;
};

constexpr int kCallsAFrame = 16;

// A frame's 16 work calls spread over the services, then the hand-over the run loop makes at the
// frame's end (nothing to hand over the old way: each call woke a worker itself). Frames come to
// sleeping workers, as at 30 frames a second: between frames, outside the timing, the calls drain
// and the workers go back to sleep.
void BM_FrameOfWorkCalls(benchmark::State& st) {
  Setup s(static_cast<int>(st.range(0)), st.range(1) != 0);
  for (auto _ : st) {
    while (s.ws().outstandingCalls() > 0) std::this_thread::yield();
    std::this_thread::sleep_for(std::chrono::microseconds(300));
    const auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < kCallsAFrame; ++i)
      s.services[static_cast<std::size_t>(i) % s.services.size()]->Call("Nothing", {1, "frame0001.png", true});
    s.ws().wakeWorkers();
    st.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
  }
  st.SetItemsProcessed(st.iterations() * kCallsAFrame);
  for (auto& service : s.services) service->Invoke("Nothing");  // drained outside the timing
}
BENCHMARK(BM_FrameOfWorkCalls)
    ->ArgsProduct({{1, 2, 4}, {0, 1}})
    ->ArgNames({"workers", "old"})
    ->Iterations(2000)
    ->UseManualTime();

void BM_RoundTrip(benchmark::State& st) {
  Setup s(static_cast<int>(st.range(0)), st.range(1) != 0);
  Entry entry;
  platform::RunLoop loop(s.state, entry);
  const ServiceValue agent(platform::ServiceAgent{entry.Agent});
  for (auto _ : st) {
    s.service->Call("Answer", {agent, 1, 7});
    while (loop.deliverAnswers() == 0) {
    }
  }
  st.SetItemsProcessed(entry.answers);
}
BENCHMARK(BM_RoundTrip)->ArgsProduct({{1, 2, 4}, {0, 1}})->ArgNames({"workers", "old"});

}  // namespace
