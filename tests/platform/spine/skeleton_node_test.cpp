/*
 * Checks a scene node that carries a render and a spine component and loads them as one. The
 * queue() helper hands the atlas and skeleton to the spine component and the material to the
 * render component, where they wait until CreateResource() uses them. That call either succeeds
 * for both components or leaves the earlier resources of both in place. A failed call also uses up
 * what was queued, so each new attempt queues its files again.
 */
#include "platform/spine/skeleton_node.h"

#include <gtest/gtest.h>

#include "tests/support/spine_world.h"

namespace {

using platform::spine::SkeletonNode;
using platform::spine::SpinePathDescriptor;
using platform::spine::SpineStatus;
using Kind = SpinePathDescriptor::Kind;

// With the material "root:spine.material".
struct SpineWorld : testsupport::SpineWorld {
  SpineWorld() : testsupport::SpineWorld("skeleton_node_test") { write("spine.material", "material"); }
};

void queue(SkeletonNode& skel, const std::string& atlas, const std::string& skeleton, const std::string& material) {
  skel.spine()->PushResourceDescriptor({Kind::Atlas, atlas});
  skel.spine()->PushResourceDescriptor({Kind::Skeleton, skeleton});
  skel.render()->PushMetadata(platform::MaterialDescriptor{material});
}

TEST(SkeletonNode, IsASceneNodeWithRenderThenSpineAndLoadsBoth) {
  SpineWorld w;
  auto skel = SkeletonNode::create();
  auto& scene = w.engine().get<platform::Scene>();
  EXPECT_EQ(scene.findNode(skel.node().id()), &skel.node());
  ASSERT_EQ(skel.node().components().size(), 2u);
  EXPECT_EQ(skel.node().components()[0], skel.render());
  EXPECT_EQ(skel.node().components()[1], skel.spine());

  queue(skel, "docs:chick.atlas", "docs:chick.json", "comm:spine.material");
  ASSERT_TRUE(skel.CreateResource());
  const auto* res = skel.render()->resource();
  // Stops the test here, as the pointer is dereferenced below.
  ASSERT_NE(res, nullptr);
  EXPECT_EQ(res->material, "comm:spine.material");
  ASSERT_EQ(res->textures.count(platform::slots::TEXTURE_DIFFUSE), 1u);
  EXPECT_EQ(res->textures.at(platform::slots::TEXTURE_DIFFUSE)->GetSize(), glm::ivec2(4, 4));  // the page image
  // The jump animation lasts 0.75 s, so a single step of 1 s carries it past its end.
  skel.spine()->PushAnimation("jump", false, 0);
  EXPECT_EQ(skel.spine()->UpdateAnimation(1), SpineStatus::End);
}

// The failure is placed in a different half each time. With a bad material the atlas and skeleton
// are readable, yet the spine component must stay unloaded, so its new data may not take effect
// before the render resource has succeeded. With a bad skeleton the resources of the earlier good
// load must survive.
TEST(SkeletonNode, AFailingPartLeavesBothComponentsAsTheyWere) {
  SpineWorld w;
  auto skel = SkeletonNode::create();
  queue(skel, "docs:chick.atlas", "docs:chick.json", "comm:nothing.material");
  EXPECT_FALSE(skel.CreateResource());  // the material is missing
  EXPECT_TRUE(w.log().contains("spine: render resource of docs:chick.json failed"));
  EXPECT_FALSE(skel.spine()->loaded());
  EXPECT_EQ(skel.render()->resource(), nullptr);

  queue(skel, "docs:chick.atlas", "docs:chick.json", "comm:spine.material");
  ASSERT_TRUE(skel.CreateResource());
  queue(skel, "docs:chick.atlas", "docs:none.json", "comm:spine.material");
  EXPECT_FALSE(skel.CreateResource());  // the skeleton is missing
  EXPECT_EQ(skel.spine()->skeletonPath(), "docs:chick.json");
  EXPECT_NE(skel.render()->resource(), nullptr);
}

TEST(SkeletonNode, AFailedReadLeavesNothingQueuedForTheNextCreation) {
  SpineWorld w;
  auto skel = SkeletonNode::create();
  queue(skel, "docs:chick.atlas", "docs:none.json", "comm:nothing.material");
  EXPECT_FALSE(skel.CreateResource());
  // The skeleton already fails, but the material queued beside it must go too. Left behind,
  // nothing.material would still be in the queue when the next creation adds its own.
  EXPECT_TRUE(skel.render()->queuedDescriptors().empty());
  queue(skel, "docs:chick.atlas", "docs:chick.json", "comm:spine.material");
  ASSERT_TRUE(skel.CreateResource());
  EXPECT_EQ(skel.render()->resource()->material, "comm:spine.material");
}

}  // namespace
