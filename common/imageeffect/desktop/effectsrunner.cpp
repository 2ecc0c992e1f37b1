#include "common/imageeffect/desktop/effectsrunner.h"

#include <memory>
#include <mutex>
#include <vector>

#include <nlohmann/json.hpp>

#include "common/imageeffect/denoise_test.h"
#include "common/ostrelutility/behavior/driver.h"
#include "common/ostrelutility/renderqueue.h"
#include "platform/engine/display.h"
#include "platform/engine/runloop.h"
#include "platform/engine/script_state.h"
#include "platform/engine/texture.h"
#include "platform/engine/timer_service.h"
#include "platform/engine/touch.h"
#include "platform/engine/worker_services.h"

namespace imageeffect {

namespace {

using nlohmann::json;

json valueJson(const platform::ServiceValue& v, int depth = 0) {
  using Kind = platform::ServiceValue::Kind;
  // Values are built by our own modules, but a trace never walks without a bound.
  if (depth > 64) return "...";
  switch (v.kind()) {
    case Kind::Nil: return nullptr;
    case Kind::Bool: return v.asBool();
    case Kind::Number: return v.asNumber();
    case Kind::Text: return v.asText();
    case Kind::List: {
      json a = json::array();
      for (const auto& item : v.asList()) a.push_back(valueJson(item, depth + 1));
      return a;
    }
    case Kind::Record: {
      json o = json::object();
      const auto& r = v.asRecord();
      for (std::size_t i = 0; i < r.size(); ++i) o[r.names()[i]] = valueJson(r.values()[i], depth + 1);
      return o;
    }
    case Kind::Object:
      if (auto texture = v.asObject<platform::Texture>()) {
        json t = {{"size", {texture->GetSize().x, texture->GetSize().y}}};
        if (texture->sourceFile()) t["file"] = *texture->sourceFile();
        return json{{"texture", t}};
      }
      return json{{"object", true}};
    case Kind::Agent: return json{{"agent", v.asAgent().handle}};
  }
  return nullptr;
}

json argsJson(const platform::ServiceArgs& args) {
  json a = json::array();
  for (const auto& v : args) a.push_back(valueJson(v));
  return a;
}

// The render queue's layers in use: the one shown and every layer whose camera runs.
json queueJson() {
  RenderQueue& q = renderqueue();
  json layers = json::array();
  for (std::size_t i = 0; i < q.quenecameras.size(); ++i)
    if (q.quenecameras[i] && q.quenecameras[i]->camera->isActive())
      layers.push_back({{"layer", static_cast<int>(i) + 1}, {"sequence", q.sequences[i]}});
  return {{"shown", q.maxqueuelayer}, {"layers", layers}};
}

class Reporter {
 public:
  Reporter(platform::Engine& engine, const LineSink& out) : engine_(engine), out_(out) {}

  void emit(json line) {
    line["frame"] = frame;
    out_(line.dump());
  }
  // Log lines and service traces that came since the last flush.
  void flush() {
    std::vector<json> traced;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      traced.swap(traced_);
    }
    for (auto& t : traced) emit(std::move(t));
    const auto lines = engine_.log().lines();
    for (; printed_ < lines.size(); ++printed_) {
      const auto& l = lines[printed_];
      if (l.level == platform::LogLevel::Error) ++errors;
      emit({{"log", l.level == platform::LogLevel::Error     ? "E"
                    : l.level == platform::LogLevel::Warning ? "W"
                                                               : "I"},
            {"text", l.text}});
    }
  }
  // From any thread, under the worker system's lock: record only.
  void trace(const platform::ServiceTraceEvent& e) {
    json line;
    if (e.kind == platform::ServiceTraceEvent::Kind::Answer) {
      line = {{"service", "answer"}, {"agent", e.agent}, {"index", e.index}, {"results", argsJson(e.values)}};
    } else {
      line = {{"service", e.kind == platform::ServiceTraceEvent::Kind::Invoke ? "invoke" : "call"},
              {"path", e.path},
              {"op", e.operation},
              {"args", argsJson(e.values)}};
    }
    std::lock_guard<std::mutex> lock(mutex_);
    traced_.push_back(std::move(line));
  }
  void queue() {
    json q = queueJson();
    if (q == lastQueue_) return;
    lastQueue_ = q;
    emit({{"queue", q}});
  }

