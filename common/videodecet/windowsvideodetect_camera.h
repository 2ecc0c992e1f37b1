#pragma once
// The desktop camera detector: each new camera frame becomes the video texture and goes through the
// native face tracker (at most 3 faces); the keypoints of the first three faces are drawn over the
// video. Frame steps without a new camera frame answer false and keep the last detections.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "common/ostrelutility/ostrelnode/quadnode.h"
#include "common/videodecet/basevideodetect.h"
#include "common/videodecet/detectorparts.h"
#include "platform/engine/camera_capture.h"
#include "platform/engine/face_tracker.h"

namespace videodecet {

class windowsvideodetect_camera : public basedetect {
 public:
  static constexpr const char* kBlitMaterial = "comm:documents/material/imageblit.material";
  static constexpr int kMaxFaces = 3;

  // The opened capture (the platform choice gives it before Initialize).
  void SetCapture(std::shared_ptr<platform::CameraCapture> capture);
  void Initialize(const std::string& imagedoc, const std::string& imagefile, const std::string& pointfile) override;
  void AddNewframeCallback(const NewframeFunction& func) override { newframecallback.add(func); }
  bool SetCnnSegMark(bool mark) override;
  bool Update(double def) override;
  std::shared_ptr<FaceList> GetFaces() override { return faces; }
  void SetTexture(std::optional<glm::vec2>, std::optional<int>) override {}
  void ActiveActions(const std::vector<int>& actions) override;
  std::shared_ptr<ActionList> GetActions() override { return actioninfos; }
  std::shared_ptr<platform::Texture> GetVideoTexture() override { return cameratexture; }

  NewframeList newframecallback{true};
  std::shared_ptr<FaceList> faces;
  std::shared_ptr<ActionList> actioninfos;
  std::optional<glm::vec2> size;
  bool cnnSegMark = false;
  std::shared_ptr<platform::CameraCapture> capture;
  std::shared_ptr<platform::FaceTracker> tracker;
  std::shared_ptr<platform::Texture> cameratexture;
  std::shared_ptr<QuadNode> quad;
  KeypointOverlays pointrenders;

 private:
  // The camera texture over this frame's pixels (made at the first frame, or again when its size
  // changes).
  void showFrame(const std::shared_ptr<platform::TextureStream>& frame);
};

std::shared_ptr<windowsvideodetect_camera> loadWindowsvideodetectCamera();

// The tracker's faces of the last update as records of `size`, and one person list each with its
// face's actions (the face rectangle's centre and rectangle). Shared with the video detector.
void trackedFaces(const platform::FaceTracker& tracker, glm::vec2 size, FaceList& faces, ActionList* actions);

}  // namespace videodecet
