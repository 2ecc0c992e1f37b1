// The worker-service system: services made by module path, calls in order on workers, answers
// handed to the entry between entry calls, the paused service context, both modes and teardown.
// Suites named ...Threaded run real worker threads (and run again under ThreadSanitizer).
#include "platform/engine/worker_services.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <map>
#include <mutex>
#include <set>
#include <sstream>
#include <thread>

#include "platform/engine/callbacks.h"
#include "platform/engine/post_effect.h"
#include "platform/engine/runloop.h"
#include "platform/engine/scene.h"
#include "platform/engine/texture.h"
#include "tests/support/folder_world.h"
#include "tests/support/world.h"

namespace {

using platform::ServiceAgent;
using platform::ServiceArgs;
using platform::ServiceRecord;
using platform::ServiceValue;
using platform::WorkerServices;

// What the services did, across threads.
struct Trace {
  std::mutex mutex;
  std::vector<std::string> lines;
  void add(std::string line) {
    std::lock_guard<std::mutex> lock(mutex);
    lines.push_back(std::move(line));
  }
  std::vector<std::string> get() {
    std::lock_guard<std::mutex> lock(mutex);
    return lines;
  }
};

std::string threadText(std::thread::id id) {
  std::ostringstream out;
  out << id;
  return out.str();
}

std::atomic<int> g_meeting{0};

// A module that keeps what it is given in its own fields and answers on request.
class EchoModule : public platform::ServiceModule {
 public:
  EchoModule(std::string name, Trace* trace, std::atomic<int>* destroyed) : name_(std::move(name)), trace_(trace), destroyed_(destroyed) {
    home_ = &platform::currentState();
    define("Append", [this](const ServiceArgs& a) {
      if (a.size() > 1) std::this_thread::sleep_for(std::chrono::microseconds(static_cast<int>(a[1].asNumber())));
      kept_.push_back(a.at(0));
      if (trace_) trace_->add(name_ + " " + std::to_string(a.at(0).asInteger()));
      return ServiceValue();
    });
    define("Kept", [this](const ServiceArgs&) { return ServiceValue::list(kept_); });
    // Where it runs: its own state current, and the thread.
    define("Where", [this](const ServiceArgs&) {
      return ServiceValue(ServiceRecord{{"own", &platform::currentState() == home_},
                                        {"thread", threadText(std::this_thread::get_id())}});
    });
    // (agent, index, results...): answers with the results.
    define("Answer", [](const ServiceArgs& a) {
      a.at(0).asAgent().CallbackFunction(a.at(1).asInteger(), ServiceArgs(a.begin() + 2, a.end()));
      return ServiceValue();
    });
    // (agent, index, microseconds): answers with nothing after a while.
    define("SlowAnswer", [](const ServiceArgs& a) {
      std::this_thread::sleep_for(std::chrono::microseconds(a.at(2).asInteger()));
      a.at(0).asAgent().CallbackFunction(a.at(1).asInteger());
      return ServiceValue();
    });
    define("Throw", [](const ServiceArgs&) -> ServiceValue { throw std::runtime_error("bad input"); });
    // (n): waits until n services are inside this call at once, or gives up after 5 s; keeps
    // whether they met.
    define("Meet", [this](const ServiceArgs& a) {
      ++g_meeting;
      const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
      while (g_meeting.load() < a.at(0).asInteger() && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::microseconds(100));
      kept_.push_back(g_meeting.load() >= a.at(0).asInteger());
      return ServiceValue();
    });
  }
  ~EchoModule() override {
    // The engine is still there while a service goes.
    platform::currentEngine().log().write(platform::LogLevel::Info, name_ + " module gone");
    if (destroyed_) ++*destroyed_;
  }

 private:
  std::string name_;
  Trace* trace_;
  std::atomic<int>* destroyed_;
  platform::ScriptState* home_ = nullptr;
  ServiceArgs kept_;
};

// An entry with a service callback registry; an answer records whether it came inside an entry call.
class ServiceEntry : public platform::EntryProtocol {
 public:
  using Callback = std::function<ServiceValue(const ServiceArgs&)>;
  std::vector<Callback> registry;
  std::vector<std::string> calls;
  std::function<void()> onUpdate;
  bool inCall = false;
  int answersInsideCalls = 0;

