#pragma once
// Plays a scenario against the game's entry on the stand-in engine, as the desktop build and the
// end-to-end tests do: the scriptable host answers the scripts' tasks and delivers pushes, the real
// screen draws (behind the recording facade, which traces every view operation and hands it on),
// and timed steps play what a host and a user would (host operations, taps, answers, pushes, pause
// and resume) or what a screen would call back (the tutorial's and the chicks' callbacks, for runs
// that want them earlier than the screen makes them). Every task and coded data the scripts send,
// every view operation, every step and every log line is given to the output as one JSON line, in
// the order they happened; a "dump" step adds what the camera draws at that moment.
//
// A scenario file:
//   {"view": {"width": 720, "height": 1280}, "fps": 60, "seconds": 20,
//    "host": {...},                     // the scriptable host's part (answers, pushes)
//    "steps": [{"at": 0, "data": [...]},          // OnData with that JSON (a text goes as it is)
//              {"at": 2.5, "tap": 3},             // a press on the centre of track 3 (the screen's
//                                                 //   hit test); another number: clickTrackCB itself
//              {"at": 3, "push": "name"},         // the host's push of that name, or an inline
//                                                 //   {"uri", "channel", "message", "success"}
//              {"at": 4, "answer": {"req_uri": 40106, "success": true, "result": {...}}},
//                                                 // answers the latest unanswered task of that id
//              {"frame": 300, "pause": true}, {"at": 6, "resume": true},
//              {"at": 7, "guideFinish": 1}, {"at": 8, "reachTarget": 1001},
//              {"at": 9, "dump": true}]}          // the scene dump: {"frame","time","scene":[lines]}
// A step runs at the first frame whose time reaches "at" (or whose number reaches "frame"), after
// the host's answers of that frame and before the frame; steps at 0 run right after start-up.
// While the app is paused the clock goes on but no frame runs and the host delivers nothing; what
// fell due meanwhile comes at the first frame after the resume. The run lasts "seconds" (default:
// one second past the last step); a step's "frame" and the run's length in frames are at most
// platform::host::kMaxScenarioFrames, and its length in seconds stays finite (a tiny "fps" with a
// step's "frame" is refused).
// The last line is {"frame":n,"time":t,"end":{"frames":n,"errors":n}}: the frames run and the ERROR
// lines; when the entry did not start (start() answered false) "end" also holds "started":false.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/GameLogic/RecordingGameRender.h"
#include "game/main.h"
#include "platform/engine/engine.h"
#include "platform/engine/runloop.h"
#include "platform/engine/script_state.h"
#include "platform/host/host_scenario.h"
#include "platform/host/scriptable_host.h"

namespace game {

struct ScenarioStep {
  enum class Kind { Data, Tap, Push, Answer, Pause, Resume, GuideFinish, ReachTarget, Dump };
  Kind kind = Kind::Data;
  std::optional<double> at;
  std::optional<int> frame;
  nlohmann::json source;  // the step as written, for the trace

  std::string text;                     // Data: the text for OnData
  int64_t number = 0;                   // Tap: track; GuideFinish: part; ReachTarget: chick id
  std::optional<std::string> pushName;  // Push by name
  platform::host::PushMessage push;     // Push inline
  int reqUri = 0;                       // Answer
  bool success = true;                  // Answer
  std::optional<std::string> result;    // Answer
};

struct Scenario {
  int width = 720;
  int height = 1280;
  double fps = 60;
  std::optional<double> seconds;
  platform::host::HostScenario host;
  std::vector<ScenarioStep> steps;

