#pragma once
// The node family's module table: its twelve classes, in the table's order. Each member is a class
// tag that makes objects of its class:
//
//   auto camera = ostrelnode().CameraNode();                      // std::unique_ptr<CameraNode>
//   auto light = ostrelnode().LightNode(platform::LightType::Spot);
//
// A member's class only needs to be complete where the member is called, so the table names every
// class of the family; a class's own header brings its definition. ParticleNode and
// AsyncParticleNode are not members: their users include them by their own module paths.
#include <array>
#include <memory>
#include <optional>
#include <string_view>
#include <utility>

#include "common/ostrelutility/ostrelnode/cameranode.h"
#include "common/ostrelutility/ostrelnode/circlenode.h"
#include "common/ostrelutility/ostrelnode/lightnode.h"
#include "common/ostrelutility/ostrelnode/meshnode.h"
#include "common/ostrelutility/ostrelnode/modelnode.h"
#include "common/ostrelutility/ostrelnode/pointnode.h"
#include "common/ostrelutility/ostrelnode/posteffect.h"
#include "common/ostrelutility/ostrelnode/quadnode.h"
#include "common/ostrelutility/ostrelnode/rendernode.h"
#include "common/ostrelutility/ostrelnode/spinenode.h"
#include "common/ostrelutility/ostrelnode/trasnnode.h"
#include "common/ostrelutility/ostrelnode/virtualnode.h"

template <class T>
struct NodeClass {
  using type = T;
  std::string_view name;

  template <class... Args>
  std::unique_ptr<T> operator()(Args&&... args) const {
    return std::make_unique<T>(std::forward<Args>(args)...);
  }
};

struct OstrelNodeModule {
  NodeClass<::VirtualNode> VirtualNode{"VirtualNode"};
  NodeClass<::RenderNode> RenderNode{"RenderNode"};
  NodeClass<::MeshNode> MeshNode{"MeshNode"};
  NodeClass<::LightNode> LightNode{"LightNode"};
  NodeClass<::PointNode> PointNode{"PointNode"};
  NodeClass<::CircleNode> CircleNode{"CircleNode"};
  NodeClass<::QuadNode> QuadNode{"QuadNode"};
  NodeClass<::ModelNode> ModelNode{"ModelNode"};
  NodeClass<::TransNode> TransNode{"TransNode"};
  NodeClass<::CameraNode> CameraNode{"CameraNode"};
  NodeClass<::SpineNode> SpineNode{"SpineNode"};
  NodeClass<::PostEffect> PostEffect{"PostEffect"};

  // The members' names in the table's order.
  static constexpr std::array<std::string_view, 12> members{
      "VirtualNode", "RenderNode", "MeshNode",   "LightNode", "PointNode",  "CircleNode",
      "QuadNode",    "ModelNode",  "TransNode", "CameraNode", "SpineNode", "PostEffect"};

  // The member's place in the table, or nothing for a name that is not a member ("ParticleNode").
  static std::optional<std::size_t> find(std::string_view name) {
    for (std::size_t i = 0; i < members.size(); ++i)
      if (members[i] == name) return i;
    return std::nullopt;
  }
};

// The table of the current script state, loaded on first use.
OstrelNodeModule& ostrelnode();