  std::int64_t RegisterCallback(Callback f) {
    registry.push_back(std::move(f));
    return static_cast<std::int64_t>(registry.size());
  }
  bool hasOperation(std::string_view) const override { return true; }
  bool Initialize() override {
    platform::currentEngine().get<platform::EngineCallbacks>().RegisterUpdateCallback(Agent, "Update", false);
    return true;
  }
  void OnResizeView(int, int, int, int) override {}
  void Abort() override {}
  void callOperation(std::string_view name) override {
    if (name != "Update") missing(name);
    calls.push_back("Update");
    inCall = true;
    if (onUpdate) onUpdate();
    inCall = false;
  }
  void callTouchOperation(std::string_view name, const platform::TouchEvent&) override { missing(name); }
  ServiceValue CallbackFunction(std::int64_t index, const ServiceArgs& results) override {
    if (inCall) ++answersInsideCalls;
    calls.push_back("answer " + std::to_string(index));
    if (index < 1 || index > static_cast<std::int64_t>(registry.size())) return {};
    return registry[static_cast<std::size_t>(index - 1)](results);
  }
  ServiceAgent agent() const { return ServiceAgent{Agent}; }
};

// A post effect that notes each time the engine draws.
struct DrawNote : platform::PostEffectScript {
  explicit DrawNote(std::vector<std::string>* calls) : calls(calls) {}
  int Initialize(platform::PostEffectScriptHost&, glm::vec2) override { return 0; }
  void Resizeview(glm::vec2) override {}
  void Process(platform::PostPipeline&, const std::shared_ptr<platform::RenderTarget>&,
               const std::shared_ptr<platform::RenderTarget>&, const std::shared_ptr<platform::RenderTarget>&) override {
    calls->push_back("draw");
  }
  std::vector<std::string>* calls;
};

class Services {
 public:
  Services(testsupport::World& world, WorkerServices::Mode mode, int workers = 2) : world_(world) {
    auto& ws = world.engine().emplace<WorkerServices>(WorkerServices::Options{mode, workers});
    for (const char* path : {"test.echo.a", "test.echo.b", "test.echo.c"})
      ws.RegisterModule(path, [this, path] { return std::make_unique<EchoModule>(path, &trace, &destroyed); });
  }
  WorkerServices& ws() { return world_.engine().get<WorkerServices>(); }
  std::shared_ptr<platform::Service> make(const std::string& path) {
    auto s = ws().CreateService(path);
    EXPECT_TRUE(s) << path;
    return s;
  }
  // Notes every drawing of the engine in the entry's calls.
  void noteDrawing(ServiceEntry& entry) {
    auto& engine = world_.engine();
    engine.get<platform::PostEffectHost>().RegisterModule("comm:script/note",
                                                           [&entry] { return std::make_unique<DrawNote>(&entry.calls); });
    camera_ = platform::CameraComponent::create();
    engine.get<platform::Scene>().createNode().AttachComponent(camera_);
    camera_->Activate();
    effect_ = platform::PostEffectEntity::create();
    effect_->PushMetadata({"comm:script/note"});
    ASSERT_TRUE(effect_->CreateResource());
    camera_->AttachPostEffect(effect_);
  }

  Trace trace;
  std::atomic<int> destroyed{0};

