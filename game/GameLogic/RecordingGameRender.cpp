/*
 * Records view operations and passes them on. Each override packs its arguments into a JSON array,
 * hands it to keep, which appends it to operations and tells onOperation, and only then calls the
 * same method on forward if one is set. A trace line therefore comes before anything the forwarded
 * call sets off. The list grows until clear() is called, and named, count and names read it
 * without changing it.
 */
#include "game/GameLogic/RecordingGameRender.h"

#include <utility>

namespace {

// Keeps the place of an absent argument, so an operation's array has the same length whether or
// not its optionals are set: an optional holding 3 gives 3, an empty one gives null.
template <class T>
nlohmann::json orNull(const std::optional<T>& value) {
  return value ? nlohmann::json(*value) : nlohmann::json(nullptr);
}

}  // namespace

std::string RecordingGameRender::Operation::jsonLine() const {
  // An ordered_json keeps insertion order, so "view" comes before "args"; the plain json type
  // would sort the keys and put "args" first.
  nlohmann::ordered_json line;
  line["view"] = name;
  line["args"] = args;
  // An indent of -1 puts everything on one line, and line breaks inside strings are escaped. UTF-8
  // text stays readable, and invalid bytes are replaced where the default handler would throw.
  // clickTrack(3) gives {"view":"clickTrack","args":[3]}.
  return line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::shared_ptr<RecordingGameRender> RecordingGameRender::install() {
  auto render = std::make_shared<RecordingGameRender>();
  // Takes the place of whatever the global held. The former facade is not set as forward, so a
  // caller that still wants it to draw has to do that itself.
  gameGlobals().g_game_interface = render;
  return render;
}

// Returns copies, so the result stays valid after clear(). The name must match exactly; without a
// match the result is empty.
std::vector<RecordingGameRender::Operation> RecordingGameRender::named(std::string_view name) const {
  std::vector<Operation> found;
  for (const Operation& op : operations)
    if (op.name == name) found.push_back(op);
  return found;
}

std::size_t RecordingGameRender::count(std::string_view name) const {
  std::size_t n = 0;
  for (const Operation& op : operations)
    if (op.name == name) ++n;
  return n;
}

// Repeated operations appear once per call, so the result has the same length and order as
// operations.
std::vector<std::string> RecordingGameRender::names() const {
  std::vector<std::string> all;
  all.reserve(operations.size());
  for (const Operation& op : operations) all.push_back(op.name);
  return all;
}

// Stores first and notifies second, so the handler already finds the operation in the list. It
// receives a reference into the vector, which holds only until operations changes: a handler that
// sets off another view operation or clears the list must copy what it needs beforehand.
void RecordingGameRender::keep(std::string name, nlohmann::json args) {
  operations.push_back({std::move(name), std::move(args)});
  if (onOperation) onOperation(operations.back());
}

void RecordingGameRender::setCallBack(IGameCallback* cb) {
  // Set before keep, so a handler that runs there already gets the new pointer from _getCallback.
  // The object is not owned and has to outlive its use here.
  callBack = cb;
  // The object itself is no plain value: the trace tells whether one was given.
  keep("setCallBack", nlohmann::json::array({cb != nullptr}));
  if (forward) forward->setCallBack(cb);
}

void RecordingGameRender::reset() {
  // Empty braces would make a JSON null here, so the empty array is spelled out. The reset is
  // recorded like any other operation and does not empty the list.
  keep("reset", nlohmann::json::array());
  if (forward) forward->reset();
}

void RecordingGameRender::clickTrack(int clickTrackId) {
  keep("clickTrack", {clickTrackId});
  if (forward) forward->clickTrack(clickTrackId);
}

void RecordingGameRender::showTrackText(int clickTrackId) {
  keep("showTrackText", {clickTrackId});
  if (forward) forward->showTrackText(clickTrackId);
}

void RecordingGameRender::showClickTrackGuide(bool isShow) {
  keep("showClickTrackGuide", nlohmann::json::array({isShow}));
  if (forward) forward->showClickTrackGuide(isShow);
}

void RecordingGameRender::chickenBorn(int64_t chickenId, double chickenSpeed, int chickenType, int chickSize,
                                      int trackId) {
  keep("chickenBorn", {chickenId, chickenSpeed, chickenType, chickSize, trackId});
  if (forward) forward->chickenBorn(chickenId, chickenSpeed, chickenType, chickSize, trackId);
}

void RecordingGameRender::setChickenPosition(int64_t chickenId, double chickenSpeed, int chickenType,
                                             int chickSize, int trackId, double Y) {
  // Doubles stay reals in the trace, so 2.0 is written as 2.0; a value that is not finite is
  // written as null.
  keep("setChickenPosition", {chickenId, chickenSpeed, chickenType, chickSize, trackId, Y});
  if (forward) forward->setChickenPosition(chickenId, chickenSpeed, chickenType, chickSize, trackId, Y);
}

void RecordingGameRender::setChickenSpeed(int64_t chickenId, double speed) {
  keep("setChickenSpeed", {chickenId, speed});
  if (forward) forward->setChickenSpeed(chickenId, speed);
}

void RecordingGameRender::hideChicken(int64_t chickenId) {
  keep("hideChicken", {chickenId});
  if (forward) forward->hideChicken(chickenId);
}

void RecordingGameRender::showChickBeforehand(int chickSize, int trackId) {
  keep("showChickBeforehand", {chickSize, trackId});
  if (forward) forward->showChickBeforehand(chickSize, trackId);
}

void RecordingGameRender::hideChickBeforehand() {
  keep("hideChickBeforehand", nlohmann::json::array());
  if (forward) forward->hideChickBeforehand();
}

void RecordingGameRender::showChickenCollide(int64_t chickenId, bool showSmoke) {
  keep("showChickenCollide", {chickenId, showSmoke});
  if (forward) forward->showChickenCollide(chickenId, showSmoke);
}

void RecordingGameRender::chickenFight(int64_t chickenId, bool isSmoke) {
  keep("chickenFight", {chickenId, isSmoke});
  if (forward) forward->chickenFight(chickenId, isSmoke);
}

void RecordingGameRender::showChickenEmoji(int64_t chickenId) {
  keep("showChickenEmoji", {chickenId});
  if (forward) forward->showChickenEmoji(chickenId);
}

void RecordingGameRender::showWeightVS(int64_t chickenId, int myWeight, int enemyWeight) {
  keep("showWeightVS", {chickenId, myWeight, enemyWeight});
  if (forward) forward->showWeightVS(chickenId, myWeight, enemyWeight);
}

void RecordingGameRender::hideWeightVS(int64_t chickenId) {
  keep("hideWeightVS", {chickenId});
  if (forward) forward->hideWeightVS(chickenId);
}

void RecordingGameRender::setGameVsType(std::optional<int> gameType) {
  // A lone JSON value in braces may be copied or wrapped depending on the compiler, so json::array
  // makes sure that the result is [null] or [2] and not a bare value.
  keep("setGameVsType", nlohmann::json::array({orNull(gameType)}));
  if (forward) forward->setGameVsType(gameType);
}

void RecordingGameRender::setWaitTime(double waitTime) {
  keep("setWaitTime", {waitTime});
  if (forward) forward->setWaitTime(waitTime);
}

void RecordingGameRender::showShine(int playerType, int trackId) {
  keep("showShine", {playerType, trackId});
  if (forward) forward->showShine(playerType, trackId);
}

void RecordingGameRender::forbid(int playerType, int trackId) {
  keep("forbid", {playerType, trackId});
  if (forward) forward->forbid(playerType, trackId);
}

void RecordingGameRender::setPlayerNickName(int playerType, std::optional<int> playerPos,
                                            const std::string& nickName) {
  // The braces become an array because the first element is a number; nlohmann makes an object
  // only when every element is a two-item array that starts with a string.
  keep("setPlayerNickName", {playerType, orNull(playerPos), nickName});
  if (forward) forward->setPlayerNickName(playerType, playerPos, nickName);
}

void RecordingGameRender::setPlayerAvatar(int playerType, std::optional<int> playerPos, std::optional<int> imageType,
                                          const std::optional<std::string>& defImage,
                                          const std::optional<std::string>& path) {
  // Always five entries: player type 0 with only an image type of 2 gives [0,null,2,null,null].
  keep("setPlayerAvatar", {playerType, orNull(playerPos), orNull(imageType), orNull(defImage), orNull(path)});
  if (forward) forward->setPlayerAvatar(playerType, playerPos, imageType, defImage, path);
}

void RecordingGameRender::setGender(int playerType, std::optional<int> playerPos, std::optional<int> gender) {
  keep("setGender", {playerType, orNull(playerPos), orNull(gender)});
  if (forward) forward->setGender(playerType, playerPos, gender);
}

void RecordingGameRender::setWaitChicken(int playerType, int index, int chickenSize) {
  keep("setWaitChicken", {playerType, index, chickenSize});
  if (forward) forward->setWaitChicken(playerType, index, chickenSize);
}

void RecordingGameRender::setWaitChickenCount(int index, int chickenSize, double startTime) {
  keep("setWaitChickenCount", {index, chickenSize, startTime});
  if (forward) forward->setWaitChickenCount(index, chickenSize, startTime);
}

void RecordingGameRender::setPlayerBloodVolume(int playerType, int bloodVolume) {
  keep("setPlayerBloodVolume", {playerType, bloodVolume});
  if (forward) forward->setPlayerBloodVolume(playerType, bloodVolume);
}

void RecordingGameRender::changePlayerBloodVolume(int playerType, int bloodVolume) {
  // Has the same arguments as setPlayerBloodVolume, so only the name tells the two apart in a
  // trace.
  keep("changePlayerBloodVolume", {playerType, bloodVolume});
  if (forward) forward->changePlayerBloodVolume(playerType, bloodVolume);
}

void RecordingGameRender::showBloodWarn(int playerType, bool isShow) {
  keep("showBloodWarn", {playerType, isShow});
  if (forward) forward->showBloodWarn(playerType, isShow);
}

void RecordingGameRender::setGuideLanguage(const std::optional<std::string>& language) {
  keep("setGuideLanguage", nlohmann::json::array({orNull(language)}));
  if (forward) forward->setGuideLanguage(language);
}

void RecordingGameRender::showGuidePart(int partNumber) {
  keep("showGuidePart", {partNumber});
  if (forward) forward->showGuidePart(partNumber);
}

void RecordingGameRender::clearGuide() {
  // Recorded as an operation with no arguments; earlier guide operations stay in the list.
  keep("clearGuide", nlohmann::json::array());
  if (forward) forward->clearGuide();
}
