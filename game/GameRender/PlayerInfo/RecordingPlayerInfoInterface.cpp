/*
 * Notes each call made on the player panels as a name with its arguments as JSON. The overrides
 * pass through keep, which appends to operations and then tells onOperation, while update only
 * adds to two running totals. A recorder from install is shared between the caller and the current
 * script state's PlayerInfoModule, so the caller can later query, through names and named, what
 * the game did.
 */
#include "game/GameRender/PlayerInfo/RecordingPlayerInfoInterface.h"

using nlohmann::json;

namespace {

// An absent value still takes its place as null, so later arguments keep their positions:
// setGender(1, nullopt, 2) is kept as [1,null,2].
template <class T>
json opt(const std::optional<T>& v) {
  return v ? json(*v) : json(nullptr);
}

}  // namespace

std::string RecordingPlayerInfoInterface::Operation::jsonLine() const {
  return json{{"panel", name}, {"args", args}}.dump();
}

std::shared_ptr<RecordingPlayerInfoInterface> RecordingPlayerInfoInterface::install() {
  auto table = std::make_shared<RecordingPlayerInfoInterface>();
  // Replaces whatever table the module held before; from here the module and the caller share
  // ownership of the recorder.
  platform::currentState().get<PlayerInfoModule>().table = table;
  return table;
}

// Returns copies in the order of the calls, so the result outlives a later clear; a name that was
// not kept gives an empty list.
std::vector<RecordingPlayerInfoInterface::Operation> RecordingPlayerInfoInterface::named(std::string_view name) const {
  std::vector<Operation> out;
  for (const auto& op : operations)
    if (op.name == name) out.push_back(op);
  return out;
}

std::vector<std::string> RecordingPlayerInfoInterface::names() const {
  std::vector<std::string> out;
  for (const auto& op : operations) out.push_back(op.name);
  return out;
}

void RecordingPlayerInfoInterface::keep(std::string name, json args) {
  // Stored before the callback runs, so the listener already finds the operation in the list. The
  // reference it gets points into the vector: adding to or clearing operations ends its validity,
  // so a listener that needs it longer must copy it.
  operations.push_back({std::move(name), std::move(args)});
  if (onOperation) onOperation(operations.back());
}

void RecordingPlayerInfoInterface::initialize() { keep("initialize", json::array()); }

void RecordingPlayerInfoInterface::update(double def) {
  ++updates;
  updatedTime += def;
}

void RecordingPlayerInfoInterface::reset() { keep("reset", json::array()); }

void RecordingPlayerInfoInterface::setGameType(std::optional<int> gameType) { keep("setGameType", {opt(gameType)}); }

// The braces build a JSON list even for one number: setWaitTime(2.5) is kept with args [2.5].
void RecordingPlayerInfoInterface::setWaitTime(double waitTime) { keep("setWaitTime", {waitTime}); }

void RecordingPlayerInfoInterface::born(int playerType, int trackId) { keep("born", {playerType, trackId}); }

void RecordingPlayerInfoInterface::forbid(int playerType, int trackId) { keep("forbid", {playerType, trackId}); }

void RecordingPlayerInfoInterface::setWaitChicken(int playerType, int index, int chickenSize) {
  keep("setWaitChicken", {playerType, index, chickenSize});
}

void RecordingPlayerInfoInterface::setWaitChickenCount(int playerType, int index, int chickenSize, double startTime) {
  keep("setWaitChickenCount", {playerType, index, chickenSize, startTime});
}

void RecordingPlayerInfoInterface::setPlayerNickName(int playerType, std::optional<int> playerPos,
                                                     const std::string& nickName) {
  keep("setPlayerNickName", {playerType, opt(playerPos), nickName});
}

void RecordingPlayerInfoInterface::setPlayerAvatar(int playerType, std::optional<int> playerPos,
                                                   std::optional<int> imageType,
                                                   const std::optional<std::string>& defImage,
                                                   const std::optional<std::string>& path) {
  keep("setPlayerAvatar", {playerType, opt(playerPos), opt(imageType), opt(defImage), opt(path)});
}

void RecordingPlayerInfoInterface::setGender(int playerType, std::optional<int> playerPos, std::optional<int> gender) {
  keep("setGender", {playerType, opt(playerPos), opt(gender)});
}

void RecordingPlayerInfoInterface::showBloodWarn(int playerType, bool isShow) {
  keep("showBloodWarn", {playerType, isShow});
}

void RecordingPlayerInfoInterface::setPlayerBloodVolume(int playerType, int bloodVolume) {
  keep("setPlayerBloodVolume", {playerType, bloodVolume});
}

void RecordingPlayerInfoInterface::changePlayerBloodVolume(int playerType, int bloodVolume) {
  keep("changePlayerBloodVolume", {playerType, bloodVolume});
}
