// The denoise pass: its quad on layer 1 over the picture before the layers, the one-pixel offsets
// taken once from the resolution, and the switch.
#include "common/imageeffect/denoise.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <variant>
#include <vector>

#include "common/ostrelutility/ostrelnode/cameranode.h"
#include "common/ostrelutility/renderqueue.h"
#include "platform/engine/display.h"
#include "platform/engine/file_system.h"
#include "platform/engine/material.h"
#include "tests/support/source_tree.h"
#include "tests/support/world.h"

namespace {

class DenoiseTest : public ::testing::Test {
 protected:
  // The asset roots come first, as the quad's material is found through them, and the resolution
  // is set before Initialize(), which reads it once. The render queue is set up with the camera
  // before the pass adds its layer to it.
  DenoiseTest() {
    world.engine().get<platform::FileSystem>().setRoots(
        {testsupport::sourcePath("assets/docs"), testsupport::sourcePath("assets/comm"),
         std::filesystem::temp_directory_path()},
        &world.log());
    world.engine().get<platform::Display>().setResolution(800, 1000);
    camera.CreateRealCameraProjection(0.1, 10);
    camera.Recalculate();
    renderqueue().Initialize(camera);
    denoise().Initialize();
  }
  // Reports a missing slot or another type as a failure and returns a default value, so that the
  // test goes on with its other checks.
  template <class T>
  T parameter(platform::ParameterSlot slot) {
    const platform::ParameterValue* value = denoise().node->render->GetParameter(slot);
    if (!value || !std::holds_alternative<T>(*value)) {
      ADD_FAILURE() << "slot " << slot << " not set as expected";
      return T{};
    }
    return std::get<T>(*value);
  }

  // Declared before the camera, so it is built first and destroyed last.
  testsupport::World world;
  CameraNode camera;
};

TEST_F(DenoiseTest, OffsetsAreOnePixelRowByRowFromTheTopAndAreSetOnTheQuad) {
  Denoise& d = denoise();
  EXPECT_EQ(d.width, 800);
  EXPECT_EQ(d.height, 1000);
  EXPECT_DOUBLE_EQ(d.wOffset, 1.0 / 800);
  EXPECT_DOUBLE_EQ(d.hOffset, 1.0 / 1000);
  // One pixel is 0.00125 wide and 0.001 high. The nine offsets run left to right in rows from +h
  // down to -h, with the unshifted centre fifth.
  const float w = 1.0f / 800, h = 1.0f / 1000;
  const std::vector<glm::vec2> expected{{-w, h}, {0, h}, {w, h}, {-w, 0}, {0, 0}, {w, 0}, {-w, -h}, {0, -h}, {w, -h}};
  EXPECT_EQ(std::vector<glm::vec2>(d.offsets.begin(), d.offsets.end()), expected);

  auto& materials = world.engine().get<platform::MaterialSystem>();
  EXPECT_EQ(materials.findParameterSlot("UNIFORM_WIDTH_OFFSET"), d.UNIFORM_WIDTH_OFFSET);
  EXPECT_EQ(materials.findParameterSlot("UNIFORM_HEIGHT_OFFSET"), d.UNIFORM_HEIGHT_OFFSET);
  EXPECT_EQ(materials.findParameterSlot("UNIFORM_OFFSETS"), d.UNIFORM_OFFSETS);
  // The parameters are floats, so they are compared exactly with the float quotients, unlike the
  // fields above.
  EXPECT_EQ(parameter<float>(d.UNIFORM_WIDTH_OFFSET), w);
  EXPECT_EQ(parameter<float>(d.UNIFORM_HEIGHT_OFFSET), h);
  EXPECT_EQ(parameter<std::vector<glm::vec2>>(d.UNIFORM_OFFSETS), expected);
  EXPECT_EQ(d.turnUp, 1);
}

TEST_F(DenoiseTest, TheQuadFiltersLayerZeroOnLayerOne) {
  Denoise& d = denoise();
  const platform::RenderResource* resource = d.node->render->resource();
  ASSERT_NE(resource, nullptr) << d.node->render->lastError();
  EXPECT_EQ(resource->material, Denoise::kMaterial);
  ASSERT_TRUE(resource->quad.has_value());
  EXPECT_TRUE(resource->quad->flip);
  EXPECT_EQ(d.node->render->GetSequence(), renderqueue().GetSequence(1));
  // The input is the texture of layer 0, so the quad on layer 1 does not read the layer it belongs
  // to.
  EXPECT_EQ(parameter<RenderQueue::Texture>(platform::slots::TEXTURE_DIFFUSE), renderqueue().GetTexture(0));
  EXPECT_EQ(renderqueue().maxqueuelayer, 1);
  EXPECT_TRUE(d.node->isshow);
  EXPECT_FALSE(d.node->render->HasRenderProperty(platform::RenderProperty::Cull));
}

TEST_F(DenoiseTest, AViewSizeAfterInitializeLeavesTheOffsets) {
  world.engine().get<platform::Display>().setResolution(1080, 1920);
  Denoise& d = denoise();
  EXPECT_EQ(d.width, 800);
  EXPECT_EQ(parameter<float>(d.UNIFORM_WIDTH_OFFSET), 1.0f / 800);
  // A count of 1 shows that the offsets were not written again, not even with equal values.
  EXPECT_EQ(d.node->render->parameterSets(d.UNIFORM_OFFSETS), 1);
}

TEST_F(DenoiseTest, SwitchRightAfterInitializeTurnsThePassOffThenOnAgain) {
  Denoise& d = denoise();
  // Initialize() leaves turnUp at 1, so the first switch turns the pass off. It changes turnUp,
  // the Show property and the log together.
  d.Switch();
  EXPECT_EQ(d.turnUp, 0);
  EXPECT_FALSE(d.node->render->HasRenderProperty(platform::RenderProperty::Show));
  // find() is given the part both messages share, so the second search returns two lines, with the
  // newer one last.
  auto lines = world.log().find("denoise node");
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_TRUE(lines[0].text.ends_with("turn off the denoise node: ")) << lines[0].text;
  d.Switch();
  EXPECT_EQ(d.turnUp, 1);
  EXPECT_TRUE(d.node->render->HasRenderProperty(platform::RenderProperty::Show));
  lines = world.log().find("denoise node");
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_TRUE(lines[1].text.ends_with("turn on the denoise node: ")) << lines[1].text;
}

}  // namespace
