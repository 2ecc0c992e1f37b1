#pragma once
// A host app that a scenario scripts, shared by the tests and the desktop build. It records every
// notice, task and coded data the scripts send; answers protocol tasks with the scenario's
// responses, text tasks by rendering the text into the PNG the task names under "root:", image
// tasks by making the scenario's local file for the address square with rounded corners; keeps the
// push registrations and delivers pushed messages to the registering task id. No network.
//
// Answers go to the entry through the entry protocol (onAppTaskFinish): immediate ones inside the
// send, later ones from advance(), which the driver calls between engine calls, before each frame:
//
//   auto host = std::make_shared<ScriptableHost>(engine, scenario);
//   engine.emplace<DesktopHostOverride>(DesktopHostOverride{host, nullptr});
//   RunLoop loop(state, entry);  host->connect(entry, &loop);
//   for (int f = 1; f <= n; ++f) { loop.setTime(f / 60.0); host->advance(f, loop.time()); loop.frame(); }
//
// Everything the host writes stays inside "root:"; a "dest" that would leave it is refused and the
// task is answered as a failure.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <queue>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/engine/engine.h"
#include "platform/engine/entry.h"
#include "platform/engine/glyph_set.h"
#include "platform/engine/png_image.h"
#include "platform/host/host_scenario.h"
#include "platform/host/hostbridge.h"

namespace platform {
class RunLoop;
}

namespace platform::host {

struct HostRecord {
  enum class Kind { InitFinished, SurfaceUpdated, Task, Data, Answer };
  Kind kind = Kind::Task;
  int seq = 0;       // order of all records, from 1
  int frame = 0;     // the frame of the last advance() when it happened
  double time = 0;   // and its time
  int64_t opid = 0;  // Task, Answer
  int code = 0;      // Data
  std::string text;  // Task: the raw JSON text; Data: its text; InitFinished: its JSON
  std::optional<nlohmann::json> json;  // Task: the decoded text (absent when it did not decode)
  // Answer:
  bool success = false;
  std::optional<std::string> result;
  std::string cause;       // "proto 39082", "push 38826", "room push 38826", "text", "image", "all"
  bool delivered = false;  // false when the entry did not take it (no entry, no onAppTaskFinish)
};

class ScriptableHost : public HostLogic {
 public:
  explicit ScriptableHost(Engine& engine, HostScenario scenario = {});

  // The entry that receives the answers; later answers go through `loop` when given (its script
  // state current, an error in the entry logged like every engine call, nothing once it stopped).
  // Without a loop, advance() must run with the entry's script state current.
  void connect(EntryProtocol& entry, RunLoop* loop = nullptr);

  HostScenario& scenario() { return scenario_; }
  void answerAll(bool on) { scenario_.answerAll = on; }
  void addResponse(ProtoResponse response) { scenario_.responses.push_back(std::move(response)); }
  void addPush(PushMessage push) { scenario_.pushes.push_back(std::move(push)); }

  // HostLogic.
  void InitFinished(const std::string& json) override;
  void SurfaceUpdated() override;
  void SendDataWithCode(int code, const std::string& dataStr) override;
  void DoTaskInApp(int64_t opid, const std::string& json) override;

  // Delivers, in order, every answer that fell due by this frame or time, then every scheduled push
  // that did: the timed ones by their time, then the framed ones by their frame (equal ones in list
  // order). The cost follows what is due, not what waits.
  void advance(int frame, double time);
  // A push now: true when a registration took it.
  bool push(const PushMessage& message);
  // The scenario's push of that name; false when there is none or nothing registered it.
  bool pushNamed(const std::string& name);

  // Records.
  const std::vector<HostRecord>& records() const { return records_; }
  std::vector<HostRecord> tasks() const { return recordsOf(HostRecord::Kind::Task); }
  std::vector<HostRecord> data() const { return recordsOf(HostRecord::Kind::Data); }
  std::vector<HostRecord> answers() const { return recordsOf(HostRecord::Kind::Answer); }
  // One JSON object of one line per record.
  static std::string recordLine(const HostRecord& record);

  // The registration's task id of a message id on a channel.
  std::optional<int64_t> registration(int uri, PushMessage::Channel channel) const;
  // Values the scripts saved (opType 101).
  const std::map<std::string, nlohmann::json>& saved() const { return saved_; }
  // Answers scheduled but not yet given.
  size_t pending() const { return pending_.size(); }

 private:
  struct Pending {
    int64_t opid;
    bool success;
    std::optional<std::string> result;
    std::string cause;
    std::optional<int> dueFrame;
    std::optional<double> dueTime;
    // A file to write just before the answer (text and image tasks).
    std::optional<RgbaImage> image;
    std::filesystem::path file;
  };

  std::vector<HostRecord> recordsOf(HostRecord::Kind kind) const;
  HostRecord& record(HostRecord::Kind kind);
  void log(LogLevel level, const std::string& text);
  void schedule(Pending answer, const When& when);
  // Writes the pending file if any, then hands the answer to the entry.
  void deliver(Pending answer, bool immediate);
  void answerProto(int64_t opid, const nlohmann::json& task);
  void answerText(int64_t opid, const nlohmann::json& task);
  void answerImage(int64_t opid, const nlohmann::json& task);
  void answerOther(int64_t opid, const std::string& cause);
  void queuePushes();
  // "root:" + dest, checked; nothing (logged) when it is refused.
  std::optional<std::filesystem::path> destination(int64_t opid, const nlohmann::json& task);

  Engine& engine_;
  HostScenario scenario_;
  EntryProtocol* entry_ = nullptr;
  RunLoop* loop_ = nullptr;
  std::vector<HostRecord> records_;
  int frame_ = 0;
  double time_ = 0;
  std::vector<int> usedResponses_;  // answers given by each response
  // Scheduled pushes not yet delivered, earliest (then first listed) on top: (due, list index).
  template <typename Due>
  using PushQueue = std::priority_queue<std::pair<Due, size_t>, std::vector<std::pair<Due, size_t>>,
                                        std::greater<std::pair<Due, size_t>>>;
  // Answers waiting, by the order they were scheduled, and their due frames and times earliest
  // first (due, order): a frame looks at the due ones only, not at every answer still waiting.
  std::map<size_t, Pending> pending_;
  size_t pendingScheduled_ = 0;
  PushQueue<int> pendingByFrame_;
  PushQueue<double> pendingByTime_;
  PushQueue<double> pushesByTime_;
  PushQueue<int> pushesByFrame_;
  size_t pushesQueued_ = 0;    // scenario pushes looked at so far
  std::vector<bool> pushDone_;  // by list index: delivered (one with a time and a frame waits in both)
  std::map<std::pair<int, int>, int64_t> registrations_;  // (channel, uri) -> task id
  std::map<std::string, nlohmann::json> saved_;
  GlyphSets fonts_;  // the host's own, apart from the scripts'
};

}  // namespace platform::host
