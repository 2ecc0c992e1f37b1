#include "game/GameRender/GuideInterface.h"

#include "common/core/utility.h"
#include "game/GameLogic/IGameRender.h"
#include "game/GameRender/UIGlobal.h"
#include "platform/engine/script_state.h"

namespace {

void makeLayer(BaseSpineNode& layer, const UIGlobalSpine& spine, SpineListener* listener) {
  layer.CreateResource(spine.atlas, spine.skel, spine.material);
  layer.SetLayer(UIGlobal.layer_num.L_N_GUIDE);
  layer.hide();
  layer.setAnimationCallBack(listener);
}

struct PartAnimations {
  const char* opening;
  const char* loop;  // null: the last pose stays
};

// English for "en", Indonesian for any other code.
PartAnimations animationsOf(int part, bool english) {
  switch (part) {
    case 1:
      return english ? PartAnimations{"english_part_1_and_part_2", "english_part_2_loop"}
                     : PartAnimations{"indonesian_part_1_and_part_2", "indonesian_part_2_loop"};
    case 2:
      return english ? PartAnimations{"english_part_3_appear", "english_part_3_loop"}
                     : PartAnimations{"indonesian_part_3_appear", "indonesian_part_3_loop"};
    case 3:
      return english ? PartAnimations{"english_part_4_appear", "english_part_4_loop"}
                     : PartAnimations{"indonesian_part_4_appear", "indonesian_part_4_loop"};
    case 4:
      return english ? PartAnimations{"english_part_5", nullptr} : PartAnimations{"indonesian_part_5", nullptr};
    default:
      return {nullptr, nullptr};
  }
}

}  // namespace

GuideInterface& guideInterface() { return platform::currentState().get<GuideInterface>(); }

// ---- Guide --------------------------------------------------------------------------------------

Guide::Guide() {
  makeLayer(guideLayer, UIGlobal.guideSpine1, this);
  makeLayer(guideLayer2, UIGlobal.guideSpine2, this);
  makeLayer(guideLayer3, UIGlobal.guideSpine3, this);
}

BaseSpineNode* Guide::layerOf(int partNumber) {
  switch (partNumber) {
    case 1: return &guideLayer;
    case 2: return &guideLayer2;
    case 3:
    case 4: return &guideLayer3;
    default: return nullptr;
  }
}

void Guide::showOnly(BaseSpineNode& shown) {
  for (BaseSpineNode* layer : {&guideLayer, &guideLayer2, &guideLayer3})
    if (layer != &shown) layer->hide();
}

void Guide::showGuidePart(int partNumber) {
  ++partsOpened;
  guidePart = partNumber;
  LOG("showGuidePart " + numberText(partNumber));
  BaseSpineNode* layer = layerOf(partNumber);
  if (!layer) return;
  const PartAnimations anims = animationsOf(partNumber, currentLanguage == "en");
  layer->startAnimation(anims.opening, false, 0);
  layer->SetShow(true);
  // Parts 2 to 4 draw their first pose in this very frame.
  if (partNumber != 1) layer->updateAnimation(0.001);
  showOnly(*layer);
  stage = STAGE_PLAY_ANI;
}

void Guide::showGuidePartLoop(int partNumber) {
  LOG("showGuidePartLoop " + numberText(partNumber));
  if (partNumber < 1 || partNumber > 3) return;
  BaseSpineNode* layer = layerOf(partNumber);
  layer->startAnimation(animationsOf(partNumber, currentLanguage == "en").loop, true, 0);
  layer->SetShow(true);
  showOnly(*layer);
  stage = STAGE_PLAY_ANI;
}

void Guide::clearGuide() {
  LOG("clearGuide");
  cleared = true;
  for (BaseSpineNode* layer : {&guideLayer, &guideLayer2, &guideLayer3}) layer->hide();
}

void Guide::update(double def) {
  if (stage == STAGE_IDLE) return;
  if (BaseSpineNode* layer = layerOf(guidePart)) layer->updateAnimation(def);
}

void Guide::animationFinish(const std::string& /*animationname*/) {
  if (stage != STAGE_PLAY_ANI || cleared) return;
  const int part = guidePart;
  if (part == 1 || part == 4) {
    const int opened = partsOpened;
    IGameRender* facade = g_game_interface();
    if (IGameCallback* cb = facade ? facade->_getCallback() : nullptr) cb->guideFinishCB(part);
    // The handler may have cleared the overlay (it does after part 4) or opened another part: then
    // this part has nothing more to play.
    if (cleared || partsOpened != opened) return;
    stage = STAGE_IDLE;
    if (part == 1) showGuidePartLoop(1);
  } else if (part == 2 || part == 3) {
    showGuidePartLoop(part);
  }
}

// ---- GuideInterface -----------------------------------------------------------------------------

Guide& GuideInterface::ensure() {
  if (!guide) guide = std::make_shared<Guide>();
  return *guide;
}

void GuideInterface::setGuideLanguage(const std::optional<std::string>& language) {
  // No code is not "en": the Indonesian animations.
  ensure().setLaguage(language.value_or(""));
}

void GuideInterface::showGuidePart(int partNumber) { ensure().showGuidePart(partNumber); }

void GuideInterface::clearGuide() {
  if (!guide) return;
  // Kept alive to the end of this call, which may run inside the guide's own update.
  auto dropped = std::move(guide);
  guide.reset();
  dropped->clearGuide();
}

void GuideInterface::update(double def) {
  if (!guide) return;
  // The guide may be dropped from inside its update (clearGuide in guideFinishCB): it stays alive
  // until the update returns.
  auto running = guide;
  running->update(def);
}