 private:
  testsupport::World& world_;
  std::shared_ptr<platform::CameraComponent> camera_;
  std::shared_ptr<platform::PostEffectEntity> effect_;
};

std::vector<std::string> strings(std::initializer_list<const char*> l) { return {l.begin(), l.end()}; }

// ---- deterministic mode ---------------------------------------------------------------------------

TEST(WorkerServices, QueuedCallsRunOnlyWhenAskedInCallOrderAndAResultCallRunsItsServiceFirst) {
  testsupport::World world;
  Services s(world, WorkerServices::Mode::Deterministic, 3);
  EXPECT_EQ(s.ws().GetWorkerCount(), 3);
  auto a = s.make("test.echo.a");
  auto b = s.make("test.echo.b");
  a->Call("Append", {1});
  b->Call("Append", {1});
  a->Call("Append", {2});
  EXPECT_TRUE(s.trace.get().empty());
  EXPECT_EQ(s.ws().outstandingCalls(), 3u);
  EXPECT_TRUE(s.ws().RunNext());
  EXPECT_EQ(s.trace.get(), strings({"test.echo.a 1"}));
  EXPECT_EQ(s.ws().RunQueued(), 2u);
  EXPECT_FALSE(s.ws().RunNext());
  EXPECT_EQ(s.trace.get(), strings({"test.echo.a 1", "test.echo.b 1", "test.echo.a 2"}));

  // A result call runs its own service's earlier calls, and only those, before it.
  b->Call("Append", {3});
  a->Call("Append", {3});
  const ServiceValue kept = a->Invoke("Kept");
  EXPECT_EQ(kept, ServiceValue::list({1, 2, 3}));
  EXPECT_EQ(s.trace.get().back(), "test.echo.a 3");
  EXPECT_EQ(s.ws().outstandingCalls(), 1u);
  EXPECT_EQ(s.ws().RunQueued(), 1u);
  EXPECT_EQ(s.trace.get().back(), "test.echo.b 3");
}

TEST(WorkerServices, UnknownModulesFailingOperationsAndSelfWaitsAreReported) {
  testsupport::World world;
  Services s(world, WorkerServices::Mode::Deterministic);
  EXPECT_EQ(s.ws().CreateService("test.none"), nullptr);
  EXPECT_TRUE(world.log().contains("no service module test.none"));
  auto a = s.make("test.echo.a");
  EXPECT_TRUE(a->Invoke("Throw").isNil());
  EXPECT_TRUE(world.log().contains("service test.echo.a error in Throw: bad input"));
  a->Call("Missing");
  s.ws().RunQueued();
  EXPECT_TRUE(world.log().contains("service test.echo.a error in Missing: service module has no operation Missing"));
  // The service goes on after a failed call.
  a->Call("Append", {7});
  EXPECT_EQ(a->Invoke("Kept"), ServiceValue::list({7}));
}

// Answers through the run loop, in deterministic mode.
class ServiceRunLoop : public ::testing::Test {
 protected:
  ServiceRunLoop() : s(world, WorkerServices::Mode::Deterministic), loop(world.state(), entry) {
    loop.initialize();
  }
  testsupport::World world;
  Services s;
  ServiceEntry entry;
  platform::RunLoop loop;
};

TEST_F(ServiceRunLoop, ArgumentsCrossAsCopiesAndAnswersReachTheEntryUnchangedAndInOrder) {
  auto a = s.make("test.echo.a");
  std::vector<ServiceArgs> got;
  const auto index = entry.RegisterCallback([&](const ServiceArgs& r) {
    got.push_back(r);
    return ServiceValue(static_cast<double>(got.size()));
  });
  auto texture = platform::Texture::create();
  ServiceRecord record{{"name", "face"}, {"points", ServiceValue::list({1.5, -1, 0})}, {"hit", true}};
  ServiceArgs sent{entry.agent(), index, 3, "frame", record, texture, ServiceValue()};
  a->Call("Answer", sent);
  // What the caller changes after the call does not reach the service.
  record.set("name", "changed");
  sent.clear();
  a->Call("Answer", {entry.agent(), index, 4});
  EXPECT_EQ(s.ws().RunQueued(), 2u);
  EXPECT_TRUE(got.empty());  // queued, not yet handed over
  EXPECT_EQ(loop.deliverAnswers(), 2u);
  ASSERT_EQ(got.size(), 2u);
  ASSERT_EQ(got[0].size(), 5u);
  EXPECT_EQ(got[0][0], ServiceValue(3));
  EXPECT_EQ(got[0][1].asText(), "frame");
  const ServiceRecord& r = got[0][2].asRecord();
  EXPECT_EQ(r.names(), strings({"name", "points", "hit"}));
  EXPECT_EQ(r.find("name")->asText(), "face");
  EXPECT_EQ(*r.find("points"), ServiceValue::list({1.5, -1, 0}));
  EXPECT_EQ(got[0][3].asObject<platform::Texture>(), texture);  // the same engine object
  EXPECT_EQ(got[0][3].asObject<platform::RenderTarget>(), nullptr);
  EXPECT_TRUE(got[0][4].isNil());
  EXPECT_EQ(got[1], ServiceArgs{4});
  EXPECT_EQ(entry.calls, strings({"answer 1", "answer 1"}));
}

TEST_F(ServiceRunLoop, APausedContextHoldsFramesAndTheirDrawingWhileAnswersStillArrive) {
  s.noteDrawing(entry);
  std::vector<std::shared_ptr<platform::Service>> workers{s.make("test.echo.a"), s.make("test.echo.b")};
  platform::ServiceContext* resumer = nullptr;
  int done = 0;
  const auto index = entry.RegisterCallback([&](const ServiceArgs&) {
    if (++done == 2) resumer->Resume();
    return ServiceValue();
  });
  // The frame's step dispatches to both workers and pauses until both have answered.
  entry.onUpdate = [&] {
    done = 0;
    for (auto& w : workers) w->Call("SlowAnswer", {entry.agent(), index, 0});
    resumer = &s.ws().GetCurrentContext();
    resumer->Pause();
  };
  EXPECT_TRUE(loop.frame());
  EXPECT_TRUE(loop.servicesPaused());
  EXPECT_EQ(entry.calls, strings({"Update"}));  // not drawn yet
  EXPECT_FALSE(loop.drawQuery());
  EXPECT_FALSE(loop.sceneDump());
  EXPECT_FALSE(loop.frame());  // the next frame waits
  EXPECT_EQ(loop.frameCount(), 1);

  s.ws().RunNext();
  EXPECT_FALSE(loop.frame());  // one answer: delivered, still paused
  EXPECT_EQ(entry.calls, strings({"Update", "answer 1"}));
  s.ws().RunNext();
  EXPECT_EQ(loop.deliverAnswers(), 1u);  // the last answer resumes; the held frame is drawn
  EXPECT_EQ(entry.calls, strings({"Update", "answer 1", "answer 1", "draw"}));
  EXPECT_TRUE(loop.drawQuery());
  EXPECT_TRUE(loop.frame());
  EXPECT_EQ(entry.calls.back(), "Update");
  EXPECT_EQ(loop.frameCount(), 2);
  EXPECT_EQ(entry.answersInsideCalls, 0);
}

TEST_F(ServiceRunLoop, AnswersToAnEntryGoneAreDroppedAndOthersWaitForTheirLoop) {
  auto a = s.make("test.echo.a");
  ServiceEntry other;
  world.engine().get<platform::EntryRegistry>().attach(other);
  a->Call("Answer", {ServiceAgent{other.Agent}, 1});
  a->Call("Answer", {ServiceAgent{9999}, 1});
  s.ws().RunQueued();
  EXPECT_EQ(loop.deliverAnswers(), 0u);
  EXPECT_TRUE(world.log().contains("answer 1 to a detached entry dropped"));
  EXPECT_TRUE(other.calls.empty());
  // The other entry's answer is still queued for its own loop.
  EXPECT_EQ(s.ws().takeAnswers([&](platform::EntryHandle h) { return h == other.Agent; }).size(), 1u);
  world.engine().get<platform::EntryRegistry>().detach(other);
}

// ---- threaded mode --------------------------------------------------------------------------------

TEST(WorkerServicesThreaded, CallsOnOneServiceRunInOrderOnAWorkerWithTheServicesOwnState) {
  testsupport::World world;
  Services s(world, WorkerServices::Mode::Threaded, 4);
  auto a = s.make("test.echo.a");
  auto b = s.make("test.echo.b");
  ServiceArgs expected;
  for (int i = 0; i < 200; ++i) {
    // Uneven work so that a pool that let two workers take one service's calls would reorder them.
    a->Call("Append", {i, (i % 7) * 20});
    b->Call("Append", {i});
    expected.push_back(i);
  }
  EXPECT_EQ(a->Invoke("Kept"), ServiceValue::list(expected));
  EXPECT_EQ(b->Invoke("Kept"), ServiceValue::list(expected));
  const ServiceValue where = a->Invoke("Where");
  EXPECT_TRUE(where.asRecord().find("own")->asBool());
  EXPECT_NE(where.asRecord().find("thread")->asText(), threadText(std::this_thread::get_id()));
}

TEST(WorkerServicesThreaded, ServicesRunSideBySideOnTheWorkers) {
  testsupport::World world;
  Services s(world, WorkerServices::Mode::Threaded, 3);
  std::vector<std::shared_ptr<platform::Service>> services;
  for (const char* p : {"test.echo.a", "test.echo.b", "test.echo.c"}) services.push_back(s.make(p));
  g_meeting = 0;
  for (auto& svc : services) svc->Call("Meet", {3});
  // Each of the three waits inside its call until all three are in theirs.
  for (auto& svc : services) svc->Call("Append", {1});
  for (auto& svc : services) EXPECT_EQ(svc->Invoke("Kept"), ServiceValue::list({true, 1}));
}

class ThreadedRunLoop : public ::testing::Test {
 protected:
  ThreadedRunLoop() : s(world, WorkerServices::Mode::Threaded, 3), loop(world.state(), entry) { loop.initialize(); }
  testsupport::World world;
  Services s;
  ServiceEntry entry;
  platform::RunLoop loop;
};

TEST_F(ThreadedRunLoop, AnAnswerNeverRunsInsideTheCallThatStartedTheWork) {
  auto a = s.make("test.echo.a");
  int answered = 0;
  const auto index = entry.RegisterCallback([&](const ServiceArgs&) {
    ++answered;
    return ServiceValue();
  });
  entry.onUpdate = [&] {
    const int before = answered;
    a->Call("Answer", {entry.agent(), index});
    // The result call returns after the worker has answered: the answer is queued by now.
    a->Invoke("Kept");
    EXPECT_EQ(answered, before);
  };
  loop.frame();
  EXPECT_EQ(answered, 0);
  loop.frame();  // handed over before the frame's step
  EXPECT_EQ(answered, 1);
  EXPECT_EQ(entry.calls, strings({"Update", "answer 1", "Update"}));
  EXPECT_EQ(entry.answersInsideCalls, 0);
}

TEST_F(ThreadedRunLoop, APausedFrameIsDrawnAndFollowedOnlyAfterTheLastAnswerResumesIt) {
  s.noteDrawing(entry);
  std::vector<std::shared_ptr<platform::Service>> workers{s.make("test.echo.a"), s.make("test.echo.b"),
                                                          s.make("test.echo.c")};
  platform::ServiceContext* resumer = nullptr;
  int done = 0;
  const auto index = entry.RegisterCallback([&](const ServiceArgs&) {
    if (++done == 3) resumer->Resume();
    return ServiceValue();
  });
  entry.onUpdate = [&] {
    done = 0;
    int wait = 0;
    for (auto& w : workers) w->Call("SlowAnswer", {entry.agent(), index, (wait += 2000)});
    resumer = &s.ws().GetCurrentContext();
    resumer->Pause();
  };
  EXPECT_EQ(loop.run(3, 60.0), 3);
  EXPECT_EQ(entry.calls, strings({"Update", "answer 1", "answer 1", "answer 1", "draw",  //
                                  "Update", "answer 1", "answer 1", "answer 1", "draw",  //
                                  "Update", "answer 1", "answer 1", "answer 1", "draw"}));
  EXPECT_FALSE(loop.servicesPaused());
}

TEST_F(ThreadedRunLoop, APauseThatNothingCanResumeHoldsFramesWithOneError) {
  entry.onUpdate = [&] { s.ws().GetCurrentContext().Pause(); };
  EXPECT_TRUE(loop.frame());
  EXPECT_FALSE(loop.frame());
  EXPECT_FALSE(loop.frame());
  EXPECT_EQ(world.log().find("the service context stays paused").size(), 1u);
  EXPECT_EQ(entry.calls, strings({"Update"}));
}

// A call from the script thread waits for a hand-over: the end of one of the loop's calls, a wait
// of the loop, a result call or wakeWorkers(). Each of them hands over a call made outside the loop.
TEST(WorkerServicesThreaded, CallsMadeOutsideTheLoopRunAtTheNextHandOverAndNeverStay) {
  enum class Then { DeliverAnswers, Settle, ResultCallOnAnother, WakeWorkers, Frame, Touch };
  for (Then then : {Then::DeliverAnswers, Then::Settle, Then::ResultCallOnAnother, Then::WakeWorkers, Then::Frame,
                    Then::Touch}) {
    SCOPED_TRACE(static_cast<int>(then));
    testsupport::World world;
    Services s(world, WorkerServices::Mode::Threaded, 2);
    ServiceEntry entry;
    platform::RunLoop loop(world.state(), entry);
    auto a = s.make("test.echo.a");
    auto b = s.make("test.echo.b");
    int answered = 0;
    const auto index = entry.RegisterCallback([&](const ServiceArgs&) {
      ++answered;
      s.ws().GetCurrentContext().Resume();
      return ServiceValue();
    });
    a->Call("Answer", {entry.agent(), index});
    switch (then) {
      case Then::DeliverAnswers: loop.deliverAnswers(); break;
      case Then::Settle:
        s.ws().GetCurrentContext().Pause();
        EXPECT_TRUE(loop.settle());
        break;
      case Then::ResultCallOnAnother: b->Invoke("Kept"); break;
      case Then::WakeWorkers: s.ws().wakeWorkers(); break;
      case Then::Frame: loop.frame(); break;
      case Then::Touch: loop.touch(platform::TouchEvent{}); break;
    }
    for (int polls = 0; answered == 0 && polls < 5000; ++polls) {
      // Taking answers hands nothing over: only the hand-over above can have sent the call.
      for (auto& answer : s.ws().takeAnswers([](platform::EntryHandle) { return true; }))
        entry.CallbackFunction(answer.index, answer.results);
      if (answered == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(answered, 1);
  }
}

// Before the hand-over the workers sleep; with the old way, a wake for every call, they need none.
TEST(WorkerServicesThreaded, AScriptThreadCallWaitsForTheHandOverUnlessEveryCallWakes) {
  for (bool perCall : {false, true}) {
    SCOPED_TRACE(perCall);
    testsupport::World world;
    auto& ws = world.engine().emplace<WorkerServices>(WorkerServices::Options{WorkerServices::Mode::Threaded, 1, perCall});
    Trace trace;
    ws.RegisterModule("test.echo.a", [&] { return std::make_unique<EchoModule>("a", &trace, nullptr); });
    auto a = ws.CreateService("test.echo.a");
    // An awake worker takes what is queued: let the one worker start, finish a call and sleep.
    a->Invoke("Kept");
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    a->Call("Append", {1});
    if (perCall) {
      for (int polls = 0; trace.get().empty() && polls < 5000; ++polls)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      EXPECT_EQ(trace.get().size(), 1u);
    } else {
      std::this_thread::sleep_for(std::chrono::milliseconds(30));
      EXPECT_TRUE(trace.get().empty());
      ws.wakeWorkers();
    }
    EXPECT_EQ(a->Invoke("Kept"), ServiceValue::list({1}));
  }
}

TEST(WorkerServicesThreaded, TexturesMadeOnWorkersFromFilesReachTheEntryCreated) {
  testsupport::FolderWorld world;
  platform::RgbaImage image{2, 1, {200, 100, 50, 128, 10, 20, 30, 255}};
  for (int i = 1; i <= 8; ++i) ASSERT_TRUE(platform::writePng(world.docs() / ("f" + std::to_string(i) + ".png"), image));
  Services s(world, WorkerServices::Mode::Threaded, 2);
  // A loader: (agent, index, frame, path, premul) -> answers (frame, texture).
  class Loader : public platform::ServiceModule {
   public:
    Loader() {
      define("CreateTexture", [](const ServiceArgs& a) {
        auto texture = platform::Texture::create();
        platform::TextureFileDescriptor d{a.at(3).asText(), {}, a.at(4).asBool()};
        d.settings.wrapS = d.settings.wrapT = platform::TextureWrap::ClampToBorder;
        texture->PushMetadata(d);
        texture->CreateResource();
        a.at(0).asAgent().CallbackFunction(a.at(1).asInteger(), {a.at(2), texture});
        return ServiceValue();
      });
    }
  };
  s.ws().RegisterModule("test.loader", [] { return std::make_unique<Loader>(); });
  ServiceEntry entry;
  platform::RunLoop loop(world.state(), entry);
  loop.initialize();
  std::map<int, std::shared_ptr<platform::Texture>> got;
  const auto index = entry.RegisterCallback([&](const ServiceArgs& r) {
    got[static_cast<int>(r.at(0).asInteger())] = r.at(1).asObject<platform::Texture>();
    return ServiceValue();
  });
  auto one = s.make("test.loader");
  auto two = s.make("test.loader");
  for (int i = 1; i <= 8; ++i)
    (i % 2 ? one : two)->Call("CreateTexture", {entry.agent(), index, i, "docs:f" + std::to_string(i) + ".png", i > 4});
  for (int frames = 0; got.size() < 8 && frames < 5000 && loop.frame(); ++frames)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  ASSERT_EQ(got.size(), 8u);
  for (auto& [frame, texture] : got) {
    ASSERT_TRUE(texture && texture->isCreated()) << frame;
    EXPECT_EQ(texture->GetSize(), glm::ivec2(2, 1));
    EXPECT_EQ(texture->premultipliedAlpha(), frame > 4);
    EXPECT_EQ(texture->pixel({0, 0}).r, frame > 4 ? 100 : 200);
  }
}

TEST(WorkerServicesThreaded, TeardownJoinsTheWorkersBeforeTheEngineGoes) {
  auto world = std::make_unique<testsupport::World>();
  Services s(*world, WorkerServices::Mode::Threaded, 2);
  auto a = s.make("test.echo.a");
  auto b = s.make("test.echo.b");
  for (int i = 0; i < 50; ++i) {
    a->Call("Append", {i, 2000});
    b->Call("Append", {i, 2000});
  }
  // Dropped by the script, a service lives on while it has calls queued.
  a.reset();
  b.reset();
  std::this_thread::sleep_for(std::chrono::milliseconds(5));
  // The engine goes with calls still queued: the workers stop, the rest is dropped, and each module
  // goes while the engine (its log) is still there.
  world.reset();
  EXPECT_LT(s.trace.get().size(), 100u);
  EXPECT_EQ(s.destroyed.load(), 2);
}

TEST(WorkerServicesThreaded, CallsAfterShutdownDoNothing) {
  testsupport::World world;
  Services s(world, WorkerServices::Mode::Threaded, 1);
  auto a = s.make("test.echo.a");
  a->Call("Append", {1});
  EXPECT_EQ(a->Invoke("Kept"), ServiceValue::list({1}));
  s.ws().shutdown();
  a->Call("Append", {2});
  EXPECT_TRUE(a->Invoke("Kept").isNil());
  EXPECT_EQ(s.ws().CreateService("test.echo.b"), nullptr);
  EXPECT_EQ(s.trace.get().size(), 1u);
}

// ---- the service maps -----------------------------------------------------------------------------

template <int N>
struct Counted {
  static inline std::atomic<int> made{0};
  Counted() {
    ++made;
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  int value = N;
};

TEST(ServiceRegistryThreaded, FirstUsesFromManyThreadsMakeOneInstanceEach) {
  Counted<1>::made = Counted<2>::made = Counted<3>::made = Counted<4>::made = 0;
  testsupport::World world;
  platform::Engine& engine = world.engine();
  std::vector<std::thread> threads;
  std::atomic<int> wrong{0};
  for (int t = 0; t < 8; ++t)
    threads.emplace_back([&, t] {
      platform::ScriptState own(engine);
      platform::StateScope scope(own);
      for (int i = 0; i < 50; ++i) {
        if (engine.get<Counted<1>>().value != 1) ++wrong;
        if (platform::currentEngine().get<Counted<2>>().value != 2) ++wrong;
        if (t % 2 && engine.get<Counted<3>>().value != 3) ++wrong;
        if (own.get<Counted<4>>().value != 4) ++wrong;
      }
    });
  // The script thread reads while the workers insert.
  for (int i = 0; i < 200; ++i)
    if (auto* c = engine.find<Counted<3>>(); c && c->value != 3) ++wrong;
  for (auto& t : threads) t.join();
  EXPECT_EQ(wrong.load(), 0);
  EXPECT_EQ(Counted<1>::made.load(), 1);
  EXPECT_EQ(Counted<2>::made.load(), 1);
  EXPECT_EQ(Counted<3>::made.load(), 1);
  EXPECT_EQ(Counted<4>::made.load(), 8);  // one per state
}

}  // namespace
