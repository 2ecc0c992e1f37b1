#pragma once
// The detector interface: the one object through which every camera effect reads what was detected
// in the current video frame. Each platform's detector is a singleton of the script state that
// implements these operations; `basedetect` gives every detector `isAction`.
//
// Detections of a frame: a list of faces (the face at position i is person i) and a list, by
// person, of that person's actions (face actions and hand actions alike, possibly none).
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <glm/vec2.hpp>

#include "common/videodecet/actioninfo.h"
#include "common/videodecet/faceinfo.h"
#include "platform/engine/texture.h"

namespace videodecet {

using FaceList = std::vector<faceinfo>;
// Entry i: the actions of person i.
using ActionList = std::vector<std::vector<actioninfo>>;
// A function run after each new frame. A detector may hold it weakly, so its owner keeps the
// shared pointer in a field of its own.
using NewframeFunction = std::shared_ptr<std::function<void()>>;

class basedetect {
 public:
  virtual ~basedetect() = default;

  // Once, from the effects entry: a folder, an image-name pattern with a frame number and a
  // recorded-detection file (only the desktop file detector uses them).
  virtual void Initialize(const std::string& imagedoc, const std::string& imagefile, const std::string& pointfile) = 0;
  // Accepted and ignored by every detector.
  virtual void ShowKeypoint(bool isshow) { (void)isshow; }
  // Appended to the functions run, in the order added and without arguments, after each new frame.
  virtual void AddNewframeCallback(const NewframeFunction& func) = 0;
  // Switches the segmentation step on or off; only the detectors that run segmentation offer it
  // and answer true, the others ignore it and answer false.
  virtual bool SetCnnSegMark(bool mark) {
    (void)mark;
    return false;
  }
  // Takes the current detections, `def` seconds after the last frame step; true when this call
  // produced a new frame (its faces, actions and texture are then current and the new-frame
  // functions have run).
  virtual bool Update(double def) = 0;
  // The current frame's faces; null before the first new frame. The list is shared, so a holder
  // keeps its frame's records alive and sees changes made to them in place.
  virtual std::shared_ptr<FaceList> GetFaces() = 0;
  // The host's camera picture: its size in pixels and its texture id. The desktop detectors
  // ignore it.
  virtual void SetTexture(std::optional<glm::vec2> size, std::optional<int> texid) = 0;
  // Asks the platform to detect the actions with these codes.
  virtual void ActiveActions(const std::vector<int>& actions) = 0;
  // The current frame's actions by person; null (or empty, by detector) before the first new frame.
  virtual std::shared_ptr<ActionList> GetActions() = 0;
  // The texture holding the current video picture.
  virtual std::shared_ptr<platform::Texture> GetVideoTexture() = 0;

  // True and the first action whose code is `id`, searching the persons in order and each
  // person's actions in order; false and nothing when there is none or no actions at all.
  std::pair<bool, std::optional<actioninfo>> isAction(int id);
};

}  // namespace videodecet
