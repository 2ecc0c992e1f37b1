#pragma once
// The chicks on the tracks. Each is a Chicken: it moves on by itself at the last speed the logic
// gave it, plays its animations, notices when it crosses the far end of its track (reported once
// through reachTargetCB when it has walked off by its own length) or is pushed back onto its own
// birth line (hidden without a call). ChickenInterface keys the chicks on screen by the logic's id,
// pools hidden chicks by side and size for reuse, shows the pre-placement ghost and steps every
// chick once per frame.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "common/base/render/baseapptextnode.h"
#include "common/base/render/baseimagenode.h"
#include "common/base/render/basespinenode.h"
#include "common/ostrelutility/ostrelnode/trasnnode.h"

enum ChickenStage { CHICKEN_IDLE = 1, CHICKEN_PLAY_ANI = 2, CHICKEN_REACH_TARGET = 3 };

enum ChickenAni {
  CHICKEN_ANI_UNDEFINED = 0,
  CHICKEN_ANI_WALK = 1,
  CHICKEN_ANI_COLLIDE = 2,
  CHICKEN_ANI_FRIEND_SMOKE = 3,
  CHICKEN_ANI_ENEMY_SMOKE = 4,
  CHICKEN_ANI_ENEMY_DEATH = 5,
  CHICKEN_ANI_ENEMY_BEFOREHAND = 6,
  CHICKEN_ANI_EMOJI = 7,
  CHICKEN_ANI_FIGHT = 8,
};

class Chicken : public SpineListener {
 public:
  // A weight text with whether the host has made its picture yet.
  struct WeightText {
    std::shared_ptr<BaseAppTextNode> node;
    bool ready = false;
  };

  // Speed in track units per second, signed (positive up the screen).
  Chicken(int64_t chickenId, double chickenSpeed, int chickenType, int chickSize);

  void setChickenId(int64_t id) { chickenId = id; }
  void setChickenSpeed(double speed) { chickenSpeed = speed * baseSpeed; }

  // Root and head to p, walking; the exit point on the target line straight above or below p.
  void born(const glm::vec3& p);
  // born at Y track units from bornP, counted up the screen.
  void setPosition(const glm::vec3& bornP, double Y);
  void walk();
  void beforehand(const glm::vec3& p);
  void emoji();
  void fight(bool isSmoke);
  void loopFight();
  void showChickenCollide(bool showSmoke, bool isFriend);
  void BackBirthPos();

  // Side and size parts of the animation names ("Self_chicken_" "M_").
  std::string getAnimationNamePrefix() const;
  // Signed length in screen pixels: negative for an opponent chick.
  double getChickSize() const;
  void ReachTarget();
  void move(double timespan);
  void reachTarget();
  void update(double def);
  bool isIdle() const { return stage == CHICKEN_IDLE; }
  void animationFinish(const std::string& animationname) override;

  void showWeightVS(double myWeight, double enemyWeight);
  void hideWeightVS();
  void hide();
  void reset();

  TransNode rootNode;
  int64_t chickenId;
  const int chickenType;
  const int chickSize;
  double baseSpeed;
  double chickenSpeed;
  double myBirthY;
  double myTargetY;
  BaseSpineNode chickenLayer;
  BaseImageNode weightTip;
  std::optional<WeightText> weightLayer;
  std::optional<WeightText> tmpWeightLayer;
  ChickenStage stage = CHICKEN_IDLE;
  ChickenAni ani = CHICKEN_ANI_UNDEFINED;
  glm::vec3 position{0.0f};
  glm::vec3 targetposition{0.0f};

 private:
  void play(const char* action, bool loop, ChickenAni kind);
  void place(const glm::vec3& p);
  static void drop(std::optional<WeightText>& text, TransNode& root);
  void weightReady(const BaseAppTextNode* text);
};

class ChickenInterface {
 public:
  void initialize();
  void chickBorn(int64_t chickenId, double chickenSpeed, int chickenType, int chickSize, int trackId);
  void setChickenPosition(int64_t chickenId, double chickenSpeed, int chickenType, int chickSize, int trackId,
                          double Y);
  void setChickenSpeed(int64_t chickenId, double chickenSpeed);
  void showChickenBeforehand(int chickSize, int trackId);
  void hideChickBeforehand();
  void hideChicken(int64_t chickenId);
  void showChickenCollide(int64_t chickenId, bool showSmoke, bool isFriend);
  void showEmoji(int64_t chickenId);
  void fight(int64_t chickenId, bool isSmoke);
  void showWeightVS(int64_t chickenId, double myWeight, double enemyWeight);
  void hideWeightVS(int64_t chickenId);
  glm::vec3 getBornPosById(int trackId, int chickenType) const;
  // The first pooled chick of that side and size, taken out of the pool; null when there is none.
  std::shared_ptr<Chicken> getChickCache(int chickType, int chickSize);
  void update(double def);
  void reset();

  // Absent before initialize.
  std::optional<std::map<int64_t, std::shared_ptr<Chicken>>> chickenList;
  std::vector<std::shared_ptr<Chicken>> chickenListCache;
  std::shared_ptr<Chicken> beforehandChickenObj;

 private:
  Chicken* find(int64_t chickenId) const;
  // The first pooled chick of that side and size with the new id and speed, or a new one.
  std::shared_ptr<Chicken> pooledOrNew(int64_t chickenId, double chickenSpeed, int chickenType, int chickSize);
  void pool(std::shared_ptr<Chicken> chick);
};

// The chick view table of the current script state.
ChickenInterface& chickenInterface();
