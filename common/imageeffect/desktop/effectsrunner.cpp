#include "common/imageeffect/desktop/effectsrunner.h"

#include <cmath>
#include <cstdint>
#include <memory>
#include <variant>
#include <mutex>
#include <vector>

#include <nlohmann/json.hpp>

#include "common/core/soundplayer.h"
#include "common/facelifting.h"
#include "common/imageeffect/denoise_test.h"
#include "common/ostrelutility/behavior/driver.h"
#include "common/ostrelutility/behavior/keys.h"
#include "common/ostrelutility/posteffect/facelift/facelift.h"
#include "common/ostrelutility/posteffect/posteffectscripts.h"
#include "common/ostrelutility/renderqueue.h"
#include "common/videodecet/platformchoice.h"
#include "common/videodecet/videodecet.h"
#include "common/videodecet/windowsvideodetect_file.h"
#include "platform/engine/material.h"
#include "platform/engine/post_effect.h"
#include "platform/engine/display.h"
#include "platform/engine/draw_query.h"
#include "platform/engine/scene.h"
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

json pointJson(glm::vec2 p) { return json::array({p.x, p.y}); }

// What the detector holds for the current frame: the clip's frame number (null for a detector that
// has none), each face's point count, first keypoint and rect, and each person's action codes.
json detectJson() {
  videodecet::basedetect* detector = videodecet::videodecet();
  if (!detector) return nullptr;
  json d = json::object();
  auto* file = dynamic_cast<videodecet::windowsvideodetect_file*>(detector);
  d["frame"] = file ? json(file->currentFrame()) : json(nullptr);
  json faces = json::array();
  if (auto list = detector->GetFaces())
    for (const auto& f : *list) {
      json face = {{"points", f.GetKeypointArray().size()}};
      if (auto p = f.GetKeypoint(0)) face["first"] = pointJson(*p);
      if (const auto& r = f.GetRect()) face["rect"] = json::array({(*r)[0], (*r)[1], (*r)[2], (*r)[3]});
      faces.push_back(std::move(face));
    }
  json actions = json::array();
  if (auto list = detector->GetActions())
    for (const auto& person : *list) {
      json codes = json::array();
      for (const auto& a : person) codes.push_back(a.GetActionID());
      actions.push_back(std::move(codes));
    }
  d["faces"] = std::move(faces);
  d["actions"] = std::move(actions);
  return d;
}

// The face-warp material's parameters as last set: face count, coefficient, the eye centres and the
// first nose point.
template <typename Get>
json faceliftJson(const char* route, const Get& get) {
  json f = {{"route", route}};
  if (auto v = get("UNIFORM_FACESNUM"); v && std::holds_alternative<float>(*v)) f["faces"] = std::get<float>(*v);
  if (auto v = get("UNIFORM_COEF"); v && std::holds_alternative<float>(*v)) f["coef"] = std::get<float>(*v);
  for (const char* eye : {"UNIFORM_LEFT_EYE", "UNIFORM_RIGHT_EYE"}) {
    json points = json::array();
    if (auto v = get(eye); v && std::holds_alternative<std::vector<glm::vec2>>(*v))
      for (glm::vec2 p : std::get<std::vector<glm::vec2>>(*v)) points.push_back(pointJson(p));
    f[eye == std::string("UNIFORM_LEFT_EYE") ? "lefteye" : "righteye"] = std::move(points);
  }
  if (auto v = get("UNIFORM_NOSE"); v && std::holds_alternative<std::vector<glm::vec2>>(*v)) {
    const auto& nose = std::get<std::vector<glm::vec2>>(*v);
    f["nose"] = nose.empty() ? json(nullptr) : pointJson(nose.front());
  }
  return f;
}

json faceliftJson(EffectsRunOptions::Route route) {
  const auto& materials = platform::currentEngine().get<platform::MaterialSystem>();
  if (route == EffectsRunOptions::Route::Post) {
    const FaceLift& lift = facelift();
    auto object = lift.post ? lift.post->GetPostEffect()->GetRenderObject(FaceLift::kBiggerEyes) : nullptr;
    return faceliftJson("post", [&](const char* name) -> const platform::ParameterValue* {
      auto slot = materials.findParameterSlot(name);
      return object && slot ? object->GetParameter(*slot) : nullptr;
    });
  }
  const FaceLifting& lift = facelifting();
  return faceliftJson("quad", [&](const char* name) -> const platform::ParameterValue* {
    auto slot = materials.findParameterSlot(name);
    return lift.render && slot ? lift.render->GetParameter(*slot) : nullptr;
  });
}

