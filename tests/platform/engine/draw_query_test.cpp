/*
 * Checks what is drawn, in which order and for which camera, and the geometry that picking and
 * pointer hits rest on. drawQuery groups a scene's objects into one pass for each active camera,
 * matched by sequence number, and drawnObjects gives them as one list. Depth and culling use boxes
 * in world space, so the tests move and scale parent nodes and work out the resulting numbers by
 * hand. The later tests cover camera projection, touch rectangles and rigid bodies without the
 * drawing fixture.
 */
#include "platform/engine/draw_query.h"

#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>
#include <glm/trigonometric.hpp>

#include "platform/engine/bind.h"
#include "platform/engine/light.h"
#include "platform/engine/node_world.h"
#include "platform/engine/physics.h"
#include "tests/support/resources.h"

namespace {

using platform::AABB;
using platform::RenderComponent;

// The node is a plain pointer because the scene made it and holds it; the components are shared.
// Either component may be null, for nodes that serve only as parents or have no transform.
struct Drawable {
  platform::SceneNode* node;
  std::shared_ptr<platform::TransformComponent> trans;
  std::shared_ptr<RenderComponent> render;
};

class DrawQuery : public ::testing::Test {
 protected:
  // The quads name this material, so its file is written before a test creates a resource.
  DrawQuery() { w.writeFile("comm:m.material"); }

  platform::Scene& scene() { return w.engine().get<platform::Scene>(); }

  // Gives an object whose box is the single point (1, 1, z), so its depth is exactly z. With
  // `create` false it has a sequence and a box but no resource, which must keep it out of the
  // passes.
  Drawable quad(int sequence, float z, bool create = true) {
    Drawable d{&scene().createNode(), platform::TransformComponent::create(), RenderComponent::create()};
    d.node->AttachComponent(d.trans);
    d.node->AttachComponent(d.render);
    if (create) {
      d.render->PushMetadata(platform::MaterialDescriptor{"comm:m.material"});
      d.render->PushMetadata(platform::QuadMeshDescriptor{});
      EXPECT_TRUE(d.render->CreateResource());
    }
    d.render->SetSequence(sequence);
    d.render->SetBindBox(AABB({1, 1, z}, {1, 1, z}));
    return d;
  }

  // Looks from z = 1 towards -z with a far distance of 10. It is not recalculated here: the first
  // test expects boxes at -10 and -1000, both farther off than that, to be drawn all the same. The
  // culling test calls Recalculate() itself.
  std::shared_ptr<platform::CameraComponent> camera(int sequence) {
    auto c = platform::CameraComponent::create();
    scene().createNode().AttachComponent(c);
    c->CreatePerspectiveProjection(0.01f, 10.0f);
    c->LookAt({0, 0, 1}, {0, 0, 0}, {0, 1, 0});
    c->SetSequence(sequence);
    c->Activate();
    return c;
  }

