#pragma once
// Builders of plain engine nodes outside the node family: a quad or a mesh file with one material
// and, optionally, a diffuse image.
#include <memory>
#include <optional>
#include <string>

#include "platform/engine/render.h"
#include "platform/engine/scene.h"

struct NodeUtilityParts {
  platform::SceneNode* node = nullptr;
  std::shared_ptr<platform::RenderComponent> render;
  std::shared_ptr<platform::TransformComponent> trans;
};

struct NodeUtility {
  // A scene node with a transform and a render component (in that order): the diffuse image when
  // given, the material, the built-in quad; the resource created (see render->resource()).
  static NodeUtilityParts CreateQuadNode(const std::string& materialpath,
                                         const std::optional<std::string>& diffuseimage = std::nullopt);
  // The same with the mesh file in place of the quad.
  static NodeUtilityParts CreateMeshNode(const std::string& meshpath, const std::string& materialpath,
                                         const std::optional<std::string>& diffuseimage = std::nullopt);
};
