/*
 * Turns the JSON host section into a HostScenario and refuses keys and values it does not know.
 * parse walks the section and hands values to small checkers together with their key path; a
 * checker returns the converted value or throws Bad through bad(). parseHostScenario turns those
 * exceptions into an empty result and a message, so the first problem ends the parse and no
 * half-filled scenario gets out. Font and image files named in the section are only recorded, not
 * opened.
 */
#include "platform/host/host_scenario.h"

#include <cmath>
#include <stdexcept>

namespace platform::host {

namespace {

// A scenario that does not fit: the key path and what was wrong.
struct Bad : std::runtime_error {
  using std::runtime_error::runtime_error;
};

[[noreturn]] void bad(const std::string& where, const std::string& what) { throw Bad(where + ": " + what); }

// Catches misspelt keys, which would otherwise be ignored and leave a default in force. Callers
// check first that `obj` is an object. An empty `where` marks the top level, so the message names
// the key without a leading dot.
void onlyKeys(const nlohmann::json& obj, const std::string& where, std::initializer_list<const char*> keys) {
  for (auto it = obj.begin(); it != obj.end(); ++it) {
    bool known = false;
    for (const char* k : keys) known = known || it.key() == k;
    if (!known) bad(where.empty() ? it.key() : where + "." + it.key(), "unknown key");
  }
}

// Returns the reference it was given, so the check can sit inside an expression without copying
// the value.
const nlohmann::json& object(const nlohmann::json& v, const std::string& where) {
  if (!v.is_object()) bad(where, "expected an object");
  return v;
}

// Reads through a double, so 3.0 counts as 3 while 2.5 is refused. A 0 for the text rule's frames
// gives "text.frames: expected a whole number from 1 to 1000000".
int wholeNumber(const nlohmann::json& v, const std::string& where, int min, int max = 2147483647) {
  if (!v.is_number()) bad(where, "expected a whole number");
  const double d = v.get<double>();
  // The range is tested before the cast below, because converting a double outside int's range is
  // undefined.
  if (!std::isfinite(d) || d != std::floor(d) || d < min || d > max)
    bad(where, "expected a whole number from " + std::to_string(min) +
                   (max < 2147483647 ? " to " + std::to_string(max) : std::string()));
  return static_cast<int>(d);
}

double seconds(const nlohmann::json& v, const std::string& where) {
  if (!v.is_number() || !std::isfinite(v.get<double>()) || v.get<double>() < 0)
    bad(where, "expected a number of seconds, 0 or more");
  return v.get<double>();
}

bool boolean(const nlohmann::json& v, const std::string& where) {
  if (!v.is_boolean()) bad(where, "expected true or false");
  return v.get<bool>();
}

std::string text(const nlohmann::json& v, const std::string& where) {
  if (!v.is_string()) bad(where, "expected a text");
  return v.get<std::string>();
}

// An object becomes its JSON text, a text stays as it is.
std::string message(const nlohmann::json& v, const std::string& where) {
  // A text is not checked for being JSON. For an object or a list, dump() throws a json exception
  // if a string inside is not valid UTF-8; parseHostScenario catches that too.
  if (v.is_string()) return v.get<std::string>();
  if (v.is_object() || v.is_array()) return v.dump();
  bad(where, "expected a JSON object or a text");
}

When when(const nlohmann::json& obj, const std::string& where) {
  const bool f = obj.contains("frames"), s = obj.contains("seconds"), n = obj.contains("never");
  // Counts the keys present, not their values: "never": false beside "frames" is still refused.
  // Alone, "never": false means immediately, the same as no timing key.
  if (int(f) + int(s) + int(n) > 1) bad(where, "give one of \"frames\", \"seconds\" and \"never\"");
  if (f) return When::afterFrames(wholeNumber(obj["frames"], where + ".frames", 1, kMaxScenarioFrames));
  if (s) return When::afterSeconds(seconds(obj["seconds"], where + ".seconds"));
  if (n && boolean(obj["never"], where + ".never")) return When::never();
  return When::immediately();
}

// `write` is the word that selects Outcome::Write for this kind of task, which is also the outcome
// when "answer" is absent. Outcome and timing are read separately: "fail" with "frames": 2 fails
// at the second frame after the send.
FileTaskRule fileRule(const nlohmann::json& v, const std::string& where, const char* write) {
  object(v, where);
  onlyKeys(v, where, {"answer", "frames", "seconds", "never"});
  FileTaskRule rule;
  rule.when = when(v, where);
  if (v.contains("answer")) {
    const std::string a = text(v["answer"], where + ".answer");
    if (a == write) rule.outcome = FileTaskRule::Outcome::Write;
    else if (a == "fail") rule.outcome = FileTaskRule::Outcome::Fail;
    else if (a == "never") rule.outcome = FileTaskRule::Outcome::Never;
    else bad(where + ".answer", std::string("expected \"") + write + "\", \"fail\" or \"never\"");
  }
  return rule;
}

HostScenario parse(const nlohmann::json& host, const std::filesystem::path& baseDir) {
  HostScenario out;
  object(host, "host");
  onlyKeys(host, "", {"answerAll", "font", "fonts", "images", "text", "image", "responses", "pushes"});
  // Absent keys keep the defaults of HostScenario. The contains test has to come first, since
  // operator[] on a const json must not be given a missing key.
  if (host.contains("answerAll")) out.answerAll = boolean(host["answerAll"], "answerAll");
  if (host.contains("font")) out.font = text(host["font"], "font");
  if (host.contains("fonts"))
    for (auto& [name, path] : object(host["fonts"], "fonts").items()) out.fonts[name] = text(path, "fonts." + name);
  if (host.contains("images"))
    for (auto& [url, file] : object(host["images"], "images").items()) {
      std::filesystem::path p = text(file, "images." + url);
      // The path is only joined, so a file that does not exist goes unnoticed here.
      out.images[url] = p.is_absolute() ? p : baseDir / p;
    }
  if (host.contains("text")) out.text = fileRule(host["text"], "text", "render");
  if (host.contains("image")) out.image = fileRule(host["image"], "image", "download");
  if (host.contains("responses")) {
    const auto& list = host["responses"];
    if (!list.is_array()) bad("responses", "expected a list");
    for (size_t i = 0; i < list.size(); ++i) {
      // Positions count from 0, so responses[1] in a message is the second entry.
      const std::string where = "responses[" + std::to_string(i) + "]";
      const auto& r = object(list[i], where);
      onlyKeys(r, where, {"req_uri", "match", "success", "result", "frames", "seconds", "never", "times"});
      // With nothing but "req_uri" an entry answers one request, at once, with success and an
      // empty text.
      ProtoResponse p;
      if (!r.contains("req_uri")) bad(where + ".req_uri", "missing");
      p.req_uri = wholeNumber(r["req_uri"], where + ".req_uri", 0);
      // Copied, so the scenario does not depend on the parsed document afterwards. A file can set
      // only this condition; the function `match` stays empty.
      if (r.contains("match")) p.matchData = object(r["match"], where + ".match");
      if (r.contains("success")) p.success = boolean(r["success"], where + ".success");
      if (r.contains("result")) p.result = message(r["result"], where + ".result");
      if (r.contains("times")) p.times = wholeNumber(r["times"], where + ".times", 0);
      p.when = when(r, where);
      out.responses.push_back(std::move(p));
    }
  }
  if (host.contains("pushes")) {
    const auto& list = host["pushes"];
    if (!list.is_array()) bad("pushes", "expected a list");
    for (size_t i = 0; i < list.size(); ++i) {
      const std::string where = "pushes[" + std::to_string(i) + "]";
      const auto& m = object(list[i], where);
      onlyKeys(m, where, {"name", "uri", "channel", "at", "frame", "message", "success"});
      PushMessage p;
      if (m.contains("name")) p.name = text(m["name"], where + ".name");
      if (!m.contains("uri")) bad(where + ".uri", "missing");
      p.uri = wholeNumber(m["uri"], where + ".uri", 0);
      if (m.contains("channel")) {
        const std::string c = text(m["channel"], where + ".channel");
        if (c == "push") p.channel = PushMessage::Channel::Push;
        else if (c == "room") p.channel = PushMessage::Channel::Room;
        else bad(where + ".channel", "expected \"push\" or \"room\"");
      }
      if (m.contains("at") && m.contains("frame")) bad(where, "give \"at\" or \"frame\", not both");
      // Both fields are optionals so that 0, a real time or frame, stays distinct from "not
      // given".
      if (m.contains("at")) p.at = seconds(m["at"], where + ".at");
      if (m.contains("frame")) p.atFrame = wholeNumber(m["frame"], where + ".frame", 0);
      // With neither a time nor a frame, the name is the only handle left for delivering the push;
      // a timed one may go without.
      if (!p.at && !p.atFrame && p.name.empty()) bad(where, "a push on demand needs a \"name\"");
      if (!m.contains("message")) bad(where + ".message", "missing");
      p.message = message(m["message"], where + ".message");
      if (m.contains("success")) p.success = boolean(m["success"], where + ".success");
      out.pushes.push_back(std::move(p));
    }
  }
  return out;
}

}  // namespace

std::optional<HostScenario> parseHostScenario(const nlohmann::json& host, const std::filesystem::path& baseDir,
                                              std::string* error) {
  // Bad carries this code's own messages, json::exception those of the library. Other exceptions,
  // such as std::bad_alloc, pass through to the caller.
  try {
    return parse(host, baseDir);
  } catch (const Bad& e) {
    if (error) *error = e.what();
  } catch (const nlohmann::json::exception& e) {
    if (error) *error = e.what();
  }
  return std::nullopt;
}

}  // namespace platform::host
