#pragma once
// What a scenario tells the scriptable host: how to answer each kind of task (protocol responses by
// request message id, text and image tasks, everything else), which pushes to deliver, and where
// the fonts and the images behind the download addresses are. Loaded from the "host" part of a
// scenario file or built in code.
//
//   {"answerAll": false,
//    "font": "comm:fonts/main.ttf", "fonts": {"Bold": "comm:fonts/bold.ttf"},
//    "images": {"https://cdn/a.png": "avatars/a.png"},          // local files, scenario-relative
//    "text":  {"answer": "render" | "fail" | "never", "frames": 2},
//    "image": {"answer": "download" | "fail" | "never", "seconds": 0.5},
//    "responses": [{"req_uri": 39082, "match": {"trackType": 3}, "success": true,
//                   "result": {...} or "text", "frames": 1, "times": 1}],
//    "pushes": [{"name": "p1", "uri": 38826, "channel": "push" | "room", "at": 3.5,
//                "message": {...} or "text", "success": true}]}
//
// Timing of an answer: immediately (inside the send; the default), "frames": n (at the n-th frame
// after the send, 1 <= n <= kMaxScenarioFrames), "seconds": s (at the first frame at least s
// seconds after it) or "never": true.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace platform::host {

// The most frames a scenario may count on: an answer's "frames" after its send, a step's frame, the
// length of a run. A run costs what its frames cost, however few lines ask for them, so the length a
// file may ask for is bounded: a million frames is over four and a half hours of play at 60 frames
// a second and a few seconds of work. Frame numbers and their sums stay well inside an int.
inline constexpr int kMaxScenarioFrames = 1000000;

struct When {
  enum class Kind { Immediately, AfterFrames, AfterSeconds, Never };
  Kind kind = Kind::Immediately;
  int frames = 0;
  double seconds = 0;

  static When immediately() { return {}; }
  static When afterFrames(int n) { return {Kind::AfterFrames, n, 0}; }
  static When afterSeconds(double s) { return {Kind::AfterSeconds, 0, s}; }
  static When never() { return {Kind::Never, 0, 0}; }
};

// Answers protocol tasks (opType 2) whose "req_uri" is `req_uri` and whose request data (the
// "req_data" text decoded) passes `match`, or holds every key of `matchData` with an equal value.
// The first response in list order that fits and has answers left takes the request.
struct ProtoResponse {
  int req_uri = 0;
  std::function<bool(const nlohmann::json& reqData)> match;
  nlohmann::json matchData;  // an object, or null for no condition
  bool success = true;
  std::optional<std::string> result = std::string();  // the answer's text; absent: none given
  When when;
  int times = 1;  // requests it answers; 0: every one
};

// How text (opType 1) and image (opType 100) tasks are answered.
struct FileTaskRule {
  enum class Outcome { Write, Fail, Never };
  Outcome outcome = Outcome::Write;
  When when;
};

// A message the server pushes. Delivered to the task id that registered `uri` on `channel`
// (a push, opType 3, or a room push, opType 102), at a time or a frame, or on demand by name.
struct PushMessage {
  enum class Channel { Push, Room };
  std::string name;
  int uri = 0;
  Channel channel = Channel::Push;
  std::optional<double> at;     // host clock seconds
  std::optional<int> atFrame;   // frame number
  bool success = true;
  std::string message;          // the pushed message as JSON text
};

struct HostScenario {
  // Like the simulated desktop host: every task that no other rule answers is answered at once
  // with success and an empty text.
  bool answerAll = false;
  std::string font;                           // engine path of the default font
  std::map<std::string, std::string> fonts;   // "fontName" -> engine path
  std::map<std::string, std::filesystem::path> images;  // download address -> local PNG file
  FileTaskRule text;
  FileTaskRule image;
  std::vector<ProtoResponse> responses;
  std::vector<PushMessage> pushes;
};

// The host part of a scenario. Relative image files are taken from `baseDir`. Nothing, with
// `error` naming the bad key ("responses[1].req_uri: expected a whole number"), when it does not fit.
std::optional<HostScenario> parseHostScenario(const nlohmann::json& host, const std::filesystem::path& baseDir,
                                              std::string* error = nullptr);

}  // namespace platform::host
