/*
 * Answers the tasks that scripts send according to a scenario and records the exchange.
 * DoTaskInApp() decodes and records a task, then picks a handler by opType; a handler's answer
 * goes through schedule(), which passes it to deliver() at once or parks it until advance() finds
 * it due. Pushes reach deliver() too, under the task id kept in registrations_. deliver() calls
 * into the entry, which may send new tasks before it returns, so the code here updates shared
 * state before that call. Until connect() has been called, answers are recorded but dropped.
 */
#include "platform/host/scriptable_host.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <system_error>

#include "platform/engine/file_system.h"
#include "platform/engine/json_reader.h"
#include "platform/engine/runloop.h"
#include "platform/engine/script_state.h"
#include "platform/host/host_images.h"

namespace platform::host {

namespace fs = std::filesystem;

namespace {

constexpr int kOpShowText = 1;
constexpr int kOpSendProto = 2;
constexpr int kOpRegisterPush = 3;
constexpr int kOpUnregisterPush = 4;
constexpr int kOpShowImage = 100;
constexpr int kOpSaveData = 101;
constexpr int kOpRegisterRoomPush = 102;
constexpr int kOpUnregisterRoomPush = 103;

// Takes 3 and 3.0 as 3, and gives nothing for 3.5, "3" or a missing key. The range test has to
// come before the cast, because converting a double that int cannot hold is undefined.
std::optional<int> wholeNumber(const nlohmann::json& task, const char* key) {
  auto it = task.find(key);
  if (it == task.end() || !it->is_number()) return std::nullopt;
  const double v = it->get<double>();
  if (!std::isfinite(v) || v != std::floor(v) || std::fabs(v) > 2147483647.0) return std::nullopt;
  return static_cast<int>(v);
}

std::optional<double> number(const nlohmann::json& task, const char* key) {
  auto it = task.find(key);
  if (it == task.end() || !it->is_number()) return std::nullopt;
  const double v = it->get<double>();
  if (!std::isfinite(v)) return std::nullopt;
  return v;
}

std::optional<std::string> text(const nlohmann::json& task, const char* key) {
  auto it = task.find(key);
  if (it == task.end() || !it->is_string()) return std::nullopt;
  return it->get<std::string>();
}

// Both tests have to pass when both are set. matchData is a subset test on the top-level keys:
// {"a":1} fits a request {"a":1,"b":2} but not {"a":2}, and nested values must be equal as a
// whole. A request that is not an object, such as the null left by unreadable data, fails even an
// empty matchData object.
bool matches(const ProtoResponse& r, const nlohmann::json& reqData) {
  if (r.match && !r.match(reqData)) return false;
  if (r.matchData.is_object()) {
    if (!reqData.is_object()) return false;
    for (auto it = r.matchData.begin(); it != r.matchData.end(); ++it) {
      auto found = reqData.find(it.key());
      if (found == reqData.end() || *found != it.value()) return false;
    }
  }
  return true;
}

const char* channelName(PushMessage::Channel c) { return c == PushMessage::Channel::Push ? "push" : "room push"; }

}  // namespace

ScriptableHost::ScriptableHost(Engine& engine, HostScenario scenario)
    : engine_(engine), scenario_(std::move(scenario)) {}

// Only the addresses are kept, so the entry and the loop must outlive every later answer.
void ScriptableHost::connect(EntryProtocol& entry, RunLoop* loop) {
  entry_ = &entry;
  loop_ = loop;
}

void ScriptableHost::log(LogLevel level, const std::string& line) { engine_.log().write(level, "[host] " + line); }

// Appends a record stamped with the frame and time of the last advance(). The reference points
// into records_, and the next record() may move the vector's storage, so fill the record in before
// anything that can lead to another one.
HostRecord& ScriptableHost::record(HostRecord::Kind kind) {
  HostRecord r;
  r.kind = kind;
  r.seq = static_cast<int>(records_.size()) + 1;
  r.frame = frame_;
  r.time = time_;
  records_.push_back(std::move(r));
  return records_.back();
}

std::vector<HostRecord> ScriptableHost::recordsOf(HostRecord::Kind kind) const {
  std::vector<HostRecord> out;
  for (const auto& r : records_)
    if (r.kind == kind) out.push_back(r);
  return out;
}

void ScriptableHost::InitFinished(const std::string& json) { record(HostRecord::Kind::InitFinished).text = json; }

void ScriptableHost::SurfaceUpdated() { record(HostRecord::Kind::SurfaceUpdated); }

void ScriptableHost::SendDataWithCode(int code, const std::string& dataStr) {
  HostRecord& r = record(HostRecord::Kind::Data);
  r.code = code;
  r.text = dataStr;
}

void ScriptableHost::DoTaskInApp(int64_t opid, const std::string& json) {
  std::string why;
  const std::optional<nlohmann::json> read = jsonreader::read(json, &why);
  {
    // The task is recorded before it is answered, so its seq is lower than its answer's. The block
    // ends the reference's life before the answering below appends to records_.
    HostRecord& r = record(HostRecord::Kind::Task);
    r.opid = opid;
    r.text = json;
    if (read) r.json = *read;
  }
  if (!read || !read->is_object()) {
    log(LogLevel::Warning, "task " + std::to_string(opid) + " is not a JSON object: " +
                               (read ? std::string("it is ") + jsonreader::kindOf(*read) : why));
    answerOther(opid, "all");
    return;
  }
  const nlohmann::json& task = *read;
  const std::optional<int> op = wholeNumber(task, "opType");
  if (!op) {
    log(LogLevel::Warning, "task " + std::to_string(opid) + " has no opType");
    answerOther(opid, "all");
    return;
  }
  switch (*op) {
    case kOpSendProto:
      answerProto(opid, task);
      return;
    case kOpShowText:
      answerText(opid, task);
      return;
    case kOpShowImage:
      answerImage(opid, task);
      return;
    case kOpRegisterPush:
    case kOpRegisterRoomPush:
    case kOpUnregisterPush:
    case kOpUnregisterRoomPush: {
      const auto uri = wholeNumber(task, "uri");
      // The same 0 and 1 are used by registration(); if the two places disagreed, a push would not
      // find its registration.
      const int channel = (*op == kOpRegisterPush || *op == kOpUnregisterPush) ? 0 : 1;
      if (!uri) {
        log(LogLevel::Warning, "push task " + std::to_string(opid) + " without a whole-number uri");
      } else if (*op == kOpRegisterPush || *op == kOpRegisterRoomPush) {
        // Registering the same channel and uri again replaces the task id, so later pushes go to
        // the newest one. The map changes before the answer below, which lets the entry find the
        // registration in place while it handles that answer.
        registrations_[{channel, *uri}] = opid;
      } else {
        registrations_.erase({channel, *uri});
      }
      // This acknowledgement, given only under answerAll, is separate from the pushes: a
      // registering task can get it first and then one more answer under the same id for each
      // push.
      answerOther(opid, "all");
      return;
    }
    case kOpSaveData: {
      auto key = text(task, "key");
      if (key && task.contains("value")) saved_[*key] = task["value"];
      else log(LogLevel::Warning, "save task " + std::to_string(opid) + " without a key and a value");
      answerOther(opid, "all");
      return;
    }
    default:
      log(LogLevel::Warning, "task " + std::to_string(opid) + " of unknown opType " + std::to_string(*op));
      answerOther(opid, "all");
  }
}

// With answerAll off the task simply stays unanswered. With it on, the answer is an immediate
// success with an empty result, for malformed and unknown tasks as well.
void ScriptableHost::answerOther(int64_t opid, const std::string& cause) {
  if (!scenario_.answerAll) return;
  deliver(Pending{opid, true, std::string(), cause, {}, {}, {}, {}}, true);
}

void ScriptableHost::answerProto(int64_t opid, const nlohmann::json& task) {
  const auto reqUri = wholeNumber(task, "req_uri");
  nlohmann::json reqData;  // null when absent or not JSON
  if (auto data = text(task, "req_data")) {
    if (auto read = jsonreader::read(*data)) reqData = std::move(*read);
  }
  // Responses can be added between tasks; growing the counters here keeps the counts already made
  // and starts new responses at 0.
  usedResponses_.resize(scenario_.responses.size(), 0);
  if (reqUri) {
    for (size_t i = 0; i < scenario_.responses.size(); ++i) {
      const ProtoResponse& r = scenario_.responses[i];
      // The first response in list order that fits wins. One with times 2 serves two requests,
      // after which a third falls through to a later entry; times of 0 or less means no limit.
      if (r.req_uri != *reqUri || (r.times > 0 && usedResponses_[i] >= r.times) || !matches(r, reqData)) continue;
      // Counted when chosen, so a response whose answer is never sent still uses up one of its
      // times.
      ++usedResponses_[i];
      schedule(Pending{opid, r.success, r.result, "proto " + std::to_string(*reqUri), {}, {}, {}, {}}, r.when);
      return;
    }
  }
  if (!scenario_.answerAll)
    log(LogLevel::Warning, "no response for task " + std::to_string(opid) + " (req_uri " +
                               (reqUri ? std::to_string(*reqUri) : std::string("missing")) + ")");
  answerOther(opid, "all");
}

std::optional<fs::path> ScriptableHost::destination(int64_t opid, const nlohmann::json& task) {
  const auto dest = text(task, "dest");
  // A trailing slash of either kind would name a folder, not a file.
  if (!dest || dest->empty() || dest->back() == '/' || dest->back() == '\\') {
    log(LogLevel::Warning, "task " + std::to_string(opid) + " names no file to write (\"dest\")");
    return std::nullopt;
  }
  const FileSystem* files = engine_.find<FileSystem>();
  // An engine without a FileSystem ends in the same refusal as a path that does not resolve, so
  // nothing is written in either case.
  std::optional<fs::path> real = files ? files->resolve("root:" + *dest) : std::nullopt;
  if (!real) {
    log(LogLevel::Warning, "task " + std::to_string(opid) + " refused: \"dest\" " + *dest + " leaves \"root:\"");
    return std::nullopt;
  }
  return real;
}

void ScriptableHost::answerText(int64_t opid, const nlohmann::json& task) {
  const FileTaskRule& rule = scenario_.text;
  // Never comes before all checks, so such a task leaves no answer and no warning. Fail, below,
  // answers without looking at the task's fields.
  if (rule.outcome == FileTaskRule::Outcome::Never) return;
  Pending answer{opid, false, std::string(), "text", {}, {}, {}, {}};
  if (rule.outcome == FileTaskRule::Outcome::Fail) return schedule(std::move(answer), rule.when);
  // Moves `answer` away, so the caller has to return right after it. Failures found here keep the
  // rule's delay just as successes do.
  auto fail = [&](const std::string& why) {
    log(LogLevel::Warning, "text task " + std::to_string(opid) + " failed: " + why);
    schedule(std::move(answer), rule.when);
  };
  auto file = destination(opid, task);
  if (!file) return schedule(std::move(answer), rule.when);
  TextPicture picture;
  const auto str = text(task, "str");
  const auto width = number(task, "width");
  const auto size = number(task, "fontSize");
  if (!str || !width || !size) return fail("\"str\", \"width\" and \"fontSize\" are needed");
  picture.str = *str;
  // Clamping first keeps the rounded value within int: 1e12 becomes 1000000 and -50 becomes -1.
  picture.width = static_cast<int>(std::lround(std::clamp(*width, -1.0, 1e6)));
  picture.fontSize = static_cast<int>(std::lround(std::clamp(*size, -1.0, 1e6)));
  // A missing or fractional alignment counts as 1, while a whole number outside the range, such as
  // 0 or 4, fails the task.
  picture.alignment = wholeNumber(task, "alignment").value_or(1);
  if (picture.alignment < 1 || picture.alignment > 3) return fail("alignment must be 1, 2 or 3");
  if (auto single = task.find("single_line"); single != task.end() && single->is_boolean())
    picture.singleLine = single->get<bool>();
  // A channel that is absent or not a number keeps the picture's default. Others are clamped and
  // rounded, so 300 gives 255 and 127.5 gives 128.
  const char* channels[] = {"color_r", "color_g", "color_b", "color_a"};
  for (int c = 0; c < 4; ++c)
    if (auto v = number(task, channels[c]))
      picture.color[c] = static_cast<std::uint8_t>(std::lround(std::clamp(*v, 0.0, 255.0)));
  const std::string fontName = text(task, "fontName").value_or("");
  auto named = scenario_.fonts.find(fontName);
  // A font name the scenario does not list falls back to its general font; the task fails only if
  // the path found is empty.
  const std::string fontPath = named != scenario_.fonts.end() ? named->second : scenario_.font;
  if (fontPath.empty()) return fail("no font set for the host");
  if (!hasCurrentState()) return fail("no script state to read the font in");
  auto font = fonts_.get(fontPath);
  if (!font) return fail("font " + fontPath + " cannot be read");
  std::string error;
  auto image = renderTextPicture(*font, picture, &error);
  if (!image) return fail(error);
  // The picture is rendered now but written in deliver(), so the file does not appear before the
  // answer is due.
  answer.success = true;
  answer.image = std::move(*image);
  answer.file = *file;
  schedule(std::move(answer), rule.when);
}

void ScriptableHost::answerImage(int64_t opid, const nlohmann::json& task) {
  const FileTaskRule& rule = scenario_.image;
  if (rule.outcome == FileTaskRule::Outcome::Never) return;
  Pending answer{opid, false, std::string(), "image", {}, {}, {}, {}};
  if (rule.outcome == FileTaskRule::Outcome::Fail) return schedule(std::move(answer), rule.when);
  auto fail = [&](const std::string& why) {
    log(LogLevel::Warning, "image task " + std::to_string(opid) + " failed: " + why);
    schedule(std::move(answer), rule.when);
  };
  auto file = destination(opid, task);
  if (!file) return schedule(std::move(answer), rule.when);
  const auto url = text(task, "url");
  const auto size = number(task, "size");
  if (!url || !size) return fail("\"url\" and \"size\" are needed");
  // The address is only a key into the scenario's map and must match exactly; nothing is fetched.
  auto local = scenario_.images.find(*url);
  if (local == scenario_.images.end()) return fail("no local file for " + *url);
  std::string error;
  auto source = readPng(local->second, &error);
  if (!source) return fail(local->second.string() + ": " + error);
  auto image = roundedSquare(*source, static_cast<int>(std::lround(std::clamp(*size, -1.0, 1e6))),
                             number(task, "radius").value_or(0.0), &error);
  if (!image) return fail(error);
  answer.success = true;
  answer.image = std::move(*image);
  answer.file = *file;
  schedule(std::move(answer), rule.when);
}

// Never discards the answer, so it does not count in pending(). Immediately calls the entry before
// this returns. The other kinds set one due value and wait for advance().
void ScriptableHost::schedule(Pending answer, const When& when) {
  switch (when.kind) {
    case When::Kind::Never:
      return;
    case When::Kind::Immediately:
      return deliver(std::move(answer), true);
    case When::Kind::AfterFrames: {
      // In 64 bits: a count built in code may be as large as an int goes.
      const int64_t due = static_cast<int64_t>(frame_) + std::max(1, when.frames);
      answer.dueFrame = static_cast<int>(std::min<int64_t>(due, std::numeric_limits<int>::max()));
      break;
    }
    case When::Kind::AfterSeconds:
      answer.dueTime = time_ + std::max(0.0, when.seconds);
      break;
  }
  // The rising number is both the key in pending_ and the tie-breaker in the queues, and advance()
  // sorts by it to restore scheduling order.
  const size_t order = pendingScheduled_++;
  if (answer.dueFrame) pendingByFrame_.emplace(*answer.dueFrame, order);
  if (answer.dueTime && !std::isnan(*answer.dueTime)) pendingByTime_.emplace(*answer.dueTime, order);  // NaN: never
  pending_.emplace(order, std::move(answer));
}

void ScriptableHost::deliver(Pending answer, bool immediate) {
  // The file is written before the entry is called, so the script can open it as soon as it gets
  // the answer. If the folder or the file cannot be made, the answer turns into a failure but is
  // still sent.
  if (answer.image) {
    std::error_code ec;
    fs::create_directories(answer.file.parent_path(), ec);
    std::string error;
    if (ec || !writePng(answer.file, *answer.image, &error)) {
      log(LogLevel::Warning, answer.cause + " task " + std::to_string(answer.opid) + ": cannot write " +
                                 answer.file.string() + ": " + (ec ? ec.message() : error));
      answer.success = false;
    }
  }
  HostRecord& r = record(HostRecord::Kind::Answer);
  r.opid = answer.opid;
  r.success = answer.success;
  r.result = answer.result;
  r.cause = answer.cause;
  const size_t index = records_.size() - 1;
  // A dropped answer keeps its record with delivered false. The stopped loop matters only for
  // later answers, since immediate ones do not go through it.
  if (!entry_ || !entry_->hasOperation("onAppTaskFinish") || (!immediate && loop_ && loop_->stopped())) {
    log(LogLevel::Warning, "answer to task " + std::to_string(answer.opid) + " dropped: no entry takes it");
    return;
  }
  // Set before the call, because the entry may send tasks from inside it and so append to
  // records_; the index stays right even if the storage moves.
  records_[index].delivered = true;
  // Inside the send the entry is already running: answer it directly, as the simulated host does.
  if (immediate || !loop_) entry_->onAppTaskFinish(answer.opid, answer.success, answer.result);
  else loop_->taskFinished(answer.opid, answer.success, answer.result);
}

void ScriptableHost::advance(int frame, double time) {
  // Set first, so that records made and waits begun during this advance count from the new frame
  // and time.
  frame_ = frame;
  time_ = time;
  // Answers scheduled while these are given wait for the next advance.
  // Those due together go in the order they were scheduled.
  std::vector<size_t> dueOrder;
  for (; !pendingByFrame_.empty() && pendingByFrame_.top().first <= frame; pendingByFrame_.pop())
    dueOrder.push_back(pendingByFrame_.top().second);
  for (; !pendingByTime_.empty() && pendingByTime_.top().first <= time; pendingByTime_.pop())
    dueOrder.push_back(pendingByTime_.top().second);
  // Merges the two queues back into scheduling order: 4 and 7 due by frame and 5 due by time are
  // given as 4, 5, 7.
  std::sort(dueOrder.begin(), dueOrder.end());
  std::vector<Pending> due;
  for (size_t order : dueOrder) {
    auto it = pending_.find(order);
    if (it == pending_.end()) continue;
    // Due answers are all taken out of pending_ before the first is delivered, because a delivery
    // can schedule new answers and change the map.
    due.push_back(std::move(it->second));
    pending_.erase(it);
  }
  for (auto& p : due) deliver(std::move(p), false);

  // The scheduled pushes wait in two queues, by due time and by due frame: only the due ones are
  // looked at. Of those due together, the timed go first, then the framed, each earliest first and
  // equal ones in list order.
  for (;;) {
    // Repeated on each turn because a delivery may add pushes; one whose time or frame has already
    // come goes out in this same advance.
    queuePushes();
    const bool timeDue = !pushesByTime_.empty() && pushesByTime_.top().first <= time;
    const bool frameDue = !pushesByFrame_.empty() && pushesByFrame_.top().first <= frame;
    if (!timeDue && !frameDue) break;
    size_t index;
    if (timeDue) {
      index = pushesByTime_.top().second;
      pushesByTime_.pop();
    } else {
      index = pushesByFrame_.top().second;
      pushesByFrame_.pop();
    }
    // A push with both a time and a frame is in both queues; whichever comes first delivers it and
    // the other entry is skipped here. The size test covers a scenario list that has become
    // shorter.
    if (index >= scenario_.pushes.size() || pushDone_[index]) continue;
    // Marked before the attempt, so a push that nothing has registered at its due moment is
    // dropped and not tried again.
    pushDone_[index] = true;
    const PushMessage m = scenario_.pushes[index];  // a copy: delivering may add pushes
    push(m);
  }
}

// pushesQueued_ remembers how far the list has been read, so a push already passed is not queued
// again, even if its time is edited later. A push with neither time nor frame joins no queue and
// goes out only by name or by a direct push().
void ScriptableHost::queuePushes() {
  // Pushes added since (addPush, or the scenario changed in place) join the queues once.
  for (; pushesQueued_ < scenario_.pushes.size(); ++pushesQueued_) {
    const PushMessage& m = scenario_.pushes[pushesQueued_];
    if (m.at && !std::isnan(*m.at)) pushesByTime_.emplace(*m.at, pushesQueued_);  // NaN is never due
    if (m.atFrame) pushesByFrame_.emplace(*m.atFrame, pushesQueued_);
  }
  pushDone_.resize(pushesQueued_, false);
}

// The message travels as another answer to the task that registered the uri, and the registration
// stays for further pushes. True means a registration was found; deliver() may still drop the
// answer when no entry takes it.
bool ScriptableHost::push(const PushMessage& m) {
  auto reg = registration(m.uri, m.channel);
  const std::string cause = std::string(channelName(m.channel)) + " " + std::to_string(m.uri);
  if (!reg) {
    log(LogLevel::Warning, cause + " dropped: nothing registered it");
    return false;
  }
  deliver(Pending{*reg, m.success, m.message, cause, {}, {}, {}, {}}, false);
  return true;
}

// Sends the first push of that name without marking it done, so one that also has a time or frame
// still goes out when that falls due.
bool ScriptableHost::pushNamed(const std::string& name) {
  for (const auto& m : scenario_.pushes)
    if (m.name == name) return push(m);
  log(LogLevel::Warning, "no push named " + name);
  return false;
}

std::optional<int64_t> ScriptableHost::registration(int uri, PushMessage::Channel channel) const {
  auto it = registrations_.find({channel == PushMessage::Channel::Push ? 0 : 1, uri});
  if (it == registrations_.end()) return std::nullopt;
  return it->second;
}

std::string ScriptableHost::recordLine(const HostRecord& r) {
  // Kind first: the lines are read by people as much as by programs.
  nlohmann::ordered_json line;
  // ordered_json keeps insertion order, so this placeholder holds the first position and the
  // switch only replaces its value.
  line["kind"] = "";
  line["seq"] = r.seq;
  line["frame"] = r.frame;
  line["time"] = r.time;
  switch (r.kind) {
    case HostRecord::Kind::InitFinished:
      line["kind"] = "initFinished";
      line["json"] = r.text;
      break;
    case HostRecord::Kind::SurfaceUpdated:
      line["kind"] = "surfaceUpdated";
      break;
    case HostRecord::Kind::Data:
      line["kind"] = "data";
      line["code"] = r.code;
      line["text"] = r.text;
      break;
    case HostRecord::Kind::Task:
      line["kind"] = "task";
      line["opid"] = r.opid;
      // A decoded task is nested as JSON; the raw text is written only when decoding failed.
      if (r.json) line["json"] = *r.json;
      else line["text"] = r.text;
      break;
    case HostRecord::Kind::Answer:
      line["kind"] = "answer";
      line["opid"] = r.opid;
      line["success"] = r.success;
      // An answer without a result is written as null, which keeps it distinct from an empty
      // string.
      line["result"] = r.result ? nlohmann::ordered_json(*r.result) : nlohmann::ordered_json();
      line["cause"] = r.cause;
      line["delivered"] = r.delivered;
      break;
  }
  // The indent of -1 keeps the record on one line. The replace handler substitutes invalid UTF-8
  // in script text, where the default handler would throw.
  return line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace platform::host
