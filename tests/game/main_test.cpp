/*
 * Drives the game's entry object through a run loop with fake view, controller and host, and
 * checks what reaches each of them and what state the entry keeps. The fixture registers the fakes
 * before it loads the entry; a test then initializes, and the first valid resize makes the view
 * start the 1 s timer that ticks the entry's own registry of named callbacks. Frames pass from the
 * loop to the view and then to the controller, and answers from the host come back through
 * numbered task entries. The entry, its engine services and the base definitions are shared state,
 * so the order load, initialize, resize matters in nearly every test.
 */
#include "game/main.h"

#include <gtest/gtest.h>

#include "common/base/baseConstants.h"
#include "common/base/fakegameapp.h"
#include "common/ostrelutility/asynctexture/asynctexture.h"
#include "common/ostrelutility/ostrelnode/asyncparticle/particleupdateservice.h"
#include "platform/engine/action_system.h"
#include "platform/engine/application.h"
#include "platform/engine/callbacks.h"
#include "platform/engine/debugtools.h"
#include "platform/engine/render_settings.h"
#include "platform/engine/runloop.h"
#include "platform/engine/scene.h"
#include "platform/engine/script_runtime.h"
#include "platform/engine/timer_service.h"
#include "platform/host/hostbridge.h"
#include "tests/support/world.h"

namespace {

using platform::RunLoop;

// A view facade that builds once and starts the 1 s timer the first time, as the real one does.
struct FakeView : game::IViewFacade {
  int initializes = 0;
  int builds = 0;
  std::vector<double> updates;
  std::vector<size_t> touches;
  int exits = 0;
  bool throwInUpdate = false;
  // Runs inside Update, so a test can act while the entry is in the middle of a frame.
  std::function<void()> duringUpdate;

  void Initialize() override {
    ++initializes;
    // The entry calls Initialize on each valid resize, so the timer is started only behind this
    // check. After two resizes a test reads initializes 2, builds 1 and a single timer
    // registration.
    if (builds == 0) {
      ++builds;
      appCallbackHandle()->doRegisterToTimerSystem();
    }
  }
  void Update(double def) override {
    // Recorded before the hook and before the throw, so a frame that fails still leaves its time
    // here while the controller gets none.
    updates.push_back(def);
    if (duringUpdate) duringUpdate();
    if (throwInUpdate) throw std::runtime_error("view failed");
  }
  void OnTouch(const platform::TouchEvent& t) override { touches.push_back(t.GetPointCount()); }
  void Exit() override { ++exits; }
};

// A GameController whose logic registers "callbackTimer" while it is made.
struct FakeController : game::IGameController {
  std::vector<std::string> data;
  std::vector<double> updates;
  int timerFired = 0;
  std::vector<std::string>* order = nullptr;

  FakeController() {
    // Registering from the constructor needs the global handle to be set and the timer registry to
    // exist before the controller is made. The callback holds a plain this, so the controller has
    // to outlive every tick.
    appCallbackHandle()->registerTimerCallback(1, "callbackTimer", [this](const std::any&) { ++timerFired; }, {});
  }
  void onData(const std::string& json) override { data.push_back(json); }
  void onUpdate(double def) override { updates.push_back(def); }
};

// Turns each call into one string in order of arrival, so a test can compare the whole
// conversation with the host at once. Of a task only the id is kept.
struct RecordingHost : platform::host::HostLogic {
  std::vector<std::string> calls;
  void InitFinished(const std::string& json) override { calls.push_back("InitFinished " + json); }
  void SurfaceUpdated() override { calls.push_back("SurfaceUpdated"); }
  void SendDataWithCode(int code, const std::string& d) override { calls.push_back(std::to_string(code) + " " + d); }
  void DoTaskInApp(int64_t opid, const std::string&) override { calls.push_back("task " + std::to_string(opid)); }
};

class EntryTest : public ::testing::Test {
 protected:
  // Host and modules have to be in place before load(), because the entry already reports missing
  // modules while it is being loaded. The derived fixtures use the two flags to leave out one or
  // the other.
  explicit EntryTest(bool withModules = true, bool recordHost = true) {
    if (recordHost) world.engine().emplace<platform::host::DesktopHostOverride>().logic = host;
    if (withModules) {
      game::entryModules().viewFacade = view;
      // The factory keeps a second reference to what it makes, so controller is null until the
      // entry has called it and then points to the newest one.
      game::entryModules().newGameController = [this] {
        controller = std::make_shared<FakeController>();
        return controller;
      };
    }
  }
  // The loop refers to the entry, so it is built after the load. Tests that must set switches or
  // base definitions first do so before calling this.
  game::main& load(DebugSwitches switches = {}) {
    entry = &game::loadMainModule(switches);
    loop = std::make_unique<RunLoop>(world.state(), *entry);
    return *entry;
  }
  platform::TimerService& timer() { return world.engine().get<platform::TimerService>(); }

