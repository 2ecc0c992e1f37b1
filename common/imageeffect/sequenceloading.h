#pragma once
// What the effects entry asks of the image-sequence module: start the texture loader (it makes the
// texture-load service) and cap the frame rate of the image sequences made from then on. The
// sequence module registers both in the script state before the entry starts; a missing one is
// reported once with a warning and its call is skipped.
#include <functional>

namespace imageeffect {

struct SequenceLoading {
  // textureloader().Initialize()
  std::function<void()> initializeTextureLoader;
  // AsyncTexture::SetMaxfps(fps)
  std::function<void(int fps)> setMaxfps;
  bool warnedLoader = false;
  bool warnedMaxfps = false;
};

SequenceLoading& sequenceLoading();

void initializeTextureLoader();
void setSequenceMaxfps(int fps);

}  // namespace imageeffect
