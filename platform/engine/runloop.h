#pragma once
// Drives one entry the way the engine does: attaches it (its Agent), Initialize, view sizes, frames
// on a fixed-step or a real clock (due timers first, then the frame callbacks), touches, the host's
// calls, and Abort at the end. Every call runs with the entry's script state current. An error
// raised by the entry is logged as an error line and the loop goes on. Once the application asks
// to stop, the loop makes no further calls but Abort.
//
// Worker services' answers to the entry are handed to its CallbackFunction between entry calls: at
// the start of every frame, while the state's service context is paused, and on deliverAnswers().
// The service calls an entry call queued go to the workers in one hand-over when it ends (for a
// frame: after its timers and callbacks, before the drawing), and on deliverAnswers().
// While the context is paused no frame runs and the paused frame is not drawn: in threaded mode the
// loop waits for answers until one resumes it; in deterministic mode the frame is held (frame()
// answers false) until a later deliverAnswers() or frame() finds it resumed.
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/draw_query.h"
#include "platform/engine/entry.h"
#include "platform/engine/script_state.h"
#include "platform/engine/touch.h"

namespace platform {

class RunLoop {
 public:
  enum class ClockMode {
    Manual,  // the time value moves only by setTime and step (fixed steps, tests)
    Real,    // seconds since the loop was made
  };

  RunLoop(ScriptState& state, EntryProtocol& entry, ClockMode mode = ClockMode::Manual);
  ~RunLoop();
  RunLoop(const RunLoop&) = delete;
  RunLoop& operator=(const RunLoop&) = delete;

  // The clock's time value in seconds.
  double time() const;
  // Manual clock only (std::logic_error "the real clock cannot be set" otherwise); never backwards.
  void setTime(double seconds);

  // Initialize; false when it did not answer true or raised an error.
  bool initialize();
  // The engine's resolution follows every valid size; the entry hears of every size.
  void resize(int width, int height, int x = 0, int y = 0);
  // One frame at the clock's current time: answers first, then timers that came due fire (each by
  // its name), then every frame callback in registration order, then the drawing (post effects).
  // False when no frame ran (stopped, or held by a paused service context).
  bool frame();
  // Manual clock: moves the clock on by `seconds`, then one frame.
  void step(double seconds);
  // `frames` frames at `fps`; manual clock: fixed steps of 1 / fps (frame n at n / fps from the
  // start); real clock: paced by sleeping.
  // Stops early when the application asks to stop. The number of frames run (held ones not counted).
  int run(int frames, double fps);

  void touch(const TouchEvent& event);
  // Host calls; nothing when the entry does not offer the call, raised an error, or the loop stopped.
  std::optional<bool> data(const std::string& json);
  std::optional<bool> taskFinished(int64_t opid, bool is_success, const std::optional<std::string>& result);
  std::optional<bool> pause();
  std::optional<bool> resume();
  // Abort, once.
  void abort();

  // Hands the queued answers to the entry's CallbackFunction, in the order given; an answer to an
  // entry no longer attached is dropped with a warning. Then, when the context is resumed, draws a
  // held frame. How many answers were delivered.
  std::size_t deliverAnswers();
  // Waits (threaded mode) until the state's service context is resumed, delivering answers, and
  // draws a held frame; false when it stays paused (deterministic mode, or no service work is left
  // that could resume it, logged once per pause).
  bool settle();
  bool servicesPaused() const;
  // The draw query and the scene dump of the scene as drawn now; nothing while the context stays
  // paused (after settle()).
  std::optional<std::vector<CameraPass>> drawQuery();
  std::optional<std::vector<std::string>> sceneDump();

  bool stopped() const;
  int frameCount() const { return frames_; }

 private:
  template <class Fn>
  bool guarded(const char* what, Fn&& fn);
  void syncTime();
  EntryProtocol* entryFor(EntryHandle agent, const std::string& name);
  void draw();
  // Hands what the entry's calls queued on worker services to the workers (one wake).
  void handOver();

  ScriptState& state_;
  EntryProtocol& entry_;
  ClockMode mode_;
  std::chrono::steady_clock::time_point start_;
  double manual_time_ = 0.0;
  bool aborted_ = false;
  int frames_ = 0;
  bool draw_held_ = false;
  bool stuck_logged_ = false;
};

// Sleeps `seconds` of wall-clock time (nothing when not above 0), in pieces of at most an hour: a
// wait of a rate near 0 would overflow the clock's duration and not wait at all.
void sleepSeconds(double seconds);

}  // namespace platform
