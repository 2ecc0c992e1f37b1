/*
 * Loads one picture onto a quad and ties the node's scale to the picture's size. CreateResource
 * fills the texture, builds the quad and records the natural size in `scale`; SetScale can replace
 * that size. SetLocalScale multiplies it without storing the result, so one of the other two has
 * to run first.
 */
#include "common/base/render/baseimagenode.h"

#include <numbers>

#include <glm/gtc/quaternion.hpp>

#include "common/base/baseConstants.h"
#include "common/ostrelutility/ostrelnode/errors.h"

BaseImageNode::BaseImageNode() {
  render->SetDynamicBatch(true);
  image = platform::Texture::create();
  SetCull(false);
  isshow = true;
}

bool BaseImageNode::CreateResource(const std::string& file, std::optional<bool> flip,
                                   std::optional<std::string> material) {
  platform::TextureSettings settings;
  settings.usage = platform::TextureUsage::Static;
  settings.format = platform::PixelFormat::Auto;
  settings.levels = 1;
  settings.mipmap = false;
  settings.wrapS = settings.wrapT = platform::TextureWrap::ClampToEdge;
  settings.minFilter = settings.magFilter = platform::TextureFilter::Linear;
  image->PushMetadata(platform::TextureFileDescriptor{file, settings});
  bool created = image->CreateResource();
  if (created) created = QuadNode::CreateResource(material.value_or(basedefine().spritematerial), flip.value_or(false), false);
  SetParameter(platform::slots::TEXTURE_DIFFUSE, platform::ParameterValue(image));
  const glm::ivec2 size = image->GetSize();
  const float gs = static_cast<float>(basedefine().globalscale);
  // Here z is scaled as well: a 200 x 100 image with a global scale of 0.5 gives (100, 50, 0.5).
  scale = glm::vec3(static_cast<float>(size.x), static_cast<float>(size.y), 1.0f) * gs;
  // The vector goes to TransNode by name because this class's own SetLocalScale takes a factor and
  // hides the base one.
  TransNode::SetLocalScale(*scale);
  return created;
}

void BaseImageNode::SetLocalScale(double s) {
  if (!scale) throw OstrelError(kNoNaturalSize);
  TransNode::SetLocalScale(*scale * static_cast<float>(s));
}

void BaseImageNode::SetScale(const glm::vec3& given) {
  const float gs = static_cast<float>(basedefine().globalscale);
  // Unlike in CreateResource, z skips the global scale: with 0.5, (200, 100, 1) is kept as (100,
  // 50, 1).
  scale = glm::vec3(given.x * gs, given.y * gs, given.z);
  TransNode::SetLocalScale(*scale);
}

void BaseImageNode::SetLocalRotation(std::optional<double> angle) {
  const float a = static_cast<float>(angle.value_or(std::numbers::pi));
  TransNode::SetLocalRotation(glm::angleAxis(a, glm::vec3(0.0f, 0.0f, 1.0f)));
}

void BaseImageNode::SetLocalPosition(glm::vec3 pos) {
  pos.z = 0.0f;
  _pos = pos;
  TransNode::SetLocalPosition(pos);
}

void BaseImageNode::SetLayer(double layer) { NodeUtils::SetLayer(*this, layer); }
