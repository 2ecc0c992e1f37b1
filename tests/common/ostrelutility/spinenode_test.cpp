/*
 * Drives SpineNode inside a small runtime world and reads the outcome back from the node's render,
 * spine and trans components. The fixture puts default materials and one skeleton, with its atlas
 * and image, into the world, and the tests then build their nodes there. Animation calls come
 * after a successful CreateResource, and time moves only by the steps handed to UpdateAnimation,
 * so statuses and pose times are exact.
 */
#include "common/ostrelutility/ostrelnode/spinenode.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "common/ostrelutility/ostrelnode/cameranode.h"
#include "platform/engine/draw_query.h"
#include "tests/support/resources.h"
#include "tests/support/source_tree.h"

namespace {

using platform::spine::SpineStatus;

constexpr const char* kMaterial = "comm:documents/material/sprite_pixel.material";

// GoogleTest builds a new fixture object for each test, so files, scene nodes and counters start
// afresh every time.
class SpineNodes : public ::testing::Test {
 protected:
  SpineNodes() {
    w.writeDefaultMaterials();
    // copy_file throws if a source is missing or the target exists, which stops the test before
    // its body runs. The docs folder is where the "docs:" paths used below lead.
    for (const char* f : {"chick.atlas", "chick.json", "chick.png"})
      std::filesystem::copy_file(testsupport::sourcePath("tests/fixtures/spine") / f, w.base() / "docs" / f);
  }
  testsupport::ResourceWorld w;
};

TEST_F(SpineNodes, TheRuntimeNodeCarriesRenderSpineThenTransform) {
  SpineNode s;
  ASSERT_EQ(s.node->components().size(), 3u);
  EXPECT_EQ(s.node->components()[0], s.render);
  EXPECT_EQ(s.node->components()[1], s.spine);
  EXPECT_EQ(s.node->components()[2], s.trans);
  // Counted before child is declared, so the single node can only be the one s made.
  EXPECT_EQ(w.engine().get<platform::Scene>().nodeCount(), 1u);
  // Inherited operations act on the runtime's node.
  TransNode child;
  s.AttachNode(child);
  s.SetLocalPosition({5, 0, 0});
  // The child has no offset of its own, so its world position equals the parent's shift of 5 along
  // x.
  EXPECT_EQ(child.GetWorldPosition(), glm::vec3(5, 0, 0));
}

TEST_F(SpineNodes, ShowActsOnChangeOnly) {
  SpineNode s;
  s.SetShow(true);
  // A new node already counts as shown, so asking for it again must not write the property.
  EXPECT_EQ(s.render->propertySets(platform::RenderProperty::Show), 0);
  s.SetShow(false);
  s.SetShow(false);
  // Two calls to hide give one erase: the second finds nothing to change.
  EXPECT_EQ(s.render->propertyErases(platform::RenderProperty::Show), 1);
}

TEST_F(SpineNodes, ResourceNeedsAtlasSkeletonAndMaterial) {
  SpineNode ok;
  ASSERT_TRUE(ok.CreateResource("docs:chick.atlas", "docs:chick.json", kMaterial));
  EXPECT_EQ(ok.render->resource()->material, kMaterial);
  EXPECT_EQ(ok.spine->atlasPath(), "docs:chick.atlas");
  EXPECT_EQ(ok.spine->skeletonPath(), "docs:chick.json");
  SpineNode noSkeleton;
  EXPECT_FALSE(noSkeleton.CreateResource("docs:chick.atlas", "docs:none.json", kMaterial));
  // The material here is valid, so the missing skeleton alone must keep the resource from being
  // made.
  EXPECT_FALSE(noSkeleton.render->resource());
  SpineNode noMaterial;
  EXPECT_FALSE(noMaterial.CreateResource("docs:chick.atlas", "docs:chick.json", "comm:none.material"));
}

TEST_F(SpineNodes, AFailedCreationLeavesTheNodeAsItWas) {
  SpineNode s;
  // Nothing of a failed call lingers into the next one.
  EXPECT_FALSE(s.CreateResource("docs:chick.atlas", "docs:none.json", "comm:none.material"));
  EXPECT_TRUE(s.render->queuedDescriptors().empty());
  ASSERT_TRUE(s.CreateResource("docs:chick.atlas", "docs:chick.json", kMaterial));
  s.PushAnimation("jump", false, 0);
  // Stopping at 0.25 of 0.75 s leaves a pose that is neither start nor end, so a reset by the
  // failing call below would show.
  ASSERT_EQ(s.UpdateAnimation(0.25), SpineStatus::Playing);
  const platform::RenderResource* before = s.render->resource();
  // A missing material: the skeleton, its pose and queue and the drawn resource stay.
  EXPECT_FALSE(s.CreateResource("docs:chick.atlas", "docs:chick.json", "comm:none.material"));
  // Compares addresses: the same resource object must remain, not an equal one built again.
  EXPECT_EQ(s.render->resource(), before);
  EXPECT_EQ(s.render->resource()->material, kMaterial);
  EXPECT_TRUE(s.spine->loaded());
  EXPECT_EQ(s.spine->poseAnimation(), "jump");
  EXPECT_DOUBLE_EQ(s.spine->poseTime(), 0.25);
  ASSERT_EQ(s.spine->queue().size(), 1u);
  EXPECT_TRUE(s.render->queuedDescriptors().empty());
  // 0.25 + 0.5 reaches the 0.75 s length, hence End. Had the failed call restarted the clock, 0.5
  // would still be Playing.
  EXPECT_EQ(s.UpdateAnimation(0.5), SpineStatus::End);
}

TEST_F(SpineNodes, AnimationsRunThroughTheRuntime) {
  SpineNode s;
  ASSERT_TRUE(s.CreateResource("docs:chick.atlas", "docs:chick.json", kMaterial));
  s.PushAnimation("jump", false, 0);
  EXPECT_EQ(s.UpdateAnimation(0.5), SpineStatus::Playing);
  EXPECT_EQ(s.UpdateAnimation(0.5), SpineStatus::End);  // "jump" lasts 0.75 s
  s.PushAnimation("walk", true, 0);
  s.ClearAnimation();
  // "walk" loops and would go on playing, so Idle shows that the queue was emptied.
  EXPECT_EQ(s.UpdateAnimation(0.1), SpineStatus::Idle);
  s.BindPose();
  EXPECT_TRUE(s.spine->inSetupPose());
  EXPECT_TRUE(s.SetSkin("red"));
  EXPECT_FALSE(s.SetSkin("blue"));
  ASSERT_NE(s.FindBone("head"), nullptr);
  EXPECT_EQ(s.FindBone("tail"), nullptr);
}

TEST_F(SpineNodes, DrawnByTheCameraOfItsSequence) {
  CameraNode cam;
  cam.CreatePerspectiveProjection(0.01, 10);
  cam.LookAt({0, 0, 1}, {0, 0, 0}, {0, 1, 0});
  cam.Activate();
  SpineNode back, front;
  for (SpineNode* s : {&back, &front}) ASSERT_TRUE(s->CreateResource("docs:chick.atlas", "docs:chick.json", kMaterial));
  // Each box is a single point, so depth is unambiguous. The camera looks from z = 1 towards the
  // origin, which makes -3000000 farther away than -2990000, and the farther node is expected
  // first in the draw list.
  back.render->SetBindBox(platform::AABB({1, 1, -3000000}, {1, 1, -3000000}));
  front.render->SetBindBox(platform::AABB({1, 1, -2990000}, {1, 1, -2990000}));
  const auto drawn = platform::drawnObjects(w.engine().get<platform::Scene>());
  ASSERT_EQ(drawn.size(), 2u);
  EXPECT_EQ(drawn[0].node, back.node);
  EXPECT_EQ(drawn[1].node, front.node);
}

}  // namespace
