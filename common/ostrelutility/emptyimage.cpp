/*
 * Builds a small transparent texture on first request and hands out that same shared texture
 * afterwards, one per script state. The pixels are written into a stream, which is attached with
 * its sampling settings before the resource is created.
 */
#include "common/ostrelutility/emptyimage.h"

#include "platform/engine/script_state.h"

void EmptyImage::Initialize() {
  if (emptyimage) return;
  auto stream = std::make_shared<platform::TextureStream>(glm::ivec2(4, 1), platform::PixelFormat::RGBA8);
  for (int u = 0; u < 4; ++u) stream->SetStreamData({u, 0}, glm::u8vec4(0, 0, 0, 0));
  platform::TextureSettings settings;
  settings.usage = platform::TextureUsage::Writable;
  settings.format = platform::PixelFormat::RGBA8;
  settings.wrapS = platform::TextureWrap::ClampToEdge;
  settings.wrapT = platform::TextureWrap::ClampToEdge;
  settings.minFilter = platform::TextureFilter::Linear;
  settings.magFilter = platform::TextureFilter::Linear;
  auto texture = platform::Texture::create();
  texture->PushMetadata(platform::TextureStreamDescriptor{stream, settings});
  texture->CreateResource();
  // Stored last, so if a step above throws, the member stays null and the next call builds again.
  emptyimage = std::move(texture);
}

std::shared_ptr<platform::Texture> EmptyImage::GetImage() {
  Initialize();
  return emptyimage;
}

EmptyImage& emptyimage() { return platform::currentState().get<EmptyImage>(); }
