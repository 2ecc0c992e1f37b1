/*
 * Runs a detector's new-frame functions and draws the keypoints of the first faces found. A
 * NewframeList fills and reads just one of its two vectors, picked by the flag given at
 * construction. For the overlays, create must build the nodes before show can refresh them from a
 * face list.
 */
#include "common/videodecet/detectorparts.h"

#include "common/ostrelutility/renderqueue.h"
#include "platform/engine/material.h"
#include "platform/engine/render_settings.h"
#include "platform/engine/script_state.h"

namespace videodecet {

void NewframeList::add(const NewframeFunction& func) {
  if (weak_)
    weakFuncs_.push_back(func);
  else
    funcs_.push_back(func);
}

void NewframeList::run() const {
  if (weak_) {
    // Copied: a function may add another while the list runs.
    const auto funcs = weakFuncs_;
    // lock() keeps the function alive while it runs, even if its owner lets go meanwhile. Expired
    // entries are passed over but stay listed.
    for (const auto& weak : funcs)
      if (auto f = weak.lock(); f && *f) (*f)();
  } else {
    const auto funcs = funcs_;
    for (const auto& f : funcs)
      if (f && *f) (*f)();
  }
}

void prepareKeypointDrawing() {
  platform::Engine& engine = platform::currentEngine();
  engine.get<platform::RenderSettings>().SetPointSize(4);
  engine.get<platform::MaterialSystem>().RegisterParameterSlot("POINT_COLOR");
}

void KeypointOverlays::create(std::size_t points) {
  for (auto& node : nodes) {
    node = std::make_shared<PointNode>();
    node->CreateResource(points, glm::vec4(0, 1, 0, 1), kMaterial);
    node->SetShow(false);
    renderqueue().Before(*node);
  }
}

void KeypointOverlays::show(const FaceList& faces) {
  for (std::size_t k = 0; k < kCount; ++k) {
    // Null until create has run, so an earlier show does nothing.
    if (!nodes[k]) continue;
    if (k < faces.size()) {
      nodes[k]->SetShow(true);
      nodes[k]->Update(faces[k].GetKeypointArray());
    } else {
      nodes[k]->SetShow(false);
    }
  }
}

}  // namespace videodecet
