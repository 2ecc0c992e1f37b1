#pragma once
// Render targets: what a camera draws into instead of the screen. A target is made from its kind, a
// swap id (targets with one swap id may share their buffers), a clear colour, the viewport and the
// resolution; attachments are added, then CreateResource checks that they fit. A target may also
// be made over a frame buffer that the host owns (by its id), and a colour texture over a texture
// of the host: the camera then draws into the host's buffers.
#include <map>
#include <memory>
#include <optional>
#include <string>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "platform/engine/texture.h"

namespace platform {

enum class RenderTargetKind { Target2D };
enum class RenderTargetAttachment { DepthStencil, Color0, Color1, Color2, Color3 };

// Ids of the host's own graphics objects.
struct HostTextureId {
  int id = 0;
};
struct HostFrameBufferId {
  int id = 0;
};

// A colour texture a target draws into: the engine's own, or one of the host's.
class RenderTargetTexture {
 public:
  RenderTargetTexture(std::string swapId, glm::ivec2 size) : swapId_(std::move(swapId)), size_(size) {}
  RenderTargetTexture(HostTextureId host, glm::ivec2 size) : size_(size), host_(host.id) {}
  const std::string& swapId() const { return swapId_; }
  glm::ivec2 GetSize() const { return size_; }
  const std::optional<int>& hostTexture() const { return host_; }

 private:
  std::string swapId_;
  glm::ivec2 size_;
  std::optional<int> host_;
};

class RenderTarget {
 public:
  RenderTarget(RenderTargetKind kind, std::string swapId, glm::vec4 clearColor, glm::vec4 viewport, glm::ivec2 resolution)
      : kind_(kind), swapId_(std::move(swapId)), clearColor_(clearColor), viewport_(viewport), resolution_(resolution) {}
  // Over the host's frame buffer; the viewport is the whole resolution.
  RenderTarget(RenderTargetKind kind, HostFrameBufferId frameBuffer, glm::vec4 clearColor, glm::ivec2 resolution)
      : kind_(kind),
        clearColor_(clearColor),
        viewport_(0.0f, 0.0f, static_cast<float>(resolution.x), static_cast<float>(resolution.y)),
        resolution_(resolution),
        host_frame_buffer_(frameBuffer.id) {}

  // A depth-stencil buffer of the target's size.
  void SetAttachment(RenderTargetAttachment attachment) { buffers_[attachment] = nullptr; }
  void SetAttachment(RenderTargetAttachment attachment, std::shared_ptr<RenderTargetTexture> texture) {
    buffers_[attachment] = std::move(texture);
  }
  bool hasAttachment(RenderTargetAttachment a) const { return buffers_.count(a) != 0; }
  std::shared_ptr<RenderTargetTexture> GetAttachment(RenderTargetAttachment a) const {
    auto it = buffers_.find(a);
    return it == buffers_.end() ? nullptr : it->second;
  }

  // False when the resolution is empty, there is no colour attachment, or a colour texture's size
  // differs from the resolution.
  bool CreateResource() {
    created_ = false;
    if (resolution_.x <= 0 || resolution_.y <= 0) return false;
    bool colour = false;
    for (const auto& [a, tex] : buffers_) {
      if (a == RenderTargetAttachment::DepthStencil) continue;
      if (!tex || tex->GetSize() != resolution_) return false;
      colour = true;
    }
    created_ = colour;
    return created_;
  }
  bool isCreated() const { return created_; }

  RenderTargetKind kind() const { return kind_; }
  const std::string& swapId() const { return swapId_; }
  const glm::vec4& clearColor() const { return clearColor_; }
  const glm::vec4& viewport() const { return viewport_; }
  glm::ivec2 resolution() const { return resolution_; }
  // The host's frame buffer id, for a target over one.
  const std::optional<int>& hostFrameBuffer() const { return host_frame_buffer_; }

 private:
  RenderTargetKind kind_;
  std::string swapId_;
  glm::vec4 clearColor_;
  glm::vec4 viewport_;
  glm::ivec2 resolution_;
  std::optional<int> host_frame_buffer_;
  std::map<RenderTargetAttachment, std::shared_ptr<RenderTargetTexture>> buffers_;
  bool created_ = false;
};

}  // namespace platform
