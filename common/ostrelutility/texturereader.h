#pragma once
// A reader of numbered image files that loads each frame on the calling thread when it is first
// due, keeps every frame it loaded, and runs one clock per file pattern. Suits short sequences.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "platform/engine/texture.h"

class TextureReader {
 public:
  TextureReader() = default;

  int GetLoopCount() const { return curLoopCount; }
  void ResetLoopCount() { curLoopCount = 0; }
  // The loop count to 0 and every pattern's clock forgotten; the frames stay.
  void ReStart();
  // The texture due on the pattern's clock after a step of deltaT, and its frame number; nothing
  // from the call that ends a pattern that does not loop (the next call starts it again).
  std::optional<std::pair<std::shared_ptr<platform::Texture>, int>> GetTexture(const std::string& rootPath,
                                                                              const std::string& pathFormat,
                                                                              double deltaT, double fps, bool isLoop,
                                                                              int beginid = 0);

  std::map<std::string, std::map<int, std::shared_ptr<platform::Texture>>> textures;
  std::map<std::string, double> accTimes;
  std::map<std::string, int> texTureCnts;
  int curLoopCount = 0;

 private:
  static std::shared_ptr<platform::Texture> load(const std::string& file);
};
