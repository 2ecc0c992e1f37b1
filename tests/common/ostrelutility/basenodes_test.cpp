#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "common/ostrelutility/ostrelnode/errors.h"
#include "common/ostrelutility/ostrelnode/ostrelnode.h"
#include "common/ostrelutility/ostrelnode/quadnode.h"
#include "common/ostrelutility/ostrelnode/rendernode.h"
#include "platform/engine/render_target.h"
#include "tests/support/resources.h"

namespace {

using platform::RenderProperty;

constexpr const char* kMaterial = "comm:documents/material/sprite_pixel.material";

class BaseNodes : public ::testing::Test {
 protected:
  BaseNodes() { w.writeDefaultMaterials(); }

  // A render node whose resource's bound box has half extents (1, 3, 2).
  std::unique_ptr<RenderNode> boxedNode() {
    auto node = std::make_unique<RenderNode>();
    auto v = platform::VertexStream::create();
    v->SetVertexType(platform::slots::ATTRIBUTE_POSITION, platform::DataType::Float32, platform::DataType::Float32, 3);
    v->PushVertexData(0, glm::vec4(-1, -3, -2, 0));
    v->PushVertexData(0, glm::vec4(1, 3, 2, 0));
    auto i = platform::IndexStream::create();
    for (std::uint32_t k : {0u, 1u, 1u}) i->PushIndexData(k);
    EXPECT_TRUE(node->CreateResource(kMaterial, platform::RenderMode::Triangles, v, i));
    return node;
  }

