/*
 * Computes how long RIFF/WAVE data lasts and tracks sounds against a clock, without producing
 * audio. Each sound shares its FileAudio: load() reads through its file system, play() notes its
 * time, and isPlaying() compares that note with the time reached through advance(). Nothing runs
 * in the background, so an end shows only when isPlaying() is asked.
 */
#include "platform/host/host_sound.h"

#include <cstdint>
#include <cstring>

namespace platform::host {

namespace {

// Four bytes must exist at `at`; hex 10 27 00 00 gives 10000. The cast keeps bytes above 127 from
// sign-extending.
std::uint32_t le32(const std::string& b, std::size_t at) {
  std::uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(b[at + static_cast<std::size_t>(i)]);
  return v;
}

}  // namespace

double waveSeconds(const std::string& bytes) {
  if (bytes.size() < 12 || bytes.compare(0, 4, "RIFF") != 0 || bytes.compare(8, 4, "WAVE") != 0) return -1;
  std::uint32_t byteRate = 0;
  std::size_t at = 12;
  // Chunk sizes are checked against the bytes present; a claim beyond them ends the walk.
  while (at + 8 <= bytes.size()) {
    const std::uint32_t size = le32(bytes, at + 4);
    const std::size_t body = at + 8;
    if (size > bytes.size() - body) return -1;
    if (bytes.compare(at, 4, "fmt ") == 0) {
      if (size < 16) return -1;
      byteRate = le32(bytes, body + 8);
    } else if (bytes.compare(at, 4, "data") == 0) {
      if (byteRate == 0) return -1;
      return static_cast<double>(size) / byteRate;
    }
    // An odd chunk is followed by a pad byte: a size of 5 moves on by 6.
    at = body + size + (size & 1u);
  }
  return -1;
}

class FileSound : public HostSound {
 public:
  explicit FileSound(std::shared_ptr<FileAudio> audio) : audio_(std::move(audio)) {}

  bool load(const std::string& path) override {
    path_ = path;
    seconds_ = -1;
    playing_ = false;
    if (const auto bytes = audio_->files_.readFile(path)) seconds_ = waveSeconds(*bytes);
    audio_->events_.push_back((seconds_ < 0 ? "load failed " : "load ") + path);
    return seconds_ >= 0;
  }
  void play(int loop) override {
    audio_->events_.push_back("play " + path_ + " " + std::to_string(loop));
    if (seconds_ < 0) return;
    playing_ = true;
    loop_ = loop;
    started_ = audio_->now_;
  }
  bool isPlaying() override {
    if (!playing_) return false;
    // A 1.5 second sound with loop 2 ends at 3.0 seconds; a loop of 0 or less has no end.
    if (loop_ > 0 && audio_->now_ - started_ >= seconds_ * loop_) {
      playing_ = false;
      audio_->events_.push_back("ended " + path_);
    }
    return playing_;
  }
  void stop() override {
    audio_->events_.push_back("stop " + path_);
    playing_ = false;
  }

 private:
  std::shared_ptr<FileAudio> audio_;
  std::string path_;
  double seconds_ = -1;
  bool playing_ = false;
  int loop_ = 0;
  double started_ = 0;
};

// shared_from_this() needs this FileAudio to be held by a shared_ptr already.
std::shared_ptr<HostSound> FileAudio::newSound() { return std::make_shared<FileSound>(shared_from_this()); }

double FileAudio::volumeLevel(int which) {
  events_.push_back("volume " + std::to_string(which));
  return volume_;
}

void FileAudio::advance(double seconds) {
  if (seconds > 0) now_ += seconds;
}

}  // namespace platform::host
