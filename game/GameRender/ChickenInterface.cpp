/*
 * Draws the chicks of the tracks and moves them in pixels between two baselines. The interface
 * object keeps the walking chicks by id, a pool of hidden ones for reuse and one separate
 * pre-placed chick that never enters the id map. A chick steps itself every frame from its own
 * speed, and its stage tells whether it walks, leaves or is idle. Going idle only hides it; the
 * next interface update moves it from the map to the pool. A chick that walks out past the far
 * line is reported through reachTargetCB, one pushed back behind its birth line is not. Until
 * initialize has run, calls for chicks find no list and do nothing.
 */
#include "game/GameRender/ChickenInterface.h"

#include <numbers>
#include <utility>

#include "common/base/utils.h"
#include "common/core/utility.h"
#include "game/Bean/GameConstants.h"
#include "game/GameLogic/IGameRender.h"
#include "game/GameRender/UIGlobal.h"
#include "platform/engine/script_state.h"

using GameConstants::ChickSize;
using GameConstants::ChickType;

namespace {

// Pixels per track unit at the global scale of the moment.
double pixelsPerUnit() { return gScale(UIGlobal.single_track_height) / UIGlobal.track_design_height; }

// The track is centred on game_area_offset_y, with half its height above and half below. Own
// chicks are born on the bottom line and head for the top one, the opponent's the other way round.
double topLine() { return gScale(UIGlobal.single_track_height / 2 + UIGlobal.game_area_offset_y); }
double bottomLine() { return gScale(-UIGlobal.single_track_height / 2 + UIGlobal.game_area_offset_y); }

// Every type other than ENEMY gets the own side's name.
const char* sideName(int chickenType) { return chickenType == ChickType::ENEMY ? "Enemy_chicken_" : "Self_chicken_"; }

// An unknown size adds nothing to the animation name, and getChickSize gives such a chick length
// 0.
const char* sizeName(int chickSize) {
  switch (chickSize) {
    case ChickSize::CHICK_SIZE_S: return "S_";
    case ChickSize::CHICK_SIZE_M: return "M_";
    case ChickSize::CHICK_SIZE_L: return "L_";
    case ChickSize::CHICK_SIZE_XL: return "XL_";
    default: return "";
  }
}

// Badge and text sit half a track width plus 20 to the left of the head.
constexpr double kWeightOffsetX = -70;

}  // namespace

ChickenInterface& chickenInterface() { return platform::currentState().get<ChickenInterface>(); }

// ---- Chicken ------------------------------------------------------------------------------------

Chicken::Chicken(int64_t id, double speed, int type, int size)
    : chickenId(id),
      chickenType(type),
      chickSize(size),
      baseSpeed(pixelsPerUnit()),
      chickenSpeed(speed * baseSpeed),
      myBirthY(type == ChickType::ENEMY ? topLine() : bottomLine()),
      myTargetY(type == ChickType::ENEMY ? bottomLine() : topLine()) {
  const UIGlobalSpine& spine = UIGlobal.chicken;
  chickenLayer.CreateResource(spine.atlas, spine.skel, spine.material);
  chickenLayer.hide();
  // The draw layer follows the side and is set here, not at rebirth, which is one reason why the
  // pool hands out a chick only for its own type.
  chickenLayer.SetLayer(type == ChickType::ENEMY ? UIGlobal.layer_num.L_N_CHICKEN : UIGlobal.layer_num.L_N_CHICKEN_FRIEND);
  chickenLayer.setAnimationCallBack(this);
  rootNode.AttachNode(chickenLayer);

  weightTip.CreateResource(UIGlobal.weightTip);
  weightTip.SetLayer(UIGlobal.layer_num.L_N_CHICKEN_VS);
  weightTip.SetLocalPosition(vec3(kWeightOffsetX, 0, 0));
  weightTip.SetShow(false);
  rootNode.AttachNode(weightTip);
}

// Side, size and action are joined in this order: an own M chick that walks plays
// "Self_chicken_M_walk".
std::string Chicken::getAnimationNamePrefix() const { return std::string(sideName(chickenType)) + sizeName(chickSize); }

