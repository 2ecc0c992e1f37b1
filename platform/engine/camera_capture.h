#pragma once
// The desktop camera: opened at a size on a device number, it delivers frames as pixel streams.
// This machine has no camera, so the desktop capture never opens; tests and runs that want a
// camera install a factory that makes a scripted one.
//
//   auto capture = std::make_shared<platform::ScriptedCameraCapture>();
//   engine.get<platform::CameraCaptureFactory>().make = [capture] { return capture; };
//   capture->pushFrame(frame);  // HasNewFrame() is now true
#include <deque>
#include <functional>
#include <memory>
#include <optional>

#include <glm/vec2.hpp>

#include "platform/engine/texture.h"

namespace platform {

class CameraCapture {
 public:
  virtual ~CameraCapture() = default;
  // True when the camera opened.
  virtual bool Open(int width, int height, int device) = 0;
  virtual bool IsOpened() const = 0;
  // Whether a frame came since the last read.
  virtual bool HasNewFrame() const = 0;
  // The newest frame (frames that came before it are dropped); with no new frame the last one read
  // again; null while the camera is closed or before its first frame.
  virtual std::shared_ptr<TextureStream> ReadFrame() = 0;
};

// The camera of this machine: there is none, so it never opens.
class DesktopCameraCapture : public CameraCapture {
 public:
  bool Open(int, int, int) override { return false; }
  bool IsOpened() const override { return false; }
  bool HasNewFrame() const override { return false; }
  std::shared_ptr<TextureStream> ReadFrame() override { return nullptr; }
};

// A camera whose frames the test pushes. It opens unless made with `opens` false.
class ScriptedCameraCapture : public CameraCapture {
 public:
  explicit ScriptedCameraCapture(bool opens = true) : opens_(opens) {}

  bool Open(int width, int height, int device) override;
  bool IsOpened() const override { return opened_; }
  bool HasNewFrame() const override { return opened_ && !waiting_.empty(); }
  std::shared_ptr<TextureStream> ReadFrame() override;

  // A frame arrives (it waits until read; frames pushed while closed wait for the opening).
  void pushFrame(std::shared_ptr<TextureStream> frame) { waiting_.push_back(std::move(frame)); }

  // The size and device of the last Open, nothing before one.
  const std::optional<glm::ivec2>& openedSize() const { return size_; }
  int openedDevice() const { return device_; }
  int reads() const { return reads_; }

 private:
  bool opens_;
  bool opened_ = false;
  std::optional<glm::ivec2> size_;
  int device_ = -1;
  int reads_ = 0;
  std::deque<std::shared_ptr<TextureStream>> waiting_;
  std::shared_ptr<TextureStream> last_;
};

// Engine slot: how a capture is made. Without `make`, the desktop capture.
struct CameraCaptureFactory {
  std::function<std::shared_ptr<CameraCapture>()> make;
};

// A new capture of the current engine, not opened yet.
std::shared_ptr<CameraCapture> makeCameraCapture();

}  // namespace platform
