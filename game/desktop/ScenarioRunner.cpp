/*
 * Reads a scenario from JSON and plays it against the real game logic and screen, writing a trace
 * of one JSON line per event. Parsing checks every key and value and stops at the first that does
 * not fit, with its path in the message. The runner then builds host, script state, recorder, game
 * and loop in that order, and steps time frame by frame, playing the steps as they fall due. Log
 * lines, host records, view operations and steps all leave through output_, with flush called
 * before new entries so that the trace keeps its order.
 */
#include "game/desktop/ScenarioRunner.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <initializer_list>
#include <sstream>
#include <stdexcept>
#include <utility>

#include "common/base/baseConstants.h"
#include "game/GameLogic/GameController.h"
#include "game/GameLogic/IProtoHelper.h"
#include "game/GameRender/GameRenderController.h"
#include "game/GameRender/UIGlobal.h"
#include "platform/engine/bounded_file.h"
#include "platform/engine/display.h"
#include "platform/engine/json_reader.h"
#include "platform/engine/scene.h"
#include "platform/engine/scene_dump.h"
#include "platform/engine/touch.h"
#include "platform/host/hostbridge.h"

namespace game {

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// A scenario that does not fit: the key path and what is wrong.
struct Bad : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Throws Bad, which parseScenario turns into its error text, so the parsing helpers need no error
// returns of their own.
[[noreturn]] void bad(const std::string& where, const std::string& what) { throw Bad(where + ": " + what); }

std::string at(const std::string& where, const std::string& key) { return where.empty() ? key : where + "." + key; }

// A misspelt key is refused instead of being silently ignored, so a new key must be added to the
// caller's list as well as read.
void onlyKeys(const json& obj, const std::string& where, std::initializer_list<const char*> keys) {
  for (auto it = obj.begin(); it != obj.end(); ++it) {
    bool known = false;
    for (const char* k : keys) known = known || it.key() == k;
    if (!known) bad(at(where, it.key()), "unknown key");
  }
}

// Accepts 3 and 3.0 but not 3.5. The range is checked as a double, while a JSON integer is
// returned from its own value, so digits beyond 2^53 are not lost.
int64_t whole(const json& v, const std::string& where, int64_t min, int64_t max) {
  if (!v.is_number()) bad(where, "expected a whole number");
  const double d = v.get<double>();
  if (!std::isfinite(d) || d != std::floor(d) || d < static_cast<double>(min) || d > static_cast<double>(max))
    bad(where, "expected a whole number from " + std::to_string(min) + " to " + std::to_string(max));
  return v.is_number_integer() ? v.get<int64_t>() : static_cast<int64_t>(d);
}

// With zero set, 0 is allowed, as for "at" and "seconds"; fps passes false because it is used as a
// divisor.
double positive(const json& v, const std::string& where, bool zero) {
  if (!v.is_number() || !std::isfinite(v.get<double>()) || v.get<double>() < 0 || (!zero && v.get<double>() == 0))
    bad(where, zero ? "expected a number of 0 or more" : "expected a number above 0");
  return v.get<double>();
}

bool flag(const json& v, const std::string& where) {
  if (!v.is_boolean()) bad(where, "expected true or false");
  return v.get<bool>();
}

// An object or a list becomes its JSON text, a text stays as it is.
std::string message(const json& v, const std::string& where) {
  if (v.is_string()) return v.get<std::string>();
  if (v.is_object() || v.is_array()) return v.dump();
  bad(where, "expected a JSON object, a list or a text");
}

platform::host::PushMessage inlinePush(const json& v, const std::string& where) {
  if (!v.is_object()) bad(where, "expected the name of a push or an object");
  onlyKeys(v, where, {"uri", "channel", "message", "success"});
  platform::host::PushMessage push;
  // The default when the object gives no "uri"; "message" is the one key that must be there.
  push.uri = IProtoHelper::PQuillmarOpponentOperationNotify;
  if (v.contains("uri")) push.uri = static_cast<int>(whole(v["uri"], at(where, "uri"), 0, 2147483647));
  if (v.contains("channel")) {
    const json& c = v["channel"];
    // Comparing the JSON value directly means a number or null matches neither name and ends in
    // the error below, without a separate type check.
    if (c == "push")
      push.channel = platform::host::PushMessage::Channel::Push;
    else if (c == "room")
      push.channel = platform::host::PushMessage::Channel::Room;
    else
      bad(at(where, "channel"), "expected \"push\" or \"room\"");
  }
  if (!v.contains("message")) bad(at(where, "message"), "missing");
  push.message = message(v["message"], at(where, "message"));
  if (v.contains("success")) push.success = flag(v["success"], at(where, "success"));
  return push;
}

ScenarioStep parseStep(const json& v, const std::string& where) {
  using Kind = ScenarioStep::Kind;
  if (!v.is_object()) bad(where, "expected an object");
  onlyKeys(v, where,
           {"at", "frame", "note", "data", "tap", "push", "answer", "pause", "resume", "guideFinish", "reachTarget",
            "dump"});
  ScenarioStep step;
  step.source = v;
  // The rest of the step is written to the trace when it plays; the note is for readers of the
  // scenario file.
  step.source.erase("note");
  // Equal answers mean both keys or neither, and either case leaves the moment of the step
  // unclear.
  if (v.contains("at") == v.contains("frame")) bad(where, "expected one of \"at\" and \"frame\"");
  if (v.contains("at")) step.at = positive(v["at"], at(where, "at"), true);
  if (v.contains("frame"))
    step.frame = static_cast<int>(whole(v["frame"], at(where, "frame"), 0, platform::host::kMaxScenarioFrames));

  int kinds = 0;
  for (const char* k : {"data", "tap", "push", "answer", "pause", "resume", "guideFinish", "reachTarget", "dump"})
    kinds += v.contains(k) ? 1 : 0;
  // With exactly one kind present, the order of the branches below does not matter, and the last
  // else can only be reachTarget.
  if (kinds != 1)
    bad(where, "expected exactly one of data, tap, push, answer, pause, resume, guideFinish, reachTarget, dump");

  if (v.contains("data")) {
    step.kind = Kind::Data;
    const json& d = v["data"];
    // A text is handed over unchanged, even if it is not valid JSON, so a scenario can try
    // malformed data; any other value is written out as JSON.
    step.text = d.is_string() ? d.get<std::string>() : d.dump();
  } else if (v.contains("tap")) {
    step.kind = Kind::Tap;
    // Any int is accepted, not just 1 to 5, since play treats the others as a direct callback.
    step.number = whole(v["tap"], at(where, "tap"), -2147483648LL, 2147483647);
  } else if (v.contains("push")) {
    step.kind = Kind::Push;
    if (v["push"].is_string())
      step.pushName = v["push"].get<std::string>();
    else
      step.push = inlinePush(v["push"], at(where, "push"));
  } else if (v.contains("answer")) {
    step.kind = Kind::Answer;
    const std::string w = at(where, "answer");
    const json& a = v["answer"];
    if (!a.is_object()) bad(w, "expected an object");
    onlyKeys(a, w, {"req_uri", "success", "result"});
    if (!a.contains("req_uri")) bad(at(w, "req_uri"), "missing");
    step.reqUri = static_cast<int>(whole(a["req_uri"], at(w, "req_uri"), 0, 2147483647));
    if (a.contains("success")) step.success = flag(a["success"], at(w, "success"));
    // A null result counts as no result, the same as leaving the key out.
    if (a.contains("result") && !a["result"].is_null()) step.result = message(a["result"], at(w, "result"));
  } else if (v.contains("pause") || v.contains("resume")) {
    const char* key = v.contains("pause") ? "pause" : "resume";
    // False is refused because a step that is present but does nothing would be misleading.
    if (!flag(v[key], at(where, key))) bad(at(where, key), "expected true");
    step.kind = v.contains("pause") ? Kind::Pause : Kind::Resume;
  } else if (v.contains("dump")) {
    if (!flag(v["dump"], at(where, "dump"))) bad(at(where, "dump"), "expected true");
    step.kind = Kind::Dump;
  } else if (v.contains("guideFinish")) {
    step.kind = Kind::GuideFinish;
    step.number = whole(v["guideFinish"], at(where, "guideFinish"), -2147483648LL, 2147483647);
  } else {
    step.kind = Kind::ReachTarget;
    // Half the int64 range keeps the bounds, once rounded to double, within what converts back to
    // int64: the upper one becomes 2^62.
    step.number = whole(v["reachTarget"], at(where, "reachTarget"), INT64_MIN / 2, INT64_MAX / 2);
  }
  return step;
}

// Each key is looked up with contains before it is read, as operator[] on a const JSON object must
// not be given a missing key. The fps must be known before the length checks at the end, which
// turn step frames into seconds.
Scenario parse(const json& v, const fs::path& baseDir) {
  if (!v.is_object()) bad("scenario", "expected an object");
  onlyKeys(v, "", {"view", "fps", "seconds", "host", "steps", "note"});
  Scenario s;
  if (v.contains("view")) {
    const json& view = v["view"];
    if (!view.is_object()) bad("view", "expected an object");
    onlyKeys(view, "view", {"width", "height"});
    if (view.contains("width")) s.width = static_cast<int>(whole(view["width"], "view.width", 1, 100000));
    if (view.contains("height")) s.height = static_cast<int>(whole(view["height"], "view.height", 1, 100000));
  }
  if (v.contains("fps")) {
    s.fps = positive(v["fps"], "fps", false);
    if (s.fps > 10000) bad("fps", "expected at most 10000");
  }
  if (v.contains("seconds")) s.seconds = positive(v["seconds"], "seconds", true);
  if (v.contains("host")) {
    std::string error;
    auto host = platform::host::parseHostScenario(v["host"], baseDir, &error);
    if (!host) throw Bad("host." + error);
    s.host = std::move(*host);
  }
  if (v.contains("steps")) {
    const json& steps = v["steps"];
    if (!steps.is_array()) bad("steps", "expected a list");
    for (std::size_t i = 0; i < steps.size(); ++i)
      s.steps.push_back(parseStep(steps[i], "steps[" + std::to_string(i) + "]"));
  }
  // "seconds" and "at" are finite: only a step's frame over a rate that small makes it not so.
  if (!std::isfinite(s.endTime()))
    bad("fps", "too small for the steps' frames: the run's length in seconds must stay finite");
  if (!s.fitsFrameCount()) {
    // Named after what sets the length: "seconds", else the latest step.
    std::string key = "seconds";
    if (!s.seconds) {
      // Starts below any valid time so that a step at 0 can be named; the strict comparison keeps
      // the first of several equally late steps.
      double latest = -1;
      for (std::size_t i = 0; i < s.steps.size(); ++i) {
        const ScenarioStep& step = s.steps[i];
        const double t = step.at ? *step.at : static_cast<double>(step.frame.value_or(0)) / s.fps;
        if (t > latest) {
          latest = t;
          key = "steps[" + std::to_string(i) + "]." + (step.at ? "at" : "frame");
        }
      }
    }
    bad(key, "the run would last more than " + std::to_string(platform::host::kMaxScenarioFrames) + " frames");
  }
  return s;
}

}  // namespace