// Body length in pixels, signed in the walking direction: at 40 pixels per unit an own M chick
// gives 1.5 * 40 = 60, an opponent's -60. move and ReachTarget rely on the sign to use one formula
// for both sides.
double Chicken::getChickSize() const {
  double units = 0;
  switch (chickSize) {
    case ChickSize::CHICK_SIZE_S: units = 1; break;
    case ChickSize::CHICK_SIZE_M: units = 1.5; break;
    case ChickSize::CHICK_SIZE_L: units = 2; break;
    case ChickSize::CHICK_SIZE_XL: units = 2.5; break;
    default: units = 0; break;
  }
  const double length = units * baseSpeed;
  return chickenType == ChickType::ENEMY ? -length : length;
}

void Chicken::place(const glm::vec3& p) {
  position = p;
  chickenLayer.SetLayerFix(position);
  rootNode.SetLocalPosition(position);
}

// Records the kind so that animationFinish can pick what follows, and always sets the stage to
// CHICKEN_PLAY_ANI. A caller that needs another stage must therefore set it after this call.
void Chicken::play(const char* action, bool loop, ChickenAni kind) {
  chickenLayer.startAnimation(getAnimationNamePrefix() + action, loop, 0);
  ani = kind;
  stage = CHICKEN_PLAY_ANI;
}

void Chicken::born(const glm::vec3& p) {
  place(p);
  chickenLayer.SetShow(true);
  walk();
  // ReachTarget later replaces this with the exit point. A chick pushed back home keeps it, so for
  // that chick the exit test in move still looks at the far line.
  targetposition = glm::vec3(p.x, static_cast<float>(myTargetY), 0.0f);
}

// Y counts track units upwards from the birth line for both sides, so an opponent's chick on the
// track has a negative Y. Going through born also restarts the walk, even for a chick that was
// fighting or leaving.
void Chicken::setPosition(const glm::vec3& bornP, double Y) {
  born(bornP + glm::vec3(0.0f, static_cast<float>(Y * baseSpeed), 0.0f));
}

void Chicken::walk() { play("walk", true, CHICKEN_ANI_WALK); }

void Chicken::beforehand(const glm::vec3& p) {
  place(p);
  play("yufangzhi", true, CHICKEN_ANI_ENEMY_BEFOREHAND);
}

void Chicken::emoji() { play("emoji", false, CHICKEN_ANI_EMOJI); }

// The smoke variant plays once, and animationFinish then goes on with the looped fight. Opponent
// chicks go straight to the loop, whatever isSmoke says.
void Chicken::fight(bool isSmoke) {
  if (chickenType == ChickType::FRIEND && isSmoke)
    play("fight_smoke", false, CHICKEN_ANI_ENEMY_SMOKE);
  else
    loopFight();
}

void Chicken::loopFight() { play("fight", true, CHICKEN_ANI_FIGHT); }

void Chicken::showChickenCollide(bool showSmoke, bool isFriend) {
  if (showSmoke && isFriend)
    play("connect_smoke", false, CHICKEN_ANI_FRIEND_SMOKE);
  else
    play("connect", true, CHICKEN_ANI_COLLIDE);
}

void Chicken::BackBirthPos() {
  play("xiaochu", false, CHICKEN_ANI_ENEMY_DEATH);
  // Must follow play, which has just set the walking stage. From here on move no longer tests for
  // the push back, so the animation is not started again on each step.
  stage = CHICKEN_REACH_TARGET;
}

// Sets the exit point one body length ahead, so that the whole body passes the line before the
// chick is hidden. During move, position still holds the head before the current step: with the
// line at 400, a head at 396 and length 60, the exit point is 456.
void Chicken::ReachTarget() {
  targetposition = position + glm::vec3(0.0f, static_cast<float>(getChickSize()), 0.0f);
  stage = CHICKEN_REACH_TARGET;
}