  int frame = 0;
  int errors = 0;

 private:
  platform::Engine& engine_;
  const LineSink& out_;
  std::mutex mutex_;
  std::vector<json> traced_;
  std::size_t printed_ = 0;
  json lastQueue_;
};

}  // namespace

int runEffects(platform::Engine& engine, const EffectsRunOptions& o, const LineSink& out) {
  Reporter report(engine, out);
  auto& workers = engine.emplace<platform::WorkerServices>(
      platform::WorkerServices::Options{platform::WorkerServices::Mode::Threaded, o.workers});
  workers.setTrace([&report](const platform::ServiceTraceEvent& e) { report.trace(e); });

  int ran = 0;
  bool initialized = false;
  {
    platform::ScriptState state(engine);
    platform::StateScope scope(state);
    // The host's view exists before the entry starts: its cameras and targets take this size.
    engine.get<platform::Display>().setResolution(o.width, o.height);
    // What runs a package's trees, ready before the entry loads one.
    ostrelbehavior::installEffectDriver();
    main& entry = loadDenoiseTest(DebugSwitches{o.debug, false});
    platform::RunLoop loop(state, entry);
    initialized = loop.initialize();
    report.flush();
    if (initialized) {
      loop.resize(o.width, o.height);
      report.queue();
      report.flush();
      // Host calls run with the state current, and an error is logged like the engine does.
      auto host = [&](auto&& fn) {
        try {
          fn();
        } catch (const std::exception& e) {
          engine.log().write(platform::LogLevel::Error, std::string("script error in host call: ") + e.what());
        }
      };
      for (int n = 1; n <= o.frames && !loop.stopped(); ++n) {
        report.frame = n;
        if (auto it = o.presses.find(n); it != o.presses.end()) {
          platform::TouchEvent event;
          for (int k = 0; k < it->second; ++k) event.addPoint(platform::TouchType::Press, {0.0f, 0.0f});
          report.emit({{"press", it->second}});
          loop.touch(event);
        }
        if (o.unloads.count(n)) {
          host([&] { entry.BrisvelUnloadResource(); });
          report.emit({{"unload", true}});
        }
        if (auto it = o.loads.find(n); it != o.loads.end()) {
          bool loaded = false;
          host([&] { loaded = entry.BrisvelLoadResource(it->second); });
          report.emit({{"load", it->second}, {"loaded", loaded}});
        }
        report.queue();
        report.flush();
        const double before = entry.begintime;
        loop.setTime(n / o.fps);
        const bool stepped = loop.frame();
        if (stepped) ++ran;
        report.flush();
        json step = {{"time", loop.time()}};
        step["def"] = entry.begintime != before ? json(entry.begintime - before) : json(nullptr);
        if (!stepped) step["held"] = true;
        report.emit(std::move(step));
      }
      if (o.dumpScene) {
        const auto lines = loop.sceneDump();
        report.emit({{"scene", lines ? json(*lines) : json(nullptr)}});
      }
    }
    loop.abort();
    report.flush();
    // Workers go before the state they answer: nothing may reach it afterwards.
    workers.shutdown();
  }
  workers.setTrace({});
  report.flush();
  out(json{{"end",
            {{"frames", ran},
             {"time", engine.get<platform::TimerService>().GetTimeValue()},
             {"errors", report.errors},
             {"started", initialized}}}}
          .dump());
  return initialized && report.errors == 0 ? 0 : 1;
}

}  // namespace imageeffect
