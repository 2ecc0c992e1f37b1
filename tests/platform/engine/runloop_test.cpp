/*
 * Plays a scripted entry through a run loop and compares the calls that reach it, time stamps
 * included, with an expected list. Constructing the loop attaches the entry and gives it a handle,
 * and initialize() then has the entry register its callbacks with that handle, so both must come
 * before a frame can deliver anything. The entry adds its timer when it first hears a size. The
 * switches on the entry let a test stop the application, throw or drop the timer from inside a
 * frame.
 */
#include "platform/engine/runloop.h"

#include <gtest/gtest.h>

#include "platform/engine/application.h"
#include "platform/engine/callbacks.h"
#include "platform/engine/display.h"
#include "platform/engine/timer_service.h"
#include "tests/support/world.h"

namespace {

using platform::RunLoop;

// An entry that registers like the game's and writes down what reaches it, with the time value.
class RecordingEntry : public platform::EntryProtocol {
 public:
  // Entries read as a time with two decimals, a space, then the call, as in "0.50 Update". Below
  // ten seconds the stamp and its space take five characters, which is what substr(5) in a later
  // test relies on.
  std::vector<std::string> calls;
  bool throw_in_update = false;
  bool stop_in_update = false;
  bool unregister_timer_in_update = false;

  // Refusing this one name is what makes loop.pause() return nullopt further down, as opposed to a
  // result from the entry.
  bool hasOperation(std::string_view name) const override { return name != "OnPause"; }
  // Agent is zero until a loop attaches the entry, and a zero handle is refused by the
  // registrations, so this has to be reached through the loop.
  bool Initialize() override {
    auto& engine = platform::currentEngine();
    engine.get<platform::EngineCallbacks>().RegisterUpdateCallback(Agent, "Update", true);
    engine.get<platform::EngineCallbacks>().RegisterTouchCallback(Agent, "OnTouch");
    note("Initialize");
    return true;
  }
  void OnResizeView(int, int, int width, int height) override {
    note("OnResizeView " + std::to_string(width) + "x" + std::to_string(height));
    // Registering the same handle and name again replaces the timer, so a second resize does not
    // add a second firing. The interval counts from the time of the call.
    platform::currentEngine().get<platform::TimerService>().RegisterTimerCallback(Agent, "OnTimeCallback", 1.0);
  }
  void Abort() override {
    note("Abort");
    platform::currentEngine().get<platform::Application>().Stop();
  }
  void callOperation(std::string_view name) override {
    if (name == "Update") {
      // The note comes before the switches, so a frame that stops or throws still leaves its
      // record.
      note("Update");
      if (unregister_timer_in_update)
        platform::currentEngine().get<platform::TimerService>().UnregisterTimerCallback(Agent, "OnTimeCallback");
      if (stop_in_update) platform::currentEngine().get<platform::Application>().Stop();
      if (throw_in_update) throw std::runtime_error("boom");
    } else if (name == "OnTimeCallback") {
      note("OnTimeCallback");
    } else {
      missing(name);
    }
  }
  void callTouchOperation(std::string_view name, const platform::TouchEvent& e) override {
    note(std::string(name) + " " + std::to_string(e.GetPointCount()));
  }
  bool OnData(const std::string& json) override {
    note("OnData " + json);
    return true;
  }
  bool OnResume() override {
    note("OnResume");
    return true;
  }
  std::optional<bool> onAppTaskFinish(int64_t opid, bool ok, const std::optional<std::string>& r) override {
    note("onAppTaskFinish " + std::to_string(opid) + (ok ? " ok " : " failed ") + r.value_or("nil"));
    return true;
  }