// Each camera's post-effect passes of the last frame, cameras numbered and ordered as in the scene
// dump: the scripts in run order with their Queue and the draws each made.
json postEffectsJson() {
  auto& engine = platform::currentEngine();
  const auto& host = engine.get<platform::PostEffectHost>();
  json out = json::array();
  const auto passes = platform::drawQuery(engine.get<platform::Scene>());
  for (std::size_t c = 0; c < passes.size(); ++c) {
    const platform::CameraComponent* camera = passes[c].camera;
    json scripts = json::array();
    for (const auto& run : host.runs()) {
      if (run.camera != camera) continue;
      int draws = 0;
      for (const auto& e : host.events())
        draws += e.kind == platform::PostEvent::Kind::Draw && e.camera == camera && e.script == run.script;
      scripts.push_back({{"script", run.script}, {"queue", run.queue}, {"draws", draws}});
    }
    out.push_back({{"camera", c + 1}, {"passes", std::move(scripts)}});
  }
  return out;
}

const char* statusName(slv::Status s) {
  switch (s) {
    case slv::SUCCESS: return "SUCCESS";
    case slv::FAILURE: return "FAILURE";
    case slv::RUNNING: return "RUNNING";
    case slv::ERROR: return "ERROR";
  }
  return "?";
}

// The effect trees' frame: each tree's root status, each person's status inside its TargetScope
// nodes and the time multiplier it keeps; then what the trees show, tree by tree in package order,
// person by person, by node id.
json treesJson(const ostrelbehavior::EffectDriver& driver, ostrelbehavior::EffectTarget& target) {
  using Kind = ostrelbehavior::EffectTargetScope::ShownObject::Kind;
  json trees = json::array();
  json shown = json::array();
  for (const auto& t : driver.trees()) {
    json persons = json::object();
    for (std::size_t k = 0; k < t.persons.size(); ++k)
      if (t.persons[k]) persons[std::to_string(k + 1)] = statusName(*t.persons[k]);
    json tree = {{"tree", t.path}, {"status", t.status ? json(statusName(*t.status)) : json(nullptr)}, {"persons", persons}};
    if (const double* m = t.blackboard->getAs<double>(ostrelbehavior::kTimeMultiper)) tree["timemultiper"] = *m;
    trees.push_back(std::move(tree));
    for (int person = 1; person <= ostrelbehavior::EffectTarget::kMaxPersons; ++person) {
      const ostrelbehavior::EffectTargetScope* scope = target.GetTarget(person);
      if (!scope) continue;
      for (const auto& o : scope->Shown(t.tree->id))
        shown.push_back({{"person", person},
                         {"tree", t.path},
                         {"node", o.node.toText()},
                         {o.kind == Kind::Model ? "model" : o.kind == Kind::Particle ? "particle" : "sound", o.resource}});
    }
  }
  return {{"trees", std::move(trees)}, {"shown", std::move(shown)}};
}

// Whole numbers as integers ("faces":1, not 1.0): the trace is read by people. Our own values,
// nested a few levels; deeper ones are left as they are.
void wholeNumbers(json& v, int depth = 0) {
  if (depth > 64) return;
  if (v.is_number_float()) {
    const double d = v.get<double>();
    if (std::isfinite(d) && d == std::trunc(d) && std::fabs(d) <= 9007199254740992.0) v = static_cast<std::int64_t>(d);
  } else if (v.is_structured()) {
    for (auto& item : v) wholeNumbers(item, depth + 1);
  }
}

// One line of the trace: bytes that are not UTF-8 (a file's text quoted in a log line, a path)
// become U+FFFD instead of ending the run.
std::string lineText(json line) {
  wholeNumbers(line);
  return line.dump(-1, ' ', false, json::error_handler_t::replace);
}

// The desktop's expected fallback when no camera opens: logged as an ERROR, not a failure of the run.
constexpr const char* kNoCamera = "fail to open the camera!";
constexpr std::uint64_t kSoundSeed = 1;

class Reporter {
 public:
  Reporter(platform::Engine& engine, const LineSink& out) : engine_(engine), out_(out) {}

