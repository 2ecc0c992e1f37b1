#pragma once
// The host's sound part as a stand-in: sounds load real files through the engine's file system
// (RIFF/WAVE; anything else, a missing file or a path outside the engine's folders fails to load),
// play their loops on the stand-in's own clock, which tests and runners move on, and report the end
// of a sound when asked after its last loop. Every call is recorded.
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/file_system.h"
#include "platform/host/hostbridge.h"

namespace platform::host {

// Length in seconds of a RIFF/WAVE file's data, or a negative value when the bytes are not one.
double waveSeconds(const std::string& bytes);

class FileAudio : public HostAudio, public std::enable_shared_from_this<FileAudio> {
 public:
  explicit FileAudio(const FileSystem& files) : files_(files) {}

  std::shared_ptr<HostSound> newSound() override;
  double volumeLevel(int which) override;

  void setVolume(double level) { volume_ = level; }
  // The clock only moves forward.
  void advance(double seconds);
  double now() const { return now_; }

  // "load <path>", "load failed <path>", "play <path> <loop>", "stop <path>", "ended <path>",
  // "volume <which>".
  const std::vector<std::string>& events() const { return events_; }

 private:
  friend class FileSound;
  const FileSystem& files_;
  double now_ = 0.0;
  double volume_ = 0.0;
  std::vector<std::string> events_;
};

}  // namespace platform::host
