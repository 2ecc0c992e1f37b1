#pragma once
// The two modules the game's entry drives but does not build: the view facade (the screen) and the
// host-operation decoder GameController (which owns the game logic). The modules that build them
// register them here, in the script state, before the entry module loads; the entry reaches them
// only through these operations.
#include <functional>
#include <memory>
#include <string>

#include "platform/engine/script_state.h"
#include "platform/engine/touch.h"

namespace game {

// The view facade, a singleton module.
class IViewFacade {
 public:
  virtual ~IViewFacade() = default;
  // Builds the scene the first time, then starts the 1 s timer (doRegisterToTimerSystem).
  virtual void Initialize() = 0;
  virtual void Update(double def) = 0;
  virtual void OnTouch(const platform::TouchEvent& touchinfo) = 0;
  virtual void Exit() = 0;
};

// An instance of GameController.
class IGameController {
 public:
  virtual ~IGameController() = default;
  virtual void onData(const std::string& json) = 0;
  virtual void onUpdate(double def) = 0;
};

struct EntryModules {
  // The view facade module's table; loading that module sets g_game_interface.
  std::shared_ptr<IViewFacade> viewFacade;
  // GameController's new(); creating one creates the game logic.
  std::function<std::shared_ptr<IGameController>()> newGameController;
};

inline EntryModules& entryModules() { return platform::currentState().get<EntryModules>(); }

}  // namespace game
