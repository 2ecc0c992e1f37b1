// The game server's answers and pushes, on a live match with the real screen: the entry sends its
// tasks to the scriptable host, and each answer goes back through the run loop to the task's
// callback in the entry's registry (place, score and status answers), each push through the push
// path to the registration's callback, as the host app would deliver them.
// Input: one byte of match set-up (bit 0: 2 v 2; bit 1: this client on side B in 1 v 1; bits 2-3:
// the born interval), then up to 16 parts cut at lines "----", each a selector byte, a frame byte
// and the answer's or push's text. The selector's bits 0-2 say what the text is:
//   0 the answer to a place request (a tap on track (bits 4-6) % 5 + 1 sends one if none waits),
//   1 the answer to a score request (the controller asks for one if none waits),
//   2 the answer to a status request (the host's refresh operation asks for one if none waits),
//   3 a push, 4 a room push,
//   5 the answer to any task sent so far, answered or not (late, repeated or misdirected answers),
//   6 the host ends the match first (bit 4: a win), then the text answers a task left unanswered
//     before the end (bits 5-6, counted from the latest),
//   7 the host starts the match again first, then the text answers a task of the old match (bits
//     4-6, counted from the latest, answered or not);
// for 0-2 bits 4-6 pick the waiting task, counted from the latest; bit 3 makes it a failure. The
// frame byte's bits 0-4 are the frames run after the part (the clock at 60 a second), its bit 7
// makes an empty text no text at all.
// QM_FUZZ_TRACE=1 in the environment prints the run's trace lines (tasks, answers, views, log).
// Checks besides the sanitizers: blood only falls and stays from 0 to 100 while a match runs; an
// answer or push of an ended match (6) or of the match before a new start (7) changes nothing.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <unistd.h>

#include <nlohmann/json.hpp>

#include "fuzz/support/fuzz_input.h"
#include "game/GameLogic/GameController.h"
#include "game/GameLogic/IProtoHelper.h"
#include "game/desktop/ScenarioRunner.h"
#include "platform/engine/engine.h"
#include "platform/engine/file_system.h"
#include "tests/support/match_data.h"
#include "tests/support/source_tree.h"

namespace {

using nlohmann::json;
using testsupport::seat;

constexpr std::size_t kMaxParts = 16;
constexpr int kMaxFramesPerPart = 31;

const std::filesystem::path& rootFolder() {
  static const std::filesystem::path root = [] {
    auto p = std::filesystem::temp_directory_path() / ("qm_fuzz_server_answers_" + std::to_string(::getpid()));
    std::filesystem::create_directories(p);
    std::atexit([] {
      std::error_code ec;
      std::filesystem::remove_all(rootFolder(), ec);
    });
    return p;
  }();
  return root;
}

json startOperation(std::uint8_t setup) {
  static constexpr double kIntervals[] = {0, 0.05, 0.5, 4};
  const double interval = kIntervals[(setup >> 2) & 3];
  json players;
  if (setup & 1) {
    players = json::array({seat(1, 100, 2, 2, {4, 3, 2}), seat(3, 300, 2, 3, {1}), seat(2, 200, 1, 2, {3}),
                           seat(4, 400, 1, 3, {2})});
  } else if (setup & 2) {
    // This client is player B: the server's axis is turned for it.
    players = json::array({seat(2, 100, 2, 1, {4, 3, 2}), seat(1, 200, 1, 1, {3})});
  } else {
    players = json::array({seat(1, 100, 2, 1, {4, 3, 2}), seat(2, 200, 1, 1, {3})});
  }
  json op = testsupport::start((setup & 1) ? 2 : 1, std::move(players));
  op["extInfo"]["chickBornInterval"] = interval;
  if (setup & 2) op["extInfo"]["playerId"] = 2;
  return json::array({std::move(op)});
}

class Match {
 public:
  explicit Match(std::uint8_t setup) : setup_(setup) {
    const auto assets = testsupport::sourcePath("assets");
    engine_.get<platform::FileSystem>().setRoots({assets / "docs", assets / "comm", rootFolder()}, &engine_.log());
    game::Scenario scenario;
    scenario.host.font = "comm:fonts/DejaVuSans.ttf";
    // QM_FUZZ_TRACE=1 prints the run's trace lines, to see what an input does.
    static const bool trace = std::getenv("QM_FUZZ_TRACE") != nullptr;
    runner_ = std::make_unique<game::ScenarioRunner>(engine_, std::move(scenario), [](const std::string& line) {
      if (trace) std::fprintf(stderr, "%s\n", line.c_str());
    });
  }

