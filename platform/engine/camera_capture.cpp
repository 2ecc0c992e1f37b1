/*
 * Plays back pushed frames as a camera would, and picks the capture that the current engine hands
 * out.
 */
#include "platform/engine/camera_capture.h"

#include "platform/engine/script_state.h"

namespace platform {

bool ScriptedCameraCapture::Open(int width, int height, int device) {
  size_ = glm::ivec2(width, height);
  device_ = device;
  opened_ = opens_;
  return opened_;
}

std::shared_ptr<TextureStream> ScriptedCameraCapture::ReadFrame() {
  if (!opened_) return nullptr;
  ++reads_;
  // Only the newest waiting frame survives: with A, B and C queued, C is returned now and again on
  // later reads until another is pushed.
  if (!waiting_.empty()) {
    last_ = waiting_.back();
    waiting_.clear();
  }
  return last_;
}

std::shared_ptr<CameraCapture> makeCameraCapture() {
  const auto* factory = currentEngine().find<CameraCaptureFactory>();
  if (factory && factory->make) return factory->make();
  return std::make_shared<DesktopCameraCapture>();
}

}  // namespace platform
