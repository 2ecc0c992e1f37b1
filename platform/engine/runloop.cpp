/*
 * Turns host events into calls on one entry and orders the work around them. Host calls check for
 * a stop, go through guarded(), then let handOver() wake the workers for the service work they
 * queued. frame() puts answers, due timers and frame callbacks in sequence and leaves the drawing
 * to settle(). Two flags carry over between calls: draw_held_ marks a frame whose callbacks ran
 * but whose drawing still waits, and stuck_logged_ keeps one lasting pause from being logged again
 * and again.
 */
#include "platform/engine/runloop.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <stdexcept>
#include <thread>

#include "platform/engine/application.h"
#include "platform/engine/callbacks.h"
#include "platform/engine/display.h"
#include "platform/engine/post_effect.h"
#include "platform/engine/scene_dump.h"
#include "platform/engine/scene.h"
#include "platform/engine/timer_service.h"
#include "platform/engine/worker_services.h"

namespace platform {

// What is left is measured from the start on every turn, so a late wake does not add up. 9000
// seconds are slept as 3600, 3600 and about 1800.
void sleepSeconds(double seconds) {
  constexpr double kPiece = 3600;
  const auto start = std::chrono::steady_clock::now();
  for (;;) {
    const double left = seconds - std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // The negated test also returns for NaN, which would compare false either way round.
    if (!(left > 0)) return;
    std::this_thread::sleep_for(std::chrono::duration<double>(std::min(left, kPiece)));
  }
}

// The loop keeps references, and the destructor still uses both, so the state and the entry must
// outlive it. Attaching comes first because callbacks and answers are matched to the entry by its
// Agent.
RunLoop::RunLoop(ScriptState& state, EntryProtocol& entry, ClockMode mode)
    : state_(state), entry_(entry), mode_(mode), start_(std::chrono::steady_clock::now()) {
  state_.engine().get<EntryRegistry>().attach(entry_);
  syncTime();
}

RunLoop::~RunLoop() { state_.engine().get<EntryRegistry>().detach(entry_); }

double RunLoop::time() const {
  if (mode_ == ClockMode::Manual) return manual_time_;
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
}

void RunLoop::setTime(double seconds) {
  if (mode_ != ClockMode::Manual) throw std::logic_error("the real clock cannot be set");
  // An equal time is accepted, so step(0) runs another frame at the same instant.
  if (!std::isfinite(seconds) || seconds < manual_time_) throw std::logic_error("time cannot go back");
  manual_time_ = seconds;
}

// Moves the timer service forward only. If it already stands at 5 while this loop's clock says 3,
// it stays at 5.
void RunLoop::syncTime() {
  auto& timer = state_.engine().get<TimerService>();
  const double now = time();
  if (now > timer.GetTimeValue()) timer.setTime(now);
}

bool RunLoop::stopped() const { return state_.engine().get<Application>().stopRequested(); }

// Makes the script state current, refreshes the timer value and turns whatever fn throws into a
// log line. A result that fn was to assign keeps its initial value after a throw, which is how the
// host calls come to answer false or nothing.
template <class Fn>
bool RunLoop::guarded(const char* what, Fn&& fn) {
  StateScope scope(state_);
  syncTime();
  try {
    fn();
    return true;
  } catch (const std::exception& e) {
    state_.engine().log().write(LogLevel::Error, std::string("script error in ") + what + ": " + e.what());
  } catch (...) {
    state_.engine().log().write(LogLevel::Error, std::string("script error in ") + what + ": unknown error");
  }
  return false;
}

// Null tells the caller to skip the call: a callback can still be registered when its entry is no
// longer attached.
EntryProtocol* RunLoop::entryFor(EntryHandle agent, const std::string& name) {
  EntryProtocol* entry = state_.engine().get<EntryRegistry>().find(agent);
  if (!entry)
    state_.engine().log().write(LogLevel::Warning, "callback " + name + " of a detached entry dropped");
  return entry;
}

// An engine without worker services is a normal case, hence find() and no error.
void RunLoop::handOver() {
  if (auto* workers = state_.engine().find<WorkerServices>()) workers->wakeWorkers();
}

bool RunLoop::initialize() {
  if (stopped()) return false;
  bool result = false;
  guarded("Initialize", [&] { result = entry_.Initialize(); });
  handOver();
  return result;
}

void RunLoop::resize(int width, int height, int x, int y) {
  if (stopped()) return;
  Display& display = state_.engine().get<Display>();
  const glm::vec2 before = display.GetResolution();
  // The display decides whether a size is valid, so the old and new resolutions are compared after
  // setting it. A second 800 x 600 leaves the post effects alone, yet the entry is still called.
  if (display.setResolution(width, height) && display.GetResolution() != before) {
    StateScope scope(state_);
    state_.engine().get<PostEffectHost>().Resizeview(display.GetResolution());
  }
  guarded("OnResizeView", [&] { entry_.OnResizeView(x, y, width, height); });
  handOver();
}

// True means the frame was counted, even if the application asked to stop halfway or the drawing
// is still held.
bool RunLoop::frame() {
  if (stopped()) return false;
  deliverAnswers();
  // Finishes the previous frame first: its held picture is drawn before new callbacks can change
  // the scene.
  if (!settle()) return false;
  if (stopped()) return false;
  ++frames_;
  auto& engine = state_.engine();
  std::vector<TimerFiring> due;
  {
    StateScope scope(state_);
    syncTime();
    due = engine.get<TimerService>().takeDue();
  }
  // The list was taken before the first call, so a timer registered by one of these calls waits
  // for a later frame.
  for (const auto& firing : due) {
    if (stopped()) return true;
    // An earlier call of this frame may have removed the timer.
    if (!engine.get<TimerService>().isRegistered(firing.agent, firing.name)) continue;
    if (EntryProtocol* entry = entryFor(firing.agent, firing.name))
      guarded(firing.name.c_str(), [&] { entry->callOperation(firing.name); });
  }
  // Callbacks may register or remove others while they run: walk a copy.
  const std::vector<FrameCallback> callbacks = engine.get<EngineCallbacks>().frameCallbacks();
  for (const auto& cb : callbacks) {
    if (stopped()) return true;
    if (!engine.get<EngineCallbacks>().findFrameCallback(cb.agent, cb.name)) continue;
    if (EntryProtocol* entry = entryFor(cb.agent, cb.name))
      guarded(cb.name.c_str(), [&] { entry->callOperation(cb.name); });
  }
  // The frame's work is done: what it queued goes to the workers now, in one hand-over.
  handOver();
  if (stopped()) return true;
  // The engine draws after the frame's callbacks, unless the frame paused the service context:
  // then the drawing waits for the resume.
  draw_held_ = true;
  // Draws at once when nothing is paused. If the pause lasts, draw_held_ stays set and a later
  // deliverAnswers() or settle() does the drawing.
  settle();
  return true;
}

void RunLoop::draw() {
  // Cleared before the stop check, so a frame still held when the application stops is given up,
  // not drawn later.
  draw_held_ = false;
  if (stopped()) return;
  // The cameras' post effects run on their pictures.
  auto& engine = state_.engine();
  StateScope scope(state_);
  engine.get<PostEffectHost>().ProcessFrame(engine.get<Scene>());
}

bool RunLoop::servicesPaused() const {
  const auto* context = state_.find<ServiceContext>();
  return context && context->isPaused();
}

std::size_t RunLoop::deliverAnswers() {
  auto* workers = state_.engine().find<WorkerServices>();
  if (!workers) return 0;
  auto& entries = state_.engine().get<EntryRegistry>();
  const EntryHandle mine = entry_.Agent;
  // This entry's answers, and those of entries gone (to drop them); other loops' entries keep theirs.
  auto answers = workers->takeAnswers([&](EntryHandle agent) { return agent == mine || !entries.find(agent); });
  std::size_t delivered = 0;
  for (auto& a : answers) {
    if (a.agent != mine) {
      state_.engine().log().write(LogLevel::Warning,
                                  "answer " + std::to_string(a.index) + " to a detached entry dropped");
      continue;
    }
    if (stopped()) break;
    if (!entry_.hasOperation("CallbackFunction")) {
      state_.engine().log().write(LogLevel::Warning, "answer " + std::to_string(a.index) +
                                                         " dropped: the entry offers no CallbackFunction");
      continue;
    }
    guarded("CallbackFunction", [&] { entry_.CallbackFunction(a.index, a.results); });
    // Counts calls made, including those in which CallbackFunction raised an error.
    ++delivered;
  }
  // Waits for the whole batch, so answers that arrive together have all changed the scene before
  // it is drawn. If one resumes the context and a later one pauses it again, the frame stays held.
  if (draw_held_ && !servicesPaused()) draw();
  // Calls made before (outside the loop's calls) and by the answers go now.
  handOver();
  return delivered;
}

bool RunLoop::settle() {
  auto* workers = state_.engine().find<WorkerServices>();
  const EntryHandle mine = entry_.Agent;
  while (servicesPaused() && !stopped()) {
    if (!workers || workers->mode() == WorkerServices::Mode::Deterministic) return false;
    if (!workers->waitForAnswer([&](EntryHandle agent) { return agent == mine; })) {
      if (!stuck_logged_) {
        stuck_logged_ = true;
        state_.engine().log().write(LogLevel::Error, "the service context stays paused: no service work is left to resume it");
      }
      return false;
    }
    // An answer may queue more service work instead of resuming. deliverAnswers() hands that work
    // over, so the next wait has something to wait for.
    deliverAnswers();
  }
  // The pause is over, so the next one may log its own error.
  stuck_logged_ = false;
  if (draw_held_) draw();
  return !stopped();
}

std::optional<std::vector<CameraPass>> RunLoop::drawQuery() {
  if (!settle()) return std::nullopt;
  return platform::drawQuery(state_.engine().get<Scene>());
}

std::optional<std::vector<std::string>> RunLoop::sceneDump() {
  if (!settle()) return std::nullopt;
  return sceneDumpLines(state_.engine().get<Scene>());
}

void RunLoop::step(double seconds) {
  // The negated test turns away NaN too; infinity passes here and is refused by setTime().
  if (!(seconds >= 0.0)) throw std::invalid_argument("a step must not be negative");
  setTime(manual_time_ + seconds);
  frame();
}

int RunLoop::run(int frames, double fps) {
  if (!(fps > 0.0) || !std::isfinite(fps)) throw std::invalid_argument("frame rate must be above 0");
  int done = 0;
  // With begin at 2 and fps at 50, the tenth frame (i = 9) is due at 2 + 10 / 50 = 2.2.
  const double begin = time();
  for (int i = 0; i < frames && !stopped(); ++i) {
    // Steps are counted from the start, so rounding does not drift the clock. Frame n is n / fps on,
    // as the desktop runners count it: their check that frames / fps is finite holds for every frame.
    const double target = begin + (i + 1) / fps;
    if (mode_ == ClockMode::Manual) {
      setTime(target);
    } else {
      // After a slow frame the difference is negative, the sleep returns at once and the following
      // frames catch up with the schedule.
      sleepSeconds(target - time());
    }
    // A held frame still uses up its turn, so `frames` limits the attempts and the result may be
    // smaller.
    if (frame()) ++done;
  }
  return done;
}

void RunLoop::touch(const TouchEvent& event) {
  if (stopped()) return;
  auto& engine = state_.engine();
  const std::vector<TouchCallback> callbacks = engine.get<EngineCallbacks>().touchCallbacks();
  for (const auto& cb : callbacks) {
    // Leaves the loop, not the method, so that calls queued by earlier callbacks are still handed
    // over below.
    if (stopped()) break;
    if (!engine.get<EngineCallbacks>().findTouchCallback(cb.agent, cb.name)) continue;
    if (EntryProtocol* entry = entryFor(cb.agent, cb.name))
      guarded(cb.name.c_str(), [&] { entry->callTouchOperation(cb.name, event); });
  }
  handOver();
}

std::optional<bool> RunLoop::data(const std::string& json) {
  if (stopped() || !entry_.hasOperation("OnData")) return std::nullopt;
  std::optional<bool> result;
  guarded("OnData", [&] { result = entry_.OnData(json); });
  handOver();
  return result;
}

std::optional<bool> RunLoop::taskFinished(int64_t opid, bool is_success, const std::optional<std::string>& result) {
  if (stopped() || !entry_.hasOperation("onAppTaskFinish")) return std::nullopt;
  std::optional<bool> answer;
  guarded("onAppTaskFinish", [&] { answer = entry_.onAppTaskFinish(opid, is_success, result); });
  handOver();
  return answer;
}

std::optional<bool> RunLoop::pause() {
  if (stopped() || !entry_.hasOperation("OnPause")) return std::nullopt;
  std::optional<bool> result;
  guarded("OnPause", [&] { result = entry_.OnPause(); });
  handOver();
  return result;
}

std::optional<bool> RunLoop::resume() {
  if (stopped() || !entry_.hasOperation("OnResume")) return std::nullopt;
  std::optional<bool> result;
  guarded("OnResume", [&] { result = entry_.OnResume(); });
  handOver();
  return result;
}

// Runs even after a stop. The flag is set before the call, so an Abort that throws or leads back
// here is not repeated.
void RunLoop::abort() {
  if (aborted_) return;
  aborted_ = true;
  guarded("Abort", [&] { entry_.Abort(); });
  handOver();
}

}  // namespace platform
