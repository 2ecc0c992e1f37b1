/*
 * Builds the denoise quad, feeds it the picture from the render queue together with the neighbour
 * offsets, and shows or hides it afterwards. Initialize creates the node that the switching
 * methods act on; before that they leave the picture unchanged.
 */
#include "common/imageeffect/denoise.h"

#include <vector>

#include "common/core/utility.h"
#include "common/ostrelutility/renderqueue.h"
#include "platform/engine/display.h"
#include "platform/engine/script_state.h"

void Denoise::Initialize() {
  node = std::make_shared<QuadNode>();
  auto& materials = platform::currentEngine().get<platform::MaterialSystem>();
  UNIFORM_WIDTH_OFFSET = materials.RegisterParameterSlot("UNIFORM_WIDTH_OFFSET");
  UNIFORM_HEIGHT_OFFSET = materials.RegisterParameterSlot("UNIFORM_HEIGHT_OFFSET");
  UNIFORM_OFFSETS = materials.RegisterParameterSlot("UNIFORM_OFFSETS");

  node->CreateResource(kMaterial, true);
  node->SetShow(true);
  node->SetCull(false);
  // The queue answers the picture before the layers, which the quad filters.
  node->SetParameter(platform::slots::TEXTURE_DIFFUSE, renderqueue().Queue(kLayer, *node));

  resolution = platform::currentEngine().get<platform::Display>().GetResolution();
  height = resolution.y;
  // One pixel as a fraction of the height: 1280 rows give 0.00078.
  hOffset = 1.0 / height;
  width = resolution.x;
  wOffset = 1.0 / width;

  const auto w = static_cast<float>(wOffset);
  const auto h = static_cast<float>(hOffset);
  // The centre entry is (0, 0), so the pixel itself is among the nine samples.
  offsets = {glm::vec2(-w, h),  glm::vec2(0, h),  glm::vec2(w, h),  glm::vec2(-w, 0), glm::vec2(0, 0),
             glm::vec2(w, 0),   glm::vec2(-w, -h), glm::vec2(0, -h), glm::vec2(w, -h)};

  node->SetParameter(UNIFORM_WIDTH_OFFSET, w);
  node->SetParameter(UNIFORM_HEIGHT_OFFSET, h);
  node->SetParameter(UNIFORM_OFFSETS, std::vector<glm::vec2>(offsets.begin(), offsets.end()));
  // Matches the SetShow(true) above, so the first Switch turns the pass off.
  turnUp = 1;
}

void Denoise::TurnOn() {
  if (node) node->SetShow(true);
}

void Denoise::TurnOff() {
  if (node) node->SetShow(false);
}

// 1 - turnUp flips between 1 and 0. TurnOn and TurnOff do not change turnUp themselves.
void Denoise::Switch() {
  turnUp = 1 - turnUp;
  if (turnUp == 1) {
    TurnOn();
    LOG("turn on the denoise node: ");
  } else {
    TurnOff();
    LOG("turn off the denoise node: ");
  }
}

Denoise& denoise() { return platform::currentState().get<Denoise>(); }