// Without "seconds" the run goes on for one second after the latest step: a step at frame 120 with
// 60 fps falls at 2 s, so the end is 3 s. With no steps it is 1 s.
double Scenario::endTime() const {
  if (seconds) return *seconds;
  double last = 0;
  for (const ScenarioStep& step : steps)
    last = std::max(last, step.at ? *step.at : static_cast<double>(step.frame.value_or(0)) / fps);
  return last + 1;
}

bool Scenario::fitsFrameCount() const { return endTime() * fps <= platform::host::kMaxScenarioFrames; }

// Returns nothing on a scenario that does not fit and writes the reason if error is given.
// Exceptions other than Bad and the JSON library's pass through to the caller.
std::optional<Scenario> parseScenario(const json& scenario, const fs::path& baseDir, std::string* error) {
  try {
    return parse(scenario, baseDir);
  } catch (const Bad& e) {
    if (error) *error = e.what();
  } catch (const json::exception& e) {
    if (error) *error = e.what();
  }
  return std::nullopt;
}

std::optional<Scenario> loadScenario(const fs::path& file, std::string* error) {
  std::string why;
  const std::optional<std::string> text = platform::readBoundedFile(file, kMaxScenarioBytes, &why);
  if (!text) {
    if (error) *error = file.string() + ": cannot be read: " + why;
    return std::nullopt;
  }
  // Through the bounded reader: reading a scenario copies and writes out its values recursively.
  const std::optional<json> v = platform::jsonreader::read(*text, &why);
  if (!v) {
    if (error) *error = file.string() + ": not JSON: " + why;
    return std::nullopt;
  }
  // The file's own folder is the base directory given to the host part of the scenario.
  auto s = parseScenario(*v, file.parent_path(), &why);
  if (!s && error) *error = file.string() + ": " + why;
  return s;
}

