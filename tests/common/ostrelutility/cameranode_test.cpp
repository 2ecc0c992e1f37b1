#include "common/ostrelutility/ostrelnode/CameraNode.h"

#include <gtest/gtest.h>

#include "tests/support/world.h"

namespace {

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
  cam.CreatePerspectiveProjection(0.5, 2, 0.01);
  EXPECT_FLOAT_EQ(cam.camera->GetNear(), 0.5f);
  EXPECT_FLOAT_EQ(cam.camera->GetFar(), 2.0f);
  cam.CreatePerspectiveProjection(0.5, 2, 0.1, 100);
  EXPECT_FLOAT_EQ(cam.camera->fovY(), 0.5f);
  EXPECT_FLOAT_EQ(cam.camera->GetNear(), 0.1f);
  EXPECT_FLOAT_EQ(cam.camera->GetFar(), 100.0f);
  cam.LookAt({0, 0, 1}, {0, 0, 0}, {0, 1, 0});
  EXPECT_TRUE(cam.Recalculate());
  EXPECT_FLOAT_EQ(cam.camera->aspect(), 2.0f);
  cam.Activate();
  EXPECT_EQ(w.engine().get<platform::Scene>().activeCamera(), cam.camera.get());
}

}  // namespace
