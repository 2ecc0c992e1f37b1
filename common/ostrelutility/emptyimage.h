#pragma once
// One fully transparent 4 x 1 texture, shown where there is nothing else to show. Nothing in the
// system initialises it, so it is made on first use.
#include <memory>

#include "platform/engine/texture.h"

class EmptyImage {
 public:
  // Makes the texture from a 4 x 1 RGBA stream of (0, 0, 0, 0): writable, clamped to the edge,
  // linear filtering. Again does nothing.
  void Initialize();
  // The same texture on every call, made first when needed.
  std::shared_ptr<platform::Texture> GetImage();

  std::shared_ptr<platform::Texture> emptyimage;
};

// The module of the current script state.
EmptyImage& emptyimage();
