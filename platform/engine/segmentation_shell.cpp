/*
 * Test doubles that record each call and answer with preset values; no model is loaded and no
 * frame is read beyond its size.
 */
#include "platform/engine/segmentation_shell.h"

namespace platform {

int FakeSegmentationShell::Init(int width, int height, const std::string& modelPath) {
  inits.push_back({width, height, modelPath});
  return initCode;
}

std::shared_ptr<TextureStream> FakeSegmentationShell::Run(const TextureStream& input) {
  ++runs;
  inputSizes.push_back(input.size());
  return mask;
}

std::shared_ptr<SegmentationShell> FakeSegmentationPlatform::NewShell() {
  auto shell = std::make_shared<FakeSegmentationShell>();
  // Copied at creation, so later changes to the platform's code or mask do not reach shells
  // already made.
  shell->initCode = initCode;
  shell->mask = mask;
  shells.push_back(shell);
  return shell;
}

std::shared_ptr<TextureStream> FakeSegmentationPlatform::ConstStream(int width, int height, int kind) {
  // Recorded before the size check, so refused requests are kept too.
  constStreams.push_back({width, height, kind});
  if (width <= 0 || height <= 0) return nullptr;
  return std::make_shared<TextureStream>(glm::ivec2(width, height));
}

int FakeSegmentationPlatform::runs() const {
  int n = 0;
  for (const auto& s : shells) n += s->runs;
  return n;
}

}  // namespace platform
