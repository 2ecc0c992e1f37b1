#pragma once
// The platform's person-segmentation shell: a neural network that turns a camera frame into a mask
// stream. No platform of this system binds one, so the engine slot is empty by default and
// segmentation does nothing; tests bind the fake below.
//
//   auto fake = std::make_shared<platform::FakeSegmentationPlatform>();
//   fake->mask = someStream;                        // what every run answers
//   engine.get<platform::SegmentationBinding>().platform = fake;
//   ... fake->shells.back()->runs ...
#include <memory>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "platform/engine/texture.h"

namespace platform {

class SegmentationShell {
 public:
  virtual ~SegmentationShell() = default;
  virtual void SetSpeed(int speed) = 0;
  virtual void SetThreshold(double threshold) = 0;
  // Loads the model at a full path for inputs of width x height; a segmentation status code
  // (0 is success).
  virtual int Init(int width, int height, const std::string& modelPath) = 0;
  // The mask of one frame, or null when the run gave none.
  virtual std::shared_ptr<TextureStream> Run(const TextureStream& input) = 0;
};

class SegmentationPlatform {
 public:
  virtual ~SegmentationPlatform() = default;
  virtual std::shared_ptr<SegmentationShell> NewShell() = 0;
  // A stream of width x height of constant content chosen by `kind`; null for an empty size.
  virtual std::shared_ptr<TextureStream> ConstStream(int width, int height, int kind) = 0;
  virtual glm::ivec2 StreamSize(const TextureStream& stream) const = 0;
};

// Engine slot: the bound segmentation, null when the platform binds none.
struct SegmentationBinding {
  std::shared_ptr<SegmentationPlatform> platform;
};

// A shell that answers what the test set and keeps what it was asked.
class FakeSegmentationShell : public SegmentationShell {
 public:
  struct InitCall {
    int width;
    int height;
    std::string modelPath;
  };

  void SetSpeed(int s) override { speed = s; }
  void SetThreshold(double t) override { threshold = t; }
  int Init(int width, int height, const std::string& modelPath) override;
  std::shared_ptr<TextureStream> Run(const TextureStream& input) override;

  // Answered by Init.
  int initCode = 0;
  // Answered by every run; null makes runs answer nothing.
  std::shared_ptr<TextureStream> mask;

  std::vector<InitCall> inits;
  int runs = 0;
  // The size of each run's input, in order.
  std::vector<glm::ivec2> inputSizes;
  int speed = 0;
  double threshold = 0;
};

// Makes fake shells with its current `initCode` and `mask`, and keeps them in making order.
class FakeSegmentationPlatform : public SegmentationPlatform {
 public:
  struct ConstCall {
    int width;
    int height;
    int kind;
  };

  std::shared_ptr<SegmentationShell> NewShell() override;
  std::shared_ptr<TextureStream> ConstStream(int width, int height, int kind) override;
  glm::ivec2 StreamSize(const TextureStream& stream) const override { return stream.size(); }

  // The runs of every shell made.
  int runs() const;

  int initCode = 0;
  std::shared_ptr<TextureStream> mask;
  std::vector<std::shared_ptr<FakeSegmentationShell>> shells;
  std::vector<ConstCall> constStreams;
};

}  // namespace platform
