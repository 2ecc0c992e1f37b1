/*
 * Checks the basic picture widget: its size and scale rules, the texture and quad it creates, and
 * how rotation, position and layer reach the scene. CreateResource loads the image, binds it and
 * derives a natural size from the pixels and the global scale. SetLocalScale works from that size,
 * so it needs CreateResource or SetScale to have run first. The fixture writes one 92 x 46 image,
 * and the expected sizes follow from it.
 */
#include "common/base/render/baseimagenode.h"

#include <numbers>

#include <gtest/gtest.h>
#include <glm/gtc/quaternion.hpp>

#include "common/base/baseConstants.h"
#include "common/ostrelutility/ostrelnode/errors.h"
#include "platform/engine/draw_query.h"
#include "tests/support/widgets.h"

namespace {

using platform::RenderProperty;

class ImageNode : public ::testing::Test {
 protected:
  ImageNode() { w.writePng("docs:img/icon.png", 92, 46, {10, 20, 30, 255}); }
  testsupport::WidgetWorld w;
};

TEST_F(ImageNode, NaturalSizeIsTheImageTimesTheGlobalScale) {
  // Set before the image is loaded, as the natural size takes in the global scale: 92 * 1.5 = 138
  // and 46 * 1.5 = 69, with 1.5 itself as z.
  basedefine().globalscale = 1.5;
  BaseImageNode n;
  // No value at all before a resource, which differs from the zero size after a failed load.
  EXPECT_FALSE(n.GetSize().has_value());
  ASSERT_TRUE(n.CreateResource("docs:img/icon.png"));
  EXPECT_EQ(n.image->GetSize(), glm::ivec2(92, 46));
  EXPECT_EQ(*n.GetSize(), glm::vec3(138, 69, 1.5));
  EXPECT_EQ(n.GetLocalScale(), glm::vec3(138, 69, 1.5));

  // Relative to the natural size, never to the last scale.
  n.SetLocalScale(0.5);
  EXPECT_EQ(n.GetLocalScale(), glm::vec3(69, 34.5, 0.75));
  n.SetLocalScale(2);
  // The repeated call shows that factors do not pile up: the result is 138 * 2 = 276, not 552.
  n.SetLocalScale(2);
  EXPECT_EQ(n.GetLocalScale(), glm::vec3(276, 138, 3));
  EXPECT_EQ(*n.GetSize(), glm::vec3(138, 69, 1.5));

  // SetScale replaces the natural size: x and y scaled, z as given.
  n.SetScale({10, 20, 3});
  // With the global scale at 1.5, x becomes 10 * 1.5 = 15 and y 20 * 1.5 = 30, while z stays 3.
  // The next SetLocalScale(2) doubles this new size, z included.
  EXPECT_EQ(*n.GetSize(), glm::vec3(15, 30, 3));
  EXPECT_EQ(n.GetLocalScale(), glm::vec3(15, 30, 3));
  n.SetLocalScale(2);
  EXPECT_EQ(n.GetLocalScale(), glm::vec3(30, 60, 6));
}

TEST_F(ImageNode, ResourceTextureAndRenderSettings) {
  BaseImageNode n;
  // Set at construction, before any resource: batching on, culling off.
  EXPECT_TRUE(n.render->GetDynamicBatch());
  EXPECT_FALSE(n.render->HasRenderProperty(RenderProperty::Cull));
  EXPECT_TRUE(n.isshow);
  ASSERT_NE(n.image, nullptr);
  // The texture object exists from construction on, but holds nothing until CreateResource.
  EXPECT_FALSE(n.image->isCreated());

  ASSERT_TRUE(n.CreateResource("docs:img/icon.png"));
  const platform::RenderResource* res = n.render->resource();
  ASSERT_NE(res, nullptr);
  EXPECT_EQ(res->material, "comm:documents/material/sprite_pixel.material");
  ASSERT_TRUE(res->quad.has_value());
  EXPECT_FALSE(res->quad->flip);
  EXPECT_FALSE(res->quad->flat);
  EXPECT_TRUE(res->dynamicBatch);
  const platform::TextureSettings& s = n.image->settings();
  EXPECT_EQ(s.usage, platform::TextureUsage::Static);
  EXPECT_EQ(s.format, platform::PixelFormat::Auto);
  EXPECT_EQ(s.levels, 1);
  EXPECT_FALSE(s.mipmap);
  EXPECT_EQ(s.wrapS, platform::TextureWrap::ClampToEdge);
  EXPECT_EQ(s.wrapT, platform::TextureWrap::ClampToEdge);
  EXPECT_EQ(s.minFilter, platform::TextureFilter::Linear);
  EXPECT_EQ(s.magFilter, platform::TextureFilter::Linear);
  const auto* bound = n.render->GetParameter(platform::slots::TEXTURE_DIFFUSE);
  ASSERT_NE(bound, nullptr);
  // The bound parameter is the same shared texture as the widget's own, not a second load of the
  // file.
  EXPECT_EQ(std::get<std::shared_ptr<platform::Texture>>(*bound), n.image);

  // Flip and a material of the caller's.
  w.writeFile("comm:m/other.material");
  BaseImageNode flipped;
  ASSERT_TRUE(flipped.CreateResource("docs:img/icon.png", true, "comm:m/other.material"));
  EXPECT_TRUE(flipped.render->resource()->quad->flip);
  EXPECT_EQ(flipped.render->resource()->material, "comm:m/other.material");
}

TEST_F(ImageNode, MissingImageMakesNoQuadButStillBindsAndSizes) {
  basedefine().globalscale = 2;
  BaseImageNode n;
  EXPECT_FALSE(n.CreateResource("docs:img/none.png"));
  EXPECT_EQ(n.render->resource(), nullptr);
  // The quad is not even attempted, as opposed to being attempted and failing.
  EXPECT_EQ(n.render->createCalls(), 0);
  EXPECT_NE(n.render->GetParameter(platform::slots::TEXTURE_DIFFUSE), nullptr);
  // The failed texture reports 0 x 0.
  EXPECT_EQ(*n.GetSize(), glm::vec3(0, 0, 2));
  // A camera is needed for the check to mean something: without one an empty drawing would prove
  // nothing about the widget.
  w.camera();
  EXPECT_TRUE(platform::drawnObjects(w.scene()).empty());
}

TEST_F(ImageNode, ScalingBeforeANaturalSizeIsAProgrammingError) {
  BaseImageNode n;
  // Caught by hand rather than with EXPECT_THROW so that the message can be compared too.
  try {
    n.SetLocalScale(2);
    FAIL() << "no error";
  } catch (const OstrelError& e) {
    EXPECT_STREQ(e.what(), kNoNaturalSize);
  }
}

TEST_F(ImageNode, RotationWithoutAnAngleIsHalfATurnAndPositionsLoseTheirZ) {
  BaseImageNode n;
  auto angleOf = [&] { return glm::angle(n.GetLocalRotation()); };
  auto axisZ = [&] { return glm::axis(n.GetLocalRotation()).z; };
  n.SetLocalRotation();
  EXPECT_NEAR(angleOf(), std::numbers::pi, 1e-6);
  // A half turn about +z and one about -z are the same rotation, so only the size of the axis
  // component is checked.
  EXPECT_NEAR(std::abs(axisZ()), 1.0, 1e-6);
  // An explicit 0 must mean no turn and not be taken for a missing angle.
  n.SetLocalRotation(0);
  EXPECT_NEAR(angleOf(), 0, 1e-6);
  n.SetLocalRotation(0.5);
  EXPECT_NEAR(angleOf(), 0.5, 1e-6);
  EXPECT_NEAR(axisZ(), 1.0, 1e-6);

  n.SetLocalPosition({10, -20, 99});
  EXPECT_EQ(n._pos, glm::vec3(10, -20, 0));
  EXPECT_EQ(n.GetLocalPosition(), glm::vec3(10, -20, 0));
}

TEST_F(ImageNode, LayerGoesToTheRenderBoundBox) {
  BaseImageNode n;
  ASSERT_TRUE(n.CreateResource("docs:img/icon.png"));
  n.SetLayer(500);
  // Layer 500 becomes a depth of -500 * 10000 = -5000000. Both corners are equal, so the box is a
  // single point and a higher layer gives a lower z.
  EXPECT_EQ(n.GetBindBox(), platform::AABB({1, 1, -5000000}, {1, 1, -5000000}));
  EXPECT_EQ(*n.layermin, -5000000);
}

}  // namespace
