#pragma once
// The host detector (phones): the picture is the host's camera texture given through SetTexture,
// the faces and actions are rebuilt every frame step from the host bridge's detection arrays, and
// every frame step is a new frame.
//
// The host arrays are outside input and are read bounded: a face array's remainder (less than one
// face) is not read; an action block whose count runs past the array ends the reading there, and
// blocks beyond the person lists (the face-effect module's head targets) are ignored, each with one
// WARNING a frame at most.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "common/ostrelutility/ostrelnode/quadnode.h"
#include "common/videodecet/basevideodetect.h"
#include "common/videodecet/detectorparts.h"

namespace videodecet {

class androidvideodetect : public basedetect {
 public:
  static constexpr const char* kBlitMaterial = "comm:documents/material/imageblit.material";
  // Numbers a face takes in the host face array.
  static constexpr std::size_t kFaceStride = 215;
  // Numbers an action takes in a person block, after the block's count.
  static constexpr std::size_t kActionStride = 7;

  void Initialize(const std::string& imagedoc, const std::string& imagefile, const std::string& pointfile) override;
  void AddNewframeCallback(const NewframeFunction& func) override { newframecallback.add(func); }
  bool SetCnnSegMark(bool mark) override;
  bool Update(double def) override;
  std::shared_ptr<FaceList> GetFaces() override { return faces; }
  void SetTexture(std::optional<glm::vec2> size, std::optional<int> texid) override;
  void ActiveActions(const std::vector<int>& actions) override;
  std::shared_ptr<ActionList> GetActions() override { return actioninfos; }
  std::shared_ptr<platform::Texture> GetVideoTexture() override { return videotexture; }

  NewframeList newframecallback{true};
  std::shared_ptr<FaceList> faces;
  std::shared_ptr<ActionList> actioninfos;
  std::optional<glm::vec2> size;
  bool cnnSegMark = false;
  std::shared_ptr<QuadNode> quad;
  std::shared_ptr<platform::Texture> videotexture;

 private:
  void rebuild(double def);
};

// The host detector of the current script state.
std::shared_ptr<androidvideodetect> loadAndroidvideodetect();

// A host picture size in whole pixels, as the host texture and the segmentation take it. A side
// no int holds (NaN, infinities, beyond the int range) gives 0, a size they refuse.
glm::ivec2 hostPixelSize(glm::vec2 size);

// Faces from a host face array: one per whole block of 215 numbers (106 points, pitch, roll, yaw),
// mapped with `size`; the remainder is not read.
FaceList facesFromHostArray(const std::vector<double>& array, glm::vec2 size);
// Actions from a host action array into `persons` person lists, mapped with `size`. Returns why
// the reading stopped early or left blocks unread, empty when it read the whole array.
std::string actionsFromHostArray(const std::vector<double>& array, glm::vec2 size, ActionList& persons);

}  // namespace videodecet
