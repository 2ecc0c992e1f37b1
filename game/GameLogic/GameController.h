#pragma once
// The host-operation decoder: turns the host's JSON operation list (OnData) into calls of the match
// controller, which it owns, and hands it the frame tick. Each operation's data is checked whole
// before its first step: one whose required fields are missing or of the wrong kind is rejected with
// an ERROR line naming the operation and the field, so no match is left half started; the other
// elements of the list are still handled. An optional field of the wrong kind is taken as absent with
// one WARNING (a flag may be written 1 or 0). Whole numbers may be written as reals (2.0).
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "game/GameLogic/LogicController.h"
#include "game/entrymodules.h"

class GameController : public game::IGameController {
 public:
  GameController();
  GameController(const GameController&) = delete;
  GameController& operator=(const GameController&) = delete;

  void onUpdate(double def) override;
  // Decodes a list of {"operation": code, "extInfo": {...}} (or the values of an object) and runs
  // each element in turn; text that is not JSON is logged and dropped.
  void onData(const std::string& jsonStr) override;

  // One operation each, with the element's "extInfo" (null when the element has none).
  void gameStart(const nlohmann::json& json);
  void gameEnd(const nlohmann::json& json);
  void refreshUserInfo(const nlohmann::json& json);
  void refreshGameStatus(const nlohmann::json& json);
  void gameGuide(const nlohmann::json& json);

  // Kept at one address: the screen holds it as its callback object.
  std::unique_ptr<LogicController> logicController;
};

// Loads the module in the current script state: registers GameController's new() for the entry
// (game::entryModules()), which must happen before the entry module loads.
void loadGameController();