// Advances the head by speed times time and handles the lines. Speed carries the direction, so a
// chick losing a push moves backwards through the same code.
void Chicken::move(double timespan) {
  if (stage == CHICKEN_IDLE) return;
  const bool enemy = chickenType == ChickType::ENEMY;
  const double y = position.y;
  const double v = chickenSpeed;
  const double L = getChickSize();
  double next = y + v * timespan;
  bool report = false;

  // One branch per step: the step that crosses the line leaves the head on it, and the exit comes
  // at the earliest with the next step, however long this one was.
  if (stage == CHICKEN_PLAY_ANI) {
    const bool crossed = enemy ? next <= myTargetY : next >= myTargetY;
    // True once the head is within one body length of the birth line while moving backwards. With
    // birth at -400 and length 60, an own chick going down to -345 is below -340 and starts to
    // vanish. The speed test is needed because a newborn chick also stands in this zone; it also
    // spares the pre-placed chick, whose speed is 0.
    const bool pushedBack = enemy ? (next > myBirthY + L && v > 0) : (next < myBirthY + L && v < 0);
    if (crossed) {
      ReachTarget();
      next = myTargetY;
    } else if (pushedBack) {
      BackBirthPos();
    }
  } else if (stage == CHICKEN_REACH_TARGET) {
    const double E = targetposition.y;
    const bool out = enemy ? next <= E : next >= E;
    // The head itself has gone back over the birth line. The chick is hidden without a report,
    // because it did not reach the target.
    const bool behind = enemy ? next > myBirthY : next < myBirthY;
    if (out) {
      hide();
      report = true;
    } else if (behind) {
      hide();
    }
  }

  position = glm::vec3(position.x, static_cast<float>(next), 0.0f);
  chickenLayer.SetLayerFix(position);
  rootNode.SetLocalPosition(position);
  // Last, so that whatever the logic does in its handler is not undone by this step.
  if (report) reachTarget();
}

// Without a facade or a registered callback the exit goes unreported; the chick is hidden all the
// same.
void Chicken::reachTarget() {
  IGameRender* facade = g_game_interface();
  if (!facade) return;
  if (IGameCallback* cb = facade->_getCallback()) cb->reachTargetCB(chickenId);
}

void Chicken::update(double def) {
  if (stage == CHICKEN_IDLE) return;
  move(def);
  chickenLayer.updateAnimation(def);
}

// Decides by the recorded kind and ignores the name. Kinds not listed here need no follow-up.
void Chicken::animationFinish(const std::string& /*animationname*/) {
  switch (ani) {
    case CHICKEN_ANI_FRIEND_SMOKE:
      showChickenCollide(false, false);
      break;
    case CHICKEN_ANI_ENEMY_SMOKE:
      loopFight();
      break;
    case CHICKEN_ANI_ENEMY_DEATH:
      walk();
      // walk has set the walking stage. Without this line the next backward step would count as a
      // new push back and play the vanishing animation again.
      stage = CHICKEN_REACH_TARGET;
      break;
    case CHICKEN_ANI_EMOJI:
      walk();
      break;
    default:
      break;
  }
}

// ---- weight badge and text ----------------------------------------------------------------------

void Chicken::drop(std::optional<WeightText>& text, TransNode& root) {
  if (!text) return;
  text->node->SetShow(false);
  root.DetachNode(*text->node);
  text.reset();
}

void Chicken::showWeightVS(double myWeight, double enemyWeight) {
  weightTip.SetShow(true);
  // The numbers on screen stay until the new ones can be shown. A text still waiting for the host
  // shows nothing yet: it is dropped, and the shown one stays the one to replace.
  if (weightLayer) {
    if (weightLayer->ready) {
      // The slot must be emptied first: overwriting it would lose the handle while the older node
      // is still attached to the root.
      drop(tmpWeightLayer, rootNode);
      tmpWeightLayer = std::move(weightLayer);
    } else {
      drop(weightLayer, rootNode);
    }
  }
  // A moved-from optional still counts as filled, here with a null node, so it has to be emptied
  // explicitly.
  weightLayer.reset();

  auto text = std::make_shared<BaseAppTextNode>();
  // Stored before CreateResource because the ready function may run inside that call, and
  // weightReady recognises the text by comparing it with this slot.
  weightLayer = WeightText{text, false};
  const std::string numbers = numberText(myWeight) + std::string(12, ' ') + numberText(enemyWeight);
  // Used only for comparison, never dereferenced, so a late ready call for a dropped text matches
  // neither slot and changes nothing.
  const BaseAppTextNode* key = text.get();
  text->CreateResource(numbers, 26, glm::vec4(255, 255, 255, 255), std::string("fonts/FredokaOne-Regular.ttf"), 233,
                       BaseAppTextNode::ALIGNMENT_CENTER, true, [this, key] { weightReady(key); });
  // The ready function may have run already; the text is still the current one or was dropped.
  if (!weightLayer || weightLayer->node.get() != key) return;
  text->SetLocalPosition(vec3(kWeightOffsetX, 0, 0));
  text->SetLayer(UIGlobal.layer_num.L_N_CHICKEN_VS_NUMBER);
  text->SetLocalRotation(std::numbers::pi / 2);
  rootNode.AttachNode(*text);
  text->SetShow(true);
}

