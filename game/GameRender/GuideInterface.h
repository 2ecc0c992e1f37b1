#pragma once
// The tutorial overlay: four parts of animated instructions in front of everything else, in
// English ("en", the default) or Indonesian (any other code). Each part opens with a one-shot
// animation; parts 1 to 3 then loop until the next part, part 4 keeps its last pose. The logic hears
// guideFinishCB when the openings of parts 1 and 4 have ended. GuideInterface makes the Guide when
// it is first asked for and drops it on clearGuide.
#include <memory>
#include <optional>
#include <string>

#include "common/base/render/basespinenode.h"

enum guideStage { STAGE_IDLE = 1, STAGE_PLAY_ANI = 2 };

class Guide : public SpineListener {
 public:
  Guide();

  void setLaguage(const std::string& laguage) { currentLanguage = laguage; }
  void showGuidePart(int partNumber);
  void showGuidePartLoop(int partNumber);
  // Logs "clearGuide" and hides the three layers; the Guide plays nothing more after it.
  void clearGuide();
  void update(double def);
  void animationFinish(const std::string& animationname) override;

  BaseSpineNode guideLayer;   // part 1
  BaseSpineNode guideLayer2;  // part 2
  BaseSpineNode guideLayer3;  // parts 3 and 4
  std::string currentLanguage = "en";
  int guidePart = 0;
  guideStage stage = STAGE_IDLE;
  bool cleared = false;
  // showGuidePart calls so far: tells an end callback whether its handler opened another part.
  int partsOpened = 0;

 private:
  // The layer of a part 1 to 4, null for any other number.
  BaseSpineNode* layerOf(int partNumber);
  void showOnly(BaseSpineNode& shown);
};

class GuideInterface {
 public:
  // The facade does not call it.
  void initialize() {}
  // An absent language counts as any code other than "en".
  void setGuideLanguage(const std::optional<std::string>& language);
  void showGuidePart(int partNumber);
  void clearGuide();
  void update(double def);

  std::shared_ptr<Guide> guide;

 private:
  Guide& ensure();
};

// The tutorial view table of the current script state.
GuideInterface& guideInterface();