 private:
  void note(const std::string& what) {
    char t[32];
    // The stamp is the timer service's time value, which runs on while the timers are paused.
    std::snprintf(t, sizeof t, "%.2f ", platform::currentEngine().get<platform::TimerService>().GetTimeValue());
    calls.push_back(t + what);
  }
};

class RunLoopTest : public ::testing::Test {
 protected:
  testsupport::World world;
  RecordingEntry entry;
};

TEST_F(RunLoopTest, DrivesTheEntryInTheEnginesOrder) {
  EXPECT_EQ(entry.Agent, 0u);  // no handle, so no registration, before the loop attaches the entry
  RunLoop loop(world.state(), entry);
  EXPECT_NE(entry.Agent, 0u);
  ASSERT_TRUE(loop.initialize());
  loop.step(0.5);  // frames before any size: no timer yet
  loop.resize(360, 800);
  EXPECT_EQ(world.engine().get<platform::Display>().GetResolution(), glm::vec2(360, 800));
  loop.resize(0, 800);  // the entry hears it; the resolution stays
  EXPECT_EQ(world.engine().get<platform::Display>().GetResolution(), glm::vec2(360, 800));
  // Four frames at two per second move the clock 0.5 s at a time. The timer was last registered at
  // 0.5, so it is due at 1.5 and 2.5, and in those frames it is called before Update.
  EXPECT_EQ(loop.run(4, 2.0), 4);  // 1.0 1.5 2.0 2.5: the timer fires when each second passes
  loop.touch(platform::TouchEvent(platform::TouchType::Press, {0, 0}));
  EXPECT_EQ(loop.data("[]"), true);
  EXPECT_EQ(loop.taskFinished(2, true, std::nullopt), true);
  EXPECT_EQ(loop.pause(), std::nullopt);  // not offered by this entry
  EXPECT_EQ(loop.resume(), true);
  // The second call adds nothing: the expected list holds a single Abort.
  loop.abort();
  loop.abort();
  EXPECT_TRUE(loop.stopped());
  loop.step(1.0);  // stopped: nothing more
  EXPECT_EQ(entry.calls, (std::vector<std::string>{
                             "0.00 Initialize", "0.50 Update", "0.50 OnResizeView 360x800",
                             "0.50 OnResizeView 0x800", "1.00 Update", "1.50 OnTimeCallback", "1.50 Update",
                             "2.00 Update", "2.50 OnTimeCallback", "2.50 Update", "2.50 OnTouch 1", "2.50 OnData []",
                             "2.50 onAppTaskFinish 2 ok nil", "2.50 OnResume", "2.50 Abort"}));
}

TEST_F(RunLoopTest, PausedTimerServiceSkipsTheSecondsAndFrameCallbacksGoOn) {
  RunLoop loop(world.state(), entry);
  loop.initialize();
  loop.resize(720, 1280);
  auto& timer = world.engine().get<platform::TimerService>();
  // The timer was registered at 0, so its firings at 1.0 and 2.0 fall inside the pause and are
  // dropped, not saved up. The beat stays on whole seconds: nothing at 2.9, then a firing at 3.0.
  timer.Pause();
  loop.step(2.5);
  timer.Resume();
  loop.step(0.4);
  loop.step(0.1);
  EXPECT_EQ(entry.calls, (std::vector<std::string>{"0.00 Initialize", "0.00 OnResizeView 720x1280", "2.50 Update",
                                                   "2.90 Update", "3.00 OnTimeCallback", "3.00 Update"}));
}

TEST_F(RunLoopTest, AnErrorIsLoggedAndTheLoopGoesOn) {
  RunLoop loop(world.state(), entry);
  loop.initialize();
  entry.throw_in_update = true;
  loop.step(0.1);
  loop.step(0.1);
  // One log entry per failing frame, and a frame whose callback threw still counts in
  // frameCount().
  EXPECT_EQ(world.log().find("script error in Update: boom").size(), 2u);
  EXPECT_EQ(world.log().find("script error in Update: boom")[0].level, platform::LogLevel::Error);
  EXPECT_EQ(loop.frameCount(), 2);
}

TEST_F(RunLoopTest, StopsWhenTheApplicationAsksAndTimersRemovedMidFrameDoNotFire) {
  RunLoop loop(world.state(), entry);
  loop.initialize();
  loop.resize(720, 1280);
  // The timer set at 0 would first be due at 1.0. The frame at 0.5 removes it, so the frame ending
  // at 1.5 has nothing to fire.
  entry.unregister_timer_in_update = true;
  loop.step(0.5);
  loop.step(1.0);  // the timer was removed by the frame before
  entry.stop_in_update = true;
  // Ten frames are asked for, but the first one stops the application, and run() returns the
  // number of frames that ran.
  EXPECT_EQ(loop.run(10, 60), 1);
  EXPECT_TRUE(loop.stopped());
  EXPECT_EQ(std::count(entry.calls.begin(), entry.calls.end(), "1.50 OnTimeCallback"), 0);
  loop.abort();  // Abort still reaches the entry
  EXPECT_EQ(entry.calls.back().substr(5), "Abort");
}

// A frame that one of its callbacks stops has run; the callbacks after that one do not.
TEST_F(RunLoopTest, AFrameStoppedByItsFirstCallbackHasRunAndSkipsTheRest) {
  RunLoop loop(world.state(), entry);
  loop.initialize();
  // Initialize has already registered Update, so this callback comes second and is the one the
  // stop must skip. Nothing has moved the clock, hence the stamp 0.00 in the count below.
  world.engine().get<platform::EngineCallbacks>().RegisterUpdateCallback(entry.Agent, "OnTimeCallback", true);
  entry.stop_in_update = true;
  EXPECT_TRUE(loop.frame());
  EXPECT_TRUE(loop.stopped());
  EXPECT_EQ(std::count(entry.calls.begin(), entry.calls.end(), "0.00 OnTimeCallback"), 0);
  EXPECT_FALSE(loop.frame());
}

TEST_F(RunLoopTest, ClockRules) {
  RunLoop loop(world.state(), entry);
  loop.setTime(2);
  // The clock may not go back. A negative step and a frame rate of zero are refused as bad
  // arguments instead.
  EXPECT_THROW(loop.setTime(1), std::logic_error);
  EXPECT_THROW(loop.step(-1), std::invalid_argument);
  EXPECT_THROW(loop.run(1, 0), std::invalid_argument);
  RunLoop real(world.state(), entry, RunLoop::ClockMode::Real);
  EXPECT_THROW(real.setTime(5), std::logic_error);
  const double before = real.time();
  // Two frames at 100 per second should take about 0.02 s of real time; the bound of 0.019 leaves
  // a little room for the clock.
  EXPECT_EQ(real.run(2, 100), 2);
  EXPECT_GE(real.time() - before, 0.019);
}

}  // namespace
