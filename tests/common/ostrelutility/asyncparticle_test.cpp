// The asynchronous particle update: scheduling by emitter identity over the agents, the paused
// script context and its resumption by the last report, and the paths that must never leave the
// context paused. The same cases run on real worker threads in the Threaded suite.
#include "common/ostrelutility/ostrelnode/asyncparticle/asyncparticlenode.h"
#include "common/ostrelutility/ostrelnode/asyncparticle/particleupdateagent.h"
#include "common/ostrelutility/ostrelnode/asyncparticle/particleupdateservice.h"

#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/engine/runloop.h"
#include "platform/engine/scene.h"
#include "platform/engine/script_runtime.h"
#include "platform/engine/worker_services.h"
#include "tests/support/service_entry.h"
#include "tests/support/world.h"

namespace {

using platform::WorkerServices;
using Mode = WorkerServices::Mode;

// What an emitter was updated with, and in which script state (an agent's or the script's own).
struct Record {
  // The state pointer is compared by address to find out who ran the update. The vector has no
  // lock, so the cases read it after `finish()`, once the agents' reports are in.
  std::vector<std::pair<const platform::ScriptState*, double>> updates;
};

// Writes each `Update` into a record it shares with the test. The record outlives the emitter, so
// a case can free the emitter and still count its updates.
class ProbeEmitter : public platform::ParticleEmitter {
 public:
  // The constructor is private, which rules out `std::make_shared`; hence the plain `new`. The
  // scene comes from the current engine, so an engine must be current at the call.
  static std::shared_ptr<ProbeEmitter> create(std::shared_ptr<Record> record, bool throws = false) {
    return std::shared_ptr<ProbeEmitter>(
        new ProbeEmitter(platform::currentEngine().get<platform::Scene>(), std::move(record), throws));
  }
  bool isCpu() const override { return false; }
  void Update(double span) override {
    // Recorded before the throw, so an update that fails still counts as made.
    record_->updates.emplace_back(&platform::currentState(), span);
    if (throws_) throw std::runtime_error("bad curve");
  }

 private:
  ProbeEmitter(platform::Scene& scene, std::shared_ptr<Record> record, bool throws)
      : ParticleEmitter(scene), record_(std::move(record)), throws_(throws) {}
  std::shared_ptr<Record> record_;
  bool throws_;
};

// One world with its worker services, service entry and run loop, driven the same way in both
// modes. `finish()` hides the difference, which lets a case be written once and run in either
// suite.
class Rig {
 public:
  // `loop` is an optional so that it can be built here, after the worker services exist; a plain
  // member would be built before this body runs.
  Rig(Mode mode, int workers) : mode_(mode) {
    world.engine().emplace<WorkerServices>(WorkerServices::Options{mode, workers});
    loop.emplace(world.state(), entry);
  }

  ParticleUpdateService& service() { return particleUpdateService(); }
  WorkerServices& ws() { return world.engine().get<WorkerServices>(); }
  bool paused() { return ws().GetCurrentContext().isPaused(); }

  // The test's own hold on an emitter. Resetting `emitter` drops the test's reference while
  // `record` stays readable.
  struct Probe {
    std::shared_ptr<Record> record = std::make_shared<Record>();
    std::shared_ptr<platform::ParticleEmitter> emitter;
  };
  Probe probe(bool throws = false) {
    Probe p;
    p.emitter = ProbeEmitter::create(p.record, throws);
    return p;
  }

  // Runs the dispatched agents and delivers their reports until the context runs again.
  void finish() {
    // Queued agent calls do not run by themselves in this mode. They must run before the answers
    // are delivered, as it is their run that produces the reports.
    if (mode_ == Mode::Deterministic) {
      ws().RunQueued();
      loop->deliverAnswers();
    } else {
      // A failed ASSERT returns from `finish()` alone; the calling case goes on to its own checks.
      ASSERT_TRUE(loop->settle());
    }
    ASSERT_FALSE(paused());
  }

  std::vector<double> spans(const Record& r) {
    std::vector<double> out;
    for (const auto& u : r.updates) out.push_back(u.second);
    return out;
  }
  std::size_t overrunWarnings() { return world.log().find("times in a frame: the further updates").size(); }

