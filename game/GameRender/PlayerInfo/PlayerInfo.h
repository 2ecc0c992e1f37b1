#pragma once
// One side's info panel of the game screen: the own side's at the bottom edge of the track area
// (FRIEND), the opponents' at the top edge (ENEMY). Around its root it draws the panel art with the
// place and refusal flashes, the blood bar with the picture frames, the low-blood warning, the
// blood-loss tip, coin bursts at the end of the blood bar, gender icons, avatars, nicknames and the
// waiting chicks with the countdown of the next one. Two arrangements: 1V1 (one seat) and 2V2 (two
// seats, left and right).
//
// Not the match record of the same name (game/Bean/PlayerInfo.h): this one lives in GameRender.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/base/render/baseapptextnode.h"
#include "common/base/render/baseimagenode.h"
#include "common/base/render/basenetimagenode.h"
#include "common/base/render/basespinenode.h"
#include "common/ostrelutility/ostrelnode/trasnnode.h"

struct UIGlobalSpine;

namespace GameRender {

enum class PlayerStage { PLAYER_IDLE = 1, PLAYER_PLAY_ANI = 2 };

// Endings of the flash names on the background layer.
struct AniName {
  static constexpr const char* BORN = "_born";
  static constexpr const char* COULDNOT = "_couldnot";
};

// A seat's avatar: a local picture or one the host downloads.
struct PlayerAvatar {
  std::unique_ptr<BaseImageNode> local;
  std::unique_ptr<BaseNetImageNode> net;

  void SetShow(bool show);
  VirtualNode& widget();
};

class PlayerInfo : public SpineListener {
 public:
  // playerType: GameConstants::PlayerType ENEMY (top panel) or FRIEND (bottom panel). Ends in the
  // 2V2 arrangement, so that the first setGameType(GAME_1V1) of a match takes effect.
  explicit PlayerInfo(int playerType);
  PlayerInfo(const PlayerInfo&) = delete;
  PlayerInfo& operator=(const PlayerInfo&) = delete;

  // ---- poses, blood and effects
  // GAME_1V1 or anything else (2V2); the same arrangement again does nothing. The blood bar shows
  // full after a change; bloodVolume stays.
  void setGameType(std::optional<int> type);
  // Length of one waiting period; the countdowns run over it. A period of 0 or less (or not a
  // number) has no time left: countdowns show their end.
  void setWaitTime(double waitTime);
  // The blood bar seeked to the blood: (100 - blood) x 0.0333333 + 0.001 s into its animation.
  void setPlayerBloodVolume(int bloodVolume);
  // The tip for the loss, the blood bar at the new blood, a coin burst at its new end.
  void changePlayerBloodVolume(int bloodVolume);
  // A loss of 1, 2, 4 or 6 plays its tip (XL, L, M, S); any other shows none.
  void playVolumnChange(int changeBlood);
  // One coin burst at the end of the blood bar for that blood; a finished burst is reused.
  void showCoinAni(int bloodVolume);
  // true: the warning loop from its start; false: set-up pose and hidden.
  void showBloodWarn(bool isShow);
  // The gender icon of a seat; a seat other than the three PlayerPosType values does nothing.
  void setGender(std::optional<int> playerPos, std::optional<int> gender);
  // Back to an empty 1V1 panel; playing tips and flashes, coin bursts, the waiting period and the
  // countdown list stay.
  void reset();
  // Flashes, countdowns (scaled by the waiting period), the warning, the tip and the coin bursts.
  void update(double def);
  void animationFinish(const std::string& animationname) override;

