#pragma once
// The five tracks and what happens on a track as a whole: the track background, the glow that
// answers a tap, the encouragement text, the looping tap-here hint on the centre track, and the hit
// test that turns a pressed point into a track id. Glows and texts are played by pooled TrackClick
// effects: one whose animation has ended is pooled by the next frame's update and handed out again.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "common/base/render/baseimagenode.h"
#include "common/base/render/basespinenode.h"
#include "common/ostrelutility/ostrelnode/trasnnode.h"

enum trackstage { TRACK_IDLE = 1, TRACK_PLAY_ANI = 2 };

// One effect with two independent skeleton layers, placed in screen positions (attached to no
// root): the glow and the text.
class TrackClick : public SpineListener {
 public:
  TrackClick();

  // "Track_click" once on the glow layer at pt.
  void showAnimation(const glm::vec3& pt);
  // "guide" looping on the glow layer at pt.
  void showGuideAnimation(const glm::vec3& pt);
  // "animation" once on the text layer at pt.
  void showText(const glm::vec3& pt);
  // Hides the glow layer; the stages stay.
  void hide();
  void update(double def);
  // Either layer's one-shot end: both stages idle, the glow hidden; the text keeps its last pose.
  void animationFinish(const std::string& animationname) override;
  bool isPlayAnimation() const;

  BaseSpineNode trackLayer;
  BaseSpineNode textLayer;
  trackstage stage = TRACK_IDLE;
  trackstage testStage = TRACK_IDLE;
};

class TrackInterface {
 public:
  void initialize();
  void showTrackClick(int trackId);
  void showTrackText(int trackId);
  void showClickTrackGuide(bool isShow);
  // (trackId - 3) x 110 design pixels across, 0 up, scaled.
  glm::vec3 getTrackPosById(int trackId) const;
  // Pops the top of the reuse stack; null when it is empty.
  std::shared_ptr<TrackClick> getTrackClickCache();
  void update(double def);
  // The track 1..5 whose box strictly holds the point (screen pixels from the centre), tested in
  // the order 3, 2, 1, 4, 5; 0 for none or before initialize.
  int isClick(const glm::vec2& pixel_pt) const;
  // Effects and the hint are left as they are.
  void reset() {}

  std::unique_ptr<TransNode> rootNode;
  std::unique_ptr<BaseImageNode> trackBg;
  // Playing effects in the order they were started; absent before initialize.
  std::optional<std::vector<std::shared_ptr<TrackClick>>> validTrackClickList;
  // Idle effects; the last pushed is handed out first.
  std::vector<std::shared_ptr<TrackClick>> inValidTrackClickList;
  double trackWidth = 0, trackHeight = 0, trackMargin = 0;
  std::shared_ptr<TrackClick> guideObj;

 private:
  std::shared_ptr<TrackClick> takeEffect();
};

// The track view table of the current script state.
TrackInterface& trackInterface();