// The old numbers are removed only when the current text is ready, so the two swap without a gap.
void Chicken::weightReady(const BaseAppTextNode* text) {
  if (weightLayer && weightLayer->node.get() == text) {
    weightLayer->ready = true;
    drop(tmpWeightLayer, rootNode);
  } else if (tmpWeightLayer && tmpWeightLayer->node.get() == text) {
    tmpWeightLayer->ready = true;
  }
}

void Chicken::hideWeightVS() {
  if (weightLayer) weightLayer->node->SetShow(false);
}

void Chicken::hide() {
  chickenLayer.hide();
  weightTip.SetShow(false);
  // Both texts: the replaced one still shows the old numbers while the new one waits.
  if (weightLayer) weightLayer->node->SetShow(false);
  if (tmpWeightLayer) tmpWeightLayer->node->SetShow(false);
  stage = CHICKEN_IDLE;
}

// Unlike hide, this also removes both texts and forgets the animation kind.
void Chicken::reset() {
  chickenLayer.hide();
  weightTip.SetShow(false);
  drop(weightLayer, rootNode);
  drop(tmpWeightLayer, rootNode);
  stage = CHICKEN_IDLE;
  ani = CHICKEN_ANI_UNDEFINED;
}

// ---- ChickenInterface ---------------------------------------------------------------------------

void ChickenInterface::initialize() {
  beforehandChickenObj.reset();
  chickenList.emplace();
  chickenListCache.clear();
}

Chicken* ChickenInterface::find(int64_t chickenId) const {
  if (!chickenList) return nullptr;
  auto it = chickenList->find(chickenId);
  return it == chickenList->end() ? nullptr : it->second.get();
}

void ChickenInterface::pool(std::shared_ptr<Chicken> chick) { chickenListCache.push_back(std::move(chick)); }

// Track 3 lies at x = 0. Track 1 gives 1 - 3 = -2, two track widths with their margins to the
// left.
glm::vec3 ChickenInterface::getBornPosById(int trackId, int chickenType) const {
  const double x = (trackId - 3) * (UIGlobal.single_track_width + UIGlobal.single_track_margin);
  return glm::vec3(static_cast<float>(gScale(x)),
                   static_cast<float>(chickenType == ChickType::ENEMY ? topLine() : bottomLine()), 0.0f);
}

// Takes the first pooled chick that matches in both type and size and removes it from the pool, so
// no chick serves two ids. Returns null when none fits.
std::shared_ptr<Chicken> ChickenInterface::getChickCache(int chickType, int chickSize) {
  for (auto it = chickenListCache.begin(); it != chickenListCache.end(); ++it) {
    if ((*it)->chickenType == chickType && (*it)->chickSize == chickSize) {
      auto chick = std::move(*it);
      chickenListCache.erase(it);
      return chick;
    }
  }
  return nullptr;
}

// A reused chick gets only a new id and speed here. Its position and stage are still the old ones
// until the caller runs born, setPosition or beforehand.
std::shared_ptr<Chicken> ChickenInterface::pooledOrNew(int64_t chickenId, double chickenSpeed, int chickenType,
                                                       int chickSize) {
  auto chick = getChickCache(chickenType, chickSize);
  if (!chick) return std::make_shared<Chicken>(chickenId, chickenSpeed, chickenType, chickSize);
  chick->setChickenId(chickenId);
  chick->setChickenSpeed(chickenSpeed);
  return chick;
}

void ChickenInterface::chickBorn(int64_t chickenId, double chickenSpeed, int chickenType, int chickSize,
                                 int trackId) {
  if (!chickenList) return;
  // One chick per id: an earlier one under this id would stay drawn and never be stepped again.
  hideChicken(chickenId);
  auto chick = pooledOrNew(chickenId, chickenSpeed, chickenType, chickSize);
  chick->born(getBornPosById(trackId, chickenType));
  (*chickenList)[chickenId] = std::move(chick);
}