  // ---- avatar, name, waiting chicks, flashes
  // The local avatar of a seat; the same picture again (local or downloaded) does nothing.
  void setPlayerAvatar(std::optional<int> playerPos, const std::optional<std::string>& path);
  // The downloaded avatar of a seat, `defaultimg` until the download is ready.
  void setPlayerNetAvatar(std::optional<int> playerPos, const std::optional<std::string>& defaultimg,
                          const std::optional<std::string>& url);
  // The nickname of a seat, rendered by the host; the previous one leaves when the new one is ready.
  void setPlayerName(std::optional<int> playerPos, const std::string& nickName);
  // The slot's icon, made if absent, placed for the current arrangement.
  BaseSpineNode& getWaitChickenList(int index);
  void initWaitChicken(int index);
  // The panel's waiting slots are 1 to kWaitSlots.
  static constexpr int kWaitSlots = 3;
  // The still picture of a chick of that size in the slot; a slot outside the panel's makes nothing.
  void setWaitChicken(int index, int chickenSize);
  // The countdown of a chick of that size in the slot, `startTime` of the period already gone; a slot
  // outside the panel's makes nothing.
  void setWaitChickenCount(int index, int chickenSize, double startTime);
  // Placement and refusal flashes on the background layer: Track<n>_born / Track<n>_couldnot, with
  // "_2v2" behind in the 2V2 arrangement.
  void born(int trackId);
  void forbid(int trackId);

  // "Chicken_" + S/M/L/XL + "_normal" or "_countdown"; another code adds no size letter.
  static std::string getNormalAniName(int chickenSize);
  static std::string getCountDownAniName(int chickenSize);

  int playerType;
  std::unique_ptr<TransNode> rootNode;
  std::unique_ptr<BaseSpineNode> userInfoBg;
  std::unique_ptr<BaseSpineNode> userInfo;
  std::unique_ptr<BaseSpineNode> bloodWarn;
  std::unique_ptr<BaseSpineNode> changeBloodTip;
  // Bursts still playing, oldest first; finished ones wait hidden in coinPool.
  std::vector<std::unique_ptr<BaseSpineNode>> coinLayerList;
  std::vector<std::unique_ptr<BaseSpineNode>> coinPool;
  int bloodVolume = 100;
  std::optional<int> gameType;
  double chickenWaitTime = 4;
  PlayerStage stage = PlayerStage::PLAYER_IDLE;
  std::string aniName;
  PlayerStage changeBloodStage = PlayerStage::PLAYER_IDLE;
  std::string changeBloodAniName;
  std::unique_ptr<BaseImageNode> genderMan, genderMan2V2_LEFT, genderMan2V2_RIGHT;
  std::unique_ptr<BaseImageNode> genderFemale, genderFemale2V2_LEFT, genderFemale2V2_RIGHT;

  std::map<int, PlayerAvatar> playerAvatar;  // seat -> avatar
  std::optional<std::string> path_1v1, path_2v2_left, path_2v2_right;
  std::unique_ptr<BaseAppTextNode> palyerNameLayer, palyerNameLayer2V2_LEFT, palyerNameLayer2V2_RIGHT;
  std::map<int, std::unique_ptr<BaseSpineNode>> waitChicken;  // slot -> icon
  // Icons whose countdown update advances; absent until the first countdown.
  std::optional<std::map<int, BaseSpineNode*>> showCountDownObj;

 private:
  bool isEnemy() const;
  bool is1V1() const;
  void makeLayer(BaseSpineNode& layer, const ::UIGlobalSpine& spine, int layer_num, bool shown);
  std::unique_ptr<BaseImageNode>& genderIcon(bool man, int seat);
  std::optional<std::string>* rememberedPicture(int seat);
  std::unique_ptr<BaseAppTextNode>* nameLayer(int seat);
  void dropAvatar(int seat);
  void placeAvatar(int seat);
  // Hides, detaches and drops a name widget, and with it the widgets it was still to replace.
  void dropName(std::unique_ptr<BaseAppTextNode>& layer);
  // Drops the widget set aside for `successor`, if any; its ready function does this.
  void dropReplaced(const BaseAppTextNode* successor);
  void flash(int trackId, const char* ending);
  // The step of a countdown clock for `seconds` of real time.
  double countdownStep(double seconds) const;
  bool periodOver() const;

  // Name widgets set aside until their successor's picture is ready, and which one each successor
  // replaces. A successor dropped before it is ready never calls its ready function, so dropping it
  // drops what it was to replace.
  std::map<int, std::unique_ptr<BaseAppTextNode>> previousNames_;
  std::map<const BaseAppTextNode*, int> replaces_;
  int nextPrevious_ = 0;
};

}  // namespace GameRender
