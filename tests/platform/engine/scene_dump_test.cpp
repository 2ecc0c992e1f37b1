/*
 * Builds small scenes out of widget nodes and checks the text that describes them. For each active
 * camera the dump has a heading line, followed by the objects that camera draws, numbered in draw
 * order with their material, texture, geometry, position and depth. The tests set up a camera
 * before the nodes, then look for whole lines or for telling parts of them, using the nodes' own
 * ids to tell objects apart.
 */
#include "platform/engine/scene_dump.h"

#include <gtest/gtest.h>

#include "common/base/render/baseimagenode.h"
#include "common/base/render/basespinenode.h"
#include "common/base/render/basetextnode.h"
#include "common/ostrelutility/ostrelnode/particlenode.h"
#include "tests/support/widgets.h"

namespace {

TEST(SceneDump, NoCamera) {
  testsupport::World w;
  EXPECT_EQ(platform::dumpScene(w.engine().get<platform::Scene>()), "no active camera\n");
}

TEST(SceneDump, AParticleEmitterNamesTheMaterialsItWasGivenAsText) {
  testsupport::WidgetWorld w;
  w.camera();
  ParticleNode fx;
  fx.CreateEmitter("CPU");
  // These parts are handed over before SetUp, and the material then has no file path to show, so
  // the dump says "material text" and a name.
  fx.SetShaderParts({"VS"}, {"FS"});
  fx.SetUp();
  const std::string dump = platform::dumpScene(w.scene());
  EXPECT_NE(dump.find("\"particle emitter\": material text SimpleParticle, quad; at"), std::string::npos) << dump;
}

TEST(SceneDump, EveryDrawnObjectPerCameraInDrawOrder) {
  testsupport::WidgetWorld w;
  w.writePng("docs:img/bg.png", 92, 46, {1, 2, 3, 255});
  CameraNode& camera = w.camera();

  BaseImageNode bg;
  ASSERT_TRUE(bg.CreateResource("docs:img/bg.png"));
  // The depths expected below follow from the layers: layer 1000 gives 1000 * 10000 + 1 =
  // 10000001, and the larger depth is listed first.
  bg.SetLayer(1000);
  bg.SetLocalPosition({0, 100, 0});
  BaseSpineNode chick;
  ASSERT_TRUE(chick.CreateResource(testsupport::kChickAtlas, testsupport::kChickSkeleton, testsupport::kSpineMaterial));
  chick.SetLayer(300);
  chick.SetLocalPosition({-20, 50, 0});
  // Takes the position just set, so it must follow SetLocalPosition. It raises the depth within
  // the layer: 3000101 here, where layer 300 alone would give 3000001.
  chick.SetLayerFix(chick._pos);
  chick.startAnimation("walk", true, 0);
  // Moves the animation to the time that the dump reports as 0.25. The second skeleton is never
  // started and is therefore reported in its set-up pose.
  chick.updateAnimation(0.25);
  BaseSpineNode idle;
  ASSERT_TRUE(idle.CreateResource(testsupport::kChickAtlas, testsupport::kChickSkeleton, testsupport::kSpineMaterial));
  idle.SetLayer(200);
  BaseTextNode text;
  ASSERT_TRUE(text.CreateResource("Hi", 20, {255, 255, 255, 255}, testsupport::kFont, 100));
  text.SetLayer(100);
  BaseImageNode hidden;
  ASSERT_TRUE(hidden.CreateResource("docs:img/bg.png"));
  // A hidden node is left out of both the lines and the count, so five nodes give one heading and
  // four objects.
  hidden.SetShow(false);

  const auto lines = platform::sceneDumpLines(w.scene());
  ASSERT_EQ(lines.size(), 5u) << platform::dumpScene(w.scene());
  EXPECT_EQ(lines[0], "camera 1 of 1: sequence 0, node " + std::to_string(camera.node->id()) + ", at (0, 0, 1), 4 objects");
  EXPECT_EQ(lines[1], "  1. node " + std::to_string(bg.node->id()) +
                          ": material comm:documents/material/sprite_pixel.material, diffuse docs:img/bg.png (92x46), "
                          "quad; at (0, 100, 0), depth 10000001");
  EXPECT_EQ(lines[2], "  2. node " + std::to_string(chick.node->id()) +
                          " \"spine\": skeleton docs:spine/chick.json, atlas docs:spine/chick.atlas, material " +
                          testsupport::kSpineMaterial + ", diffuse docs:spine/chick.png (4x4), quad; at (-20, 50, 0), depth 3000101; "
                          "animation walk, time 0.25");
  EXPECT_NE(lines[3].find("\"spine\""), std::string::npos);
  EXPECT_NE(lines[3].find("depth 2000001; set-up pose"), std::string::npos) << lines[3];
  // Two letters make two quads of 4 vertices and 6 indices, which gives the 8 and 12.
  EXPECT_NE(lines[4].find("material comm:documents/material/font.material, diffuse pixel stream (2048x2048), triangles 8 "
                          "vertices 12 indices; at (0, 0, 0), depth 1000001"),
            std::string::npos)
      << lines[4];
}

TEST(SceneDump, CamerasInSequenceEachWithItsObjects) {
  testsupport::WidgetWorld w;
  w.writePng("docs:img/a.png", 4, 4, {1, 2, 3, 255});
  w.camera();
  CameraNode overlay;
  overlay.CreatePerspectiveProjection(0.01, 10);
  overlay.LookAt({0, 0, 1}, {0, 0, 0}, {0, 1, 0});
  overlay.Recalculate();
  // The sequence links cameras to objects: this camera draws b, which is given the same number,
  // while a keeps the default 0 and goes to the first camera. The heading shows the camera's place
  // in the order and its sequence separately.
  overlay.SetSequence(2);
  overlay.Activate();
  BaseImageNode a, b;
  ASSERT_TRUE(a.CreateResource("docs:img/a.png"));
  ASSERT_TRUE(b.CreateResource("docs:img/a.png"));
  b.SetSequence(2);
  const auto lines = platform::sceneDumpLines(w.scene());
  // Two headings and one object under each; an object drawn by both cameras would make this
  // longer.
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_NE(lines[0].find("camera 1 of 2: sequence 0"), std::string::npos);
  EXPECT_NE(lines[1].find("node " + std::to_string(a.node->id()) + ":"), std::string::npos);
  EXPECT_NE(lines[2].find("camera 2 of 2: sequence 2"), std::string::npos);
  EXPECT_NE(lines[3].find("node " + std::to_string(b.node->id()) + ":"), std::string::npos);
}

}  // namespace
