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
using platform::ServiceRecord;
using platform::ServiceValue;

constexpr std::string_view kCutShort = "a face block is cut short";
constexpr std::string_view kNotANumber = "a token is not a number";
constexpr std::string_view kBadCode = "an action code is not a whole number";

// An action code as an int; false for a value no int holds (NaN, infinities, fractions, huge).
bool codeOf(double v, int& code) {
  if (!(v >= -2147483648.0 && v <= 2147483647.0) || v != static_cast<double>(static_cast<long long>(v))) return false;
  code = static_cast<int>(v);
  return true;
}

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

// Blocks of `stride` numbers from `first`; how many whole ones there are, and whether a cut-short
// one follows them.
std::size_t wholeBlocks(std::size_t count, std::size_t first, std::size_t stride, bool& cutShort) {
  if (count <= first) {
    cutShort = false;
    return 0;
  }
  cutShort = (count - first) % stride != 0;
  return (count - first) / stride;
}

faceinfo landmarks(const double* p, glm::vec2 videosize) {
  faceinfo face(videosize);
  face.Keypoint.reserve(kKeyPointCount);
  for (std::size_t k = 0; k < kKeyPointCount; ++k) face.PushKeypoint(p[2 * k], p[2 * k + 1]);
  return face;
}

ServiceValue points(const std::vector<glm::vec2>& list) {
  ServiceArgs out;
  out.reserve(list.size() * 2);
  for (const glm::vec2& p : list) {
    out.emplace_back(p.x);
    out.emplace_back(p.y);
  }
  return ServiceValue(std::move(out));
}

template <class Vec>
ServiceValue vector(const Vec& v) {
  ServiceArgs out;
  out.reserve(Vec::length());
  for (int i = 0; i < Vec::length(); ++i) out.emplace_back(v[i]);
  return ServiceValue(std::move(out));
}

const ServiceArgs* listField(const ServiceRecord& r, const char* name) {
  const ServiceValue* v = r.find(name);
  return v && v->kind() == ServiceValue::Kind::List ? &v->asList() : nullptr;
}

float number(const ServiceValue& v) { return v.kind() == ServiceValue::Kind::Number ? static_cast<float>(v.asNumber()) : 0.0f; }

std::vector<glm::vec2> pointsOf(const ServiceRecord& r, const char* name) {
  std::vector<glm::vec2> out;
  const ServiceArgs* list = listField(r, name);
  if (!list) return out;
  out.reserve(list->size() / 2);
  for (std::size_t i = 0; i + 1 < list->size(); i += 2) out.emplace_back(number((*list)[i]), number((*list)[i + 1]));
  return out;
}

template <class Vec>
std::optional<Vec> vectorOf(const ServiceRecord& r, const char* name) {
  const ServiceArgs* list = listField(r, name);
  if (!list || list->size() != static_cast<std::size_t>(Vec::length())) return std::nullopt;
  Vec v{};
  for (int i = 0; i < Vec::length(); ++i) v[i] = number((*list)[static_cast<std::size_t>(i)]);
  return v;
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
        for (const faceinfo& f : parsed.faces) faces.push_back(toServiceValue(f));
        if (actions) {
          ServiceArgs acts;
          acts.reserve(parsed.actions.size());
          for (const actioninfo& x : parsed.actions) acts.push_back(toServiceValue(x));
          a->agent.CallbackFunction(a->index, {ServiceValue(std::move(faces)), ServiceValue(std::move(acts))});
        } else {
          a->agent.CallbackFunction(a->index, {ServiceValue(std::move(faces))});
        }
      });
      return ServiceValue();
    });
  }

 private:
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
    const double* b = numbers.data() + kActionHeader + f * kActionStride;
    int faceCode = 0, handCode = 0;
    const bool hasHand = b[220] != -1;
    if (!codeOf(b[219], faceCode) || (hasHand && !codeOf(b[226], handCode))) return ParsedLine{{}, {}, kBadCode};
    faceinfo face = landmarks(b, videosize);
    face.PushRotation(b[212], b[213], b[214]);
    face.PushRect(b[215], b[216], b[217], b[218]);
    out.faces.push_back(std::move(face));
    if (faceCode != 0) {
      actioninfo act(videosize);
      act.PushActionID(faceCode);
      act.PushRect(b[215], b[216], b[217], b[218]);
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
    const double* b = numbers.data() + kPointHeader + f * kPointStride;
    faceinfo face = landmarks(b, videosize);
    face.Extended.reserve(kExtendedCount);
    for (std::size_t k = 0; k < kExtendedCount; ++k) face.PushExtended(b[212 + 2 * k], b[213 + 2 * k]);
    face.PushRotation(b[480], b[481], b[482]);
    face.PushRect(b[483], b[484], b[485], b[486]);
    face.blocking.reserve(kKeyPointCount);
    for (std::size_t k = 0; k < kKeyPointCount; ++k) face.PushBlocking(b[487 + k]);
    out.faces.push_back(std::move(face));
  }
  return out;
}

ServiceValue toServiceValue(const faceinfo& face) {
  ServiceRecord r;
  r.set("Keypoint", points(face.Keypoint));
  r.set("Extended", points(face.Extended));
  ServiceArgs blocking;
  blocking.reserve(face.blocking.size());
  for (float b : face.blocking) blocking.emplace_back(b);
  r.set("blocking", ServiceValue(std::move(blocking)));
  if (face.rect) r.set("rect", vector(*face.rect));
  if (face.picthrollyaw) r.set("picthrollyaw", vector(*face.picthrollyaw));
  return ServiceValue(std::move(r));
}

ServiceValue toServiceValue(const actioninfo& action) {
  ServiceRecord r;
  r.set("size", vector(action.size));
  r.set("actionid", action.actionid);
  if (action.center) r.set("center", vector(*action.center));
  if (action.rect) r.set("rect", vector(*action.rect));
  return ServiceValue(std::move(r));
}

faceinfo faceinfoFromValue(const ServiceValue& value) {
  // A rebuilt record takes its fields as they are: the module's picture size stays what it was.
  faceinfo face(faceinfoVideoSize());
  if (value.kind() != ServiceValue::Kind::Record) return face;
  const ServiceRecord& r = value.asRecord();
  face.Keypoint = pointsOf(r, "Keypoint");
  face.Extended = pointsOf(r, "Extended");
  if (const ServiceArgs* b = listField(r, "blocking")) {
    face.blocking.reserve(b->size());
    for (const ServiceValue& v : *b) face.blocking.push_back(number(v));
  }
  face.rect = vectorOf<glm::vec4>(r, "rect");
  face.picthrollyaw = vectorOf<glm::vec3>(r, "picthrollyaw");
  return face;
}

actioninfo actioninfoFromValue(const ServiceValue& value) {
  actioninfo action(glm::vec2(0.0f));
  if (value.kind() != ServiceValue::Kind::Record) return action;
  const ServiceRecord& r = value.asRecord();
  if (auto size = vectorOf<glm::vec2>(r, "size")) action.size = *size;
  if (const ServiceValue* id = r.find("actionid"); id && id->kind() == ServiceValue::Kind::Number)
    codeOf(id->asNumber(), action.actionid);
  action.center = vectorOf<glm::vec2>(r, "center");
  action.rect = vectorOf<glm::vec4>(r, "rect");
  return action;
}

}  // namespace videodecet
