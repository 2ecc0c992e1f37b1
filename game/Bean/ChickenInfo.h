#pragma once
// One chick: its side, size (and the length and weight that follow), motion and crossing tests, on one
// track axis of 18.5 units (0 the own baseline). The head is the end facing the baseline the chick's
// side attacks; the foot is one body length behind it.
#include <cstdint>

class ChickenInfo {
 public:
  ChickenInfo(int64_t playerId, int64_t chickenId, int chickenType, int chickenSize, int direction, double speed,
              double headPos);

  // Also sets the target line: 0 for ENEMY, the far baseline for any other side.
  void setChickenType(int type);
  // Also sets weight and body length from the size table.
  void setChickenSize(int code);
  void setDirection(int direction) { this->direction = direction; }
  void setSpeed(double speed) { this->speed = speed; }
  void setHeadPos(double headPos) { this->headPos = headPos; }

  int64_t getChickenId() const { return chickenId; }
  int getChickenType() const { return chickenType; }
  int getChickenSize() const { return chickenSize; }
  int getDirection() const { return direction; }
  double getSpeed() const { return speed; }
  double getHeadPos() const { return headPos; }
  int getWeight() const { return weight; }

  // Codes outside the table move and weigh like S.
  static double getRealSizeByChickSize(int code);
  static int getWeightByChickSize(int code);

  // -speed when direction is 0, +speed otherwise.
  double getDirectionSpeed() const { return direction == 0 ? -speed : speed; }
  double getFootPos() const;
  // The head counted from the own side's birth line, as the screen places chicks.
  double getHeadPosToBornPlace() const;

  // Inclusive: the whole chick is on or past its target line.
  bool checkReachTarget() const;
  // Inclusive: the head is within 0.5 units of the target line or past it.
  bool checkHalfReachTarget() const;
  // Strict: false once the chick lies wholly beyond the baseline it is moving towards.
  bool isChickenInTrack() const;

  // One step of motion; nothing is clamped or tested.
  void update(double dt) { headPos += getDirectionSpeed() * dt; }

  int64_t playerId;
  int64_t chickenId;
  int chickenType = 0;
  int chickenSize = 0;
  int direction;
  double speed;
  double headPos;
  double myTargetY = 0;
  int weight = 0;
  double chickenRealSize = 0;
};
