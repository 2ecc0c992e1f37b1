/*
 * Derives a chick's length, weight and target line from its type and size codes, and answers where
 * it stands on the track. The setters store the derived values and the position tests read them,
 * so a code written straight to its field leaves them stale.
 */
#include "game/Bean/ChickenInfo.h"

#include "game/Bean/GameConstants.h"
#include "game/GameRender/UIGlobal.h"

using GameConstants::ChickSize;
using GameConstants::ChickType;

ChickenInfo::ChickenInfo(int64_t playerId, int64_t chickenId, int chickenType, int chickenSize, int direction,
                         double speed, double headPos)
    : playerId(playerId), chickenId(chickenId), direction(direction), speed(speed), headPos(headPos) {
  // The setters run here so that myTargetY, weight and chickenRealSize match the codes from the
  // start.
  setChickenType(chickenType);
  setChickenSize(chickenSize);
}

void ChickenInfo::setChickenType(int type) {
  chickenType = type;
  myTargetY = type == ChickType::ENEMY ? 0.0 : UIGlobal.track_design_height;
}

void ChickenInfo::setChickenSize(int code) {
  chickenSize = code;
  weight = getWeightByChickSize(code);
  chickenRealSize = getRealSizeByChickSize(code);
}

double ChickenInfo::getRealSizeByChickSize(int code) {
  switch (code) {
    case ChickSize::CHICK_SIZE_M: return 1.5;
    case ChickSize::CHICK_SIZE_L: return 2;
    case ChickSize::CHICK_SIZE_XL: return 2.5;
    default: return 1;
  }
}

int ChickenInfo::getWeightByChickSize(int code) {
  switch (code) {
    case ChickSize::CHICK_SIZE_M: return 30;
    case ChickSize::CHICK_SIZE_L: return 60;
    case ChickSize::CHICK_SIZE_XL: return 80;
    default: return 10;
  }
}

// With length 1.5 and the head at 10, the foot is at 11.5 for ENEMY and 8.5 otherwise.
double ChickenInfo::getFootPos() const {
  return chickenType == ChickType::ENEMY ? headPos + chickenRealSize : headPos - chickenRealSize;
}

// For ENEMY this falls below zero as the chick advances: head 15 on a track of 18.5 gives -3.5.
double ChickenInfo::getHeadPosToBornPlace() const {
  return chickenType == ChickType::ENEMY ? headPos - UIGlobal.track_design_height : headPos;
}

// Tests the foot, so an ENEMY of length 1.5 arrives at head -1.5, not 0.
bool ChickenInfo::checkReachTarget() const {
  if (chickenType == ChickType::ENEMY) return headPos + chickenRealSize <= 0;
  return headPos - chickenRealSize >= UIGlobal.track_design_height;
}

bool ChickenInfo::checkHalfReachTarget() const {
  if (chickenType == ChickType::ENEMY) return headPos <= 0.5;
  return headPos >= UIGlobal.track_design_height - 0.5;
}

bool ChickenInfo::isChickenInTrack() const {
  const double end = UIGlobal.track_design_height;
  const bool up = direction != 0;
  // Each case tests the trailing end, which depends on side and direction: an ENEMY's head is its
  // lower end, so it leaves the top last.
  if (chickenType == ChickType::ENEMY) return up ? !(headPos > end) : !(getFootPos() < 0);
  return up ? !(getFootPos() > end) : !(headPos < 0);
}
