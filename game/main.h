#pragma once
// The game's entry table: the engine and the host drive the whole game through its operations, and
// every other module reaches the timer registry and the host-task callback registry through
// g_callbackhandle, which holds it. One per script state, made by loadMainModule().
#include <any>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "common/base/appinvoker.h"
#include "common/core/callbackhandle.h"
#include "common/core/norvadebug.h"
#include "common/ostrelutility/ostrelnode/cameranode.h"
#include "game/entrymodules.h"
#include "platform/engine/entry.h"

namespace game {

class main final : public CallbackHandle, public AppCallbackHandle, public platform::EntryProtocol {
 public:
  struct TimerEntry {
    double timespan;         // 1 s ticks between two firings
    TimerCallback callback;  // may be empty: the entry still counts down and reloads
    double countdown;        // ticks left before the next firing
    std::any args;           // handed to the callback, alone
  };
  struct TaskEntry {
    bool dwf;  // drop when finished: one-shot
    TaskCallback callback;
  };

  // Made by loadMainModule with the modules that were registered when it loaded.
  main(std::shared_ptr<IViewFacade> view, std::function<std::shared_ptr<IGameController>()> newGameController);

  // Entry protocol.
  bool hasOperation(std::string_view name) const override;
  bool Initialize() override;
  void OnResizeView(int x, int y, int width, int height) override;
  void Update();
  void OnTouch(const platform::TouchEvent& touchinfo);
  bool OnData(const std::string& json) override;
  bool OnPause() override;
  bool OnResume() override;
  void Abort() override;
  void OnTimeCallback();
  std::optional<bool> onAppTaskFinish(int64_t opid, bool is_success,
                                      const std::optional<std::string>& rststr) override;
  void callOperation(std::string_view name) override;
  void callTouchOperation(std::string_view name, const platform::TouchEvent& touch) override;

  // Services offered through g_callbackhandle: timers and host tasks, no service callback registry.
  AppCallbackHandle* appCallbacks() override { return this; }
  void registerTimerCallback(double timespan, const std::string& id, TimerCallback callback,
                             std::any args) override;
  void unregisterTimer(const std::string& id) override;
  void doRegisterToTimerSystem() override;
  void doUnregisterToTimerSystem() override;
  int64_t registerRenderCallback(TaskCallback callback, std::optional<bool> dwf = std::nullopt) override;

  // Fields of the table.
  std::map<std::string, TimerEntry> time_callback;
  bool register_system = false;
  bool timer_pause = true;
  std::map<int64_t, TaskEntry> app_task_callback;
  int64_t app_task_callback_id = 1;
  double begintime = 0;
  bool running = false;
  std::unique_ptr<CameraNode> maincamera;
  std::shared_ptr<IGameController> gamerController;
  std::unique_ptr<AppInvoker> app_invoker;

 private:
  void CreateCameras(double near, double far, const glm::vec3& pos, const glm::vec3& lookat, const glm::vec3& up);
  double TimeSpan();
  void Running();

  // Timer ids added while a tick runs; that tick does not visit them.
  bool ticking_ = false;
  std::set<std::string> addedInTick_;

  std::shared_ptr<IViewFacade> view_;
  std::function<std::shared_ptr<IGameController>()> newGameController_;
};

// Loads the entry module in the current script state, in this order: the debug switches and hooks,
// the node toolkit, the engine's modules, basedefine, AppInvoker (which chooses the host), the
// global functions, the view facade and GameController (as registered in entryModules(); a missing
// one is reported once and its calls are skipped); then, on Android or when profiling, the script
// runtime's just-in-time compiler is switched off and flushed; last the table is made and stored in
// g_callbackhandle. A later call changes nothing and gives the same table.
main& loadMainModule(DebugSwitches switches = {});
// The table of the current script state, or null before the module loaded.
main* findMainModule();

}  // namespace game
