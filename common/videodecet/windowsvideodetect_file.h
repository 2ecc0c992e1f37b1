#pragma once
// The desktop file detector, for a desktop without a camera: a recorded clip of numbered images
// plays at 30 frames a second, looping, before the render-queue layers, and each image's faces and
// actions come from the clip's recorded-detection file (format A), parsed by a worker service while
// the clip already plays. Line n of the file is image n.
//
// The records of every line are kept for the detector's life. Each time a frame becomes current its
// records are handed out as fresh copies, so what is changed in place while it is shown (the face
// lift's warp, UpdateKeypoints) applies to that showing only and never to the recording: every loop
// of the clip gives the same records.
//
// Needs the render queue initialised, the texture loader (image sequences) and an entry that offers
// the service callback registry of the active entry (g_callbackhandle).
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "common/ostrelutility/sequenceanimation.h"
#include "common/videodecet/basevideodetect.h"
#include "common/videodecet/detectorparts.h"
#include "platform/engine/service_value.h"
#include "platform/engine/worker_services.h"

namespace videodecet {

class windowsvideodetect_file : public basedetect, public std::enable_shared_from_this<windowsvideodetect_file> {
 public:
  static constexpr const char* kBlitMaterial = "comm:documents/material/imageblit.material";
  static constexpr double kFps = 30;
  // The recorded picture size the records are mapped with, whatever the images' pixel size.
  static constexpr glm::vec2 kRecordedSize{720.0f, 1280.0f};

  void Initialize(const std::string& imagedoc, const std::string& imagefile, const std::string& pointfile) override;
  void AddNewframeCallback(const NewframeFunction& func) override { newframecallback.add(func); }
  bool Update(double def) override;
  // The current frame's records (copies of the recording); null while its line has not arrived or
  // does not exist.
  std::shared_ptr<FaceList> GetFaces() override;
  void SetTexture(std::optional<glm::vec2>, std::optional<int>) override {}
  void ActiveActions(const std::vector<int>& actions) override;
  std::shared_ptr<ActionList> GetActions() override;
  std::shared_ptr<platform::Texture> GetVideoTexture() override;
  // Face `idx` (0-based, the position in GetFaces()) of the current frame takes the points (the
  // record's UpdateKeypoints). An index naming no face of the current frame does nothing, with one
  // WARNING.
  void UpdateKeypoints(std::ptrdiff_t idx, const std::vector<glm::vec2>& keypoints);

  // The recorded frames that have arrived, in line order, and each one's actions (one person).
  const std::vector<FaceList>& recordedFaces() const { return frames_; }
  const std::vector<ActionList>& recordedActions() const { return actioninfos; }
  // The image number shown; 0 before the first.
  int currentFrame() const { return currentframe; }

  NewframeList newframecallback{true};
  std::vector<ActionList> actioninfos;
  int currentframe = 0;
  std::unique_ptr<SequenceAnimation> sequence;
  std::shared_ptr<platform::Service> service;
  KeypointOverlays pointrenders;

 private:
  // The insert function's work: one recorded line.
  platform::ServiceValue insert(const platform::ServiceArgs& results);
  // Makes the current frame's copies once its line is there.
  void takeCurrent();

  std::vector<FaceList> frames_;
  std::shared_ptr<FaceList> faces_;
  std::shared_ptr<ActionList> actions_;
};

std::shared_ptr<windowsvideodetect_file> loadWindowsvideodetectFile();

}  // namespace videodecet
