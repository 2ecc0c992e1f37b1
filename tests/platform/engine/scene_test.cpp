/*
 * Checks the scene graph from the bottom up: components on nodes, nodes under parents, transforms
 * through the chain, and cameras on top. A scene creates and destroys its nodes, while components
 * are shared pointers that can outlive the node they sat on, so links in both directions must be
 * cleared when something is detached or destroyed. A camera needs a node before it can be
 * activated and a valid projection before Recalculate succeeds.
 */
#include "platform/engine/scene.h"

#include <gtest/gtest.h>

#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/engine/display.h"
#include "tests/support/world.h"

namespace {

using platform::CameraComponent;
using platform::Scene;
using platform::SceneNode;
using platform::TransformComponent;

// Compares within a tolerance because rotations leave tiny remainders where the exact result is
// zero.
void expectNear(const glm::vec3& got, const glm::vec3& want) {
  EXPECT_NEAR(got.x, want.x, 1e-5f);
  EXPECT_NEAR(got.y, want.y, 1e-5f);
  EXPECT_NEAR(got.z, want.z, 1e-5f);
}

struct Marker : platform::Component {
  std::string_view kind() const override { return "marker"; }
};

TEST(Scene, ComponentsKeepAttachOrderAndBelongToOneNode) {
  Scene scene;
  SceneNode& a = scene.createNode("a");
  SceneNode& b = scene.createNode("b");
  auto t = TransformComponent::create();
  auto m = std::make_shared<Marker>();
  auto c = CameraComponent::create();
  a.AttachComponent(t);
  a.AttachComponent(m);
  a.AttachComponent(c);
  ASSERT_EQ(a.components().size(), 3u);
  EXPECT_EQ(a.components()[0]->kind(), "transform");
  EXPECT_EQ(a.components()[1]->kind(), "marker");
  EXPECT_EQ(a.components()[2]->kind(), "camera");
  EXPECT_EQ(a.findComponent<CameraComponent>(), c);
  EXPECT_EQ(t->node(), &a);
  try {
    // A component has to be detached from its node before another can take it; the marker below
    // goes through those steps.
    b.AttachComponent(t);
    FAIL();
  } catch (const std::logic_error& e) {
    EXPECT_STREQ(e.what(), "component already attached to a node");
  }
  EXPECT_TRUE(a.DetachComponent(*m));
  EXPECT_FALSE(a.DetachComponent(*m));
  EXPECT_EQ(m->node(), nullptr);
  b.AttachComponent(m);
  EXPECT_EQ(m->node(), &b);
}

TEST(Scene, ChildrenMoveBetweenParentsAndCyclesAreRefused) {
  Scene scene;
  SceneNode& root = scene.createNode();
  SceneNode& mid = scene.createNode();
  SceneNode& leaf = scene.createNode();
  root.AttachNode(mid);
  mid.AttachNode(leaf);
  EXPECT_TRUE(root.isAncestorOf(leaf));
  // Root is above leaf, so this would close a loop and the walk up the parents would never end. A
  // node under itself is the same case.
  EXPECT_THROW(leaf.AttachNode(root), std::logic_error);
  EXPECT_THROW(mid.AttachNode(mid), std::logic_error);
  root.AttachNode(leaf);  // moves
  EXPECT_EQ(leaf.parent(), &root);
  EXPECT_TRUE(mid.children().empty());
  // Leaf now hangs under root, so its former parent has nothing to detach and says so with false.
  EXPECT_FALSE(mid.DetachNode(leaf));
  EXPECT_TRUE(root.DetachNode(leaf));
  EXPECT_EQ(leaf.parent(), nullptr);
  EXPECT_EQ(scene.nodeCount(), 3u);  // detaching never destroys

  Scene other;
  EXPECT_THROW(root.AttachNode(other.createNode()), std::logic_error);
}

TEST(Scene, WorldTransformComposesThroughTheParentChain) {
  Scene scene;
  SceneNode& parent = scene.createNode();
  SceneNode& plain = scene.createNode();  // no transform: counts as identity
  SceneNode& child = scene.createNode();
  auto pt = TransformComponent::create();
  auto ct = TransformComponent::create();
  parent.AttachComponent(pt);
  child.AttachComponent(ct);
  parent.AttachNode(plain);
  plain.AttachNode(child);

  pt->SetLocalPosition({10, 0, 0});
  pt->SetLocalScale({2, 2, 2});
  pt->SetLocalRotation(glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 0, 1)));
  ct->SetLocalPosition({1, 0, 0});
  ct->SetLocalScale({1, -3, 1});

  // The child's (1, 0, 0) is scaled by 2 to (2, 0, 0), turned 90 degrees about z to (0, 2, 0),
  // then moved by 10 along x. The scales multiply per axis, and the minus sign of -3 survives.
  expectNear(ct->GetWorldPosition(), {10, 2, 0});
  expectNear(ct->GetWorldScale(), {2, -6, 2});
  const glm::vec3 x = ct->GetWorldRotation() * glm::vec3(1, 0, 0);
  expectNear(x, {0, 1, 0});
  // The matrix maps a local point of the child the same way.
  const glm::vec4 p = ct->GetWorldTransform() * glm::vec4(0, 1, 0, 1);
  // The child takes (0, 1, 0) to (1, -3, 0); the parent scales that to (2, -6, 0), turns it to (6,
  // 2, 0) and moves it to (16, 2, 0).
  expectNear(glm::vec3(p), {16, 2, 0});

  // With no parent left, the world position is the local one again.
  plain.DetachNode(child);
  expectNear(ct->GetWorldPosition(), {1, 0, 0});
}