void ChickenInterface::setChickenPosition(int64_t chickenId, double chickenSpeed, int chickenType, int chickSize,
                                          int trackId, double Y) {
  if (!chickenList) return;
  Chicken* chick = find(chickenId);
  if (chick) {
    // An existing chick keeps its object, and chickSize is not applied to it.
    chick->setChickenSpeed(chickenSpeed);
  } else {
    // Resynced like a birth: a hidden chick of that side and size serves before a new one is made.
    auto taken = pooledOrNew(chickenId, chickenSpeed, chickenType, chickSize);
    chick = taken.get();
    (*chickenList)[chickenId] = std::move(taken);
  }
  chick->setPosition(getBornPosById(trackId, chickenType), Y);
}

void ChickenInterface::setChickenSpeed(int64_t chickenId, double chickenSpeed) {
  if (Chicken* chick = find(chickenId)) chick->setChickenSpeed(chickenSpeed);
}

// The previous pre-placed chick goes to the pool first, so it can be taken out again at once when
// the size is the same. Id 0 and speed 0 keep it standing on the birth line.
void ChickenInterface::showChickenBeforehand(int chickSize, int trackId) {
  if (!chickenList) return;
  if (beforehandChickenObj) {
    beforehandChickenObj->hide();
    pool(std::move(beforehandChickenObj));
    beforehandChickenObj.reset();
  }
  auto chick = pooledOrNew(0, 0, ChickType::FRIEND, chickSize);
  chick->beforehand(getBornPosById(trackId, ChickType::FRIEND));
  beforehandChickenObj = std::move(chick);
}

void ChickenInterface::hideChickBeforehand() {
  if (!beforehandChickenObj) return;
  beforehandChickenObj->hide();
  pool(std::move(beforehandChickenObj));
  beforehandChickenObj.reset();
}

void ChickenInterface::hideChicken(int64_t chickenId) {
  if (!chickenList) return;
  auto it = chickenList->find(chickenId);
  if (it == chickenList->end()) return;
  // Takes over the pointer before the erase, which could otherwise destroy the chick before it is
  // hidden and pooled.
  auto chick = std::move(it->second);
  chickenList->erase(it);
  chick->hide();
  pool(std::move(chick));
}

void ChickenInterface::showChickenCollide(int64_t chickenId, bool showSmoke, bool isFriend) {
  if (Chicken* chick = find(chickenId)) chick->showChickenCollide(showSmoke, isFriend);
}

void ChickenInterface::showEmoji(int64_t chickenId) {
  if (Chicken* chick = find(chickenId)) chick->emoji();
}

void ChickenInterface::fight(int64_t chickenId, bool isSmoke) {
  if (Chicken* chick = find(chickenId)) chick->fight(isSmoke);
}

void ChickenInterface::showWeightVS(int64_t chickenId, double myWeight, double enemyWeight) {
  if (Chicken* chick = find(chickenId)) chick->showWeightVS(myWeight, enemyWeight);
}

void ChickenInterface::hideWeightVS(int64_t chickenId) {
  if (Chicken* chick = find(chickenId)) chick->hideWeightVS();
}

void ChickenInterface::update(double def) {
  if (!chickenList) return;
  // A callback made during the walk (reachTargetCB) may add, remove or re-key chicks: the walk
  // goes over the chicks present at its start and visits each only while it still stands in the
  // map under the same id.
  std::vector<std::pair<int64_t, std::shared_ptr<Chicken>>> walking(chickenList->begin(), chickenList->end());
  for (auto& [id, chick] : walking) {
    auto it = chickenList->find(id);
    if (it == chickenList->end() || it->second != chick) continue;
    // Catches chicks that went idle in an earlier step or through reset, so they leave the map one
    // update later.
    if (chick->isIdle()) {
      chick->hide();
      chickenList->erase(it);
      pool(chick);
    } else {
      chick->update(def);
    }
  }
  // The copy keeps the chick alive during its step even if beforehandChickenObj is cleared
  // meanwhile.
  if (auto ghost = beforehandChickenObj) ghost->update(def);
}

void ChickenInterface::reset() {
  hideChickBeforehand();
  if (!chickenList) return;
  // The chicks stay in the map as idle ones, and the next update moves them to the pool.
  for (auto& [id, chick] : *chickenList) chick->reset();
}