// ---- the run ------------------------------------------------------------------------------------

ScenarioRunner::ScenarioRunner(platform::Engine& engine, Scenario scenario, Output output, bool debug)
    : engine_(engine), scenario_(std::move(scenario)), output_(std::move(output)) {
  // flush writes the log lines into the trace instead.
  engine_.log().setEcho(false);
  host_ = std::make_shared<platform::host::ScriptableHost>(engine_, scenario_.host);
  // The override is in the engine before the script state is created and the game modules are
  // loaded.
  engine_.emplace<platform::host::DesktopHostOverride>(platform::host::DesktopHostOverride{host_, nullptr});
  state_ = std::make_unique<platform::ScriptState>(engine_);
  scope_ = std::make_unique<platform::StateScope>(*state_);
  basedefine().is_debug = debug;
  // The real screen, behind a recorder that traces every view operation it is handed. Both must be
  // in place before the game logic hands the facade its callback object.
  loadGameRenderController();
  std::shared_ptr<IGameRender> screen = gameGlobals().g_game_interface;
  render_ = RecordingGameRender::install();
  render_->forward = std::move(screen);
  // Flushing first puts what was logged before this operation ahead of it in the trace. The
  // callback captures this, so the destructor has to detach it.
  render_->onOperation = [this](const RecordingGameRender::Operation& op) {
    flush();
    emit({{"frame", frame_}, {"time", time()}, {"view", op.name}, {"args", op.args}});
  };
  loadGameController();
  entry_ = &loadMainModule();
  loop_ = std::make_unique<platform::RunLoop>(*state_, *entry_);
  host_->connect(*entry_, loop_.get());
  // One mark per step, by its place in the file; the two orders below hold the same indexes.
  done_.assign(scenario_.steps.size(), false);
  // The steps by when they fall due, each kind in its own order (file order among equals).
  for (std::size_t i = 0; i < scenario_.steps.size(); ++i) {
    const ScenarioStep& step = scenario_.steps[i];
    // A NaN would break the ordering the sort relies on, so such a step is left out. Parsed steps
    // are finite, but a Scenario can also be filled in by code.
    if (step.at && !std::isnan(*step.at)) byAt_.push_back(i);
    if (step.frame) byFrame_.push_back(i);
  }
  std::stable_sort(byAt_.begin(), byAt_.end(),
                   [this](std::size_t a, std::size_t b) { return *scenario_.steps[a].at < *scenario_.steps[b].at; });
  std::stable_sort(byFrame_.begin(), byFrame_.end(), [this](std::size_t a, std::size_t b) {
    return *scenario_.steps[a].frame < *scenario_.steps[b].frame;
  });
}

