/*
 * Runs one player panel, the own one or the opponents' depending on playerType, with its blood
 * bar, track flashes, coin bursts, gender icons, avatars, nicknames and waiting chicks. The nodes
 * hang under rootNode, so their positions are relative to the panel's half of the screen. Setters
 * start an animation and often pose it at once; update advances what is still running, and
 * animationFinish ends flashes and blood tips by comparing names. gameType selects poses and
 * places, so it should be set before the calls that depend on it. Icons and coin bursts are hidden
 * and reused, while names and avatars are replaced.
 */
#include "game/GameRender/PlayerInfo/PlayerInfo.h"

#include <algorithm>
#include <cmath>

#include "common/base/utils.h"
#include "game/Bean/GameConstants.h"
#include "game/GameRender/UIGlobal.h"

namespace GameRender {

using GameConstants::ChickSize;
using GameConstants::GameType;
using GameConstants::PlayerGender;
using GameConstants::PlayerPosType;
using GameConstants::PlayerType;

namespace {

// Seconds of the blood bar's animation a point of blood stands for (just under 1/30 s).
constexpr double kBloodSecond = 0.0333333;
// Advance that shows an animation's first frame at once.
constexpr double kFirstFrame = 0.001;

// An absent seat compares unequal to all three values, so it is refused like an unknown number.
// The setters call this first and may then open the optional and the seat's pointers without
// another test.
bool validSeat(std::optional<int> seat) {
  return seat == PlayerPosType::PLAYER_POS_1V1 || seat == PlayerPosType::PLAYER_POS_2V2_LEFT ||
         seat == PlayerPosType::PLAYER_POS_2V2_RIGHT;
}

// Scales an image so that the longer side of its picture becomes `side` design pixels. The engine
// carries the bound box through the node's scale, so the box is divided by the same factor and the
// image keeps its layer's depth. A picture without pixels keeps its natural size.
void fitLongerSide(BaseImageNode& image, double side) {
  // The picture must have been created before, since its size is read here. A 200 by 100 picture
  // with side 70 gets the factor 70 / 200 = 0.35 and ends up 70 by 35.
  const glm::ivec2 px = image.image->GetSize();
  const int longer = std::max(px.x, px.y);
  if (longer <= 0) return;
  const double s = side / longer;
  image.SetLocalScale(s);
  // Only an image that already has a layer has a bound box to correct, so callers set the layer
  // before the fit.
  if (image.layermin) NodeUtils::SetLayerFix(image, glm::vec3(0.0f), s);
}

std::string sizeLetter(int chickenSize) {
  switch (chickenSize) {
    case ChickSize::CHICK_SIZE_S: return "S";
    case ChickSize::CHICK_SIZE_M: return "M";
    case ChickSize::CHICK_SIZE_L: return "L";
    case ChickSize::CHICK_SIZE_XL: return "XL";
    // An unknown size gives an empty letter and so an animation name such as "Chicken__normal";
    // the callers do not check for it.
    default: return "";
  }
}

}  // namespace

// ---- avatar holder ------------------------------------------------------------------------------

void PlayerAvatar::SetShow(bool show) {
  if (local) local->SetShow(show);
  if (net) net->SetShow(show);
}

// One of the two widgets must exist. The avatar setters fill a new entry right away, and local
// wins if both are there.
VirtualNode& PlayerAvatar::widget() { return local ? static_cast<VirtualNode&>(*local) : *net; }

// ---- construction -------------------------------------------------------------------------------

bool PlayerInfo::isEnemy() const { return playerType != PlayerType::FRIEND; }

// An absent game type is not 1V1 either, so everything that asks here then takes the 2V2 branch.
bool PlayerInfo::is1V1() const { return gameType == GameType::GAME_1V1; }

// Needs rootNode to exist. Each layer made here reports its animation ends to the same
// animationFinish, which has to tell them apart by name.
void PlayerInfo::makeLayer(BaseSpineNode& layer, const UIGlobalSpine& spine, int layer_num, bool shown) {
  layer.CreateResource(spine.atlas, spine.skel, spine.material);
  layer.SetShow(shown);
  layer.SetLayer(layer_num);
  layer.setAnimationCallBack(this);
  rootNode->AttachNode(layer);
}

PlayerInfo::PlayerInfo(int type) : playerType(type) {
  const auto& layers = UIGlobal.layer_num;
  rootNode = std::make_unique<TransNode>();
  // Set to the opposite of the type requested at the end of the constructor: setGameType returns
  // early for an unchanged type, and the first poses would never be started.
  gameType = GameType::GAME_1V1;

  userInfoBg = std::make_unique<BaseSpineNode>();
  makeLayer(*userInfoBg, isEnemy() ? UIGlobal.playerUpBg : UIGlobal.playerDownBg, layers.L_N_PLAYER_INFO_BG, true);
  const double half = UIGlobal.single_track_height / 2;
  // Moves the whole panel by half a track height, up for the opponents and down for the own side.
  // With a height of 600 and an offset of 20 the roots stand at y 320 and -280.
  rootNode->SetLocalPosition(vec3(0, (isEnemy() ? half : -half) + UIGlobal.game_area_offset_y, 0));

  userInfo = std::make_unique<BaseSpineNode>();
  makeLayer(*userInfo, isEnemy() ? UIGlobal.enemyInfo : UIGlobal.friendInfo, layers.L_N_PLAYER_BLOOD, true);

  bloodWarn = std::make_unique<BaseSpineNode>();
  makeLayer(*bloodWarn, isEnemy() ? UIGlobal.enemybooldwarn : UIGlobal.mybooldwarn, layers.L_N_PLAYER_BLOOD_WARN,
            false);

  changeBloodTip = std::make_unique<BaseSpineNode>();
  makeLayer(*changeBloodTip, UIGlobal.textSpine, layers.L_N_PLAYER_BLOOD_CHANGE_TIP, false);

  stage = PlayerStage::PLAYER_IDLE;
  changeBloodStage = PlayerStage::PLAYER_IDLE;
  setGameType(GameType::GAME_2V2);
}

// ---- poses and blood ----------------------------------------------------------------------------

void PlayerInfo::setGameType(std::optional<int> type) {
  // A repeated type must change nothing, because starting the poses again would cut off a running
  // track flash and put the blood bar back to its first frame.
  if (gameType == type) return;
  gameType = type;
  userInfoBg->startAnimation(is1V1() ? "static_1V1" : "static_2V2", false, 0);
  userInfoBg->updateAnimation(kFirstFrame);
  userInfo->startAnimation(is1V1() ? "hpdown" : "hpdown_2v2", false, 0);
  userInfo->updateAnimation(kFirstFrame);
}

// Also affects countdowns that are already running, since countdownStep divides by the current
// value on each frame.
void PlayerInfo::setWaitTime(double waitTime) { chickenWaitTime = waitTime; }

// The negated comparison catches NaN as well as zero and negative times; infinity is caught by the
// second test. What passes can be divided by without trouble.
bool PlayerInfo::periodOver() const { return !(chickenWaitTime > 0) || !std::isfinite(chickenWaitTime); }

// Turns real seconds into the share of the waiting period they cover, so the steps of a whole
// period add up to 1. With a wait of 4 seconds, a frame of 0.02 seconds advances the countdown by
// 0.005. Without a period the icons stand still.
double PlayerInfo::countdownStep(double seconds) const { return periodOver() ? 0.0 : seconds / chickenWaitTime; }

void PlayerInfo::setPlayerBloodVolume(int blood) {
  userInfo->startAnimation(is1V1() ? "hpdown" : "hpdown_2v2", false, 0);
  // The bar is one animation running from full to empty, started again and moved forward to the
  // wanted point. Blood 100 gives 0.001, the first frame; blood 40 gives 60 * 0.0333333 + 0.001,
  // about 2.001 seconds.
  userInfo->updateAnimation((100 - blood) * kBloodSecond + kFirstFrame);
  bloodVolume = blood;
}

void PlayerInfo::changePlayerBloodVolume(int blood) {
  // Has to run before setPlayerBloodVolume, which overwrites the old volume the loss is computed
  // from. Going from 100 to 96 gives 4 and shows the "M" tip.
  playVolumnChange(bloodVolume - blood);
  setPlayerBloodVolume(blood);
  showCoinAni(blood);
}

void PlayerInfo::playVolumnChange(int changeBlood) {
  std::string name = isEnemy() ? "Enemy_chicken_" : "Self_chicken_";
  switch (changeBlood) {
    case 1: name += "XL"; break;
    case 2: name += "L"; break;
    case 4: name += "M"; break;
    case 6: name += "S"; break;
    // Any other difference, including zero or a gain, shows no new tip and leaves a running one
    // alone. The coin burst of changePlayerBloodVolume still plays.
    default: return;
  }
  changeBloodTip->startAnimation(name, false, 0);
  changeBloodTip->SetShow(true);
  changeBloodStage = PlayerStage::PLAYER_PLAY_ANI;
  // Remembered so that animationFinish can recognise the end of this tip, hide it and stop its
  // updates. A newer tip replaces the name along with the animation.
  changeBloodAniName = name;
}

void PlayerInfo::showCoinAni(int blood) {
  // "a" while at most one burst plays, "b" from the third on.
  const char* suffix = coinLayerList.size() <= 1 ? "a" : "b";
  std::unique_ptr<BaseSpineNode> coin;
  if (!coinPool.empty()) {
    // A pooled burst already has its resource, its layer and its place under rootNode; only
    // position and animation are set again.
    coin = std::move(coinPool.back());
    coinPool.pop_back();
  } else {
    coin = std::make_unique<BaseSpineNode>();
    coin->CreateResource(UIGlobal.coinSpine.atlas, UIGlobal.coinSpine.skel, UIGlobal.coinSpine.material);
    coin->SetLayer(UIGlobal.layer_num.L_N_PLAYER_BLOOD_COIN);
    rootNode->AttachNode(*coin);
  }
  // The burst moves with the blood that is left, 4.51 pixels a point, in opposite directions on
  // the two panels. At blood 50 the x is 185 - 225.5 = -40.5 here and -188 + 225.5 = 37.5 on the
  // own side.
  if (isEnemy()) coin->SetLocalPosition(vec3(185 - 4.51 * blood, 38, 0));
  else coin->SetLocalPosition(vec3(-188 + 4.51 * blood, -38, 0));
  coin->startAnimation(std::string(isEnemy() ? "enemy_coin" : "self_coin") + suffix, false, 0);
  coin->SetShow(true);
  coinLayerList.push_back(std::move(coin));
}

void PlayerInfo::showBloodWarn(bool isShow) {
  if (isShow) {
    bloodWarn->startAnimation(is1V1() ? "warning" : "warning_2V2", true, 0);
    bloodWarn->SetShow(true);
  } else {
    // Clearing the animation and returning to the bind pose keeps the last warning frame from
    // being left on the hidden layer.
    bloodWarn->ClearAnimation();
    bloodWarn->BindPose();
    bloodWarn->SetShow(false);
  }
}

// ---- gender icons -------------------------------------------------------------------------------

std::unique_ptr<BaseImageNode>& PlayerInfo::genderIcon(bool man, int seat) {
  // Returns the owning field itself, so setGender can fill an empty one through the reference. The
  // default branch serves the 1V1 seat.
  switch (seat) {
    case PlayerPosType::PLAYER_POS_2V2_LEFT: return man ? genderMan2V2_LEFT : genderFemale2V2_LEFT;
    case PlayerPosType::PLAYER_POS_2V2_RIGHT: return man ? genderMan2V2_RIGHT : genderFemale2V2_RIGHT;
    default: return man ? genderMan : genderFemale;
  }
}

void PlayerInfo::setGender(std::optional<int> playerPos, std::optional<int> gender) {
  if (!validSeat(playerPos)) return;
  const int seat = *playerPos;
  // An absent gender also compares unequal to GENDER_MAN and takes the female icon.
  const bool man = gender == PlayerGender::GENDER_MAN;
  std::unique_ptr<BaseImageNode>& icon = genderIcon(man, seat);
  // Each icon is made once for its seat and sex. Later calls only show it again, with the picture
  // and place chosen the first time.
  if (!icon) {
    // Another gender value takes the female icons, and with them the female picture.
    const char* picture = gender ? UIGlobal.playerGender[*gender] : nullptr;
    if (!picture) picture = UIGlobal.playerGender[man ? PlayerGender::GENDER_MAN : PlayerGender::GENDER_FEMALE];
    icon = std::make_unique<BaseImageNode>();
    icon->CreateResource(picture);
    icon->SetLayer(UIGlobal.layer_num.L_N_PLAYER_GENDER);
    if (seat == PlayerPosType::PLAYER_POS_1V1) {
      icon->SetLocalPosition(isEnemy() ? vec3(141, 94.5, 0) : vec3(-136, -94.5, 0));
    } else {
      const double x = seat == PlayerPosType::PLAYER_POS_2V2_LEFT ? -261 : 193;
      icon->SetLocalPosition(vec3(x, isEnemy() ? 74 : -136, 0));
      // Called after SetLayer so that the layer's depth is corrected together with the scale.
      fitLongerSide(*icon, 24);
    }
    rootNode->AttachNode(*icon);
  }
  icon->SetShow(true);

  auto hide = [](std::unique_ptr<BaseImageNode>& other) {
    if (other) other->SetShow(false);
  };
  // One icon per seat stays visible, and the icons of the other game mode go too. The left and
  // right seats of 2V2 do not hide each other, as both players are shown.
  hide(genderIcon(!man, seat));
  if (seat == PlayerPosType::PLAYER_POS_1V1) {
    for (int other : {PlayerPosType::PLAYER_POS_2V2_LEFT, PlayerPosType::PLAYER_POS_2V2_RIGHT}) {
      hide(genderIcon(true, other));
      hide(genderIcon(false, other));
    }
  } else {
    hide(genderIcon(true, PlayerPosType::PLAYER_POS_1V1));
    hide(genderIcon(false, PlayerPosType::PLAYER_POS_1V1));
  }
}

// ---- reset and frame update ---------------------------------------------------------------------

void PlayerInfo::reset() {
  for (auto* icon : {&genderMan, &genderMan2V2_LEFT, &genderMan2V2_RIGHT, &genderFemale, &genderFemale2V2_LEFT,
                     &genderFemale2V2_RIGHT})
    if (*icon) (*icon)->SetShow(false);
  setPlayerBloodVolume(0);
  for (auto* name : {&palyerNameLayer, &palyerNameLayer2V2_LEFT, &palyerNameLayer2V2_RIGHT}) dropName(*name);
  for (auto& [seat, avatar] : playerAvatar) avatar.SetShow(false);
  // Asking for a slot makes its icon if it was never used, so after a reset all waiting slots
  // exist and are hidden.
  for (int slot = 1; slot <= kWaitSlots; ++slot) getWaitChickenList(slot).SetShow(false);
  bloodWarn->SetShow(false);
  // The avatars were only hidden above. If their paths were still remembered, setting the same
  // picture again would return early and leave it hidden.
  path_1v1.reset();
  path_2v2_left.reset();
  path_2v2_right.reset();
  setGameType(GameType::GAME_1V1);
}

void PlayerInfo::update(double def) {
  // The background moves only during a track flash; its static pose needs no steps.
  if (stage != PlayerStage::PLAYER_IDLE) userInfoBg->updateAnimation(def);
  if (showCountDownObj) {
    const double step = countdownStep(def);
    // Holds plain pointers to icons owned by waitChicken. They stay valid because icons are never
    // removed from that map.
    for (auto& [slot, icon] : *showCountDownObj) icon->updateAnimation(step);
  }
  if (bloodWarn->isshow) bloodWarn->updateAnimation(def);
  if (changeBloodStage == PlayerStage::PLAYER_PLAY_ANI) changeBloodTip->updateAnimation(def);
  // A finished burst is hidden and waits in the pool for the next one.
  std::vector<std::unique_ptr<BaseSpineNode>> playing;
  // Bursts still playing are gathered in a second list and swapped in afterwards, so nothing is
  // erased from the list while it is walked, and their order is kept.
  playing.reserve(coinLayerList.size());
  for (auto& coin : coinLayerList) {
    if (coin->updateAnimation(def) == platform::spine::SpineStatus::End) {
      coin->hide();
      coinPool.push_back(std::move(coin));
    } else {
      playing.push_back(std::move(coin));
    }
  }
  coinLayerList.swap(playing);
}

void PlayerInfo::animationFinish(const std::string& animationname) {
  // The empty tests keep an unnamed animation from matching before the first flash or tip. Other
  // layers report here too, such as the countdown icons, and their names match neither case.
  if (!aniName.empty() && animationname == aniName) {
    stage = PlayerStage::PLAYER_IDLE;
  } else if (!changeBloodAniName.empty() && animationname == changeBloodAniName) {
    changeBloodStage = PlayerStage::PLAYER_IDLE;
    changeBloodTip->SetShow(false);
  }
}

// ---- avatars ------------------------------------------------------------------------------------

std::optional<std::string>* PlayerInfo::rememberedPicture(int seat) {
  switch (seat) {
    case PlayerPosType::PLAYER_POS_1V1: return &path_1v1;
    case PlayerPosType::PLAYER_POS_2V2_LEFT: return &path_2v2_left;
    case PlayerPosType::PLAYER_POS_2V2_RIGHT: return &path_2v2_right;
    default: return nullptr;
  }
}

void PlayerInfo::dropAvatar(int seat) {
  auto it = playerAvatar.find(seat);
  if (it == playerAvatar.end()) return;
  it->second.SetShow(false);
  // The widget is detached before the erase destroys it, so rootNode is not left with a node that
  // no longer exists.
  rootNode->DetachNode(it->second.widget());
  playerAvatar.erase(it);
}

// The seat must already have its entry with a widget in it; the two avatar setters see to that
// before they call.
void PlayerInfo::placeAvatar(int seat) {
  PlayerAvatar& avatar = playerAvatar.at(seat);
  glm::vec3 pos;
  if (seat == PlayerPosType::PLAYER_POS_1V1) {
    if (avatar.local) pos = isEnemy() ? vec3(215.5, 67.5, 0) : vec3(-214.25, -67.5, 0);
    else pos = isEnemy() ? vec3(213, 68, 0) : vec3(-212, -70, 0);
  } else {
    const double x = seat == PlayerPosType::PLAYER_POS_2V2_LEFT ? -227 : 227;
    pos = vec3(x, isEnemy() ? 106 : -106, 0);
  }
  if (avatar.local) {
    avatar.local->SetLayer(UIGlobal.layer_num.L_N_PLAYER_AVATAR);
    // The fit comes after the layer: it keeps the layer's depth.
    if (seat != PlayerPosType::PLAYER_POS_1V1) fitLongerSide(*avatar.local, 70);
    avatar.local->SetLocalPosition(pos);
    avatar.local->SetShow(true);
    rootNode->AttachNode(*avatar.local);
  } else {
    avatar.net->SetLayer(UIGlobal.layer_num.L_N_PLAYER_AVATAR);
    avatar.net->SetLocalPosition(pos);
    avatar.net->SetShow(true);
    rootNode->AttachNode(*avatar.net);
  }
}

void PlayerInfo::setPlayerAvatar(std::optional<int> playerPos, const std::optional<std::string>& path) {
  if (!validSeat(playerPos)) return;
  const int seat = *playerPos;
  std::optional<std::string>& remembered = *rememberedPicture(seat);
  // An unchanged path keeps the current widget and loads nothing. A first call with an absent path
  // also ends here, since nothing is remembered yet. The memory is shared with the net avatars of
  // the seat.
  if (remembered == path) return;
  dropAvatar(seat);
  PlayerAvatar& avatar = playerAvatar[seat];
  avatar.local = std::make_unique<BaseImageNode>();
  // An absent path loads nothing: the widget stands empty, as for a picture that cannot be read.
  avatar.local->CreateResource(path.value_or(""));
  placeAvatar(seat);
  remembered = path;
}

void PlayerInfo::setPlayerNetAvatar(std::optional<int> playerPos, const std::optional<std::string>& defaultimg,
                                    const std::optional<std::string>& url) {
  if (!validSeat(playerPos)) return;
  const int seat = *playerPos;
  std::optional<std::string>& remembered = *rememberedPicture(seat);
  // Only the address counts: a new default image with the same address changes nothing.
  if (remembered == url) return;
  dropAvatar(seat);
  PlayerAvatar& avatar = playerAvatar[seat];
  avatar.net = std::make_unique<BaseNetImageNode>();
  const bool single = seat == PlayerPosType::PLAYER_POS_1V1;
  avatar.net->CreateResource(defaultimg, url, single ? 92 : 70, single ? 46 : 35, rootNode.get());
  placeAvatar(seat);
  remembered = url;
}

// ---- nicknames ----------------------------------------------------------------------------------

std::unique_ptr<BaseAppTextNode>* PlayerInfo::nameLayer(int seat) {
  switch (seat) {
    case PlayerPosType::PLAYER_POS_1V1: return &palyerNameLayer;
    case PlayerPosType::PLAYER_POS_2V2_LEFT: return &palyerNameLayer2V2_LEFT;
    case PlayerPosType::PLAYER_POS_2V2_RIGHT: return &palyerNameLayer2V2_RIGHT;
    default: return nullptr;
  }
}

// Takes the text off the panel together with any older texts still waiting behind it. The lookup
// uses the node's address, so it has to happen before the node is destroyed.
void PlayerInfo::dropName(std::unique_ptr<BaseAppTextNode>& layer) {
  if (!layer) return;
  layer->SetShow(false);
  rootNode->DetachNode(*layer);
  dropReplaced(layer.get());
  layer.reset();
}

// Frees the older text that this one replaced, either when the new picture is ready or when the
// new text is itself dropped. With no entry it does nothing, so a second call is harmless.
void PlayerInfo::dropReplaced(const BaseAppTextNode* successor) {
  auto r = replaces_.find(successor);
  if (r == replaces_.end()) return;
  auto it = previousNames_.find(r->second);
  replaces_.erase(r);
  if (it == previousNames_.end()) return;
  // Taken out of both maps before dropName, which comes back here for the next older text. If C
  // replaced B and B replaced A, dropping C frees B and then A.
  std::unique_ptr<BaseAppTextNode> previous = std::move(it->second);
  previousNames_.erase(it);
  dropName(previous);
}

void PlayerInfo::setPlayerName(std::optional<int> playerPos, const std::string& nickName) {
  if (!validSeat(playerPos)) return;
  const int seat = *playerPos;
  // Names of the two game modes exclude each other: a 1V1 name removes both 2V2 names, and a 2V2
  // name removes the 1V1 one but not its neighbour's.
  if (seat == PlayerPosType::PLAYER_POS_1V1) {
    dropName(palyerNameLayer2V2_LEFT);
    dropName(palyerNameLayer2V2_RIGHT);
  } else {
    dropName(palyerNameLayer);
  }

  std::unique_ptr<BaseAppTextNode>& field = *nameLayer(seat);
  std::optional<int> previous;
  if (field) {
    // The old text is hidden now but kept alive under a fresh number until its successor is ready.
    // Moving it out also leaves the field empty for the new text.
    field->SetShow(false);
    previous = nextPrevious_++;
    previousNames_[*previous] = std::move(field);
  }

  double size = 20, width = 58;
  int alignment = BaseAppTextNode::ALIGNMENT_LEFT;
  glm::vec3 pos;
  if (seat == PlayerPosType::PLAYER_POS_1V1) {
    size = 22;
    width = isEnemy() ? 128 : 64;
    alignment = isEnemy() ? BaseAppTextNode::ALIGNMENT_RIGHT : BaseAppTextNode::ALIGNMENT_LEFT;
    pos = isEnemy() ? vec3(48, 94, 0) : vec3(-82, -94, 0);
  } else {
    const double x = seat == PlayerPosType::PLAYER_POS_2V2_LEFT ? -219 : 235;
    pos = vec3(x, isEnemy() ? 74 : -136, 0);
  }

  auto layer = std::make_unique<BaseAppTextNode>();
  const BaseAppTextNode* self = layer.get();
  // Before CreateResource: a picture drawn before makes it ready at once.
  if (previous) replaces_[self] = *previous;
  layer->CreateResource(nickName, size, glm::vec4(255, 255, 255, 255), std::nullopt, width, alignment, true,
                        [this, self]() { dropReplaced(self); });
  layer->SetLocalPosition(pos);
  layer->SetLayer(UIGlobal.layer_num.L_N_PLAYER_NICK_NAME);
  layer->SetShow(true);
  rootNode->AttachNode(*layer);
  // Stored last. The ready callback may already have run inside CreateResource, which is fine
  // because it touches only the older text and not this field.
  field = std::move(layer);
}

// ---- waiting chicks -----------------------------------------------------------------------------

std::string PlayerInfo::getNormalAniName(int chickenSize) { return "Chicken_" + sizeLetter(chickenSize) + "_normal"; }

std::string PlayerInfo::getCountDownAniName(int chickenSize) {
  return "Chicken_" + sizeLetter(chickenSize) + "_countdown";
}

void PlayerInfo::initWaitChicken(int index) {
  auto icon = std::make_unique<BaseSpineNode>();
  const UIGlobalSpine& spine = isEnemy() ? UIGlobal.enemyCountDown : UIGlobal.friendCountDown;
  icon->CreateResource(spine.atlas, spine.skel, spine.material);
  icon->SetLayer(UIGlobal.layer_num.L_N_WAIT_CHICK);
  // Slots count from 1, left to right: -228, -138 and -48 for the opponents, 45, 137.5 and 230 on
  // the own side.
  if (isEnemy()) icon->SetLocalPosition(vec3(-228 + 90 * (index - 1), 107, 0));
  else icon->SetLocalPosition(vec3(230 - 92.5 * (3 - index), -107, 0));
  icon->BindPose();
  icon->hide();
  icon->setAnimationCallBack(this);
  rootNode->AttachNode(*icon);
  waitChicken[index] = std::move(icon);
}

BaseSpineNode& PlayerInfo::getWaitChickenList(int index) {
  if (!waitChicken.count(index)) initWaitChicken(index);
  BaseSpineNode& icon = *waitChicken.at(index);
  // Placed again on each request, because the game type may have changed since the icon was made.
  // In 2V2 the opponents' slots 1 and 2 stand at -127 and 125.
  if (is1V1()) {
    if (isEnemy()) icon.SetLocalPosition(vec3(-228 + 90 * (index - 1), 107, 0));
    else icon.SetLocalPosition(vec3(230 - 92.5 * (3 - index), -107, 0));
  } else if (isEnemy()) {
    icon.SetLocalPosition(vec3(-127 + 252 * (index - 1), 106, 0));
  } else if (index == 1) {
    icon.SetLocalPosition(vec3(-127, -106, 0));
  } else if (index == 2) {
    icon.SetLocalPosition(vec3(-29, -106, 0));
  } else if (index == 3) {
    icon.SetLocalPosition(vec3(125, -106, 0));
  }
  return icon;
}

void PlayerInfo::setWaitChicken(int index, int chickenSize) {
  // Slots outside 1 to kWaitSlots are ignored; otherwise getWaitChickenList would make an icon for
  // any number.
  if (index < 1 || index > kWaitSlots) return;
  BaseSpineNode& icon = getWaitChickenList(index);
  icon.SetShow(true);
  icon.startAnimation(getNormalAniName(chickenSize), false, 0);
  icon.updateAnimation(kFirstFrame);
}

void PlayerInfo::setWaitChickenCount(int index, int chickenSize, double startTime) {
  if (index < 1 || index > kWaitSlots) return;
  BaseSpineNode& icon = getWaitChickenList(index);
  icon.SetShow(true);
  const std::string name = getCountDownAniName(chickenSize);
  icon.startAnimation(name, false, 0);
  if (periodOver()) {
    // No waiting period: the countdown shows its end.
    icon.updateAnimation(icon.spine->skeleton().animationLength(name).value_or(0));
  } else if (startTime != 0 && std::isfinite(startTime)) {
    // Joins a countdown that began earlier: 2 seconds into a wait of 8 moves it to 0.25. A start
    // of zero, or one that is not finite, leaves it at the beginning.
    icon.updateAnimation(startTime / chickenWaitTime);
  }
  // From here on update advances this icon on each frame. Setting the same slot again only
  // overwrites its entry, so an icon is never stepped twice in a frame.
  if (!showCountDownObj) showCountDownObj.emplace();
  (*showCountDownObj)[index] = &icon;
}

// ---- flashes ------------------------------------------------------------------------------------

void PlayerInfo::flash(int trackId, const char* ending) {
  std::string name = "Track" + std::to_string(trackId) + ending;
  // The mode is part of the name, so track 2 in 2V2 plays "Track2", then the ending, then "_2v2".
  if (!is1V1()) name += "_2v2";
  userInfoBg->startAnimation(name, false, 0);
  stage = PlayerStage::PLAYER_PLAY_ANI;
  // A new flash replaces the one still running, and only the end of the newest name returns the
  // stage to idle.
  aniName = name;
}

void PlayerInfo::born(int trackId) { flash(trackId, AniName::BORN); }

void PlayerInfo::forbid(int trackId) { flash(trackId, AniName::COULDNOT); }

}  // namespace GameRender