  testsupport::ResourceWorld w;
};

// The cameras are made in the order 5, -3, 0 and the quads front before back, so creation order
// alone would give the wrong result on both counts.
TEST_F(DrawQuery, CamerasInSequenceEachItsObjectsBackToFront) {
  auto late = camera(5);
  auto early = camera(-3);
  auto inactive = camera(0);
  inactive->Deactivate();
  const Drawable front = quad(5, -10);
  const Drawable back = quad(5, -1000);
  const Drawable other = quad(-3, 0);
  const Drawable hidden = quad(5, -500);
  // Its depth of -500 lies between the other two, so a failure to hide it would show up in the
  // middle of the second pass.
  hidden.render->EraseRenderProperty(platform::RenderProperty::Show);
  quad(5, -20, /*create=*/false);  // nothing to draw without a resource
  quad(0, 0);                      // no active camera of its sequence

  const auto passes = platform::drawQuery(scene());
  ASSERT_EQ(passes.size(), 2u);
  EXPECT_EQ(passes[0].camera, early.get());
  ASSERT_EQ(passes[0].objects.size(), 1u);
  EXPECT_EQ(passes[0].objects[0].render, other.render.get());
  EXPECT_EQ(passes[1].camera, late.get());
  ASSERT_EQ(passes[1].objects.size(), 2u);
  EXPECT_EQ(passes[1].objects[0].render, back.render.get());
  EXPECT_EQ(passes[1].objects[1].render, front.render.get());
}

TEST_F(DrawQuery, DepthIsTheBoxInWorldSpace) {
  camera(0);
  // A box deeper in its own space is brought forward by its parent's scale and position.
  Drawable a = quad(0, -300);
  Drawable b = quad(0, -200);
  Drawable parent{&scene().createNode(), platform::TransformComponent::create(), nullptr};
  parent.node->AttachComponent(parent.trans);
  // Halves the depth of the child's box: -300 * 0.5 = -150, in front of -200. Sorting by the
  // boxes' own depths would put `a` first, so the order tells the two ways apart.
  parent.trans->SetLocalScale({1, 1, 0.5f});
  parent.node->AttachNode(*a.node);
  auto objects = platform::drawnObjects(scene());
  ASSERT_EQ(objects.size(), 2u);
  EXPECT_EQ(objects[0].render, b.render.get());  // -200 lies behind -150
  EXPECT_FLOAT_EQ(objects[1].worldBox.min.z, -150.0f);
}

// A node without a transform of its own (a model's part, a point list) takes the world transform
// of its nearest ancestor that has one, and is drawn there.
TEST_F(DrawQuery, ANodeWithoutATransformIsDrawnAtItsParentsWorldTransform) {
  camera(0);
  Drawable outer{&scene().createNode(), platform::TransformComponent::create(), nullptr};
  outer.node->AttachComponent(outer.trans);
  outer.trans->SetLocalPosition({100, 0, 0});
  Drawable parent{&scene().createNode(), platform::TransformComponent::create(), nullptr};
  parent.node->AttachComponent(parent.trans);
  parent.trans->SetLocalPosition({10, 0, -5});
  parent.trans->SetLocalScale({2, 2, 2});
  outer.node->AttachNode(*parent.node);
  // Builds a drawable with no transform component and hangs it below the given node. Attaching
  // comes last, after the box is set, so the world box must follow the parent chain rather than
  // the place of creation.
  auto bare = [&](platform::SceneNode& above) {
    Drawable d{&scene().createNode(), nullptr, RenderComponent::create()};
    d.node->AttachComponent(d.render);
    d.render->PushMetadata(platform::MaterialDescriptor{"comm:m.material"});
    d.render->PushMetadata(platform::QuadMeshDescriptor{});
    EXPECT_TRUE(d.render->CreateResource());
    // Without this the view test could drop the box, which ends up around x = 110.
    d.render->EraseRenderProperty(platform::RenderProperty::Cull);
    d.render->SetBindBox(AABB({-1, -1, 0}, {1, 1, 0}));
    above.AttachNode(*d.node);
    return d;
  };
  const Drawable part = bare(*parent.node);
  const Drawable inner = bare(*part.node);  // below another node without one
  EXPECT_EQ(platform::worldTransformOf(*part.node), parent.trans->GetWorldTransform());
  EXPECT_EQ(platform::worldTransformOf(*inner.node), parent.trans->GetWorldTransform());
  const auto objects = platform::drawnObjects(scene());
  ASSERT_EQ(objects.size(), 2u);
  // Scale first, then both offsets: x runs from -1 * 2 + 10 + 100 = 108 to 1 * 2 + 110 = 112, y
  // from -2 to 2, and z is 0 * 2 - 5 = -5. The inner node gives the same box, as no level in
  // between adds a transform.
  for (const auto& o : objects) EXPECT_EQ(o.worldBox, AABB({108, -2, -5}, {112, 2, -5}));
}

TEST_F(DrawQuery, CulledObjectsOutsideTheViewAreNotDrawn) {
  auto c = camera(0);
  // The view must be worked out before the query for culling to have something to test against.
  ASSERT_TRUE(c->Recalculate());
  Drawable inView = quad(0, 0);
  inView.render->SetBindBox(AABB({-0.1f, -0.1f, 0}, {0.1f, 0.1f, 0}));
  Drawable outside = quad(0, 0);
  outside.render->SetBindBox(AABB({50, 50, 0}, {51, 51, 0}));
  Drawable unculled = quad(0, 0);
  unculled.render->SetBindBox(AABB({50, 50, 0}, {51, 51, 0}));
  // Same box as `outside`; only the missing Cull property keeps it in the list.
  unculled.render->EraseRenderProperty(platform::RenderProperty::Cull);
  auto objects = platform::drawnObjects(scene());
  ASSERT_EQ(objects.size(), 2u);
  // Both boxes lie at z = 0, and here the one created first comes first.
  EXPECT_EQ(objects[0].render, inView.render.get());
  EXPECT_EQ(objects[1].render, unculled.render.get());
}

TEST(CameraComponent, RecordsTheProjectionFormsAndPicks) {
  testsupport::World w;
  auto c = platform::CameraComponent::create();
  w.engine().get<platform::Scene>().createNode().AttachComponent(c);
  c->CreateRealCameraProjection(0.1f, 100.0f);
  ASSERT_TRUE(c->lastProjectionCall());
  EXPECT_TRUE(c->lastProjectionCall()->realCamera);
  EXPECT_EQ(c->lastProjectionCall()->args, (std::vector<float>{0.1f, 100.0f}));
  // Width 200 and height 100 give a view from -100 to 100 in x and from -50 to 50 in y, which the
  // pick and the visibility checks below rely on.
  c->CreateOrthographicProjection(200.0f, 100.0f, 0.1f, 10.0f);
  EXPECT_EQ(c->lastProjectionCall()->kind, platform::CameraComponent::Projection::Orthographic);
  EXPECT_EQ(c->lastProjectionCall()->args.size(), 4u);
  c->LookAt({0, 0, 1}, {0, 0, 0}, {0, 1, 0});
  ASSERT_TRUE(c->Recalculate());
  // Pick points run from -1 to 1 across the view: 0.5 * 100 = 50 and -1 * 50 = -50. In an
  // orthographic view the ray starts at that place and runs straight along the camera's direction.
  const platform::Ray ray = c->PickRay({0.5f, -1.0f});
  EXPECT_NEAR(ray.origin.x, 50.0f, 1e-3);
  EXPECT_NEAR(ray.origin.y, -50.0f, 1e-3);
  EXPECT_NEAR(ray.direction.z, -1.0f, 1e-5);
  // The edge of the view is at x = 100. A box from 99 reaches over it and counts as visible; one
  // from 101 does not.
  EXPECT_TRUE(c->isVisible(AABB({99, 0, 0}, {120, 1, 0})));
  EXPECT_FALSE(c->isVisible(AABB({101, 0, 0}, {120, 1, 0})));
  EXPECT_FALSE(c->isVisible(AABB({0, 0, 2}, {0, 0, 3})));  // behind the camera
  c->AddLayerMask(0b101);
  // Erasing clears just the bits given: 101 without 001 leaves 100.
  c->EraseLayerMask(0b001);
  EXPECT_EQ(c->layerMask(), 0b100u);
}

TEST(BindRect, PointTestFollowsTheNodeTransform) {
  testsupport::World w;
  auto& node = w.engine().get<platform::Scene>().createNode();
  auto t = platform::TransformComponent::create();
  auto rect = platform::BindRectComponent::create();
  // With no node there is no transform to test against, so even the rectangle's own origin misses.
  EXPECT_FALSE(rect->isInBound({0, 0}));  // attached to nothing
  node.AttachComponent(t);
  node.AttachComponent(rect);
  rect->SetBindRect(platform::Rect({-50, -25}, {50, 25}));
  t->SetLocalPosition({100, 0, 0});
  // The rectangle now spans -50 * 2 + 100 = 0 to 200 in x and -50 to 50 in y. Each miss below lies
  // one unit past an edge.
  t->SetLocalScale({2, 2, 1});
  EXPECT_TRUE(rect->isInBound({199, 49}));
  EXPECT_FALSE(rect->isInBound({201, 0}));
  EXPECT_FALSE(rect->isInBound({-1, 0}));
  EXPECT_FALSE(rect->isInBound({100, 51}));
  // Points on the edges hit.
  for (glm::vec2 edge : {glm::vec2(0, 0), glm::vec2(200, 0), glm::vec2(100, -50), glm::vec2(100, 50)})
    EXPECT_TRUE(rect->isInBound(edge)) << edge.x << ", " << edge.y;
  // A node tilted about x or y by 60 degrees shows the rectangle half as high or half as wide.
  t->SetLocalScale({1, 1, 1});
  // Back to the origin at scale 1, so that only the rotation shapes the results that follow.
  t->SetLocalPosition({0, 0, 0});
  // cos 60° = 0.5 brings the half height from 25 to 12.5: y = 12 hits and 13 misses.
  t->SetLocalRotation(glm::angleAxis(glm::radians(60.0f), glm::vec3(1, 0, 0)));
  EXPECT_TRUE(rect->isInBound({49, 12}));
  EXPECT_FALSE(rect->isInBound({0, 13}));
  EXPECT_FALSE(rect->isInBound({0, -13}));
  // Now the half width shrinks from 50 to 25, so x = 24 hits and 26 misses.
  t->SetLocalRotation(glm::angleAxis(glm::radians(60.0f), glm::vec3(0, 1, 0)));
  EXPECT_TRUE(rect->isInBound({24, 24}));
  EXPECT_FALSE(rect->isInBound({26, 0}));
  EXPECT_FALSE(rect->isInBound({-26, 0}));
}

// A refused mass leaves the body uninitialized, so a later valid call can still set it up. A mass
// of 0 is accepted and makes the body static.
TEST(RigidBody, RefusesANegativeMassAndKeepsItsShape) {
  auto body = platform::RigidBodyComponent::create();
  EXPECT_THROW(body->Initialize(platform::SphereShape{1}, -1), std::invalid_argument);
  EXPECT_FALSE(body->initialized());
  body->Initialize(platform::BoxShape{{1, 2, 3}}, 0);
  EXPECT_TRUE(body->isStatic());
  EXPECT_EQ(std::get<platform::BoxShape>(*body->shape()).halfExtents, glm::vec3(1, 2, 3));
}

// The rectangle lies in the node's own x-y plane: tipped 60 degrees about y it narrows to half its
// width, and the node's depth scale moves nothing.
TEST(BindRect, TheDepthScaleOfATippedNodeMovesNothing) {
  testsupport::World w;
  auto& node = w.engine().get<platform::Scene>().createNode();
  auto t = platform::TransformComponent::create();
  auto rect = platform::BindRectComponent::create();
  node.AttachComponent(t);
  node.AttachComponent(rect);
  rect->SetBindRect(platform::Rect({-50, -25}, {50, 25}));
  t->SetLocalRotation(glm::angleAxis(glm::radians(60.0f), glm::vec3(0, 1, 0)));
  // Points of the rectangle have z = 0 in the node's space, and 0 * 10 is still 0. The width comes
  // from the tilt alone: 50 * cos 60° = 25 on each side.
  t->SetLocalScale({1, 1, 10});
  const platform::Rect r = rect->screenRect();
  EXPECT_NEAR(r.min.x, -25, 1e-3);
  EXPECT_NEAR(r.max.x, 25, 1e-3);
  EXPECT_NEAR(r.min.y, -25, 1e-3);
  EXPECT_NEAR(r.max.y, 25, 1e-3);
}

}  // namespace