  // The time the run ends at: "seconds", else one second past the last step.
  double endTime() const;
  // The run counts at most platform::host::kMaxScenarioFrames frames.
  bool fitsFrameCount() const;
};

// Nothing, with `error` naming the bad key ("steps[2].tap: expected a whole number"), when the
// scenario does not fit. Files the host part names are taken relative to `baseDir`.
std::optional<Scenario> parseScenario(const nlohmann::json& scenario, const std::filesystem::path& baseDir,
                                      std::string* error = nullptr);
// The most a scenario file may hold: the shipped ones hold a few kilobytes.
inline constexpr std::size_t kMaxScenarioBytes = 4 * 1024 * 1024;
// Only a regular file of at most kMaxScenarioBytes is read ("a.json: cannot be read: is a folder, not
// a file", "...: is not a regular file", "...: is larger than 4194304 bytes"). A file that is not
// JSON, or nests deeper than the bounded reader takes, is refused with the file, the reason and
// where ("a.json: not JSON: syntax error ... (line 3, column 14)").
std::optional<Scenario> loadScenario(const std::filesystem::path& file, std::string* error = nullptr);

class ScenarioRunner {
 public:
  using Output = std::function<void(const std::string& line)>;

  // Makes a script state on the engine with the scriptable host, the screen behind the recording
  // view facade and the game's entry (GameController registered). The engine's log stops echoing: its lines join the
  // output.
  ScenarioRunner(platform::Engine& engine, Scenario scenario, Output output, bool debug = false);
  ~ScenarioRunner();
  ScenarioRunner(const ScenarioRunner&) = delete;
  ScenarioRunner& operator=(const ScenarioRunner&) = delete;

  // The whole run: start(), the frames up to the end time, finish(). False when the entry did not
  // start.
  bool run();

  // Initialize, the view size, then the steps due at time 0. False when Initialize failed.
  bool start();
  // Frames up to (and including) the frame at that time, with the steps and answers due on the way.
  void runUntil(double seconds);
  // Plays one step now.
  void play(const ScenarioStep& step);
  // A "scene" line: what the camera draws now, as the "dump" step gives it.
  void dumpScene();
  // Abort, and the last lines.
  void finish();

  platform::host::ScriptableHost& host() { return *host_; }
  RecordingGameRender& render() { return *render_; }
  const Scenario& scenario() const { return scenario_; }
  game::main& entry() { return *entry_; }
  platform::RunLoop& loop() { return *loop_; }
  platform::ScriptState& state() { return *state_; }
  int frame() const { return frame_; }
  double time() const;
  bool paused() const { return paused_; }
  // ERROR lines of the log so far.
  int errorLines() const { return errors_; }

  // Paces the frames by the wall clock (the scenario's clock stays exact).
  bool realTime = false;

 private:
  // Keys in the order written: where and when first, then what.
  void emit(nlohmann::ordered_json line);
  // Hands on the log lines and host records that came since the last flush.
  void flush();
  void playDue();

  platform::Engine& engine_;
  Scenario scenario_;
  Output output_;
  std::shared_ptr<platform::host::ScriptableHost> host_;
  std::unique_ptr<platform::ScriptState> state_;
  std::unique_ptr<platform::StateScope> scope_;
  std::shared_ptr<RecordingGameRender> render_;
  game::main* entry_ = nullptr;
  std::unique_ptr<platform::RunLoop> loop_;
  std::vector<bool> done_;
  // Step indices by "at" and by "frame", and the first of each not yet due.
  std::vector<std::size_t> byAt_, byFrame_;
  std::size_t nextAt_ = 0, nextFrame_ = 0;
  std::size_t hostRecords_ = 0;
  // For the answer step, kept as the records come so that a step costs no walk over the run:
  // protocol task ids by request id in send order, and the task ids already answered (by the host
  // or by a step).
  std::unordered_map<int64_t, std::vector<int64_t>> tasksByUri_;
  std::unordered_set<int64_t> answered_;
  int frame_ = 0;
  bool paused_ = false;
  bool started_ = false;
  // Initialize answered true.
  bool initialized_ = false;
  bool finished_ = false;
  int errors_ = 0;
  std::chrono::steady_clock::time_point wallStart_;
};

}  // namespace game