ScenarioRunner::~ScenarioRunner() {
  // Teardown below may still cause view operations, which must no longer reach this half-destroyed
  // runner.
  render_->onOperation = nullptr;
  loop_.reset();
  // The state goes first: its modules may still reach the engine while torn down.
  scope_.reset();
  state_.reset();
  // An empty override replaces the one that shares host_, so the engine does not keep this run's
  // host.
  engine_.emplace<platform::host::DesktopHostOverride>();
}

// View operations may be traced while the constructor is still loading the game, before the loop
// exists; those get time 0.
double ScenarioRunner::time() const { return loop_ ? loop_->time() : 0.0; }

void ScenarioRunner::emit(nlohmann::ordered_json line) {
  // Invalid UTF-8 in a log text or argument becomes a replacement character; the default handler
  // would throw and end the run. The indent of -1 keeps everything on one line.
  output_(line.dump(-1, ' ', false, json::error_handler_t::replace));
}

// Moves everything new since the last call into the trace, log lines first and host records after
// them. It also keeps the error count and the task lists that answer steps search.
void ScenarioRunner::flush() {
  std::vector<platform::LogLine> lines = engine_.log().lines();
  // The log is emptied before the copies are written, so that no line is written twice and one
  // added during the writing waits for the next flush.
  engine_.log().clear();
  for (const platform::LogLine& line : lines) {
    if (line.level == platform::LogLevel::Error) ++errors_;
    emit({{"frame", frame_}, {"time", time()}, {"log", platform::levelName(line.level)}, {"text", line.text}});
  }
  const auto& records = host_->records();
  // hostRecords_ remembers how far the trace has come, as the host's records are read in place and
  // not removed.
  for (; hostRecords_ < records.size(); ++hostRecords_) {
    const platform::host::HostRecord& r = records[hostRecords_];
    if (r.kind == platform::host::HostRecord::Kind::Answer) {
      answered_.insert(r.opid);
    } else if (r.kind == platform::host::HostRecord::Kind::Task && r.json && r.json->is_object()) {
      auto uri = r.json->find("req_uri");
      // Listed by message id in the order of sending, so the latest task is at the back.
      if (uri != r.json->end() && uri->is_number_integer()) tasksByUri_[uri->get<int64_t>()].push_back(r.opid);
    }
    output_(platform::host::ScriptableHost::recordLine(r));
  }
}

