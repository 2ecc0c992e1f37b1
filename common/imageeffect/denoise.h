#pragma once
// The switchable denoise pass of the effects entry: one full-screen quad on render-queue layer 1
// whose material filters the picture before the layers (layer 0) over each pixel's 3 x 3
// neighbourhood. The one-pixel offsets are taken from the engine's resolution once, at Initialize;
// a later view size does not change them. While the quad is hidden, layer 1 shows the queue's plain
// copy of layer 0.
#include <array>
#include <memory>

#include <glm/vec2.hpp>

#include "common/ostrelutility/ostrelnode/quadnode.h"
#include "platform/engine/material.h"

class Denoise {
 public:
  static constexpr const char* kMaterial = "comm:documents/material/denoise.material";
  static constexpr int kLayer = 1;

  // Needs the render queue initialised first (the quad is queued on layer 1).
  void Initialize();
  void TurnOn();
  void TurnOff();
  // Toggles the pass and logs which way it went.
  void Switch();

  std::shared_ptr<QuadNode> node;
  glm::vec2 resolution{0.0f, 0.0f};
  double width = 0;
  double height = 0;
  double wOffset = 0;
  double hOffset = 0;
  // Row by row from the top row (y up), left to right.
  std::array<glm::vec2, 9> offsets{};
  int turnUp = 0;

  platform::ParameterSlot UNIFORM_WIDTH_OFFSET = 0;
  platform::ParameterSlot UNIFORM_HEIGHT_OFFSET = 0;
  platform::ParameterSlot UNIFORM_OFFSETS = 0;
};

// The denoise singleton of the current script state.
Denoise& denoise();
