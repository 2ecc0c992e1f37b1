// The script thread's side of the worker services, threaded as the desktop build runs them: the
// cost of one work call (it must never wait for the worker), and of a round trip, a work call whose
// answer the run loop hands to the entry, over the number of workers.
#include <benchmark/benchmark.h>

#include <memory>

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

struct Setup {
  explicit Setup(int workers) : state(engine), scope(state) {
    auto& ws = engine.emplace<platform::WorkerServices>(
        platform::WorkerServices::Options{platform::WorkerServices::Mode::Threaded, workers});
    ws.RegisterModule("bench.echo", [] { return std::make_unique<Echo>(); });
    service = ws.CreateService("bench.echo");
  }
  platform::Engine engine;
  platform::ScriptState state;
  platform::StateScope scope;
  std::shared_ptr<platform::Service> service;
};

void BM_WorkCall(benchmark::State& st) {
  Setup s(static_cast<int>(st.range(0)));
  for (auto _ : st) s.service->Call("Nothing", {1, "frame0001.png", true});
  st.SetItemsProcessed(st.iterations());
  s.service->Invoke("Nothing");  // drained before the engine goes, outside the timing
}
BENCHMARK(BM_WorkCall)->Arg(1)->Arg(2)->Arg(4);

void BM_RoundTrip(benchmark::State& st) {
  Setup s(static_cast<int>(st.range(0)));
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
BENCHMARK(BM_RoundTrip)->Arg(1)->Arg(2)->Arg(4);

}  // namespace
