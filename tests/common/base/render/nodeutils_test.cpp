#include "common/base/render/nodeutils.h"

#include <gtest/gtest.h>

#include "common/base/baseConstants.h"
#include "common/base/render/baseimagenode.h"
#include "common/base/render/basespinenode.h"
#include "common/ostrelutility/ostrelnode/errors.h"
#include "platform/engine/draw_query.h"
#include "tests/support/widgets.h"

namespace {

// Records every box handed to SetBindBox.
struct RecordingNode : LayeredNode {
  void SetBindBox(const platform::AABB& box) override { boxes.push_back(box); }
  std::vector<platform::AABB> boxes;
};

platform::AABB point(float z) { return platform::AABB({1, 1, z}, {1, 1, z}); }

TEST(NodeUtils, LayerDepthsAndTheCorrectionWithinALayer) {
  testsupport::World w;
  RecordingNode n;
  NodeUtils::SetLayer(n, 500);
  EXPECT_EQ(*n.layermin, -5000000);
  EXPECT_EQ(n.min, glm::vec3(1, 1, -5000000));
  ASSERT_EQ(n.boxes.size(), 1u);
  EXPECT_EQ(n.boxes[0], point(-5000000));
  EXPECT_EQ(n.bindbox, point(-5000000));

  struct Case {
    float y;
    std::optional<double> scale;
    float depth;
  };
  for (const Case& c : {Case{100, std::nullopt, -5000200}, Case{-100, std::nullopt, -4999800}, Case{100, 2.0, -2500100},
                        Case{0, 1.0, -5000000}}) {
    SCOPED_TRACE(c.y);
    NodeUtils::SetLayerFix(n, {0, c.y, 0}, c.scale);
    // From layermin every time: the same position twice gives the same depth.
    NodeUtils::SetLayerFix(n, {0, c.y, 0}, c.scale);
    EXPECT_EQ(n.min.z, c.depth);
    EXPECT_EQ(n.boxes.back(), point(c.depth));
    EXPECT_EQ(n.bindbox, point(c.depth));
  }

  // Other layers and an explicit screen height; a new layer replaces the depth.
  NodeUtils::SetLayer(n, 302);
  EXPECT_EQ(n.min.z, -3020000);
  NodeUtils::SetLayer(n, 1000);
  EXPECT_EQ(n.min.z, -10000000);
  NodeUtils::SetLayer(n, 100, 1700);
  EXPECT_EQ(n.min.z, -170000);
}

TEST(NodeUtils, CorrectionWithoutALayerIsAProgrammingError) {
  testsupport::World w;
  RecordingNode n;
  try {
    NodeUtils::SetLayerFix(n, {0, 10, 0});
    FAIL() << "no error";
  } catch (const OstrelError& e) {
    EXPECT_STREQ(e.what(), kLayerFixWithoutLayer);
  }
  EXPECT_TRUE(n.boxes.empty());
}

// The engine draws back to front by the boxes' world depth: a smaller layer lies in front whatever
// the screen position, and within one layer the lower node is drawn later (over the higher one).
TEST(NodeUtils, DrawOrderFollowsLayersThenScreenHeight) {
  testsupport::WidgetWorld w;
  basedefine().globalscale = 1.5;
  w.writePng("docs:img/a.png", 8, 8, {255, 0, 0, 255});
  w.camera();
  BaseImageNode front, back;
  for (BaseImageNode* n : {&front, &back}) ASSERT_TRUE(n->CreateResource("docs:img/a.png"));
  front.SetLayer(299);
  front.SetLocalPosition({0, 400, 0});  // far up the screen: still in front
  back.SetLayer(300);
  back.SetLocalPosition({0, -400, 0});

  // Two spines of layer 300 (same scale as the images), one above and one below the image of 300.
  BaseSpineNode spineLow, spineHigh;
  for (BaseSpineNode* s : {&spineLow, &spineHigh}) {
    ASSERT_TRUE(s->CreateResource(testsupport::kChickAtlas, testsupport::kChickSkeleton, testsupport::kSpineMaterial));
    s->SetLayer(300);
  }
  spineHigh.SetLocalPosition({0, 300, 0});
  spineHigh.SetLayerFix(spineHigh._pos);
  spineLow.SetLocalPosition({0, -300, 0});
  spineLow.SetLayerFix(spineLow._pos);

  const auto drawn = platform::drawnObjects(w.scene());
  std::vector<platform::RenderComponent*> order;
  for (const auto& o : drawn) order.push_back(o.render);
  ASSERT_EQ(order.size(), 4u);
  EXPECT_EQ(order[0], spineHigh.render.get());
  EXPECT_EQ(order[1], back.render.get());
  EXPECT_EQ(order[2], spineLow.render.get());
  EXPECT_EQ(order[3], front.render.get());
  // The box is carried by the node's scale (z 1.5 here).
  EXPECT_FLOAT_EQ(drawn[0].worldBox.min.z, -3000600 * 1.5f);
  EXPECT_FLOAT_EQ(drawn[1].worldBox.min.z, -3000000 * 1.5f);
  EXPECT_FLOAT_EQ(drawn[2].worldBox.min.z, -2999400 * 1.5f);
  EXPECT_FLOAT_EQ(drawn[3].worldBox.min.z, -2990000 * 1.5f);
}

}  // namespace
