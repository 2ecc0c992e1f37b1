/*
 * Checks that CameraNode and LightNode each put a transform and one camera or light component on a
 * scene node of their own, and pass their calls on to it. The projection methods choose their form
 * by which arguments were given, which is read back from the camera component. Each test declares
 * its World first, so the world is destroyed last and the nodes go while the engine still exists.
 */
#include "common/ostrelutility/ostrelnode/cameranode.h"

#include <gtest/gtest.h>

#include "common/ostrelutility/ostrelnode/lightnode.h"
#include "tests/support/world.h"

namespace {

// The order of the components is part of the contract: the transform comes first and the camera
// second. Constructing the wrapper alone already adds its node to the scene.
TEST(CameraNode, OwnsANodeWithTransformThenCamera) {
  testsupport::World w;
  CameraNode cam;
  auto& scene = w.engine().get<platform::Scene>();
  EXPECT_EQ(scene.nodeCount(), 1u);
  ASSERT_EQ(cam.node->components().size(), 2u);
  EXPECT_EQ(cam.node->components()[0], cam.trans);
  EXPECT_EQ(cam.node->components()[1], cam.camera);
}

TEST(CameraNode, ProjectionFormsFollowTheArgumentsGiven) {
  testsupport::World w;
  CameraNode cam;
  // Two arguments, or a missing far: the two-argument form, which takes them as near and far.
  cam.CreatePerspectiveProjection(0.01, 10);
  EXPECT_FLOAT_EQ(cam.camera->GetNear(), 0.01f);
  EXPECT_FLOAT_EQ(cam.camera->GetFar(), 10.0f);
  EXPECT_FLOAT_EQ(cam.camera->fovY(), platform::CameraComponent::kDefaultFovY);
  // Without a far value the third argument is dropped, and 0.5 and 2 become near and far. With a
  // fourth argument the same two numbers are field of view and aspect, as the next call shows.
  cam.CreatePerspectiveProjection(0.5, 2, 0.01);
  EXPECT_FLOAT_EQ(cam.camera->GetNear(), 0.5f);
  EXPECT_FLOAT_EQ(cam.camera->GetFar(), 2.0f);
  cam.CreatePerspectiveProjection(0.5, 2, 0.1, 100);
  EXPECT_FLOAT_EQ(cam.camera->fovY(), 0.5f);
  EXPECT_FLOAT_EQ(cam.camera->GetNear(), 0.1f);
  EXPECT_FLOAT_EQ(cam.camera->GetFar(), 100.0f);
  cam.LookAt({0, 0, 1}, {0, 0, 0}, {0, 1, 0});
  // The view is set before the matrices are worked out, and the result says whether that
  // succeeded.
  EXPECT_TRUE(cam.Recalculate());
  EXPECT_FLOAT_EQ(cam.camera->aspect(), 2.0f);
  cam.Activate();
  EXPECT_EQ(w.engine().get<platform::Scene>().activeCamera(), cam.camera.get());
}

}  // namespace

namespace {

TEST(CameraNode, OrthographicFormsAndForwardedOperations) {
  testsupport::World w;
  CameraNode cam;
  cam.CreateOrthographiProjection(0.1, 50);
  ASSERT_TRUE(cam.camera->lastProjectionCall());
  EXPECT_EQ(cam.camera->lastProjectionCall()->args, (std::vector<float>{0.1f, 50.0f}));
  cam.CreateOrthographiProjection(640, 480, 0.1);  // no far: the two-argument form
  EXPECT_EQ(cam.camera->lastProjectionCall()->args, (std::vector<float>{640.0f, 480.0f}));
  cam.CreateOrthographiProjection(640, 480, 0.1, 50);
  EXPECT_EQ(cam.camera->lastProjectionCall()->args.size(), 4u);
  // 0.1 is stored as a float, which is about 1.5e-9 away from the double 0.1, so an exact
  // comparison would fail.
  EXPECT_NEAR(cam.GetNear(), 0.1, 1e-6);
  EXPECT_NEAR(cam.GetFar(), 50, 1e-6);
  cam.CreateRealCameraProjection(0.01, 10);
  EXPECT_TRUE(cam.camera->lastProjectionCall()->realCamera);

  // The camera's own position is not the node's.
  cam.SetPosition({0, 0, 5});
  // Sets the node's transform only. GetPosition keeps the camera's (0, 0, 5), while
  // GetWorldPosition reads the node's (1, 2, 3).
  cam.SetLocalPosition({1, 2, 3});
  EXPECT_EQ(cam.GetPosition(), glm::vec3(0, 0, 5));
  EXPECT_EQ(cam.GetWorldPosition(), glm::vec3(1, 2, 3));
  cam.SetForward({0, 0, -2});
  // The direction is kept at unit length: (0, 0, -2) comes back as (0, 0, -1).
  EXPECT_EQ(cam.GetForward(), glm::vec3(0, 0, -1));
  cam.SetSequence(69);
  EXPECT_EQ(cam.GetSequence(), 69);
  // Position and direction have changed, so the matrices are worked out again before they are
  // read.
  ASSERT_TRUE(cam.Recalculate());
  // GLM multiplies column vectors from the right, so the view is applied first and the projection
  // must stand on the left.
  EXPECT_EQ(cam.GetViewProj(), cam.GetProject() * cam.GetView());
  EXPECT_TRUE(cam.isVisible(platform::AABB({0, 0, 0}, {0.1f, 0.1f, 0})));
  cam.Activate();
  cam.Deactivate();
  EXPECT_FALSE(cam.camera->isActive());
  auto target = std::make_shared<platform::RenderTarget>(platform::RenderTargetKind::Target2D, "E",
                                                         glm::vec4(0.5f, 0.5f, 0.5f, 1), glm::vec4(0, 0, 720, 1280),
                                                         glm::ivec2(720, 1280));
  cam.AttachRenderTarget(target);
  EXPECT_EQ(cam.camera->renderTarget(), target);
}

// Same layout as the camera: the transform first, then the light, which receives the values set on
// the wrapper.
TEST(LightNode, ForwardsToALightOfItsType) {
  testsupport::World w;
  LightNode light(platform::LightType::Point);
  ASSERT_EQ(light.node->components().size(), 2u);
  EXPECT_EQ(light.node->components()[1], light.light);
  light.SetColor({1, 0.5f, 0, 1});
  light.SetLocalDirection({0, -1, 0});
  light.SetRange(4);
  light.SetLightAngle(0.5);
  light.EnableShadowCaster();
  EXPECT_TRUE(light.light->isShadowCaster());
  light.DisableShadowCaster();
  EXPECT_FALSE(light.light->isShadowCaster());
  EXPECT_EQ(light.light->GetColor(), glm::vec4(1, 0.5f, 0, 1));
  EXPECT_EQ(light.light->GetLocalDirection(), glm::vec3(0, -1, 0));
  EXPECT_EQ(light.light->GetRange(), 4.0f);
  EXPECT_EQ(light.light->GetLightAngle(), 0.5f);
}

}  // namespace