  // Declared first so that it exists before the constructor body uses its engine, and is destroyed
  // last, after the loop and the fakes that work on it.
  testsupport::World world;
  std::shared_ptr<RecordingHost> host = std::make_shared<RecordingHost>();
  std::shared_ptr<FakeView> view = std::make_shared<FakeView>();
  std::shared_ptr<FakeController> controller;
  game::main* entry = nullptr;
  std::unique_ptr<RunLoop> loop;
};

TEST_F(EntryTest, LoadingStoresTheTableInTheGlobalOnce) {
  game::main& m = load();
  EXPECT_EQ(g_callbackhandle(), &m);
  EXPECT_EQ(appCallbackHandle(), &m);
  // A second load returns the same object, and the log check below confirms that it does not
  // register the module again.
  EXPECT_EQ(&game::loadMainModule(), &m);
  EXPECT_EQ(game::findMainModule(), &m);
  EXPECT_TRUE(world.engine().get<platform::ScriptRuntime>().jitEnabled());  // desktop, no profiling
  EXPECT_FALSE(world.log().contains("is registered"));
}

TEST_F(EntryTest, ModulesThatNeedTheServiceRegistryReportThatTheGameEntryHasNone) {
  load();
  // With no service registry the handle is null. Both users must then log the fact and keep
  // callbackindex at 0 instead of calling through the null handle.
  EXPECT_EQ(serviceCallbackHandle(), nullptr);
  particleUpdateService().Initialize();
  EXPECT_EQ(particleUpdateService().callbackindex, 0);
  EXPECT_TRUE(world.log().contains("particle update service: no service callback registry"));
  auto sequence = AsyncTexture::create();
  EXPECT_EQ(sequence->callbackindex, 0);
  EXPECT_TRUE(world.log().contains("AsyncTexture: the entry offers no service callback registry"));
}

TEST(EntryLoad, JitIsSwitchedOffOnAndroidOrWhenProfiling) {
  // Each row gives platform, debug switches and whether JIT must end up off. Desktop is listed
  // with profiling because without it JIT stays on there, as the first load test shows.
  for (auto [switches, debug, off] :
       {std::tuple{platform::PlatformSwitches::android(), DebugSwitches{}, true},
        std::tuple{platform::PlatformSwitches::desktop(), DebugSwitches{false, true}, true},
        std::tuple{platform::PlatformSwitches::ios(), DebugSwitches{}, false}}) {
    // A new world for each row keeps the flush count to a single load: 1 where JIT is switched
    // off, 0 where it is left alone.
    testsupport::World w(switches);
    game::loadMainModule(debug);
    const auto& runtime = w.engine().get<platform::ScriptRuntime>();
    EXPECT_EQ(runtime.jitEnabled(), !off);
    EXPECT_EQ(runtime.jitFlushes(), off ? 1 : 0);
  }
}

TEST_F(EntryTest, InitializeSetsUpRegistriesCameraCallbacksAndTellsTheHost) {
  game::main& m = load();
  EXPECT_FALSE(world.engine().get<platform::RenderSettings>().dynamicBatching()) << "the entry switches it on";
  // The clock is moved off zero first, so that begintime proves to be read from the clock and not
  // just a default.
  loop->setTime(3.25);
  ASSERT_TRUE(loop->initialize());
  EXPECT_TRUE(m.app_task_callback.empty());
  // The counter starts at 1 and is raised before an id is handed out, so the first task gets 2.
  EXPECT_EQ(m.app_task_callback_id, 1);
  EXPECT_FALSE(m.register_system);
  // The entry begins by regarding the timer service as paused, which is why the first resume acts
  // on it and an earlier pause does not.
  EXPECT_TRUE(m.timer_pause);
  EXPECT_FALSE(m.running);
  EXPECT_DOUBLE_EQ(m.begintime, 3.25);
  // The logic's view registered its timer while GameController was made.
  ASSERT_EQ(m.time_callback.size(), 1u);
  EXPECT_EQ(m.time_callback.begin()->first, "callbackTimer");
  ASSERT_TRUE(m.gamerController);

  auto& scene = world.engine().get<platform::Scene>();
  ASSERT_TRUE(m.maincamera);
  EXPECT_EQ(scene.activeCamera(), m.maincamera->camera.get());
  EXPECT_FLOAT_EQ(m.maincamera->camera->GetNear(), 0.01f);
  EXPECT_FLOAT_EQ(m.maincamera->camera->GetFar(), 10.0f);
  EXPECT_EQ(m.maincamera->camera->GetPosition(), glm::vec3(0, 0, 1));
  EXPECT_EQ(m.maincamera->camera->GetForward(), glm::vec3(0, 0, -1));
  EXPECT_EQ(m.maincamera->camera->GetUp(), glm::vec3(0, 1, 0));
  EXPECT_TRUE(m.maincamera->camera->recalculated());

  auto& cb = world.engine().get<platform::EngineCallbacks>();
  const auto* update = cb.findFrameCallback(m.Agent, "Update");
  ASSERT_TRUE(update);
  EXPECT_TRUE(update->synchronous);
  EXPECT_TRUE(cb.findTouchCallback(m.Agent, "OnTouch"));
  EXPECT_DOUBLE_EQ(*world.engine().get<platform::ActionSystem>().timingAccuracy(), 0.001);
  EXPECT_TRUE(world.engine().get<platform::RenderSettings>().dynamicBatching());
  // Exactly one message at this point: the host hears of the surface only after a valid resize.
  EXPECT_EQ(host->calls, (std::vector<std::string>{"InitFinished {}"}));
  EXPECT_TRUE(timer().registrations().empty());  // the 1 s timer waits for the first view size
}

TEST_F(EntryTest, TaskIdsStartAtTwoAndOneShotEntriesGoBeforeTheirCallbackRuns) {
  game::main& m = load();
  loop->initialize();
  std::vector<std::string> got;
  const int64_t once = m.registerRenderCallback([&](bool ok, const std::optional<std::string>& r) {
    got.push_back(std::string(ok ? "ok " : "failed ") + r.value_or("nil"));
    EXPECT_EQ(m.app_task_callback.count(2), 0u);  // removed before it runs
  });
  // The false makes the entry lasting: it stays after an answer and can be called again, even
  // after one that reports failure.
  const int64_t lasting = m.registerRenderCallback([&](bool, const std::optional<std::string>& r) {
    got.push_back("push " + r.value_or("nil"));
  }, false);
  // A null callback still takes an id and an entry, so the numbering goes on to 4 and the answer
  // has something to clear.
  const int64_t third = m.registerRenderCallback(nullptr, true);
  EXPECT_EQ(once, 2);
  EXPECT_EQ(lasting, 3);
  EXPECT_EQ(third, 4);

  // The result is true when an entry was found for the id and empty when there was none, which is
  // how a repeated answer to a one-shot task shows up.
  EXPECT_EQ(loop->taskFinished(2, true, std::string("{}")), true);
  EXPECT_EQ(loop->taskFinished(2, true, std::string("{}")), std::nullopt);  // answered before
  EXPECT_EQ(loop->taskFinished(3, true, std::string("a")), true);
  EXPECT_EQ(loop->taskFinished(3, false, std::nullopt), true);
  EXPECT_EQ(loop->taskFinished(0, true, std::nullopt), std::nullopt);  // id 0 is never given out
  EXPECT_EQ(loop->taskFinished(4, true, std::nullopt), true);          // no callback: still cleared
  EXPECT_EQ(got, (std::vector<std::string>{"ok {}", "push a", "push nil"}));
  // Ids 2 and 4 were one-shot and are gone; only the lasting id 3 is left.
  EXPECT_EQ(m.app_task_callback.size(), 1u);

  // A new Initialize makes a new registry: old ids find nothing, ids start at 2 again.
  loop->initialize();
  EXPECT_EQ(loop->taskFinished(3, true, std::nullopt), std::nullopt);
  EXPECT_EQ(m.registerRenderCallback(nullptr), 2);
}

// Keeps the fake modules but installs no recording host, so calls reach the engine's simulated
// desktop host, which answers them.
class DesktopHostEntryTest : public EntryTest {
 protected:
  DesktopHostEntryTest() : EntryTest(true, false) {}
};

TEST_F(DesktopHostEntryTest, AnAnswerInsideTheSendingCallFindsItsEntry) {
  game::main& m = load();
  loop->initialize();
  std::vector<bool> answers;
  // The entry must be registered before the task is sent, since the answer arrives before the
  // sending call returns.
  const int64_t id = m.registerRenderCallback([&](bool ok, const std::optional<std::string>& r) {
    answers.push_back(ok);
    // An empty string that is present, which differs from the missing result other tests see as
    // nil.
    EXPECT_EQ(r, std::string());
  });
  AppInvoker().doTaskSendProto(id, 1, "meta", "{}", 2, "meta");  // the simulated host answers at once
  EXPECT_EQ(answers, (std::vector<bool>{true}));
  EXPECT_TRUE(m.app_task_callback.empty());
  AppInvoker().doTaskSendProto(0, 1, "meta", "{}", 2, "meta");  // no answer wanted: dropped
  EXPECT_EQ(answers.size(), 1u);
}

TEST_F(DesktopHostEntryTest, StartUpWithTheDebugSwitchShowsTheHandshake) {
  // Set before the load so that the debug lines of the start-up are logged from the beginning.
  basedefine().is_debug = true;
  load();
  loop->initialize();
  loop->resize(720, 1280);
  loop->run(3, 60);
  loop->abort();
  std::vector<std::string> texts;
  // Cuts the fixed 22-character prefix off each log line, leaving the message. A line shorter than
  // that would make substr throw.
  for (const auto& l : world.log().lines()) texts.push_back(l.text.substr(22));
  const std::vector<std::string> want = {"send init finished msg", "[GameApp] InitFinished, json:{}",
                                         "OnResizeView w:720 h:1280", "OnResizeView update global scale to:1",
                                         "send surface updated msg", "[GameApp] SurfaceUpdated",
                                         "JSON:" + std::string(FakeGameApp::sampleHostData())};
  // The search for each line starts where the previous one was found, so the order is checked
  // while other lines may stand between. Once one is missing, at is the end and every later line
  // fails too.
  auto at = texts.begin();
  for (const auto& w : want) {
    at = std::find(at, texts.end(), w);
    EXPECT_NE(at, texts.end()) << w << " missing or out of order";
  }
  // The sample data went on to the decoder once.
  ASSERT_TRUE(controller);
  EXPECT_EQ(controller->data, (std::vector<std::string>{std::string(FakeGameApp::sampleHostData())}));
  for (const auto& l : world.log().lines()) EXPECT_NE(l.level, platform::LogLevel::Error) << l.text;
}

TEST_F(EntryTest, TimerRegistryTicksOnTheOneSecondTimer) {
  game::main& m = load();
  loop->initialize();
  std::map<std::string, std::vector<int>> fired;
  int tick = 0;
  // The name is copied into the returned lambda because the parameter is gone when the timer
  // fires; fired and tick are taken by reference so that each firing records the current tick.
  auto recorder = [&](const std::string& name) {
    return [&, name](const std::any& args) {
      fired[name].push_back(tick);
      if (args.has_value()) {
        EXPECT_EQ(std::any_cast<int>(args), 42);
      }
    };
  };
  // The only entry given an argument here; the recorder checks that it comes through as the int
  // 42.
  m.registerTimerCallback(1, "every", recorder("every"), std::any(42));
  m.registerTimerCallback(3, "three", recorder("three"), {});
  // A fractional interval is rounded up, so 2.5 behaves as 3 and fires on ticks 1, 4 and 7.
  m.registerTimerCallback(2.5, "ceil", recorder("ceil"), {});
  // An interval of 0 does not stop the entry or divide anything; it fires on every tick, like an
  // interval of 1.
  m.registerTimerCallback(0, "zero", recorder("zero"), {});
  m.registerTimerCallback(5, "three", recorder("dropped"), {});  // the first registration wins
  m.registerTimerCallback(2, "none", nullptr, {});
  // All entries are registered before this, so tick 1 is the first for each. An entry fires on its
  // first tick whatever its interval, then waits: with 3 that gives 1, 4, 7.
  loop->resize(720, 1280);  // the view's first build starts the 1 s timer
  EXPECT_TRUE(m.register_system);
  for (tick = 1; tick <= 7; ++tick) loop->step(1.0);
  EXPECT_EQ(fired["every"], (std::vector<int>{1, 2, 3, 4, 5, 6, 7}));
  EXPECT_EQ(fired["zero"], (std::vector<int>{1, 2, 3, 4, 5, 6, 7}));
  EXPECT_EQ(fired["three"], (std::vector<int>{1, 4, 7}));
  EXPECT_EQ(fired["ceil"], (std::vector<int>{1, 4, 7}));
  EXPECT_EQ(fired.count("dropped"), 0u);
  EXPECT_EQ(controller->timerFired, 7);
  // Without a callback it counts down and reloads like the others: it "fired" on tick 7.
  EXPECT_DOUBLE_EQ(m.time_callback.at("none").countdown, 2);

  m.unregisterTimer("every");
  // Removing an unknown name must be harmless.
  m.unregisterTimer("missing");
  m.doUnregisterToTimerSystem();
  EXPECT_FALSE(timer().isRegistered(m.Agent, "OnTimeCallback"));
  loop->step(1.0);
  EXPECT_EQ(fired["three"].size(), 3u);
  m.doRegisterToTimerSystem();
  // Starting the timer twice must leave one registration, or every callback would run twice per
  // second.
  m.doRegisterToTimerSystem();
  EXPECT_EQ(timer().registrations().size(), 1u);
}

TEST_F(EntryTest, TimerCallbacksMayChangeTheRegistryDuringATick) {
  game::main& m = load();
  loop->initialize();
  std::vector<std::string> calls;
  m.registerTimerCallback(1, "a", [&](const std::any&) {
    calls.push_back("a");
    // "b" is due in this same tick but comes after "a", so removing it here must keep its old
    // callback from running at all.
    m.unregisterTimer("b");
    // A new entry under the removed one's id is new too: it waits for the next tick.
    m.registerTimerCallback(1, "b", [&](const std::any&) { calls.push_back("new b"); }, {});
    m.registerTimerCallback(1, "c", [&](const std::any&) { calls.push_back("c"); }, {});
    // Removes the entry whose callback is running. The tick must cope with that, and "a" is absent
    // from the second tick.
    m.unregisterTimer("a");
  }, {});
  m.registerTimerCallback(1, "b", [&](const std::any&) { calls.push_back("b"); }, {});
  // The tick is called directly, so neither the view's timer nor the clock plays a part.
  m.OnTimeCallback();
  EXPECT_EQ(calls, (std::vector<std::string>{"a"}));
  m.OnTimeCallback();
  EXPECT_EQ(calls, (std::vector<std::string>{"a", "new b", "c"}));
  // A callback that raises leaves the registry ticking normally.
  m.registerTimerCallback(1, "raises", [&](const std::any&) {
    // Added just before the throw: "d" must not be lost, and must not run until the next tick.
    m.registerTimerCallback(1, "d", [&](const std::any&) { calls.push_back("d"); }, {});
    throw std::runtime_error("timer failed");
  }, {});
  calls.clear();
  // The error passes out of the tick to the caller instead of being swallowed.
  EXPECT_THROW(m.OnTimeCallback(), std::runtime_error);
  m.unregisterTimer("raises");
  m.OnTimeCallback();
  // The first "new b" and "c" come from the tick that raised, as they stand before "raises". The
  // second pair and "d" come from the tick after it.
  EXPECT_EQ(calls, (std::vector<std::string>{"new b", "c", "new b", "c", "d"}));
}

TEST_F(EntryTest, ResizesSetTheScaleAndTellTheHostEveryTime) {
  game::main& m = load();
  loop->initialize();
  // Drops the InitFinished message, so only what the resizes send is compared below.
  host->calls.clear();
  // A size with a zero or negative side is ignored as a whole: the 720 by 1700 defaults stay, the
  // view is not initialized and the host is not told.
  loop->resize(0, 800);
  loop->resize(360, -1);
  EXPECT_DOUBLE_EQ(basedefine().screenwidth, 720);
  EXPECT_DOUBLE_EQ(basedefine().screenhight, 1700);
  EXPECT_DOUBLE_EQ(basedefine().globalscale, 1);
  EXPECT_EQ(view->initializes, 0);
  EXPECT_TRUE(host->calls.empty());

  loop->resize(360, 800);
  EXPECT_DOUBLE_EQ(basedefine().screenwidth, 360);
  EXPECT_DOUBLE_EQ(basedefine().screenhight, 800);
  // The scale is the width over the 720 design width: 360 / 720 = 0.5, and 1440 / 720 = 2 below.
  // The height is stored but does not enter into it.
  EXPECT_DOUBLE_EQ(basedefine().globalscale, 0.5);
  loop->resize(1440, 2560);
  EXPECT_DOUBLE_EQ(basedefine().globalscale, 2);
  EXPECT_EQ(host->calls, (std::vector<std::string>{"SurfaceUpdated", "SurfaceUpdated"}));
  EXPECT_EQ(view->initializes, 2);
  EXPECT_EQ(view->builds, 1);
  EXPECT_TRUE(m.register_system);
  EXPECT_EQ(timer().registrations().size(), 1u);
  for (const auto& l : world.log().lines()) EXPECT_NE(l.level, platform::LogLevel::Error) << l.text;
}

TEST_F(EntryTest, FramesRunTheViewThenTheLogicWithThePlainTimeDifference) {
  load();
  loop->initialize();
  loop->step(0.25);
  loop->step(0.5);
  loop->setTime(2.0);  // a long frame is not clamped
  loop->frame();
  // The first two steps bring the clock to 0.75, so the jump to 2.0 gives 1.25. These values are
  // exact in binary, which allows a plain comparison.
  EXPECT_EQ(view->updates, (std::vector<double>{0.25, 0.5, 1.25}));
  EXPECT_EQ(controller->updates, view->updates);
}

TEST_F(EntryTest, PauseAndResume) {
  game::main& m = load();
  loop->initialize();
  loop->step(0.5);
  // Before any OnResume the entry counts the timer service as paused: it is left alone.
  EXPECT_EQ(loop->pause(), true);
  // -1 marks that there is no previous frame. The next frame then gets 0 instead of the time spent
  // paused.
  EXPECT_EQ(m.begintime, -1);
  EXPECT_EQ(timer().pauseCount(), 0);
  // Pausing also runs one full script collection.
  EXPECT_EQ(world.engine().get<platform::ScriptRuntime>().fullCollections(), 1);
  loop->step(1.0);  // a frame while paused: no previous frame, no time
  EXPECT_EQ(view->updates.back(), 0.0);

  // The jump to 10 must not show up as frame time: the resume takes a new starting point, so the
  // next step measures 0.125.
  loop->setTime(10.0);
  EXPECT_EQ(loop->resume(), true);  // the first OnResume resumes the timer service
  EXPECT_EQ(timer().resumeCount(), 1);
  EXPECT_FALSE(m.timer_pause);
  loop->step(0.125);
  EXPECT_EQ(view->updates.back(), 0.125);  // measured from the resume

  loop->pause();
  EXPECT_EQ(timer().pauseCount(), 1);
  EXPECT_TRUE(timer().isPaused());
  loop->setTime(20.0);
  loop->resume();
  loop->resume();  // already running: not resumed again
  // One resume from the first OnResume and one after the pause; the repeated call adds none.
  EXPECT_EQ(timer().resumeCount(), 2);
  EXPECT_FALSE(timer().isPaused());
}

TEST_F(EntryTest, AnErrorInTheViewClearsTheGuardAndReachesTheEngine) {
  game::main& m = load();
  loop->initialize();
  view->throwInUpdate = true;
  loop->step(0.5);
  // If the guard stayed set after an error, each later frame would be taken for a nested one and
  // skipped.
  EXPECT_FALSE(m.running);
  EXPECT_TRUE(world.log().contains("script error in Update: view failed"));
  EXPECT_TRUE(controller->updates.empty());  // the logic's update did not run in that frame
  view->throwInUpdate = false;
  loop->step(0.5);
  EXPECT_EQ(view->updates.size(), 2u);
  // The second frame gets 0.5 and not 1.0, so the clock had already moved on when the view failed.
  EXPECT_EQ(controller->updates, (std::vector<double>{0.5}));
}

TEST_F(EntryTest, AFrameStartedInsideAFrameIsSkippedButMovesTheClock) {
  game::main& m = load();
  loop->initialize();
  int nested = 0;
  view->duringUpdate = [&] {
    // Only the first frame starts a nested one; the later step must run normally.
    if (nested++ == 0) {
      loop->setTime(0.7);
      // Both clocks are set because the entry is called directly here and not through the loop,
      // which otherwise keeps them in step.
      timer().setTime(0.7);
      m.Update();
    }
  };
  loop->step(0.5);
  // One update only: the inner call stops at the guard before it reaches the view.
  EXPECT_EQ(view->updates, (std::vector<double>{0.5}));
  EXPECT_DOUBLE_EQ(m.begintime, 0.7);
  loop->step(0.1);
  // Measured from 0.7, where the skipped call left the clock; from 0.5 it would be 0.3. The
  // tolerance covers the rounding of 0.7 + 0.1.
  EXPECT_NEAR(view->updates.back(), 0.1, 1e-9);
}

TEST_F(EntryTest, TouchAndDataReachTheModules) {
  load();
  loop->initialize();
  platform::TouchEvent e(platform::TouchType::Press, {0.1f, 0.2f});
  // The second point makes the count 2, showing that the event arrives whole as one touch call.
  e.addPoint(platform::TouchType::Release, {0.1f, 0.2f});
  loop->touch(e);
  EXPECT_EQ(view->touches, (std::vector<size_t>{2}));
  // The text goes on to the controller unchanged; the entry does not parse it.
  EXPECT_EQ(loop->data("[{\"operation\":1}]"), true);
  EXPECT_EQ(controller->data, (std::vector<std::string>{"[{\"operation\":1}]"}));
}

TEST_F(EntryTest, AbortEndsTheViewRemovesTheFrameCallbackAndStops) {
  game::main& m = load();
  loop->initialize();
  loop->resize(720, 1280);
  loop->abort();
  EXPECT_EQ(view->exits, 1);
  auto& cb = world.engine().get<platform::EngineCallbacks>();
  // Only the frame callback is taken away. The touch callback and the 1 s timer stay registered
  // after the abort, as the next checks state.
  EXPECT_FALSE(cb.findFrameCallback(m.Agent, "Update"));
  EXPECT_TRUE(cb.findTouchCallback(m.Agent, "OnTouch"));
  EXPECT_TRUE(timer().isRegistered(m.Agent, "OnTimeCallback"));
  EXPECT_TRUE(world.engine().get<platform::Application>().stopRequested());
}

TEST_F(EntryTest, DebugLinesOfTheRegistriesAndTheResize) {
  basedefine().is_debug = true;
  game::main& m = load();
  loop->initialize();
  loop->resize(360, 800);
  // The two entries get ids 2 (one-shot) and 3 (lasting), which the expected lines name.
  m.registerRenderCallback(nullptr);
  m.registerRenderCallback(nullptr, false);
  m.onAppTaskFinish(2, true, std::nullopt);
  // Id 2 was cleared by the answer before, so this one logs that the callback is nil. The percent
  // sign checks that a result is logged as text and not used as a format.
  m.onAppTaskFinish(2, false, std::string("x%d"));
  m.doUnregisterToTimerSystem();
  std::vector<std::string> texts;
  for (const auto& l : world.log().lines()) texts.push_back(l.text.substr(22));
  const std::vector<std::string> want = {
      "OnResizeView w:360 h:800",
      "OnResizeView update global scale to:0.5",
      "[TimerSystem] register to timer system",
      "[app-task] registerRenderCallback opId:2 dwf:true",
      "[app-task] registerRenderCallback opId:3 dwf:false",
      "[app-task] onAppTaskFinish opId:2 success:true rst:nil",
      "[app-task] onAppTaskFinish clear callback, opId:2",
      "[app-task] onAppTaskFinish opId:2 success:false rst:x%d",
      "[app-task] onAppTaskFinish callback is nil, opId:2",
      "[TimerSystem] unregister from timer system",
  };
  // Only presence is checked here, not order, unlike the handshake test.
  for (const auto& w : want) EXPECT_NE(std::find(texts.begin(), texts.end(), w), texts.end()) << w;
  EXPECT_TRUE(world.log().find("initialize begin @time-").size() == 1);
  EXPECT_TRUE(world.log().find("initialize done @time-").size() == 1);
}

TEST_F(EntryTest, HooksBracketInitializeTouchDataAndTheFrame) {
  // The first switch starts the remote debugger, whose on and off calls are counted.
  game::main& m = load(DebugSwitches{true, false});
  auto& dbg = world.engine().get<platform::RemoteDebugger>();
  ASSERT_TRUE(dbg.started());
  loop->initialize();
  loop->resize(720, 1280);  // no hooks
  loop->step(0.1);
  loop->touch(platform::TouchEvent(platform::TouchType::Press, {0, 0}));
  loop->pause();  // no hooks
  loop->resume();
  loop->data("[]");
  // Nor the timer's tick, a task's answer or the end.
  m.OnTimeCallback();
  loop->taskFinished(m.registerRenderCallback(nullptr), true, std::nullopt);
  loop->abort();
  // Initialize, the frame, the touch and the data; not the resize, pause, resume, tick, answer, end.
  EXPECT_EQ(dbg.onCalls(), 4);
  // Each on has its off, so no hook stays switched on after a call.
  EXPECT_EQ(dbg.offCalls(), 4);
}

// The counterpart to the other fixtures: a recording host but neither view nor controller.
class NoModulesEntryTest : public EntryTest {
 protected:
  NoModulesEntryTest() : EntryTest(false, true) {}
};

TEST_F(NoModulesEntryTest, MissingModulesAreReportedOnceAndSkipped) {
  game::main& m = load();
  // Checked straight after the load, so the report comes from there and not from the first skipped
  // call.
  EXPECT_EQ(world.log().find("main: no view facade is registered; the entry skips its calls").size(), 1u);
  EXPECT_EQ(world.log().find("main: no GameController is registered; the entry skips its calls").size(), 1u);
  ASSERT_TRUE(loop->initialize());
  EXPECT_FALSE(m.gamerController);
  loop->resize(720, 1280);
  loop->step(0.5);
  // Data still counts as delivered although there is no controller to take it.
  EXPECT_EQ(loop->data("[]"), true);
  loop->touch(platform::TouchEvent(platform::TouchType::Press, {0, 0}));
  loop->abort();
  EXPECT_EQ(host->calls, (std::vector<std::string>{"InitFinished {}", "SurfaceUpdated"}));
  EXPECT_FALSE(m.register_system);  // only the view starts the 1 s timer
  for (const auto& l : world.log().lines()) EXPECT_NE(l.level, platform::LogLevel::Error) << l.text;
}

TEST(EntryProtocolUse, ResizeBeforeInitializeIsAProgrammingError) {
  testsupport::World w;
  game::main& m = game::loadMainModule();
  try {
    // Called on the entry directly because no run loop exists here and Initialize has not run.
    m.OnResizeView(0, 0, 720, 1280);
    // Reached only if nothing was thrown. An exception of another type would pass the catch and
    // fail the test as well.
    FAIL();
  } catch (const std::logic_error& e) {
    EXPECT_STREQ(e.what(), "OnResizeView before Initialize");
  }
  // Operations are looked up by name: a known one is found, an unknown one is reported as absent,
  // and calling an unknown one throws instead of being ignored.
  EXPECT_TRUE(m.hasOperation("onAppTaskFinish"));
  EXPECT_FALSE(m.hasOperation("RegisterCallback"));
  EXPECT_THROW(m.callOperation("Ontime"), std::logic_error);
}

}  // namespace