TEST(Scene, DestroyingANodeUnlinksItsRelatives) {
  Scene scene;
  SceneNode& a = scene.createNode();
  SceneNode& b = scene.createNode();
  SceneNode& c = scene.createNode();
  a.AttachNode(b);
  b.AttachNode(c);
  auto cam = CameraComponent::create();
  b.AttachComponent(cam);
  cam->Activate();
  // The node in the middle goes, but its child stays as a root, so two nodes remain. The test
  // still holds the camera, whose link to the node and place among the active cameras must be
  // gone.
  scene.destroyNode(b);
  EXPECT_TRUE(a.children().empty());
  EXPECT_EQ(c.parent(), nullptr);
  EXPECT_EQ(cam->node(), nullptr);
  EXPECT_EQ(scene.activeCamera(), nullptr);
  EXPECT_EQ(scene.nodeCount(), 2u);
}

TEST(Camera, PerspectiveLookAtAndActivation) {
  testsupport::World w;
  w.engine().get<platform::Display>().setResolution(720, 1280);
  Scene scene;
  SceneNode& n = scene.createNode();
  auto cam = CameraComponent::create();
  EXPECT_THROW(cam->Activate(), std::logic_error);
  n.AttachComponent(cam);
  EXPECT_FALSE(cam->Recalculate());  // no projection yet

  // This form takes just near and far; the aspect comes from the display's 720 by 1280 and the
  // field of view from the default.
  cam->CreatePerspectiveProjection(0.01f, 10.0f);
  cam->LookAt({0, 0, 1}, {0, 0, 0}, {0, 1, 0});
  ASSERT_TRUE(cam->Recalculate());
  EXPECT_FLOAT_EQ(cam->GetNear(), 0.01f);
  EXPECT_FLOAT_EQ(cam->GetFar(), 10.0f);
  EXPECT_FLOAT_EQ(cam->aspect(), 720.0f / 1280.0f);
  expectNear(cam->GetForward(), {0, 0, -1});
  // The origin lies one unit in front of the eye, at the centre of the view.
  const glm::vec4 eye = cam->GetView() * glm::vec4(0, 0, 0, 1);
  expectNear(glm::vec3(eye), {0, 0, -1});
  const glm::vec4 clip = cam->GetViewProj() * glm::vec4(0, 0, 0, 1);
  EXPECT_NEAR(clip.x / clip.w, 0.0f, 1e-6f);
  EXPECT_NEAR(clip.y / clip.w, 0.0f, 1e-6f);
  const glm::mat4 expected = glm::perspective(CameraComponent::kDefaultFovY, 720.0f / 1280.0f, 0.01f, 10.0f);
  // glm indexes a matrix by column first, then row.
  for (int c = 0; c < 4; ++c)
    for (int r = 0; r < 4; ++r) EXPECT_NEAR(cam->GetProject()[c][r], expected[c][r], 1e-5f) << c << "," << r;

  cam->Activate();
  // Activating twice must not list the camera twice.
  cam->Activate();
  EXPECT_EQ(scene.activeCamera(), cam.get());
  EXPECT_EQ(scene.activeCameras().size(), 1u);

  auto second = CameraComponent::create();
  scene.createNode().AttachComponent(second);
  // A lower sequence is drawn earlier, so -1 puts this camera ahead of the first one, which has
  // the default.
  second->SetSequence(-1);
  second->Activate();
  EXPECT_EQ(scene.activeCamera(), second.get());
  EXPECT_EQ(scene.drawingOrder().front(), second.get());

  // Detaching also deactivates, which leaves the second camera as the one active.
  n.DetachComponent(*cam);
  EXPECT_FALSE(cam->isActive());
  EXPECT_EQ(scene.activeCameras().size(), 1u);
}

TEST(Camera, BadProjectionsAndDirectionsAreRefused) {
  auto cam = CameraComponent::create();
  // Bad ranges do not throw here but make Recalculate return false: first a near plane at 0, then
  // one beyond the far plane.
  cam->CreatePerspectiveProjection(1.0f, 1.0f, 0.0f, 10.0f);
  EXPECT_FALSE(cam->Recalculate());
  cam->CreatePerspectiveProjection(1.0f, 1.0f, 5.0f, 1.0f);
  EXPECT_FALSE(cam->Recalculate());
  // An orthographic projection may have its near plane behind the eye. The aspect is 100 / 50 = 2.
  cam->CreateOrthographicProjection(100, 50, -1, 1);
  EXPECT_TRUE(cam->Recalculate());
  EXPECT_FLOAT_EQ(cam->aspect(), 2.0f);
  EXPECT_THROW(cam->LookAt({1, 1, 1}, {1, 1, 1}, {0, 1, 0}), std::invalid_argument);
  // Looking straight along the up vector leaves no sideways direction to build the view from; the
  // line before has no direction at all.
  EXPECT_THROW(cam->LookAt({0, 0, 0}, {0, 1, 0}, {0, 1, 0}), std::invalid_argument);
  EXPECT_THROW(cam->SetForward({0, 0, 0}), std::invalid_argument);
}

}  // namespace