  void emit(json line) {
    line["frame"] = frame;
    out_(lineText(std::move(line)));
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
      if (l.level == platform::LogLevel::Error && !l.text.ends_with(kNoCamera)) ++errors;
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
  using Mode = platform::WorkerServices::Mode;
  auto& workers = engine.emplace<platform::WorkerServices>(platform::WorkerServices::Options{
      o.deterministic ? Mode::Deterministic : Mode::Threaded,
      o.deterministic && o.workers == 0 ? kDeterministicWorkers : o.workers});
  if (o.traceServices) workers.setTrace([&report](const platform::ServiceTraceEvent& e) { report.trace(e); });

  int ran = 0;
  bool initialized = false;
  {
    platform::ScriptState state(engine);
    platform::StateScope scope(state);
    // The host's view exists before the entry starts: its cameras and targets take this size.
    engine.get<platform::Display>().setResolution(o.width, o.height);
    // What runs a package's trees, ready before the entry loads one.
    const std::shared_ptr<ostrelbehavior::EffectDriver> driver = ostrelbehavior::installEffectDriver();
    // The simulated sounds end by chance: one seed for every run keeps the trace the same.
    state.get<SoundSimulation>().seed(kSoundSeed);
    // The post-effect scripts the face lift (and the packages) load by path.
    registerPostEffectScripts();
    // The detector the entry takes as it loads.
    videodecet::registerPlatformChoice();
    main& entry = loadDenoiseTest(DebugSwitches{o.debug, false});
    platform::RunLoop loop(state, entry);
    // Deterministic mode: the work the last call into the entry queued, the work its answers queued
    // and so on, then their answers; as if the workers were done before the next call.
    auto serve = [&] {
      if (!o.deterministic) return;
      for (;;) {
        const std::size_t calls = workers.RunQueued();
        if (calls == 0 && loop.deliverAnswers() == 0) break;
      }
    };
    initialized = loop.initialize();
    serve();
    report.flush();
    if (initialized && o.route != EffectsRunOptions::Route::None) {
      // The face lift reads the detector's faces after each new frame; it needs the render queue
      // and the main camera the entry made.
      videodecet::basedetect* detector = videodecet::videodecet();
      if (o.route == EffectsRunOptions::Route::Post) {
        if (entry.maincamera) facelift().Initialize(*entry.maincamera);
        facelift().setWarpLevel(o.warpLevel);
        if (detector) detector->AddNewframeCallback(facelift().NewframeCallback());
      } else {
        facelifting().Initialize();
        facelifting().setWarpLevel(o.warpLevel);
        if (detector) detector->AddNewframeCallback(facelifting().NewframeCallback());
      }
      serve();
      report.flush();
    }
    if (initialized) {
      loop.resize(o.width, o.height);
      serve();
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
        // Each event's line is followed by what it did: the queue when it changed, its service and
        // log lines.
        if (auto it = o.events.find(n); it != o.events.end()) {
          for (const EffectsRunOptions::FrameEvent& e : it->second) {
            using Kind = EffectsRunOptions::FrameEvent::Kind;
            if (e.kind == Kind::Press) {
              platform::TouchEvent event;
              for (int k = 0; k < e.presses; ++k) event.addPoint(platform::TouchType::Press, {0.0f, 0.0f});
              report.emit({{"press", e.presses}});
              loop.touch(event);
            } else if (e.kind == Kind::Unload) {
              host([&] { entry.BrisvelUnloadResource(); });
              report.emit({{"unload", true}});
            } else {
              bool loaded = false;
              host([&] { loaded = entry.BrisvelLoadResource(e.path); });
              report.emit({{"load", e.path}, {"loaded", loaded}});
            }
            serve();
            report.queue();
            report.flush();
          }
        }
        serve();
        report.queue();
        report.flush();
        const double before = entry.begintime;
        loop.setTime(n / o.fps);
        const bool stepped = loop.frame();
        if (stepped) ++ran;
        serve();
        report.flush();
        json step = {{"time", loop.time()}};
        step["def"] = entry.begintime != before ? json(entry.begintime - before) : json(nullptr);
        if (!stepped) step["held"] = true;
        // The entry steps its detector and the trees only while a package is loaded.
        const bool ticked = stepped && !step["def"].is_null() && driver->loaded();
        report.emit(std::move(step));
        if (json d = detectJson(); !d.is_null()) report.emit({{"detect", std::move(d)}});
        if (ticked) report.emit(treesJson(*driver, driver->target()));
        if (o.route != EffectsRunOptions::Route::None) report.emit({{"facelift", faceliftJson(o.route)}});
      }
      if (o.dumpScene) {
        const auto lines = loop.sceneDump();
        report.emit({{"scene", lines ? json(*lines) : json(nullptr)}, {"posteffects", postEffectsJson()}});
      }
    }
    loop.abort();
    report.flush();
    // Workers go before the state they answer: nothing may reach it afterwards.
    workers.shutdown();
  }
  workers.setTrace({});
  report.flush();
  report.emit({{"end",
                {{"frames", ran},
                 {"time", engine.get<platform::TimerService>().GetTimeValue()},
                 {"errors", report.errors},
                 {"started", initialized}}}});
  return initialized && report.errors == 0 ? 0 : 1;
}

}  // namespace imageeffect
