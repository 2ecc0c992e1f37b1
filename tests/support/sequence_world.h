#pragma once
// Image sequences on the engine stand-in: fresh folders, the worker services in a chosen mode, an
// entry that offers the service callback registry (driven by a run loop) and the texture loader
// initialised. Frames are tiny PNGs written into "docs:".
#include <cstdio>
#include <memory>
#include <string>

#include "platform/engine/png_image.h"
#include "platform/engine/texture.h"
#include "tests/support/service_world.h"

namespace testsupport {

class SequenceWorld : public ServiceWorld {
 public:
  explicit SequenceWorld(platform::WorkerServices::Mode mode = platform::WorkerServices::Mode::Deterministic,
                         int workers = 1)
      : ServiceWorld(mode, workers) {}

  // Frames first .. first + count - 1 in docs/<folder>, named by a "%04d" pattern, 4 x 4.
  void frames(const std::string& folder, int count, int first = 1, const std::string& prefix = "output",
              int width = 4) const {
    std::filesystem::create_directories(world.docs() / folder);
    for (int k = first; k < first + count; ++k) {
      platform::RgbaImage image{4, 4, std::vector<std::uint8_t>(64, static_cast<std::uint8_t>(k))};
      platform::writePng(world.docs() / folder / name(k, prefix, width), image);
    }
  }
  static std::string name(int k, const std::string& prefix = "output", int width = 4) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%s%0*d.png", prefix.c_str(), width, k);
    return buffer;
  }
  // The ERROR lines that hold `text`.
  std::size_t errors(const std::string& text) {
    std::size_t n = 0;
    for (const auto& line : world.log().find(text)) n += line.level == platform::LogLevel::Error;
    return n;
  }
  // The frame a texture was made from (its file's number), or -1.
  static int frameOf(const std::shared_ptr<platform::Texture>& texture) {
    if (!texture || !texture->sourceFile()) return -1;
    const std::string& f = *texture->sourceFile();
    const auto dot = f.rfind('.');
    std::size_t start = dot;
    while (start > 0 && f[start - 1] >= '0' && f[start - 1] <= '9') --start;
    return start == dot ? -1 : std::stoi(f.substr(start, dot - start));
  }
};

}  // namespace testsupport
