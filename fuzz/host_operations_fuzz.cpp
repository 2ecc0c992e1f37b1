// The host's operations through the game's entry on a live match with the real screen: the desktop
// build's scenario runner (the scriptable host with a shipped scenario's answers and pushes, the
// screen behind the recording facade) starts the entry, a valid gameStart and the players' data
// bring it into a match, then the input plays as a sequence of operations with a few frames after
// each.
// Input: parts cut at lines "----" (at most 24). A part is the text handed to OnData as it is,
// unless it starts with "!": then its first line is one of
//   !2v2             (first part only) the 2 v 2 match of 2v2_resync.json instead of the 1 v 1 one
//   !frames N        frames after each later part (0 to 60; 4 at first)
//   !tap N           a tap step: a press on track N's centre (1 to 5), else clickTrackCB(N)
//   !touch           one touch event of the points on the next lines: "p|m|r|c X Y" (out of the
//                    view's -1 to 1: left out, as the engine never delivers them)
//   !pause, !resume  the host pausing and resuming the app
//   !push URI [room] a server push of that message id; the message is the rest of the part
//   !answer URI [fail]  the answer to the latest unanswered task of that id; the rest is its text
//   !guide N, !reach N  the screen's guideFinishCB and reachTargetCB
//   !dump            the scene dump
// The match runs at most 600 frames after its start, whatever the input asks.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "fuzz/support/fuzz_input.h"
#include "fuzz/support/scenario_engine.h"
#include "game/desktop/ScenarioRunner.h"
#include "platform/engine/runloop.h"
#include "platform/engine/touch.h"
#include "tests/support/source_tree.h"

namespace {

constexpr std::size_t kMaxParts = 24;
constexpr int kMaxFrames = 600;
constexpr int kFramesAtStart = 30;

struct Match {
  game::Scenario scenario;  // the host part; no steps
  game::ScenarioStep start;  // the gameStart and the players' data
};

Match loadMatch(const char* file) {
  std::string why;
  auto scenario = game::loadScenario(testsupport::sourcePath(file), &why);
  if (!scenario || scenario->steps.empty() || scenario->steps.front().kind != game::ScenarioStep::Kind::Data) {
    std::fprintf(stderr, "host_operations: %s does not start with a match: %s\n", file, why.c_str());
    std::abort();
  }
  Match m{*scenario, scenario->steps.front()};
  m.scenario.steps.clear();
  m.scenario.seconds.reset();
  return m;
}

const Match& match1v1() {
  static const Match m = loadMatch("assets/scenarios/1v1_match.json");
  return m;
}
const Match& match2v2() {
  static const Match m = loadMatch("assets/scenarios/2v2_resync.json");
  return m;
}

int64_t number(std::istringstream& in, int64_t lo, int64_t hi, int64_t fallback) {
  long long v = 0;
  if (!(in >> v)) return fallback;
  return std::clamp<int64_t>(v, lo, hi);
}

// One part as the runner's step, or nothing for the frame setting and unknown commands.
std::optional<game::ScenarioStep> stepOf(const std::string& part, int& framesAfter, platform::TouchEvent& touch,
                                         bool& isTouch) {
  using Kind = game::ScenarioStep::Kind;
  game::ScenarioStep step;
  isTouch = false;
  if (part.empty() || part[0] != '!') {
    step.kind = Kind::Data;
    step.text = part;
    step.source = "data";
    return step;
  }
  const std::size_t eol = part.find('\n');
  const std::string head = part.substr(1, eol == std::string::npos ? std::string::npos : eol - 1);
  const std::string body = eol == std::string::npos ? std::string() : part.substr(eol + 1);
  std::istringstream in(head);
  std::string command;
  in >> command;
  step.source = head;
  if (command == "frames") {
    framesAfter = static_cast<int>(number(in, 0, 60, 4));
    return std::nullopt;
  }
  if (command == "tap") {
    step.kind = Kind::Tap;
    step.number = number(in, INT32_MIN, INT32_MAX, 3);
  } else if (command == "touch") {
    isTouch = true;
    touch = platform::TouchEvent();
    std::istringstream points(body);
    std::string type;
    float x = 0, y = 0;
    while (touch.GetPointCount() < 10 && points >> type >> x >> y) {
      const platform::TouchType t = type == "m"   ? platform::TouchType::Move
                                    : type == "r" ? platform::TouchType::Release
                                    : type == "c" ? platform::TouchType::Cancel
                                                  : platform::TouchType::Press;
      if (std::isfinite(x) && std::isfinite(y) && x >= -1 && x <= 1 && y >= -1 && y <= 1) touch.addPoint(t, {x, y});
    }
    return std::nullopt;
  } else if (command == "pause") {
    step.kind = Kind::Pause;
  } else if (command == "resume") {
    step.kind = Kind::Resume;
  } else if (command == "push") {
    step.kind = Kind::Push;
    step.push.uri = static_cast<int>(number(in, 0, INT32_MAX, 38826));
    std::string channel;
    in >> channel;
    step.push.channel =
        channel == "room" ? platform::host::PushMessage::Channel::Room : platform::host::PushMessage::Channel::Push;
    step.push.message = body;
  } else if (command == "answer") {
    step.kind = Kind::Answer;
    step.reqUri = static_cast<int>(number(in, 0, INT32_MAX, 39082));
    std::string outcome;
    in >> outcome;
    step.success = outcome != "fail";
    if (eol != std::string::npos) step.result = body;
  } else if (command == "guide") {
    step.kind = Kind::GuideFinish;
    step.number = number(in, INT32_MIN, INT32_MAX, 1);
  } else if (command == "reach") {
    step.kind = Kind::ReachTarget;
    step.number = number(in, INT64_MIN / 2, INT64_MAX / 2, 1);
  } else if (command == "dump") {
    step.kind = Kind::Dump;
  } else {
    return std::nullopt;
  }
  return step;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  match1v1();
  match2v2();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::vector<std::string> parts = fuzzsupport::splitParts(text, "----", kMaxParts);
  const bool twoOnTwo = !parts.empty() && parts.front() == "!2v2";
  if (twoOnTwo) parts.erase(parts.begin());
  const Match& m = twoOnTwo ? match2v2() : match1v1();

  auto engine = fuzzsupport::scenarioEngine();
  std::size_t lines = 0;
  game::ScenarioRunner runner(*engine, m.scenario, [&lines](const std::string&) { ++lines; });
  if (!runner.start()) {
    std::fprintf(stderr, "host_operations: the entry did not start\n");
    std::abort();
  }
  runner.play(m.start);
  runner.runUntil(kFramesAtStart / runner.scenario().fps);

  const int lastFrame = kFramesAtStart + kMaxFrames;
  int framesAfter = 4;
  for (const std::string& part : parts) {
    platform::TouchEvent touch;
    bool isTouch = false;
    if (auto step = stepOf(part, framesAfter, touch, isTouch)) {
      runner.play(*step);
    } else if (isTouch && touch.GetPointCount() > 0) {
      runner.loop().touch(touch);
    }
    const int until = std::min(lastFrame, runner.frame() + framesAfter);
    runner.runUntil(until / runner.scenario().fps);
    if (runner.loop().stopped()) break;
  }
  runner.finish();
  return 0;
}
