#pragma once
// The desktop video detector (no platform chooses it): a clip of numbered images plays at 30 frames
// a second, looping, before the render-queue layers, keeping each image's pixels, and every new
// image goes through the native face tracker (at most 3 faces). It reports no actions: after its
// first new frame, three empty person lists. Its new-frame functions are held normally.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "common/ostrelutility/sequenceanimation.h"
#include "common/videodecet/basevideodetect.h"
#include "common/videodecet/detectorparts.h"
#include "platform/engine/face_tracker.h"

namespace videodecet {

class windowsvideodetect_video : public basedetect {
 public:
  static constexpr const char* kBlitMaterial = "comm:documents/material/imageblit.material";
  static constexpr double kFps = 30;
  static constexpr int kMaxFaces = 3;

  void Initialize(const std::string& imagedoc, const std::string& imagefile, const std::string& pointfile) override;
  void AddNewframeCallback(const NewframeFunction& func) override { newframecallback.add(func); }
  bool Update(double def) override;
  std::shared_ptr<FaceList> GetFaces() override { return faces; }
  void SetTexture(std::optional<glm::vec2>, std::optional<int>) override {}
  void ActiveActions(const std::vector<int>& actions) override;
  std::shared_ptr<ActionList> GetActions() override { return actioninfos; }
  std::shared_ptr<platform::Texture> GetVideoTexture() override;

  NewframeList newframecallback{false};
  std::shared_ptr<FaceList> faces;
  std::shared_ptr<ActionList> actioninfos;
  std::optional<glm::vec2> size;
  int currentframe = 0;
  std::unique_ptr<SequenceAnimation> sequence;
  std::shared_ptr<platform::FaceTracker> tracker;
  KeypointOverlays pointrenders;
};

std::shared_ptr<windowsvideodetect_video> loadWindowsvideodetectVideo();

}  // namespace videodecet
