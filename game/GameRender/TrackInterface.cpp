/*
 * Places and pools the effects played on the five tracks and finds the track under a pressed
 * point. initialize has to come first: until it creates validTrackClickList, showing, updating and
 * hit testing do nothing. A shown effect is taken from the pool or newly built, started, and put
 * on the playing list; update advances it and moves it back to the pool once its stages are idle.
 * The guide effect is held apart in guideObj and never enters the pool.
 */
#include "game/GameRender/TrackInterface.h"

#include "common/base/utils.h"
#include "game/GameRender/UIGlobal.h"
#include "platform/engine/script_state.h"

namespace {

// The layer starts hidden, so a new effect shows nothing until one of its show methods runs.
void makeLayer(BaseSpineNode& layer, const UIGlobalSpine& spine, int layerNum, SpineListener* listener) {
  layer.CreateResource(spine.atlas, spine.skel, spine.material);
  layer.SetLayer(layerNum);
  layer.hide();
  layer.setAnimationCallBack(listener);
}

}  // namespace

TrackInterface& trackInterface() { return platform::currentState().get<TrackInterface>(); }

// ---- TrackClick ---------------------------------------------------------------------------------

TrackClick::TrackClick() {
  // Both layers report to this object, so its address must stay the same; the lists therefore hold
  // shared pointers and move those, not the effects.
  makeLayer(trackLayer, UIGlobal.track, UIGlobal.layer_num.L_N_TRACK, this);
  makeLayer(textLayer, UIGlobal.textSpine, UIGlobal.layer_num.L_N_TEXT, this);
}

void TrackClick::showAnimation(const glm::vec3& pt) {
  trackLayer.SetLocalPosition(pt);
  trackLayer.startAnimation("Track_click", false, 0);
  trackLayer.SetShow(true);
  // The stage is set before the caller lists the effect; with both stages idle, the next update
  // would pool it at once.
  stage = TRACK_PLAY_ANI;
}

void TrackClick::showGuideAnimation(const glm::vec3& pt) {
  trackLayer.SetLocalPosition(pt);
  trackLayer.startAnimation("guide", true, 0);
  trackLayer.SetShow(true);
  stage = TRACK_PLAY_ANI;
}

void TrackClick::showText(const glm::vec3& pt) {
  textLayer.SetLocalPosition(pt);
  textLayer.startAnimation("animation", false, 0);
  textLayer.SetShow(true);
  testStage = TRACK_PLAY_ANI;
}

void TrackClick::hide() { trackLayer.hide(); }

void TrackClick::update(double def) {
  if (stage == TRACK_PLAY_ANI) trackLayer.updateAnimation(def);
  if (testStage == TRACK_PLAY_ANI) textLayer.updateAnimation(def);
}

void TrackClick::animationFinish(const std::string& /*animationname*/) {
  stage = TRACK_IDLE;
  testStage = TRACK_IDLE;
  trackLayer.hide();
}

bool TrackClick::isPlayAnimation() const { return stage == TRACK_PLAY_ANI || testStage == TRACK_PLAY_ANI; }

// ---- TrackInterface -----------------------------------------------------------------------------

void TrackInterface::initialize() {
  rootNode = std::make_unique<TransNode>();
  rootNode->SetLocalPosition(vec3(UIGlobal.game_area_offset_x, UIGlobal.game_area_offset_y, 0));
  trackBg = std::make_unique<BaseImageNode>();
  trackBg->CreateResource(UIGlobal.trackbackground);
  trackBg->SetLayer(UIGlobal.layer_num.L_N_TRACK_BG);
  trackBg->SetLocalPosition(glm::vec3(0.0f));
  rootNode->AttachNode(*trackBg);
  validTrackClickList.emplace();
  inValidTrackClickList.clear();
  // Kept scaled because isClick compares them with screen pixels, while getTrackPosById starts
  // from the unscaled table values.
  trackWidth = gScale(UIGlobal.single_track_width);
  trackHeight = gScale(UIGlobal.single_track_height);
  trackMargin = gScale(UIGlobal.single_track_margin);
}

glm::vec3 TrackInterface::getTrackPosById(int trackId) const {
  // Track 3 is the centre: track 1 gives -2 x 110 = -220 and track 5 gives 220 before scaling. The
  // id is not range checked.
  return vec3((trackId - 3) * (UIGlobal.single_track_width + UIGlobal.single_track_margin), 0, 0);
}

std::shared_ptr<TrackClick> TrackInterface::getTrackClickCache() {
  if (inValidTrackClickList.empty()) return nullptr;
  auto effect = std::move(inValidTrackClickList.back());
  inValidTrackClickList.pop_back();
  return effect;
}

std::shared_ptr<TrackClick> TrackInterface::takeEffect() {
  auto effect = getTrackClickCache();
  return effect ? effect : std::make_shared<TrackClick>();
}

void TrackInterface::showTrackClick(int trackId) {
  if (!validTrackClickList) return;
  auto effect = takeEffect();
  effect->showAnimation(getTrackPosById(trackId));
  validTrackClickList->push_back(std::move(effect));
}

void TrackInterface::showTrackText(int trackId) {
  if (!validTrackClickList) return;
  auto effect = takeEffect();
  effect->showText(getTrackPosById(trackId));
  validTrackClickList->push_back(std::move(effect));
}

void TrackInterface::showClickTrackGuide(bool isShow) {
  // Hiding a hint that does not exist ends here, before an effect would be built for nothing.
  // Showing one twice reuses the object and starts its animation again.
  if (!isShow && !guideObj) return;
  if (!guideObj) guideObj = std::make_shared<TrackClick>();
  if (isShow) {
    guideObj->showGuideAnimation(getTrackPosById(3));
  } else {
    guideObj->hide();
    guideObj.reset();
  }
}

void TrackInterface::update(double def) {
  if (!validTrackClickList) return;
  // The walk runs over a list of its own, so that effects started meanwhile are kept and none is
  // skipped when a finished one leaves the list.
  std::vector<std::shared_ptr<TrackClick>> walking;
  // The member list is now empty but still present, so an effect shown during the walk is added to
  // it normally.
  walking.swap(*validTrackClickList);
  std::vector<std::shared_ptr<TrackClick>> playing;
  playing.reserve(walking.size());
  for (auto& effect : walking) {
    if (!effect->isPlayAnimation()) {
      inValidTrackClickList.push_back(std::move(effect));
    } else {
      effect->update(def);
      playing.push_back(std::move(effect));
    }
  }
  // Newcomers go behind the survivors, which keeps the starting order: with A ended, B playing and
  // C started during the walk, A is pooled and the list becomes B, C.
  for (auto& added : *validTrackClickList) playing.push_back(std::move(added));
  validTrackClickList->swap(playing);
  if (guideObj) {
    auto hint = guideObj;  // kept alive should the hint be removed meanwhile
    hint->update(def);
  }
}

int TrackInterface::isClick(const glm::vec2& pixel_pt) const {
  if (!validTrackClickList) return 0;
  const double w = trackWidth, h = trackHeight, m = trackMargin;
  const double x = pixel_pt.x, y = pixel_pt.y;
  if (!(-h / 2 < y && y < h / 2)) return 0;
  for (int k : {3, 2, 1, 4, 5}) {
    // At scale 1 track 4 has its centre at 110 and covers 60 to 160, both ends excluded; x = 55
    // lies in the gap after track 3 and gives 0.
    const double centre = (k - 3) * (w + m);
    if (centre - w / 2 < x && x < centre + w / 2) return k;
  }
  return 0;
}