  testsupport::ResourceWorld w;
};

TEST_F(BaseNodes, ComponentsInAttachOrderAndTransformsThroughTheParent) {
  RenderNode parent;
  ASSERT_EQ(parent.node->components().size(), 2u);
  EXPECT_EQ(parent.node->components()[0], parent.trans);
  EXPECT_EQ(parent.node->components()[1], parent.render);
  TransNode child;
  parent.AttachNode(child);
  parent.SetLocalPosition({10, 0, 0});
  parent.SetLocalScale({2, 2, 2});
  child.SetLocalPosition({1, 1, 0});
  EXPECT_EQ(child.GetWorldPosition(), glm::vec3(12, 2, 0));
  EXPECT_EQ(child.GetWorldScale(), glm::vec3(2, 2, 2));
  parent.DetachNode(child);
  EXPECT_EQ(child.GetWorldPosition(), glm::vec3(1, 1, 0));
  child.SetLocalRotation(glm::angleAxis(1.0f, glm::vec3(0, 0, 1)));
  EXPECT_FLOAT_EQ(glm::angle(child.GetLocalRotation()), 1.0f);
}

TEST_F(BaseNodes, ShowActsOnChangeOnlyAndCullOnEveryCall) {
  RenderNode n;
  n.SetShow(true);  // a new node already counts as shown
  EXPECT_EQ(n.render->propertySets(RenderProperty::Show), 0);
  n.SetShow(false);
  n.SetShow(false);
  EXPECT_EQ(n.render->propertyErases(RenderProperty::Show), 1);
  EXPECT_FALSE(n.isshow);
  n.SetShow(true);
  EXPECT_EQ(n.render->propertySets(RenderProperty::Show), 1);
  n.SetCull(false);
  n.SetCull(false);
  n.SetCull(true);
  EXPECT_EQ(n.render->propertyErases(RenderProperty::Cull), 2);
  EXPECT_EQ(n.render->propertySets(RenderProperty::Cull), 1);
}

TEST_F(BaseNodes, ParametersAreSetOnlyWithAValue) {
  RenderNode n;
  n.SetParameter(5, glm::vec4(1));
  n.SetParameter(5, std::nullopt);
  n.SetParameter(5, std::shared_ptr<platform::Texture>());
  n.SetParameter(5, std::shared_ptr<platform::RenderTargetTexture>());
  EXPECT_EQ(n.render->parameterSets(5), 1);
  auto layer = std::make_shared<platform::RenderTargetTexture>("E", glm::ivec2(4, 4));
  n.SetParameter(platform::slots::TEXTURE_DIFFUSE, layer);
  EXPECT_EQ(std::get<std::shared_ptr<platform::RenderTargetTexture>>(*n.render->GetParameter(0)), layer);
  EXPECT_EQ(std::get<glm::vec4>(*n.render->GetParameter(5)), glm::vec4(1));
}

TEST_F(BaseNodes, StreamsAreReferencedWithTheirMemoryClasses) {
  auto node = boxedNode();
  const auto& mesh = std::get<platform::MeshStreamDescriptor>(node->render->lastDescriptors().at(1));
  EXPECT_EQ(mesh.vertexMemory, platform::MemoryUsage::Dynamic);
  EXPECT_EQ(mesh.indexMemory, platform::MemoryUsage::Static);
  EXPECT_EQ(std::get<platform::MaterialDescriptor>(node->render->lastDescriptors().at(0)).path, kMaterial);
  EXPECT_EQ(node->GetIndexStream()->indexCount(), 3u);
  RenderNode missing;
  EXPECT_FALSE(missing.CreateResource("comm:none.material", platform::RenderMode::Points, platform::VertexStream::create()));
}

TEST_F(BaseNodes, ShapesComeFromTheCreationBox) {
  struct Case {
    ShapeKind kind;
    std::function<void(const platform::CollisionShape&)> check;
  };
  const Case cases[] = {
      {ShapeKind::Sphere, [](const auto& s) { EXPECT_FLOAT_EQ(std::get<platform::SphereShape>(s).radius, 3.0f); }},
      {ShapeKind::Box,
       [](const auto& s) { EXPECT_EQ(std::get<platform::BoxShape>(s).halfExtents, glm::vec3(1, 3, 2)); }},
      {ShapeKind::Mesh, [](const auto& s) { EXPECT_EQ(std::get<platform::MeshShape>(s).triangleCount(), 1u); }},
  };
  for (const Case& c : cases) {
    auto node = boxedNode();
    node->SetBindBox(platform::AABB({0, 0, -100}, {0, 0, -100}));  // the layer box does not count
    node->RigidBodyComponent(c.kind, 2);
    ASSERT_TRUE(node->rigid);
    ASSERT_TRUE(node->rigid->shape());
    c.check(*node->rigid->shape());
  }
  auto other = boxedNode();
  other->RigidBodyComponent(static_cast<ShapeKind>(99), 1);
  EXPECT_FALSE(other->rigid->shape());
}

TEST_F(BaseNodes, RigidBodyAndSpringAreMadeOnce) {
  auto node = boxedNode();
  TransNode a, b;
  try {
    node->SpringJointComponent(a);
    ADD_FAILURE() << "no error";
  } catch (const OstrelError& e) {
    EXPECT_STREQ(e.what(), "sprint need rigid component");
  }
  EXPECT_FALSE(node->spring);
  EXPECT_EQ(node->node->components().size(), 2u);

  node->RigidBodyComponent(ShapeKind::Sphere, 2);
  auto first = node->rigid;
  node->RigidBodyComponent(ShapeKind::Box, 5);
  EXPECT_EQ(node->rigid, first);
  EXPECT_EQ(first->mass(), 2.0f);
  EXPECT_EQ(first->initializeCalls(), 1);

  node->SpringJointComponent(a, glm::vec3(0, 1, 0));
  auto spring = node->spring;
  node->SpringJointComponent(b);
  EXPECT_EQ(node->spring, spring);
  EXPECT_EQ(spring->connectedNode(), a.node);
  EXPECT_EQ(spring->anchor(), glm::vec3(0, 1, 0));
  EXPECT_EQ(spring->connectCalls(), 1);
  EXPECT_EQ(node->node->components().size(), 4u);
}

TEST_F(BaseNodes, KeepSourceAndBatchingBelongBeforeCreation) {
  QuadNode q;
  q.SetKeepSource(true);
  q.render->SetDynamicBatch(true);
  q.SetJobType(platform::RenderJobType::Transparent);
  ASSERT_TRUE(q.CreateResource(kMaterial));
  EXPECT_TRUE(q.render->resource()->keepSource);
  EXPECT_TRUE(q.render->resource()->dynamicBatch);
  EXPECT_EQ(q.render->GetJobType(), platform::RenderJobType::Transparent);
  QuadNode late;
  ASSERT_TRUE(late.CreateResource(kMaterial));
  late.render->SetDynamicBatch(true);  // too late for the resource made already
  EXPECT_FALSE(late.render->resource()->dynamicBatch);
}

TEST_F(BaseNodes, QuadDefaultsAreNoFlipAndNotFlat) {
  QuadNode q;
  ASSERT_TRUE(q.CreateResource(kMaterial));
  const auto& quad = std::get<platform::QuadMeshDescriptor>(q.render->lastDescriptors().at(1));
  EXPECT_FALSE(quad.flip);
  EXPECT_FALSE(quad.flat);
  EXPECT_EQ(q.render->resource()->mode, platform::RenderMode::Triangles);
  EXPECT_EQ(q.GetIndexStream()->indexCount(), 6u);
  EXPECT_EQ(q.GetBindBox().halfExtents(), glm::vec3(0.5f, 0.5f, 0));
  QuadNode flipped;
  ASSERT_TRUE(flipped.CreateResource(kMaterial, true, true));
  EXPECT_TRUE(flipped.render->resource()->quad->flip);
  EXPECT_TRUE(flipped.render->resource()->quad->flat);
}

TEST_F(BaseNodes, TexturesQueuedBeforeGoIntoTheResource) {
  w.writePng("docs:a.png", 2, 2, {1, 1, 1, 1});
  QuadNode q;
  q.PushTextureMetadata(platform::slots::TEXTURE_DIFFUSE, "docs:a.png");
  ASSERT_TRUE(q.CreateResource(kMaterial));
  EXPECT_EQ(q.render->resource()->textures.at(platform::slots::TEXTURE_DIFFUSE)->GetSize(), glm::ivec2(2, 2));
  QuadNode bad;
  bad.PushTextureMetadata(platform::slots::TEXTURE_DIFFUSE, "docs:none.png");
  EXPECT_FALSE(bad.CreateResource(kMaterial));
}

TEST(OstrelNodeTable, HasExactlyItsTwelveMembers) {
  testsupport::World w;
  const std::vector<std::string_view> expected{"VirtualNode", "RenderNode", "MeshNode",   "LightNode",
                                               "PointNode",   "CircleNode", "QuadNode",   "ModelNode",
                                               "TransNode",   "CameraNode", "SpineNode",  "PostEffect"};
  EXPECT_EQ(std::vector<std::string_view>(OstrelNodeModule::members.begin(), OstrelNodeModule::members.end()), expected);
  EXPECT_FALSE(OstrelNodeModule::find("ParticleNode"));
  EXPECT_FALSE(OstrelNodeModule::find("AsyncParticleNode"));
  EXPECT_EQ(OstrelNodeModule::find("CameraNode"), 9u);
  auto& table = ostrelnode();
  EXPECT_EQ(&table, &ostrelnode());
  EXPECT_EQ(table.QuadNode.name, "QuadNode");
  auto camera = table.CameraNode();
  auto light = table.LightNode(platform::LightType::Spot);
  EXPECT_TRUE(camera->camera);
  EXPECT_EQ(light->light->type(), platform::LightType::Spot);
}

}  // namespace