  // The worker (from 1) whose agent made update `i` of the record; 0 for the script thread.
  int workerOf(const Record& r, std::size_t i) {
    // -1 matches no worker and not the script thread, so a missing update fails the caller's
    // comparison instead of reading past the end.
    if (i >= r.updates.size()) return -1;
    const auto& workers = service().workers;
    for (std::size_t w = 0; w < workers.size(); ++w)
      if (&workers[w]->state() == r.updates[i].first) return static_cast<int>(w + 1);
    // A state that belongs neither to an agent nor to the script gives -1 as well.
    return r.updates[i].first == &world.state() ? 0 : -1;
  }

  // Destruction runs in reverse order of declaration: the loop goes first, then the entry and the
  // world it was built on.
  testsupport::World world;
  testsupport::ServiceEntry entry;
  std::optional<platform::RunLoop> loop;

 private:
  Mode mode_;
};

// ---- cases run in both modes ----

void roundRobinOverTwoFrames(Rig& rig) {
  // Three emitters on two workers leave the turn uneven after a frame: the first gives 1, 2, 1 and
  // the second starts at 2, giving 2, 1, 2. A turn that began anew each frame would give 1, 2, 1
  // twice.
  rig.service().Initialize();
  auto a = rig.probe(), b = rig.probe(), c = rig.probe();
  for (int frame = 0; frame < 2; ++frame) {
    for (auto* p : {&a, &b, &c}) rig.service().Scheduled(p->emitter, 0.02);
    rig.service().AsyncUpdate();
    // Holds with real threads too: even if the agents are already done, their reports reach the
    // script when the run loop delivers them in `finish()`.
    EXPECT_TRUE(rig.paused());
    rig.finish();
  }
  std::vector<int> got;
  for (std::size_t frame = 0; frame < 2; ++frame)
    for (auto* p : {&a, &b, &c}) got.push_back(rig.workerOf(*p->record, frame));
  EXPECT_EQ(got, (std::vector<int>{1, 2, 1, 2, 1, 2}));
}

// The two spans of `a` stay separate updates, 0.1 and then 0.2; they are not summed to 0.3, and
// `b` scheduled between them does not change their order.
void sameEmitterTwiceGoesToOneWorkerInOrder(Rig& rig) {
  rig.service().Initialize();
  auto a = rig.probe(), b = rig.probe();
  rig.service().Scheduled(a.emitter, 0.1);
  rig.service().Scheduled(b.emitter, 0.05);
  rig.service().Scheduled(a.emitter, 0.2);
  rig.service().AsyncUpdate();
  rig.finish();
  ASSERT_EQ(a.record->updates.size(), 2u);
  EXPECT_EQ(a.record->updates[0].second, 0.1);
  EXPECT_EQ(a.record->updates[1].second, 0.2);
  EXPECT_EQ(rig.workerOf(*a.record, 0), 1);
  EXPECT_EQ(rig.workerOf(*a.record, 1), 1);
  EXPECT_EQ(rig.workerOf(*b.record, 0), 2);
}

void nodeWithoutTimeGivesTheDefaultSpanOnlyAtTheDispatch(Rig& rig) {
  rig.service().Initialize();
  AsyncParticleNode node;
  node.CreateEmitter("GPU");
  auto& gpu = static_cast<platform::GpuParticleEmitter&>(*node.emitter);
  // The call without a time is made through the base type, as code that knows just a
  // `ParticleNode` would make it.
  ParticleNode& base = node;
  base.AsyncUpdate();
  // Scheduling alone updates nothing; the emitter waits for the service's dispatch.
  EXPECT_EQ(gpu.updateCalls(), 0);
  AsyncParticleNode empty;  // no emitter: nothing scheduled, nothing breaks
  empty.AsyncUpdate(0.5);
  rig.service().AsyncUpdate();
  rig.finish();
  EXPECT_EQ(gpu.updateCalls(), 1);
  EXPECT_EQ(gpu.lastSpan(), 0.0333);
}

void freedEmittersAreSkippedBeforeAndHeldDuringTheDispatch(Rig& rig) {
  rig.service().Initialize();
  auto early = rig.probe(), late = rig.probe(), kept = rig.probe();
  for (auto* p : {&early, &late, &kept}) rig.service().Scheduled(p->emitter, 0.02);
  // Weak pointers watch the emitters without keeping them alive, so `expired()` tells whether the
  // service still holds one.
  std::weak_ptr<platform::ParticleEmitter> earlyGone = early.emitter, lateGone = late.emitter;
  early.emitter.reset();  // freed before the dispatch: skipped
  // Expires although it is scheduled: until the dispatch the service must not own the emitters it
  // was given.
  EXPECT_TRUE(earlyGone.expired());
  rig.service().AsyncUpdate();
  late.emitter.reset();  // freed while the agents run: still updated, freed after the report
  rig.finish();
  EXPECT_TRUE(early.record->updates.empty());
  EXPECT_EQ(late.record->updates.size(), 1u);
  EXPECT_EQ(kept.record->updates.size(), 1u);
  // Once the context runs again, neither the service nor an agent may keep a reference, or the
  // emitter would live on after its node let go.
  EXPECT_TRUE(lateGone.expired());
}

// By turn `bad` and `after` go to worker 1 and `other` to worker 2, so `after` stands behind the
// throwing emitter in the same agent's list. That the context resumes at all is checked inside
// `finish()`: a lost report would leave it paused.
void aThrowingUpdateStillReportsWithOneError(Rig& rig) {
  rig.service().Initialize();
  auto bad = rig.probe(true), other = rig.probe(), after = rig.probe();
  for (auto* p : {&bad, &other, &after}) rig.service().Scheduled(p->emitter, 0.02);
  rig.service().AsyncUpdate();
  rig.finish();
  EXPECT_EQ(rig.world.log().find("bad curve").size(), 1u);
  EXPECT_EQ(rig.world.log().find("bad curve")[0].level, platform::LogLevel::Error);
  EXPECT_EQ(rig.workerOf(*after.record, 0), 1);  // the same agent goes on with the rest
  EXPECT_EQ(other.record->updates.size(), 1u);
}

// A frame's emitters reach each agent in one Scheduled call, before its AsyncUpdate.
void aFramesPairsGoToEachAgentInOneCall(Rig& rig) {
  rig.service().Initialize();
  // Guards `calls`, so the list stays whole whichever thread a trace call comes from.
  std::mutex mutex;
  std::vector<std::string> calls;  // "op" or "Scheduled n" with the list's length
  rig.ws().setTrace([&](const platform::ServiceTraceEvent& e) {
    if (e.kind != platform::ServiceTraceEvent::Kind::Call || e.path != kParticleUpdateAgentPath) return;
    std::lock_guard<std::mutex> lock(mutex);
    if (e.operation == "Scheduled")
      calls.push_back("Scheduled " + std::to_string(e.values.at(0).asList().size()));
    else
      calls.push_back(e.operation);
  });
  auto a = rig.probe(), b = rig.probe(), c = rig.probe();
  for (auto* p : {&a, &b, &c, &a}) rig.service().Scheduled(p->emitter, 0.02);
  {
    std::lock_guard<std::mutex> lock(mutex);
    EXPECT_TRUE(calls.empty()) << "nothing goes to an agent before the dispatch";
  }
  rig.service().AsyncUpdate();
  {
    std::lock_guard<std::mutex> lock(mutex);
    // `a` takes worker 1, `b` worker 2, `c` worker 1, and the second `a` stays with worker 1:
    // lists of 3 and 1. Giving the second `a` the next turn would send it to worker 2 and make two
    // lists of 2.
    EXPECT_EQ(calls, (std::vector<std::string>{"Scheduled 3", "AsyncUpdate", "Scheduled 1", "AsyncUpdate"}));
  }
  rig.finish();
  // The trace refers to `mutex` and `calls`, which end with this function, so it must be taken out
  // before the return.
  rig.ws().setTrace({});
  EXPECT_EQ(a.record->updates.size(), 2u);
  EXPECT_EQ(rig.workerOf(*c.record, 0), 1);
  EXPECT_EQ(rig.workerOf(*b.record, 0), 2);
}

// A tree may schedule an emitter thousands of times a frame: it is updated at most
// kMaxEmitterUpdatesPerFrame times, by its first spans, with one warning until Clear.
void anEmitterIsUpdatedAtMostTheBoundInAFrame(Rig& rig) {
  // The spans and counts below are written out for a bound of 4. Changing the constant stops the
  // build here, as a reminder to rework them.
  static_assert(kMaxEmitterUpdatesPerFrame == 4);
  rig.service().Initialize();
  auto a = rig.probe(), b = rig.probe();
  for (int frame = 0; frame < 2; ++frame) {
    for (int i = 1; i <= 9; ++i) rig.service().Scheduled(a.emitter, 0.01 * i);
    rig.service().Scheduled(b.emitter, 0.5);
    rig.service().AsyncUpdate();
    rig.finish();
  }
  // Of the nine spans 0.01 to 0.09 the first four are used. The second frame starts again at 0.01:
  // the count begins anew, and the five spans left over are not carried across.
  EXPECT_EQ(rig.spans(*a.record), (std::vector<double>{0.01, 0.02, 0.03, 0.04, 0.01, 0.02, 0.03, 0.04}));
  EXPECT_EQ(rig.spans(*b.record), (std::vector<double>{0.5, 0.5})) << "other emitters keep their updates";
  EXPECT_EQ(rig.overrunWarnings(), 1u) << "one warning for the emitter, not one a frame";
  // Two emitters on two workers bring the turn back to worker 1 after each frame, so `a` gets the
  // same worker both times.
  for (std::size_t i = 0; i < a.record->updates.size(); ++i) EXPECT_EQ(rig.workerOf(*a.record, i), 1) << i;

  // Exactly the bound is not an overrun; after Clear the next overrun is told again.
  for (int i = 0; i < 4; ++i) rig.service().Scheduled(b.emitter, 0.25);
  rig.service().AsyncUpdate();
  rig.finish();
  EXPECT_EQ(rig.overrunWarnings(), 1u);
  EXPECT_TRUE(rig.service().Clear());
  for (int i = 0; i < 5; ++i) rig.service().Scheduled(b.emitter, 0.25);
  rig.service().AsyncUpdate();
  rig.finish();
  // One update in each of the two frames, four at the bound, and four of the last five: 1 + 1 + 4
  // + 4 = 10.
  EXPECT_EQ(b.record->updates.size(), 10u);
  EXPECT_EQ(rig.overrunWarnings(), 2u);
}

// ---- deterministic mode ----

class AsyncParticles : public ::testing::Test {
 protected:
  // GoogleTest builds a new fixture for each test, so every case starts with its own services and
  // the turn at worker 1.
  Rig rig{Mode::Deterministic, 2};
};

TEST_F(AsyncParticles, NewEmittersGoToTheWorkersInTurnAndTheTurnCarriesOverFrames) { roundRobinOverTwoFrames(rig); }
TEST_F(AsyncParticles, AnEmitterScheduledTwiceGoesToOneWorkerAndAdvancesTwiceInOrder) {
  sameEmitterTwiceGoesToOneWorkerInOrder(rig);
}
TEST_F(AsyncParticles, ANodeWithoutATimeGivesItsEmitterTheDefaultSpanAtTheDispatch) {
  nodeWithoutTimeGivesTheDefaultSpanOnlyAtTheDispatch(rig);
}
TEST_F(AsyncParticles, AnEmitterFreedBeforeTheDispatchIsSkippedAndOneFreedDuringItIsHeld) {
  freedEmittersAreSkippedBeforeAndHeldDuringTheDispatch(rig);
}
TEST_F(AsyncParticles, AnAgentWhoseUpdateThrowsStillReports) { aThrowingUpdateStillReportsWithOneError(rig); }
TEST_F(AsyncParticles, AFramesEmittersReachEachAgentInOneScheduledCall) { aFramesPairsGoToEachAgentInOneCall(rig); }
TEST_F(AsyncParticles, AnEmitterIsUpdatedAtMostFourTimesAFrameWithOneWarning) {
  anEmitterIsUpdatedAtMostTheBoundInAFrame(rig);
}

TEST(AsyncParticlesSteps, ThreeWorkersResumeOnTheThirdReportAndTheNextFrameWaits) {
  Rig rig(Mode::Deterministic, 3);
  rig.service().Initialize();
  const auto lines = rig.world.log().lines();
  ASSERT_FALSE(lines.empty());
  // The literal gives the length of the time prefix and nothing else; its digits are not compared.
  // What remains of the first line is the number of workers.
  EXPECT_EQ(lines.front().text.substr(std::string_view("2026-01-01  00:00:00  ").size()), "3");
  // Empties the queue, so that each `RunNext` below runs one agent's `AsyncUpdate` and yields
  // exactly one report.
  rig.ws().RunQueued();  // the agents' Initialize
  rig.service().AsyncUpdate();  // nothing scheduled: every agent still reports
  for (int report = 1; report <= 3; ++report) {
    // Checked with 0, 1 and 2 reports in: a context that resumed on an earlier report than the
    // third would fail here.
    EXPECT_TRUE(rig.paused()) << report;
    EXPECT_FALSE(rig.loop->frame()) << report;
    ASSERT_TRUE(rig.ws().RunNext());
    EXPECT_EQ(rig.loop->deliverAnswers(), 1u);
  }
  EXPECT_FALSE(rig.paused());
  EXPECT_TRUE(rig.loop->frame());
  EXPECT_EQ(rig.service().donecount, 3);
}

// With no agent there is nobody to report, so a paused context would have nothing to resume it.
// Each block has its own rig, and the first is gone before the second is made.
TEST(AsyncParticlesSteps, WithoutAgentsOrBeforeInitializeTheScriptThreadUpdatesAndNothingPauses) {
  {
    Rig rig(Mode::Deterministic, 2);
    auto a = rig.probe();
    for (int frame = 0; frame < 2; ++frame) {
      rig.service().Scheduled(a.emitter);
      rig.service().AsyncUpdate();
      EXPECT_FALSE(rig.paused());
    }
    ASSERT_EQ(a.record->updates.size(), 2u);
    // The pointer type is spelled out so that the pair has the same type as the recorded ones.
    // 0.0333 is the span used when `Scheduled` is given none.
    EXPECT_EQ(a.record->updates[0], std::make_pair<const platform::ScriptState*>(&rig.world.state(), 0.0333));
    EXPECT_EQ(rig.world.log().find("dispatched before Initialize").size(), 1u);
    // The bound holds on the script thread's path too.
    for (int i = 0; i < 6; ++i) rig.service().Scheduled(a.emitter, 0.5);
    rig.service().AsyncUpdate();
    // Two updates from the frames above and four of these six.
    EXPECT_EQ(a.record->updates.size(), 6u);
    EXPECT_EQ(rig.overrunWarnings(), 1u);
  }
  {
    // No agent service can be made (the system is down): the count is the agents that exist, 0.
    Rig rig(Mode::Deterministic, 2);
    // Must come before `Initialize`, which then finds no way to make an agent.
    rig.ws().shutdown();
    rig.service().Initialize();
    EXPECT_EQ(rig.service().workercount, 0);
    auto a = rig.probe();
    rig.service().Scheduled(a.emitter, 0.25);
    rig.service().AsyncUpdate();
    EXPECT_FALSE(rig.paused());
    EXPECT_EQ(a.record->updates, (decltype(a.record->updates){{&rig.world.state(), 0.25}}));
    // `Initialize` did run here, so the same fallback to the script thread gives no such message.
    EXPECT_FALSE(rig.world.log().contains("dispatched before Initialize"));
  }
}

TEST(AsyncParticlesSteps, AnEmitterScheduledBeforeInitializeGoesToAnAgentAtTheDispatch) {
  Rig rig(Mode::Deterministic, 2);
  auto a = rig.probe(), b = rig.probe();
  rig.service().Scheduled(a.emitter, 0.25);
  rig.service().Initialize();
  rig.service().Scheduled(b.emitter, 0.5);
  rig.service().AsyncUpdate();
  rig.finish();
  EXPECT_EQ(rig.spans(*a.record), std::vector<double>{0.25});
  // `b`, scheduled after `Initialize`, takes the first turn at once. `a` came before there were
  // agents and gets its worker at the dispatch, by then the second turn.
  EXPECT_EQ(rig.workerOf(*b.record, 0), 1);
  EXPECT_EQ(rig.workerOf(*a.record, 0), 2);
}

TEST(AsyncParticlesSteps, ClearAsksEveryAgentForACollection) {
  Rig rig(Mode::Deterministic, 3);
  rig.service().Initialize();
  auto& runtime = rig.world.engine().get<platform::ScriptRuntime>();
  // Collections are counted from here, so earlier ones do not enter the difference.
  const int before = runtime.fullCollections();
  EXPECT_TRUE(rig.service().Clear());
  // `Clear` leaves its requests in the agents' queues; the collections happen when those calls
  // run.
  rig.ws().RunQueued();
  EXPECT_EQ(runtime.fullCollections() - before, 3);
  // Clearing keeps the agents themselves.
  EXPECT_EQ(rig.service().workers.size(), 3u);
}

// ---- real worker threads ----

class AsyncParticlesThreaded : public ::testing::Test {
 protected:
  // Two workers as in the deterministic fixture, since the shared cases expect fixed worker
  // numbers.
  Rig rig{Mode::Threaded, 2};
};

TEST_F(AsyncParticlesThreaded, NewEmittersGoToTheWorkersInTurnAndTheTurnCarriesOverFrames) {
  roundRobinOverTwoFrames(rig);
}
TEST_F(AsyncParticlesThreaded, AnEmitterScheduledTwiceGoesToOneWorkerAndAdvancesTwiceInOrder) {
  sameEmitterTwiceGoesToOneWorkerInOrder(rig);
}
TEST_F(AsyncParticlesThreaded, ANodeWithoutATimeGivesItsEmitterTheDefaultSpanAtTheDispatch) {
  nodeWithoutTimeGivesTheDefaultSpanOnlyAtTheDispatch(rig);
}
TEST_F(AsyncParticlesThreaded, AnEmitterFreedBeforeTheDispatchIsSkippedAndOneFreedDuringItIsHeld) {
  freedEmittersAreSkippedBeforeAndHeldDuringTheDispatch(rig);
}
TEST_F(AsyncParticlesThreaded, AnAgentWhoseUpdateThrowsStillReports) { aThrowingUpdateStillReportsWithOneError(rig); }
TEST_F(AsyncParticlesThreaded, AFramesEmittersReachEachAgentInOneScheduledCall) {
  aFramesPairsGoToEachAgentInOneCall(rig);
}
TEST_F(AsyncParticlesThreaded, AnEmitterIsUpdatedAtMostFourTimesAFrameWithOneWarning) {
  anEmitterIsUpdatedAtMostTheBoundInAFrame(rig);
}

// Six emitters on four workers shift between frames: the first goes to worker 1, then to worker 3.
// The particles must therefore depend on the emitter's own state and seed, not on the agent that
// updates it.
TEST(AsyncParticlesThreadedFrames, CpuEmittersUpdatedByFourWorkersMatchTheScriptThreadsUpdate) {
  // The same seeded emitters, by the service on four workers over frames of the run loop and one
  // after another here: the same particles.
  Rig rig(Mode::Threaded, 4);
  rig.service().Initialize();
  auto make = [](std::uint32_t seed) {
    auto n = std::make_unique<AsyncParticleNode>();
    n->CreateEmitter("CPU");
    n->AddSphereShapeAffector({0, 0, 0}, 1.0f, false);
    n->SetBaseParam("LinearVelocity", 1.5);
    n->SetGravity({0, -2, 0});
    auto& e = static_cast<platform::CpuParticleEmitter&>(*n->emitter);
    // At 600 a second and steps of 1/60 second, about ten particles are due in each step, enough
    // for the comparison at the end to have something to compare.
    e.SetSpawnRate(600.0f);
    e.Seed(seed);
    return n;
  };
  std::vector<std::unique_ptr<AsyncParticleNode>> async, sync;
  for (std::uint32_t i = 0; i < 6; ++i) {
    // Both nodes of a pair get the same seed, and different pairs get different ones, so updates
    // that went to the wrong emitter would show.
    async.push_back(make(i + 1));
    sync.push_back(make(i + 1));
  }
  for (int frame = 0; frame < 10; ++frame) {
    for (auto& n : async) n->AsyncUpdate(1.0 / 60.0);
    rig.service().AsyncUpdate();
    // Waits in every frame, so that each asynchronous emitter has made as many steps as its twin.
    rig.finish();
    for (auto& n : sync) n->Update(1.0 / 60.0);
  }
  for (std::size_t i = 0; i < async.size(); ++i) {
    auto& a = static_cast<platform::CpuParticleEmitter&>(*async[i]->emitter);
    auto& s = static_cast<platform::CpuParticleEmitter&>(*sync[i]->emitter);
    ASSERT_EQ(a.liveCount(), s.liveCount()) << i;
    // `back()` on an empty list is undefined, so this has to stop the test before the positions
    // are read.
    ASSERT_GT(a.liveCount(), 0u);
    // Compared exactly, without a tolerance: the same steps from the same seed must give the same
    // bits on any thread.
    EXPECT_EQ(a.particles().back().position, s.particles().back().position) << i;
  }
}

}  // namespace