bool ScenarioRunner::run() {
  if (!start()) {
    // A failed start still writes the closing line, so the trace has an end in both cases.
    finish();
    return false;
  }
  runUntil(scenario_.endTime());
  finish();
  return true;
}

bool ScenarioRunner::start() {
  started_ = true;
  wallStart_ = std::chrono::steady_clock::now();
  const bool ok = loop_->initialize();
  initialized_ = ok;
  if (ok) {
    loop_->resize(scenario_.width, scenario_.height);
    // Plays steps at time 0 or frame 0 after the resize and before the first frame.
    playDue();
  }
  // Done on failure too, so that the messages explaining it reach the trace.
  flush();
  return ok;
}

// Can be called again with a later time and carries on from the current frame. At 60 fps,
// runUntil(0.1) plays frames 1 to 6, as 7 / 60 is past the limit.
void ScenarioRunner::runUntil(double seconds) {
  // A frame's time is its number over the rate; a hair of slack keeps 0.1 * 60 = 6 a frame.
  while (!loop_->stopped() && (frame_ + 1) / scenario_.fps <= seconds + 1e-9) {
    ++frame_;
    // Computed from the frame number, not summed up, so rounding errors do not build up over a
    // long run.
    const double t = frame_ / scenario_.fps;
    loop_->setTime(t);
    // While paused, the host and the game's frames stand still, but time and steps go on;
    // otherwise a resume step could never fall due.
    if (!paused_) host_->advance(frame_, t);
    playDue();
    if (!paused_) loop_->frame();
    flush();
    if (realTime) {
      // Measured from the start of the run, so the time lost in a slow frame is made up by shorter
      // waits later.
      const std::chrono::duration<double> since = std::chrono::steady_clock::now() - wallStart_;
      platform::sleepSeconds(t - since.count());
    }
  }
}

// A step plays in the first frame that reaches its time: at 60 fps "at": 0.04 waits for frame 3
// (0.05 s), since frame 2 is at 0.033 s.
void ScenarioRunner::playDue() {
  // A frame looks only at the next steps of each order, not at every step of the file: a run costs
  // its frames plus its steps, not their product.
  const double t = time();
  std::vector<std::size_t> due;
  for (; nextAt_ < byAt_.size() && t >= *scenario_.steps[byAt_[nextAt_]].at - 1e-9; ++nextAt_)
    due.push_back(byAt_[nextAt_]);
  for (; nextFrame_ < byFrame_.size() && frame_ >= *scenario_.steps[byFrame_[nextFrame_]].frame; ++nextFrame_)
    due.push_back(byFrame_[nextFrame_]);
  // What falls due together plays in file order.
  std::sort(due.begin(), due.end());
  for (std::size_t i : due) {
    // A step built in code with both at and frame set stands in both orders; the mark lets it play
    // once, at whichever comes first.
    if (done_[i]) continue;
    done_[i] = true;
    play(scenario_.steps[i]);
  }
}

