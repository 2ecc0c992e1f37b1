#pragma once
// The host app's bridge as the scripts see it: a logic part (lifecycle notices, coded data,
// asynchronous JSON tasks answered through the entry) and a maths part (32-bit integer operations).
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform::host {

class HostLogic {
 public:
  virtual ~HostLogic() = default;
  virtual void InitFinished(const std::string& json) = 0;
  virtual void SurfaceUpdated() = 0;
  virtual void SendDataWithCode(int code, const std::string& dataStr) = 0;
  // May answer through the entry's onAppTaskFinish before it returns.
  virtual void DoTaskInApp(int64_t opid, const std::string& json) = 0;
};

class HostMaths {
 public:
  virtual ~HostMaths() = default;
  virtual int32_t cand(int32_t a, int32_t b) = 0;
  virtual int32_t cor(int32_t a, int32_t b) = 0;
  virtual int32_t cxor(int32_t a, int32_t b) = 0;
  virtual int32_t cnot(int32_t a) = 0;
  virtual int32_t clshift(int32_t a, int32_t n) = 0;
  virtual int32_t crshift(int32_t a, int32_t n) = 0;
  virtual std::string ctohex(int32_t a) = 0;
};

// One sound of the host app: loads a file, plays it n times (0: endlessly), answers whether it still
// plays, stops.
class HostSound {
 public:
  virtual ~HostSound() = default;
  virtual bool load(const std::string& path) = 0;
  virtual void play(int loop) = 0;
  virtual bool isPlaying() = 0;
  virtual void stop() = 0;
};

// The host's sound part: new sound objects and the current volume level.
class HostAudio {
 public:
  virtual ~HostAudio() = default;
  virtual std::shared_ptr<HostSound> newSound() = 0;
  virtual double volumeLevel(int which) = 0;
};

// The host's detection part: what its trackers found in the current camera picture, read once a
// frame step, and the action activation where the host offers it.
class HostDetection {
 public:
  virtual ~HostDetection() = default;
  // 215 numbers a face, faces one after another: 106 landmark (x, y) pixel pairs in the tracker's
  // order, then pitch, roll and yaw.
  virtual std::vector<double> GetFaceArray() = 0;
  // Person blocks one after another, each a count c and c groups of 7 numbers (action code, centre
  // x, centre y, left, top, right, bottom, in pixels); nothing when the host has no actions.
  virtual std::optional<std::vector<double>> GetActionArray() = 0;
  // Whether the host offers the action activation; ActiveActions is not called when it does not.
  virtual bool HasActiveActions() const = 0;
  // Asks the host to detect the actions with these codes.
  virtual void ActiveActions(const std::vector<int>& codes) = 0;
};

// The Android host app's native bridge module, an engine slot (currentEngine().get<NativeBridge>()).
// Empty means the module is not there.
struct NativeBridge {
  std::shared_ptr<HostLogic> logic;
  std::shared_ptr<HostMaths> maths;
  std::shared_ptr<HostAudio> audio;
  std::shared_ptr<HostDetection> detection;
  bool installed() const { return logic != nullptr; }
};

// A host that the desktop build uses in place of the simulated one when set (engine slot).
struct DesktopHostOverride {
  std::shared_ptr<HostLogic> logic;
  std::shared_ptr<HostMaths> maths;
};

}  // namespace platform::host