  bool start() {
    if (!runner_->start()) return false;
    data(startOperation(setup_).dump());
    frames(1);
    return logic() != nullptr;
  }

  LogicController* logic() {
    auto* controller = dynamic_cast<GameController*>(runner_->entry().gamerController.get());
    return controller ? controller->logicController.get() : nullptr;
  }

  void data(const std::string& text) {
    game::ScenarioStep step;
    step.kind = game::ScenarioStep::Kind::Data;
    step.text = text;
    runner_->play(step);
  }

  void tap(int track) {
    game::ScenarioStep step;
    step.kind = game::ScenarioStep::Kind::Tap;
    step.number = track;
    runner_->play(step);
  }

  void push(bool room, bool success, const std::string& message) {
    platform::host::PushMessage m;
    m.uri = IProtoHelper::PQuillmarOpponentOperationNotify;
    m.channel = room ? platform::host::PushMessage::Channel::Room : platform::host::PushMessage::Channel::Push;
    m.success = success;
    m.message = message;
    game::ScenarioStep step;
    step.kind = game::ScenarioStep::Kind::Push;
    step.push = std::move(m);
    runner_->play(step);
  }

  void frames(int n) { runner_->runUntil(static_cast<double>(runner_->frame() + n) / runner_->scenario().fps); }

  // Task ids sent so far, oldest first: of one request id (0: every task), unanswered ones only if asked.
  std::vector<int64_t> tasks(int reqUri, bool unansweredOnly) const {
    std::vector<int64_t> out;
    for (const auto& r : runner_->host().records()) {
      if (r.kind != platform::host::HostRecord::Kind::Task) continue;
      if (reqUri != 0) {
        if (!r.json || !r.json->is_object()) continue;
        auto uri = r.json->find("req_uri");
        if (uri == r.json->end() || !uri->is_number_integer() || uri->get<int64_t>() != reqUri) continue;
      }
      if (unansweredOnly && answered_.count(r.opid)) continue;
      out.push_back(r.opid);
    }
    return out;
  }

  // The task `back` places from the latest of the list (wrapping), or nothing for an empty list.
  static std::optional<int64_t> pick(const std::vector<int64_t>& ids, unsigned back) {
    if (ids.empty()) return std::nullopt;
    return ids[ids.size() - 1 - back % ids.size()];
  }

  void answer(int64_t opid, bool success, const std::optional<std::string>& result) {
    answered_.insert(opid);
    runner_->loop().taskFinished(opid, success, result);
  }

 private:
  std::uint8_t setup_;
  platform::Engine engine_{platform::PlatformSwitches::desktop()};
  std::unique_ptr<game::ScenarioRunner> runner_;
  std::set<int64_t> answered_;
};

[[noreturn]] void fail(const char* what, int64_t a, int64_t b) {
  std::fprintf(stderr, "%s: %lld then %lld\n", what, static_cast<long long>(a), static_cast<long long>(b));
  std::abort();
}

// What an answer may change on the board: blood, the own queue and the chicks on the tracks.
struct Board {
  int64_t selfBlood, enemyBlood, firstChick, tracks, chicks;

