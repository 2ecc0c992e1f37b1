/*
 * Reads recorded detections on a worker and answers with one set of records per line. PaserFile
 * checks its arguments, loads the whole file, and passes each line to the parser of its format,
 * which splits it into numbers, cuts these into fixed-size blocks and builds one face per block.
 * The records are then moved into shared objects and sent through the agent's callback. Making a
 * face sets the module's picture size, which the point mapping depends on, so each record is
 * constructed before its points are pushed.
 */
#include "common/videodecet/paserservice.h"

#include <charconv>
#include <memory>
#include <optional>
#include <string>
#include <system_error>

#include "common/core/utility.h"
#include "platform/engine/file_system.h"
#include "platform/engine/script_state.h"
#include "platform/engine/worker_services.h"

namespace videodecet {

namespace {

using platform::ServiceArgs;
using platform::ServiceValue;

constexpr std::string_view kCutShort = "a face block is cut short";
constexpr std::string_view kNotANumber = "a token is not a number";
constexpr std::string_view kBadCode = "an action code is not a whole number";

// An action code as an int; false for a value no int holds (NaN, infinities, fractions, huge).
bool codeOf(double v, int& code) {
  // Written so that NaN fails the range test, which must come before the cast: converting a double
  // too large for long long is undefined. 3.5 is cut to 3, no longer equals itself and is refused.
  // On false, `code` is left untouched.
  if (!(v >= -2147483648.0 && v <= 2147483647.0) || v != static_cast<double>(static_cast<long long>(v))) return false;
  code = static_cast<int>(v);
  return true;
}

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

// Blocks of `stride` numbers from `first`; how many whole ones there are, and whether a cut-short
// one follows them.
std::size_t wholeBlocks(std::size_t count, std::size_t first, std::size_t stride, bool& cutShort) {
  // A blank line or a bare header counts as sound, with no faces. Leaving here also keeps the
  // unsigned subtraction below from wrapping.
  if (count <= first) {
    cutShort = false;
    return 0;
  }
  // With a header of 1 and a stride of 227, 455 numbers leave 454, exactly two blocks; 500 leave
  // 499, two blocks and a cut-short third.
  cutShort = (count - first) % stride != 0;
  return (count - first) / stride;
}

// The points as PushKeypoint maps them (with the module's size, which the construction just set),
// the size read once rather than once a point.
void pushPoints(std::vector<glm::vec2>& list, const double* p, std::size_t count) {
  // `p` must hold 2 * count numbers, laid out x, y, x, y.
  const glm::vec2 size = faceinfoVideoSize();
  list.reserve(list.size() + count);
  for (std::size_t k = 0; k < count; ++k) list.push_back(toVideoCoordinates(p[2 * k], p[2 * k + 1], size));
}

faceinfo landmarks(const double* p, glm::vec2 videosize) {
  faceinfo face(videosize);
  pushPoints(face.Keypoint, p, kKeyPointCount);
  return face;
}

// The file of a parse, line by line; `answer` gets each line's number (from 1) and text.
template <class Fn>
void eachLine(const std::string& text, Fn&& answer) {
  std::size_t start = 0, line = 1;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    answer(line++, std::string_view(text).substr(start, end - start));
    start = end + 1;
  }
}

void warnLine(const std::string& path, std::size_t line, std::string_view problem) {
  WARNING("recorded detections " + path + " line " + std::to_string(line) + ": " + std::string(problem) +
          "; read as far as its whole blocks go");
}

struct PaserArgs {
  platform::ServiceAgent agent;
  std::int64_t index = 0;
  glm::vec2 videosize{0.0f};
  std::string fullpath;
};

std::optional<PaserArgs> paserArgs(const ServiceArgs& args) {
  // The kinds are checked before the values are read below. Arguments beyond the fourth are
  // ignored.
  if (args.size() < 4 || args[0].kind() != ServiceValue::Kind::Agent || args[1].kind() != ServiceValue::Kind::Number ||
      args[2].kind() != ServiceValue::Kind::List || args[3].kind() != ServiceValue::Kind::Text)
    return std::nullopt;
  const ServiceArgs& size = args[2].asList();
  if (size.size() < 2 || size[0].kind() != ServiceValue::Kind::Number || size[1].kind() != ServiceValue::Kind::Number)
    return std::nullopt;
  return PaserArgs{args[0].asAgent(), args[1].asInteger(),
                   glm::vec2(static_cast<float>(size[0].asNumber()), static_cast<float>(size[1].asNumber())),
                   args[3].asText()};
}

class PaserModule : public platform::ServiceModule {
 public:
  // One class serves both formats: `actions` picks the parser and whether a second list is
  // answered. The operation captures `this` to reach numbers_, so it must not outlive the module.
  explicit PaserModule(bool actions) {
    define("GetKeyPointCount", [](const ServiceArgs&) { return ServiceValue(static_cast<double>(kKeyPointCount)); });
    define("PaserFile", [this, actions](const ServiceArgs& args) {
      const std::optional<PaserArgs> a = paserArgs(args);
      if (!a) {
        ERROR("PaserFile needs (agent, index, {w, h}, fullpath)");
        return ServiceValue();
      }
      const std::optional<std::string> text = platform::currentEngine().get<platform::FileSystem>().readFile(a->fullpath);
      if (!text) {
        ERROR("recorded detections " + a->fullpath + " not read");
        return ServiceValue();
      }
      eachLine(*text, [&](std::size_t n, std::string_view line) {
        ParsedLine parsed = actions ? parseActionLine(line, a->videosize, numbers_) : parsePointLine(line, a->videosize, numbers_);
        if (!parsed.problem.empty()) warnLine(a->fullpath, n, parsed.problem);
        ServiceArgs faces;
        faces.reserve(parsed.faces.size());
        for (faceinfo& f : parsed.faces) faces.push_back(toServiceValue(std::move(f)));
        // Built by moves: an initialiser list would copy every face once more.
        ServiceArgs results;
        results.reserve(2);
        results.emplace_back(std::move(faces));
        // In the action format the second list is sent even when it is empty, so the receiver gets
        // two results for every line; the point format sends just the faces.
        if (actions) {
          ServiceArgs acts;
          acts.reserve(parsed.actions.size());
          for (actioninfo& x : parsed.actions) acts.push_back(toServiceValue(std::move(x)));
          results.emplace_back(std::move(acts));
        }
        a->agent.CallbackFunction(a->index, std::move(results));
      });
      return ServiceValue();
    });
  }

