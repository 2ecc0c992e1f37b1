/*
 * Builds point nodes, the point wrapper and circle nodes in a test engine and reads back what they
 * would draw. The point tests fix a number of vertices at creation and then call Update, which
 * rewrites them from the front; the uploaded range is checked along with the values, so that an
 * update touching too much is noticed. The disc tests look at the vertex and index streams
 * straight after CreateResource, and at the rim counts it refuses.
 */
#include <gtest/gtest.h>

#include "common/ostrelutility/ostrelnode/circlenode.h"
#include "common/ostrelutility/ostrelnode/pointnode.h"
#include "common/ostrelutility/pointrender.h"
#include "platform/engine/draw_query.h"
#include "tests/support/resources.h"

namespace {

constexpr const char* kPointMaterial = "comm:documents/material/pointrender.material";

// Gtest builds a new fixture for each test, so slots and nodes start afresh. The default materials
// are written in the constructor, before a test body creates a node over one of them.
class PointsAndDiscs : public ::testing::Test {
 protected:
  PointsAndDiscs() { w.writeDefaultMaterials(); }
  platform::MaterialSystem& materials() { return w.engine().get<platform::MaterialSystem>(); }
  testsupport::ResourceWorld w;
};

TEST_F(PointsAndDiscs, PointNodeIsNeverCulledAndTakesItsColour) {
  const auto slot = materials().RegisterParameterSlot("POINT_COLOR");
  PointNode p;
  EXPECT_FALSE(p.render->HasRenderProperty(platform::RenderProperty::Cull));
  // A missing property alone would also pass if it had never been set; the erase count shows that
  // it was taken off, once.
  EXPECT_EQ(p.render->propertyErases(platform::RenderProperty::Cull), 1);
  ASSERT_TRUE(p.CreateResource(106, {0, 1, 0, 1}, kPointMaterial));
  EXPECT_EQ(std::get<glm::vec4>(*p.render->GetParameter(slot)), glm::vec4(0, 1, 0, 1));
  EXPECT_EQ(p.render->resource()->mode, platform::RenderMode::Points);
  EXPECT_EQ(p.render->resource()->vertexMemory, platform::MemoryUsage::Dynamic);
  EXPECT_EQ(p.GetIndexStream(), nullptr);
  const auto& a = p.vertexstream->attributes().at(0);
  EXPECT_EQ(a.stored, platform::DataType::HalfFloat16);
  // Update takes only x and y, but a vertex stores four components: z is filled with 0 and w with
  // 1.
  EXPECT_EQ(a.components, 4);
  EXPECT_EQ(p.vertexstream->vertexCount(), 106u);
  // Vertex 105 is the last of 106. Until an update even w is 0, which sets an unwritten vertex
  // apart from a written one.
  EXPECT_EQ(p.render->drawnVertex(0, 105), glm::vec4(0.0f));
  // A node is created once: the second call throws and leaves the 106 vertices, not 10.
  EXPECT_THROW(p.CreateResource(10, {1, 1, 1, 1}, kPointMaterial), std::logic_error);
  EXPECT_EQ(p.vertexstream->vertexCount(), 106u);
}

TEST_F(PointsAndDiscs, UpdatingFiftyOfOneHundredSixPointsMovesOnlyThose) {
  PointNode p;
  ASSERT_TRUE(p.CreateResource(106, {0, 1, 0, 1}, kPointMaterial));
  // One common value in all 106 vertices first, so that 50 to 105 can be seen to survive the
  // shorter update.
  std::vector<glm::vec2> all(106, glm::vec2(0.5f, 0.5f));
  p.Update(all);
  std::vector<glm::vec2> fifty;
  // x cycles through 0, -0.25, -0.5 and -0.75. Half floats hold these exactly, so the values can
  // be compared without a tolerance.
  for (int i = 0; i < 50; ++i) fifty.emplace_back(-0.25f * (i % 4), 0.125f);
  // The counter is a running total, so the second update is measured as a difference.
  const std::size_t before = p.render->uploadedVertices();
  p.Update(fifty);
  // Both ends of the range are inclusive: 50 points give 0 to 49.
  EXPECT_EQ(p.render->lastUpload(), std::make_pair(std::size_t{0}, std::size_t{49}));
  EXPECT_EQ(p.render->uploadedVertices() - before, 50u);
  for (std::size_t i = 0; i < 50; ++i)
    EXPECT_EQ(p.render->drawnVertex(0, i), glm::vec4(-0.25f * (i % 4), 0.125f, 0, 1)) << i;
  for (std::size_t i = 50; i < 106; ++i) EXPECT_EQ(p.render->drawnVertex(0, i), glm::vec4(0.5f, 0.5f, 0, 1)) << i;
  // One point moves the first vertex alone.
  p.Update({{0.75f, -0.5f}});
  EXPECT_EQ(p.render->lastUpload(), std::make_pair(std::size_t{0}, std::size_t{0}));
  EXPECT_EQ(p.render->drawnVertex(0, 0), glm::vec4(0.75f, -0.5f, 0, 1));
  EXPECT_EQ(p.render->drawnVertex(0, 1), glm::vec4(-0.25f, 0.125f, 0, 1));
  // More points than the count never grow the stream.
  p.Update(std::vector<glm::vec2>(200, glm::vec2(1, 1)));
  EXPECT_EQ(p.render->drawnVertexCount(), 106u);
}

TEST_F(PointsAndDiscs, PointRenderHasNoTransformAndShowsOnEveryCall) {
  PointRender r(3, {1, 0, 0, 1});
  EXPECT_TRUE(r.created);
  // The single component is the render component; a transform would make it two.
  ASSERT_EQ(r.node->components().size(), 1u);
  r.SetShow(true);
  r.SetShow(true);
  // The second call is not skipped although the property is already on.
  EXPECT_EQ(r.render->propertySets(platform::RenderProperty::Show), 2);
  // One point of three: the first vertex alone is set and uploaded.
  r.Update({{0.25f, 0.5f}});
  EXPECT_EQ(r.render->lastUpload(), std::make_pair(std::size_t{0}, std::size_t{0}));
  EXPECT_EQ(r.render->drawnVertex(0, 0), glm::vec4(0.25f, 0.5f, 0, 1));
  EXPECT_EQ(r.render->drawnVertex(0, 1), glm::vec4(0.0f));
  EXPECT_EQ(r.render->drawnVertex(0, 2), glm::vec4(0.0f));
  // As many points as vertices, then more: every vertex is set, the extra points are ignored.
  r.Update({{-0.5f, 0.25f}, {0.5f, -0.25f}, {0.75f, 0.75f}});
  EXPECT_EQ(r.render->lastUpload(), std::make_pair(std::size_t{0}, std::size_t{2}));
  EXPECT_EQ(r.render->drawnVertex(0, 0), glm::vec4(-0.5f, 0.25f, 0, 1));
  EXPECT_EQ(r.render->drawnVertex(0, 1), glm::vec4(0.5f, -0.25f, 0, 1));
  EXPECT_EQ(r.render->drawnVertex(0, 2), glm::vec4(0.75f, 0.75f, 0, 1));
  r.Update({{0.125f, 0.125f}, {0.25f, 0.25f}, {0.375f, 0.375f}, {1, 1}, {-1, -1}});
  EXPECT_EQ(r.render->lastUpload(), std::make_pair(std::size_t{0}, std::size_t{2}));
  EXPECT_EQ(r.render->drawnVertexCount(), 3u);
  EXPECT_EQ(r.vertexstream->vertexCount(), 3u);
  for (std::size_t i = 0; i < 3; ++i) {
    // Gives 0.125, 0.25 and 0.375, the first three of the five points; (1, 1) and (-1, -1) are
    // dropped.
    const float v = 0.125f * static_cast<float>(i + 1);
    EXPECT_EQ(r.render->drawnVertex(0, i), glm::vec4(v, v, 0, 1)) << i;
  }
}

TEST_F(PointsAndDiscs, FourPointDiscIsAClosedFan) {
  CircleNode c;
  ASSERT_TRUE(c.CreateResource({0, 0}, 1, 4, kPointMaterial));
  EXPECT_EQ(c.render->resource()->mode, platform::RenderMode::TriangleFan);
  // Index 0 is the centre and 1 to 4 the rim; the closing 1 adds the triangle between the last rim
  // point and the first.
  EXPECT_EQ(c.indicesstream->indices(), (std::vector<std::uint32_t>{0, 1, 2, 3, 4, 1}));
  ASSERT_EQ(c.vertexstream->vertexCount(), 5u);
  // The centre, then the rim counter-clockwise from the leftmost point.
  const glm::vec2 rim[] = {{0, 0}, {-1, 0}, {0, -1}, {1, 0}, {0, 1}};
  const float radius[] = {0, 1, 1, 1, 1};
  for (std::size_t i = 0; i < 5; ++i) {
    const glm::vec4 p = c.vertexstream->GetVertexData(0, i);
    EXPECT_NEAR(p.x, rim[i].x, 1e-3) << i;
    EXPECT_NEAR(p.y, rim[i].y, 1e-3) << i;
    EXPECT_EQ(p.w, 1.0f);
    const glm::vec4 uv = c.vertexstream->GetVertexData(1, i);
    EXPECT_NEAR(uv.x, rim[i].x, 1e-3) << i;
    EXPECT_NEAR(uv.y, rim[i].y, 1e-3) << i;
    EXPECT_EQ(c.vertexstream->GetVertexData(2, i).x, radius[i]) << i;
  }
  for (const auto& a : c.vertexstream->attributes()) EXPECT_EQ(a.stored, platform::DataType::HalfFloat16);
}

TEST_F(PointsAndDiscs, RadiusSlotIsSharedAndOffsetMovesTheWholeDisc) {
  CircleNode a;
  CircleNode b;
  const auto slot = materials().findVertexAttributeSlot("ATTRIBUTE_RADIUS");
  ASSERT_TRUE(slot);
  EXPECT_EQ(a.vertexstream->attributes()[2].slot, *slot);
  EXPECT_EQ(b.vertexstream->attributes()[2].slot, *slot);
  EXPECT_EQ(w.state().get<CircleNodeShared>().ATTRIBUTE_RADIUS, slot);
  // Vertex 4 is the top of the rim: y = 20 + 2 = 22. Half floats between 16 and 32 lie 1/64 apart,
  // so the tolerance is wider than for the unit disc.
  ASSERT_TRUE(a.CreateResource({10, 20}, 2, 4, kPointMaterial));
  const glm::vec4 top = a.vertexstream->GetVertexData(0, 4);
  EXPECT_NEAR(top.x, 10, 1e-2);
  EXPECT_NEAR(top.y, 22, 1e-2);
  EXPECT_EQ(a.GetBindBox().center(), glm::vec3(10, 20, 0));
  EXPECT_THROW(a.CreateResource({0, 0}, 1, 4, kPointMaterial), std::logic_error);
  // The rim counts the 16-bit indices hold, ends included.
  for (int n : {0, -1, 65535}) EXPECT_THROW(b.CreateResource({0, 0}, 1, n, kPointMaterial), std::invalid_argument) << n;
  // The refused counts left no vertices behind.
  EXPECT_EQ(b.vertexstream->vertexCount(), 0u);
  CircleNode widest;
  // 65534 rim points and the centre make 65535 vertices, with 65534 as the highest index.
  EXPECT_TRUE(widest.CreateResource({0, 0}, 1, 65534, kPointMaterial));
  EXPECT_EQ(widest.vertexstream->vertexCount(), 65535u);
}

}  // namespace