  static Board of(const LogicController& logic) {
    int64_t chicks = 0;
    for (const auto& [id, track] : logic.trackChickenMap)
      for (const ChickenList* list :
           {&track->getFlockChickenList(), &track->getSelfChickenList(), &track->getEnemyChickenList()})
        if (*list) chicks += static_cast<int64_t>((*list)->size());
    return {logic.selfScore, logic.enemyScore, logic.waitChickenInfo.getFirstChickenId(),
            static_cast<int64_t>(logic.trackChickenMap.size()), chicks};
  }
};

// An answer or push of an ended or replaced match leaves the board as it was.
void expectUnchanged(const Board& before, const LogicController& logic) {
  const Board after = Board::of(logic);
  if (after.selfBlood != before.selfBlood)
    fail("an earlier match's answer changed the own blood", before.selfBlood, after.selfBlood);
  if (after.enemyBlood != before.enemyBlood)
    fail("an earlier match's answer changed the opponent's blood", before.enemyBlood, after.enemyBlood);
  if (after.firstChick != before.firstChick)
    fail("an earlier match's answer moved the own queue", before.firstChick, after.firstChick);
  if (after.tracks != before.tracks) fail("an earlier match's answer changed the tracks", before.tracks, after.tracks);
  if (after.chicks != before.chicks) fail("an earlier match's answer changed the chicks", before.chicks, after.chicks);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzzsupport::Input in(data, size);
  const std::uint8_t setup = in.byte();
  const std::vector<std::string> parts = fuzzsupport::splitParts(in.rest(), "----", kMaxParts);

  Match match(setup);
  if (!match.start()) return 0;
  int64_t selfBlood = match.logic()->selfScore;
  int64_t enemyBlood = match.logic()->enemyScore;

  for (const std::string& part : parts) {
    fuzzsupport::Input p(part);
    const std::uint8_t sel = p.byte();
    const std::uint8_t timing = p.byte();
    const std::string body = p.rest();
    const bool success = (sel & 8) == 0;
    std::optional<std::string> text = body;
    if (body.empty() && (timing & 0x80)) text.reset();
    const unsigned back = (sel >> 4) & 7;

    auto answerWaiting = [&](int reqUri, auto&& ask) {
      if (match.tasks(reqUri, true).empty()) ask();
      if (auto opid = Match::pick(match.tasks(reqUri, true), back)) match.answer(*opid, success, text);
    };
    switch (sel & 7) {
      case 0:
        answerWaiting(IProtoHelper::PCS_AddChickenReq, [&] {
          match.tap(static_cast<int>(back % 5) + 1);
          match.frames(1);
        });
        break;
      case 1:
        answerWaiting(IProtoHelper::PCS_PullQuillmarScoreReq, [&] { match.logic()->chickenScoreRequest(); });
        break;
      case 2:
        answerWaiting(IProtoHelper::PCS_PullQuillmarGameStatusReq, [&] { match.data(R"([{"operation":4}])"); });
        break;
      case 3:
      case 4:
        match.push((sel & 7) == 4, success, body);
        break;
      case 5:
        if (auto opid = Match::pick(match.tasks(0, false), back)) match.answer(*opid, success, text);
        break;
      case 6: {
        // The end's own tasks (the push unregistrations) are not among those answered.
        const std::vector<int64_t> open = match.tasks(0, true);
        match.data(R"([{"operation":2,"extInfo":{"gameStats":1,"win":)" + std::string(back & 1 ? "true" : "false") +
                   "}}]");
        if (auto opid = Match::pick(open, back >> 1)) {
          const Board before = Board::of(*match.logic());
          match.answer(*opid, success, text);
          expectUnchanged(before, *match.logic());
        }
        break;
      }
      case 7: {
        const std::vector<int64_t> old = match.tasks(0, false);
        match.data(startOperation(setup).dump());
        selfBlood = match.logic()->selfScore;
        enemyBlood = match.logic()->enemyScore;
        if (auto opid = Match::pick(old, back)) {
          const Board before = Board::of(*match.logic());
          match.answer(*opid, success, text);
          expectUnchanged(before, *match.logic());
        }
        break;
      }
    }
    match.frames(std::min<int>(timing & 0x1f, kMaxFramesPerPart));

    LogicController* logic = match.logic();
    if (!logic) break;
    if (logic->canReciveRequest) {
      if (logic->selfScore > selfBlood || logic->selfScore < 0) fail("own blood rose or went below 0", selfBlood, logic->selfScore);
      if (logic->enemyScore > enemyBlood || logic->enemyScore < 0)
        fail("opponent's blood rose or went below 0", enemyBlood, logic->enemyScore);
    }
    selfBlood = logic->selfScore;
    enemyBlood = logic->enemyScore;
  }
  return 0;
}