 private:
  // Scratch space for splitNumbers, which clears it at each line; keeping it here lets the lines
  // share one allocation.
  std::vector<double> numbers_;
};

}  // namespace

void registerPaserServices(platform::WorkerServices& services) {
  services.RegisterModule(kPaserServiceAction, [] { return std::make_unique<PaserModule>(true); });
  services.RegisterModule(kPaserServicePoint, [] { return std::make_unique<PaserModule>(false); });
}

bool splitNumbers(std::string_view line, std::vector<double>& numbers) {
  numbers.clear();
  const char* p = line.data();
  const char* end = p + line.size();
  while (true) {
    while (p != end && isBlank(*p)) ++p;
    if (p == end) return true;
    double v = 0;
    // from_chars takes no leading '+'; recorded files never write one.
    const auto [next, ec] = std::from_chars(p, end, v);
    // A number must end at a blank or at the end of the line: for "12abc" from_chars reads 12 and
    // stops at the a, so the token is refused. A value out of double's range fails through ec. The
    // words nan and inf do parse, and reach the callers as numbers.
    if (ec != std::errc() || (next != end && !isBlank(*next))) return false;
    numbers.push_back(v);
    p = next;
  }
}

ParsedLine parseActionLine(std::string_view line, glm::vec2 videosize, std::vector<double>& numbers) {
  ParsedLine out;
  if (!splitNumbers(line, numbers)) {
    out.problem = kNotANumber;
    return out;
  }
  bool cutShort = false;
  const std::size_t n = wholeBlocks(numbers.size(), kActionHeader, kActionStride, cutShort);
  if (cutShort) out.problem = kCutShort;
  out.faces.reserve(n);
  for (std::size_t f = 0; f < n; ++f) {
    // Offsets in b: 0-211 landmarks, 212-214 angles, 215-218 face rectangle, 219 face code,
    // 220-223 hand rectangle, 224-225 palm centre, 226 hand code. The second face starts at number
    // 1 + 227 = 228.
    const double* b = numbers.data() + kActionHeader + f * kActionStride;
    int faceCode = 0, handCode = 0;
    // A left edge of exactly -1 marks a face without a hand; its hand code is then not even
    // checked.
    const bool hasHand = b[220] != -1;
    // One bad code drops the whole line, including the faces already read, and its problem
    // replaces a cut-short one.
    if (!codeOf(b[219], faceCode) || (hasHand && !codeOf(b[226], handCode))) return ParsedLine{{}, {}, kBadCode};
    faceinfo face = landmarks(b, videosize);
    face.PushRotation(b[212], b[213], b[214]);
    face.PushRect(b[215], b[216], b[217], b[218]);
    out.faces.push_back(std::move(face));
    // Code 0 adds no action, though the face itself is kept. A hand, by contrast, is added
    // whatever its code.
    if (faceCode != 0) {
      actioninfo act(videosize);
      act.PushActionID(faceCode);
      act.PushRect(b[215], b[216], b[217], b[218]);
      // The centre is worked out in pixels and mapped by the push: edges at 100 and 300 give 200.
      act.PushCenter((b[215] + b[217]) / 2, (b[216] + b[218]) / 2);
      out.actions.push_back(act);
    }
    if (hasHand) {
      actioninfo hand(videosize);
      hand.PushRect(b[220], b[221], b[222], b[223]);
      hand.PushCenter(b[224], b[225]);
      hand.PushActionID(handCode);
      out.actions.push_back(hand);
    }
  }
  return out;
}

