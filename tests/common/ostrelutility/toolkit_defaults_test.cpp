/*
 * Checks the toolkit's shared defaults and its objects made on demand, along with the
 * free-standing node builders. Every test creates a world before touching an accessor, because
 * defined(), pbrlighting() and emptyimage() work against the engine's current world. Order matters
 * where first use is under test: the state before it has to be read before the accessor is called.
 */
#include <gtest/gtest.h>

#include "common/ostrelutility/defiend.h"
#include "common/ostrelutility/emptyimage.h"
#include "common/ostrelutility/nodeutility.h"
#include "common/ostrelutility/pbrlighting.h"
#include "tests/support/resources.h"

namespace {

TEST(Defined, DefaultsAndSkinningPatterns) {
  testsupport::World w;
  // This reference comes from the first world, so the platform checks further down call defined()
  // again instead of reusing it.
  const Defined& d = defined();
  EXPECT_EQ(d.sequence_animation_keep_max_count, 5);
  EXPECT_EQ(d.queue_camera_count, 30);
  EXPECT_EQ(d.blit_material_path, "comm:documents/material/imageblit.material");
  EXPECT_EQ(d.model_pbr_material_path, "comm:documents/material/pbr.material");
  // The number and the suffix both go into the pattern: 60 and "_t" give "skeleton60bdual_t",
  // while an empty suffix leaves nothing behind.
  EXPECT_EQ(formatMaterialPath(d.model_dual_material_path, 60, "_t"),
            "comm:documents/material/nl_skeleton60bdual_t.material");
  EXPECT_EQ(formatMaterialPath(d.model_dual_material_path, 60, ""), "comm:documents/material/nl_skeleton60bdual.material");
  EXPECT_EQ(formatMaterialPath(d.model_pbr_matrix_material_path, 12, "_t"),
            "comm:documents/material/pbr_skeleton12bmatrix_t.material");
  EXPECT_EQ(d.compress_root, "/windows/");
  EXPECT_EQ(d.compress_ext, ".jpg");
  // The newer world takes over while the earlier one is still alive, and defined() then answers
  // with that platform's values.
  testsupport::World android(platform::PlatformSwitches::android());
  EXPECT_EQ(defined().compress_ext, ".ktx");
  testsupport::World ios(platform::PlatformSwitches::ios());
  EXPECT_EQ(defined().compress_root, "/ios/");
  EXPECT_EQ(defined().compress_ext, ".pvr");
}

TEST(PbrLighting, RegistersItsFifteenSlotsInOrderOnce) {
  testsupport::World w;
  auto& materials = w.engine().get<platform::MaterialSystem>();
  // Has to precede any pbrlighting() call, since the accessor itself registers the slots.
  EXPECT_FALSE(materials.findParameterSlot("TEXTURE_AMR"));
  // First use registers them.
  const auto amr = pbrlighting().slot("TEXTURE_AMR");
  EXPECT_EQ(materials.findParameterSlot("TEXTURE_AMR"), amr);
  // A repeated Initialize must add nothing; the registration count of 1 below confirms it.
  pbrlighting().Initialize();
  const auto& slots = pbrlighting().slots();
  ASSERT_EQ(slots.size(), 15u);
  EXPECT_EQ(slots.front().first, "SKY_BOX");
  EXPECT_EQ(slots.back().first, "IBL_SPECULAR_COLOR");
  // Strictly rising ids prove both the registration order and that no two names share a slot.
  for (std::size_t i = 1; i < slots.size(); ++i) EXPECT_GT(slots[i].second, slots[i - 1].second);
  EXPECT_EQ(materials.registrations("Base_Reflectivity"), 1);
  // The lookup covers only the fifteen names of its own; another slot name throws rather than
  // yielding a default.
  EXPECT_THROW(pbrlighting().slot("TEXTURE_DIFFUSE"), std::out_of_range);
}

TEST(EmptyImage, OneTransparentTextureMadeOnFirstUse) {
  testsupport::World w;
  auto image = emptyimage().GetImage();
  ASSERT_TRUE(image);
  EXPECT_EQ(image, emptyimage().GetImage());
  // Initializing again must keep the existing texture, as other holders compare against this
  // pointer.
  emptyimage().Initialize();
  EXPECT_EQ(image, emptyimage().emptyimage);
  EXPECT_EQ(image->GetSize(), glm::ivec2(4, 1));
  EXPECT_EQ(image->settings().usage, platform::TextureUsage::Writable);
  EXPECT_EQ(image->settings().wrapS, platform::TextureWrap::ClampToEdge);
  // The last coordinate lies outside 0 to 1, where clamping reads an edge pixel, so it must be
  // transparent too.
  for (glm::vec2 uv : {glm::vec2(0, 0), glm::vec2(0.5f, 0.5f), glm::vec2(1, 1), glm::vec2(-3, 7)})
    EXPECT_EQ(image->Sample(uv), glm::vec4(0.0f));
}

TEST(NodeUtility, QuadAndMeshNodesOutsideTheFamily) {
  testsupport::ResourceWorld w;
  w.writeDefaultMaterials();
  w.writePng("docs:d.png", 4, 4, {9, 9, 9, 255});
  // The content is only a placeholder text; the test relies on the file being present and on its
  // path being recorded.
  w.writeFile("docs:m.mesh", "mesh");
  const auto quad = NodeUtility::CreateQuadNode("comm:documents/material/sprite_pixel.material", "docs:d.png");
  ASSERT_EQ(quad.node->components().size(), 2u);
  EXPECT_EQ(quad.node->components()[0], quad.trans);
  ASSERT_TRUE(quad.render->resource());
  EXPECT_TRUE(quad.render->resource()->quad);
  EXPECT_TRUE(quad.render->resource()->textures.count(platform::slots::TEXTURE_DIFFUSE));
  const auto mesh = NodeUtility::CreateMeshNode("docs:m.mesh", "comm:documents/material/sprite_pixel.material");
  ASSERT_TRUE(mesh.render->resource());
  EXPECT_EQ(mesh.render->resource()->meshFile, "docs:m.mesh");
  // A missing mesh still yields a node with a render component, so callers must test the resource,
  // not the node.
  EXPECT_FALSE(NodeUtility::CreateMeshNode("docs:none.mesh", "comm:documents/material/sprite_pixel.material").render->resource());
}

}  // namespace
