/*
 * Drives the game from the calls of the engine and the host, passing work on to a view and a
 * controller, either of which may be absent. loadMainModule makes the entry; Initialize then sets
 * up the camera, the controller and app_invoker, which OnResizeView needs before it starts the
 * view. Update measures the time since the last frame and hands it to the view, then to the
 * controller. The entry also keeps two registries: timers counted down by one engine tick, and
 * task callbacks found again by id.
 */
#include "game/main.h"

#include <ctime>
#include <set>
#include <stdexcept>
#include <vector>

#include "common/base/baseConstants.h"
#include "common/base/utils.h"
#include "common/core/utility.h"
#include "platform/engine/action_system.h"
#include "platform/engine/application.h"
#include "platform/engine/callbacks.h"
#include "platform/engine/render_settings.h"
#include "platform/engine/script_runtime.h"
#include "platform/engine/timer_service.h"

namespace game {

namespace {

// The entry's operations by the names the engine and the host call.
constexpr std::string_view kOperations[] = {"Initialize", "OnResizeView", "Update",  "OnTouch",        "OnData",
                                            "OnPause",    "OnResume",     "Abort",   "OnTimeCallback", "onAppTaskFinish"};

double engineTime() { return platform::currentEngine().get<platform::TimerService>().GetTimeValue(); }

long long wallSeconds() { return static_cast<long long>(std::time(nullptr)); }

// The table is null until loadMainModule fills it, and it owns the entry that g_callbackhandle
// points at.
struct MainModule {
  std::unique_ptr<main> table;
};

}  // namespace

main::main(std::shared_ptr<IViewFacade> view, std::function<std::shared_ptr<IGameController>()> newGameController)
    : view_(std::move(view)), newGameController_(std::move(newGameController)) {}

bool main::hasOperation(std::string_view name) const {
  for (auto op : kOperations)
    if (op == name) return true;
  return false;
}

// Takes the names given to RegisterUpdateCallback and RegisterTimerCallback. Other names go to
// missing, even listed ones such as Abort.
void main::callOperation(std::string_view name) {
  if (name == "Update") return Update();
  if (name == "OnTimeCallback") return OnTimeCallback();
  missing(name);
}

void main::callTouchOperation(std::string_view name, const platform::TouchEvent& touch) {
  if (name == "OnTouch") return OnTouch(touch);
  missing(name);
}

// ---- start-up -----------------------------------------------------------------------------------

bool main::Initialize() {
  CoroutinesScope hooks;
  debug_log("initialize begin @time-%s", wallSeconds());

  time_callback.clear();
  register_system = false;
  // Starts as paused, so the first OnResume resumes the timer service and an OnPause before it
  // leaves that service alone.
  timer_pause = true;

  app_task_callback.clear();
  // Ids are incremented before use, so the first one handed out after this is 2.
  app_task_callback_id = 1;

  begintime = engineTime();

  CreateCameras(0.01, 10, glm::vec3(0, 0, 1), glm::vec3(0, 0, 0), glm::vec3(0, 1, 0));

  auto& engine = platform::currentEngine();
  auto& callbacks = engine.get<platform::EngineCallbacks>();
  // Synchronous in every configuration: the engine's frame waits for the script frame.
  callbacks.RegisterUpdateCallback(Agent, "Update", true);
  callbacks.RegisterTouchCallback(Agent, "OnTouch");

  engine.get<platform::ActionSystem>().SetTimingAccuracy(0.001);
  engine.get<platform::RenderSettings>().SetDynamicBatching(true);

  running = false;

  // The game logic's view registers "callbackTimer" while it is made: the registry exists by now.
  gamerController = newGameController_ ? newGameController_() : nullptr;

  // initFinished comes last, when the camera, the frame callbacks and the controller are set up.
  app_invoker = std::make_unique<AppInvoker>();
  app_invoker->initFinished("{}");

  debug_log("initialize done @time-%s", wallSeconds());
  return true;
}

// With the values from Initialize the eye is at z = 1 and looks towards the origin, so the visible
// depth runs from z = 0.99 to z = -9.
void main::CreateCameras(double near, double far, const glm::vec3& pos, const glm::vec3& lookat,
                         const glm::vec3& up) {
  maincamera = std::make_unique<CameraNode>();
  maincamera->CreatePerspectiveProjection(near, far);
  maincamera->LookAt(pos, lookat, up);
  maincamera->Recalculate();
  maincamera->Activate();
}

void main::OnResizeView(int /*x*/, int /*y*/, int width, int height) {
  debug_log("OnResizeView w:%s h:%s", width, height);
  if (width <= 0 || height <= 0) return;
  if (!app_invoker) throw std::logic_error("OnResizeView before Initialize");
  BaseDefine& def = basedefine();
  def.screenwidth = width;
  def.screenhight = height;
  // The width alone sets the scale: a view twice as wide as designwidth gives 2, whatever its
  // height.
  def.globalscale = width / def.designwidth;
  debug_log("OnResizeView update global scale to:%s", def.globalscale);
  // The first call builds the scene, so size and scale must be stored by now.
  if (view_) view_->Initialize();
  app_invoker->surfaceUpdated();
}

// ---- the frame ----------------------------------------------------------------------------------

double main::TimeSpan() {
  // A previous frame at 12.0 and a clock of 12.5 give 0.5. After a pause the same clock gives 0,
  // and 12.5 becomes the base for the next frame.
  const double now = engineTime();
  // -1 marks a missing previous frame (after OnPause): such a frame is given no time.
  const double def = begintime == -1 ? 0.0 : now - begintime;
  begintime = now;
  return def;
}

void main::Running() {
  CoroutinesScope hooks;
  const double def = TimeSpan();
  // An Update that arrives while a frame is still running returns here, so the view and the
  // controller are not updated from within their own update.
  if (running) return;
  running = true;
  try {
    if (view_) view_->Update(def);
    if (gamerController) gamerController->onUpdate(def);
  } catch (...) {
    // The error goes on to the engine; the next frame must still run.
    running = false;
    throw;
  }
  running = false;
  PROFILER_UPDATE();
}

void main::Update() { Running(); }

void main::OnTouch(const platform::TouchEvent& touchinfo) {
  CoroutinesScope hooks;
  if (view_) view_->OnTouch(touchinfo);
}

bool main::OnData(const std::string& json) {
  debug_log("JSON:%s", json);
  CoroutinesScope hooks;
  if (gamerController) gamerController->onData(json);
  return true;
}

// ---- pause, resume, end -------------------------------------------------------------------------

bool main::OnPause() {
  begintime = -1;
  debug_log("OnPause");
  // A second OnPause in a row skips the timer service but still collects garbage.
  if (!timer_pause) {
    platform::currentEngine().get<platform::TimerService>().Pause();
    timer_pause = true;
  }
  platform::currentEngine().get<platform::ScriptRuntime>().FullGarbageCollection();
  return true;
}

bool main::OnResume() {
  debug_log("OnResume");
  if (timer_pause) {
    platform::currentEngine().get<platform::TimerService>().Resume();
    timer_pause = false;
  }
  begintime = engineTime();
  return true;
}

void main::Abort() {
  if (view_) view_->Exit();
  auto& engine = platform::currentEngine();
  engine.get<platform::EngineCallbacks>().UnregisterUpdateCallback(Agent, "Update");
  engine.get<platform::Application>().Stop();
}

// ---- timer registry -----------------------------------------------------------------------------

void main::registerTimerCallback(double timespan, const std::string& id, TimerCallback callback, std::any args) {
  // The first registration wins.
  const auto [at, added] = time_callback.try_emplace(id, TimerEntry{timespan, std::move(callback), 0, std::move(args)});
  // A duplicate id is not marked, and its callback and args are dropped. Marking a new entry keeps
  // the running tick from counting it down.
  if (added && ticking_) addedInTick_.insert(at->first);
}

void main::unregisterTimer(const std::string& id) { time_callback.erase(id); }

void main::OnTimeCallback() {
  // Entries added during the tick wait for the next one, also one that takes the id of an entry
  // removed during it; entries removed during it are not visited.
  std::vector<std::string> ids;
  ids.reserve(time_callback.size());
  for (const auto& [id, entry] : time_callback) ids.push_back(id);
  // Restores the tick state on every way out, also when a callback throws. Ticks can nest: the
  // inner one sets aside the ids the outer one saw added and starts with none, so it does visit
  // those entries.
  struct Tick {
    main& m;
    bool outer;
    std::set<std::string> added;
    explicit Tick(main& t) : m(t), outer(t.ticking_), added(std::move(t.addedInTick_)) {
      m.ticking_ = true;
      m.addedInTick_.clear();
    }
    ~Tick() {
      m.ticking_ = outer;
      // A tick inside a callback hands what it saw added on to the tick around it.
      added.merge(m.addedInTick_);
      // If the outer tick saw "a" added and the inner one "b", the set now holds both and the
      // outer tick skips both. Only the end of the outermost tick clears it.
      m.addedInTick_ = std::move(added);
      if (!outer) m.addedInTick_.clear();
    }
  } tick(*this);
  for (const auto& id : ids) {
    if (addedInTick_.count(id)) continue;
    auto it = time_callback.find(id);
    if (it == time_callback.end()) continue;
    TimerEntry& entry = it->second;
    // The countdown starts at 0, so a new entry fires on the first tick that visits it. With a
    // timespan of 3 it is then set to 3, goes 2, 1, 0 and fires again on the third tick after.
    entry.countdown -= 1;
    if (entry.countdown > 0) continue;
    // Rearmed before the call, since the callback may erase the entry and leave this reference
    // dangling.
    entry.countdown = entry.timespan;
    if (entry.callback) {
      // The callback may remove its own entry: call copies.
      TimerCallback callback = entry.callback;
      std::any args = entry.args;
      callback(args);
    }
  }
}

void main::doRegisterToTimerSystem() {
  if (register_system) return;
  debug_log("[TimerSystem] register to timer system");
  // One engine timer serves all entries, once a second, so a timespan is counted in ticks of one
  // second.
  platform::currentEngine().get<platform::TimerService>().RegisterTimerCallback(Agent, "OnTimeCallback", 1.0);
  register_system = true;
}

// Stops the ticks but keeps the entries and their countdowns, so registering again carries on from
// there.
void main::doUnregisterToTimerSystem() {
  if (!register_system) return;
  debug_log("[TimerSystem] unregister from timer system");
  platform::currentEngine().get<platform::TimerService>().UnregisterTimerCallback(Agent, "OnTimeCallback");
  register_system = false;
}

// ---- host-task callback registry ----------------------------------------------------------------

int64_t main::registerRenderCallback(TaskCallback callback, std::optional<bool> dwf) {
  // Without a dwf the callback serves once and onAppTaskFinish erases it; with false it stays for
  // further finishes of the same id.
  const bool drop = dwf.value_or(true);
  const int64_t id = ++app_task_callback_id;
  app_task_callback[id] = TaskEntry{drop, std::move(callback)};
  debug_log("[app-task] registerRenderCallback opId:%s dwf:%s", id, drop);
  return id;
}

std::optional<bool> main::onAppTaskFinish(int64_t opid, bool is_success, const std::optional<std::string>& rststr) {
  debug_log("[app-task] onAppTaskFinish opId:%s success:%s rst:%s", opid, is_success, rststr);
  auto it = app_task_callback.find(opid);
  if (it == app_task_callback.end()) {
    debug_log("[app-task] onAppTaskFinish callback is nil, opId:%s", opid);
    return std::nullopt;
  }
  TaskCallback callback = it->second.callback;
  if (it->second.dwf) {
    debug_log("[app-task] onAppTaskFinish clear callback, opId:%s", opid);
    // Erased before the call, so a finish of the same id from inside the callback finds nothing.
    // The copy above keeps the callback alive.
    app_task_callback.erase(it);
  }
  if (callback) callback(is_success, rststr);
  // True means that the id was known, not that the task succeeded.
  return true;
}

// ---- loading ------------------------------------------------------------------------------------

main& loadMainModule(DebugSwitches switches) {
  MainModule& module = platform::currentState().get<MainModule>();
  // Later loads in this script state return the same entry and ignore their switches.
  if (module.table) return *module.table;

  // The hooks exist before any entry operation runs.
  NorvaDebug& debug = loadNorvadebug(switches);
  // The node toolkit and the engine's and maths modules are linked in; nothing to load.
  basedefine();
  loadAppinvoker();

  EntryModules& modules = entryModules();
  if (!modules.viewFacade) WARNING("main: no view facade is registered; the entry skips its calls");
  if (!modules.newGameController) WARNING("main: no GameController is registered; the entry skips its calls");

  turnOffJitWhereNeeded(debug);

  module.table = std::make_unique<main>(modules.viewFacade, modules.newGameController);
  commonGlobals().g_callbackhandle = module.table.get();
  return *module.table;
}

// Looks without loading, and gives null as well while the load is still under way.
main* findMainModule() {
  auto* module = platform::currentState().find<MainModule>();
  return module ? module->table.get() : nullptr;
}

}  // namespace game