ParsedLine parsePointLine(std::string_view line, glm::vec2 videosize, std::vector<double>& numbers) {
  ParsedLine out;
  if (!splitNumbers(line, numbers)) {
    out.problem = kNotANumber;
    return out;
  }
  bool cutShort = false;
  const std::size_t n = wholeBlocks(numbers.size(), kPointHeader, kPointStride, cutShort);
  if (cutShort) out.problem = kCutShort;
  out.faces.reserve(n);
  for (std::size_t f = 0; f < n; ++f) {
    // Offsets in b: 0-211 landmarks, 212-479 extended points, 480-482 angles, 483-486 rectangle,
    // 487-592 occlusion values. The last three numbers, 593-595, are not stored.
    const double* b = numbers.data() + kPointHeader + f * kPointStride;
    faceinfo face = landmarks(b, videosize);
    pushPoints(face.Extended, b + 212, kExtendedCount);
    face.PushRotation(b[480], b[481], b[482]);
    face.PushRect(b[483], b[484], b[485], b[486]);
    face.blocking.reserve(kKeyPointCount);
    for (std::size_t k = 0; k < kKeyPointCount; ++k) face.PushBlocking(b[487 + k]);
    out.faces.push_back(std::move(face));
  }
  return out;
}

ServiceValue toServiceValue(faceinfo face) { return ServiceValue(std::make_shared<faceinfo>(std::move(face))); }

ServiceValue toServiceValue(actioninfo action) { return ServiceValue(std::make_shared<actioninfo>(std::move(action))); }

faceinfo faceinfoFromValue(const ServiceValue& value) {
  // Returns a copy, so changes the caller makes do not reach the shared object.
  if (const std::shared_ptr<faceinfo> face = value.asObject<faceinfo>()) return *face;
  // An empty record; the module's picture size stays what it was.
  return faceinfo(faceinfoVideoSize());
}

actioninfo actioninfoFromValue(const ServiceValue& value) {
  if (const std::shared_ptr<actioninfo> action = value.asObject<actioninfo>()) return *action;
  return actioninfo(glm::vec2(0.0f));
}

}  // namespace videodecet