void ScenarioRunner::play(const ScenarioStep& step) {
  using Kind = ScenarioStep::Kind;
  // Whatever happened before the step is written ahead of its line, and new host tasks are indexed
  // for an answer step.
  flush();
  emit({{"frame", frame_}, {"time", time()}, {"step", step.source}});
  // What a screen would call on its callback object; outside a frame, as touches and the
  // tutorial's animations come.
  auto screen = [&](const char* what, auto&& call) {
    // Asked for at each step, as the game may set its callback object at any time during the run.
    IGameCallback* cb = render_->_getCallback();
    if (!cb) {
      engine_.log().write(platform::LogLevel::Warning, std::string("scenario: no callback object for ") + what);
      return;
    }
    try {
      call(*cb);
    } catch (const std::exception& e) {
      // The run goes on after an exception, but the error line is counted and shows up in the
      // closing line.
      engine_.log().write(platform::LogLevel::Error, std::string(what) + " raised: " + e.what());
    }
  };
  switch (step.kind) {
    case Kind::Data:
      loop_->data(step.text);
      break;
    case Kind::Tap:
      if (step.number >= 1 && step.number <= 5) {
        // A press on the track's centre line, through the screen's hit test.
        const double x = (step.number - 3) * (UIGlobal.single_track_width + UIGlobal.single_track_margin) *
                         basedefine().globalscale;
        const float width = engine_.get<platform::Display>().GetResolution().x;
        // Touch positions run from -1 to 1 across the screen. For track 5 at scale 1 and a width
        // of 720, x is 220 and becomes 220 * 2 / 720, about 0.61.
        loop_->touch(platform::TouchEvent(platform::TouchType::Press, {static_cast<float>(x * 2 / width), 0.0f}));
      } else {
        // No press gives another track: the callback as a faulty screen would make it.
        screen("clickTrackCB", [&](IGameCallback& cb) { cb.clickTrackCB(static_cast<int>(step.number)); });
      }
      break;
    case Kind::Dump:
      dumpScene();
      break;
    case Kind::GuideFinish:
      screen("guideFinishCB", [&](IGameCallback& cb) { cb.guideFinishCB(static_cast<int>(step.number)); });
      break;
    case Kind::ReachTarget:
      screen("reachTargetCB", [&](IGameCallback& cb) { cb.reachTargetCB(step.number); });
      break;
    case Kind::Push:
      if (step.pushName)
        host_->pushNamed(*step.pushName);
      else
        host_->push(step.push);
      break;
    case Kind::Answer: {
      // The latest task sent with that message id that nothing has answered yet. An answered task
      // stays answered, so the answered ones at the end of the list go for good.
      std::optional<int64_t> opid;
      if (auto it = tasksByUri_.find(step.reqUri); it != tasksByUri_.end()) {
        std::vector<int64_t>& ids = it->second;
        while (!ids.empty() && answered_.count(ids.back())) ids.pop_back();
        if (!ids.empty()) opid = ids.back();
      }
      if (!opid) {
        engine_.log().write(platform::LogLevel::Warning,
                            "scenario: no unanswered task with req_uri " + std::to_string(step.reqUri));
        break;
      }
      // Marked here at once, so a second answer step for the same id goes to the task before: with
      // tasks 4 and 7 open, the first answers 7 and the next 4.
      answered_.insert(*opid);
      loop_->taskFinished(*opid, step.success, step.result);
      break;
    }
    case Kind::Pause:
      loop_->pause();
      paused_ = true;
      break;
    case Kind::Resume:
      loop_->resume();
      paused_ = false;
      break;
  }
  // What the step itself caused follows directly after its line.
  flush();
}

void ScenarioRunner::dumpScene() {
  flush();
  emit({{"frame", frame_}, {"time", time()}, {"scene", platform::sceneDumpLines(engine_.get<platform::Scene>())}});
}

void ScenarioRunner::finish() {
  // Makes a second call harmless, so the closing line is written once.
  if (finished_) return;
  finished_ = true;
  if (started_) loop_->abort();
  // After the abort and before the closing line, so that errors logged while stopping are counted
  // in it.
  flush();
  nlohmann::ordered_json end = {{"frames", frame_}, {"errors", errors_}};
  // As the exit code does; a run that started keeps the line it always had.
  if (!initialized_) end["started"] = false;
  emit({{"frame", frame_}, {"time", time()}, {"end", std::move(end)}});
}

}  // namespace game
