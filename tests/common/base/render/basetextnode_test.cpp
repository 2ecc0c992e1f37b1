/*
 * Turns short strings into text meshes and checks the geometry, the render state and the failure
 * paths. CreateResource asks a glyph set shared per font path for a text object, makes a quad of
 * four vertices and six indices from each drawn glyph, and binds the streams and the glyph texture
 * to the render component. Expected positions are worked out from the glyph metrics in textobj
 * rather than written as fixed numbers, so they follow whatever font is loaded. The fixture holds
 * a WidgetWorld for the length of a test, and warnings are looked up in its log.
 */
#include "common/base/render/basetextnode.h"

#include <numbers>

#include <gtest/gtest.h>
#include <glm/gtc/quaternion.hpp>

#include "common/base/baseConstants.h"
#include "common/ostrelutility/ostrelnode/errors.h"
#include "tests/support/widgets.h"

namespace {

using testsupport::kFont;

// Channels run from 0 to 255 on input; the vertex stream holds them divided by 255, so 51 is read
// back as 0.2.
constexpr glm::vec4 kWhite{255, 255, 255, 255};

class TextNode : public ::testing::Test {
 protected:
  testsupport::WidgetWorld w;
};

// The attribute index follows the stream's layout: 0 is position, 1 texture coordinate, 2 colour.
// Vertex v of drawn quad q is 4 * q + v.
glm::vec4 vertexAttr(const BaseTextNode& n, std::size_t attribute, std::size_t vertex) {
  return n.vertexstream->GetVertexData(attribute, vertex);
}

TEST_F(TextNode, GlyphSizeIsDoubledAndCappedAt254) {
  struct Case {
    double size;
    float glyph;
  };
  // 127 doubles to exactly 254 and passes unchanged, while 128 would give 256 and 200 would give
  // 400, so both are held at 254.
  for (const Case& c : {Case{100, 200}, Case{127, 254}, Case{128, 254}, Case{200, 254}, Case{10, 20}}) {
    SCOPED_TRACE(c.size);
    BaseTextNode n;
    ASSERT_TRUE(n.CreateResource("Hi", c.size, kWhite, kFont, 1000));
    EXPECT_EQ(n.glyphsize, glm::vec2(c.glyph, 0));
    ASSERT_TRUE(n.textobj.has_value());
    EXPECT_EQ(n.textobj->size, glm::ivec2(static_cast<int>(c.glyph), 0));
    EXPECT_EQ(n.textobj->stringId, n.stringid);
  }
  // Doubled to just under 255: kept as asked, and the glyph set takes it.
  BaseTextNode nearCap;
  // 127.4 doubles to 254.8. glyphsize keeps the fraction, while the text object's integer size
  // drops it and becomes 254. Clamping glyphsize at 254 here would fail the first expectation.
  ASSERT_TRUE(nearCap.CreateResource("Hi", 127.4, kWhite, kFont, 1000));
  EXPECT_FLOAT_EQ(nearCap.glyphsize.x, 254.8f);
  EXPECT_EQ(nearCap.textobj->size, glm::ivec2(254, 0));
}

TEST_F(TextNode, QuadsAreCentredAndColouredInTheirLayout) {
  BaseTextNode n;
  ASSERT_TRUE(n.CreateResource("Ag", 20, {255, 51, 0, 255}, kFont, 1000));
  const auto& g = n.textobj->glyphs;
  ASSERT_EQ(g.size(), 2u);
  // The first glyph's offset.x is left out because the line starts at the left edge of its quad.
  // The second glyph adds both its offset and its width.
  const float width = g[0].size.x + g[1].offset.x + g[1].size.x;
  const float maxHeight = std::max(g[0].size.y, g[1].size.y);
  const float x = -width / 2, y = -maxHeight / 2;

  // Layout: position 2, texture coordinate 2, colour 4, all stored as half floats.
  const auto& attrs = n.vertexstream->attributes();
  ASSERT_EQ(attrs.size(), 3u);
  EXPECT_EQ(attrs[0].slot, platform::slots::ATTRIBUTE_POSITION);
  EXPECT_EQ(attrs[0].components, 2);
  EXPECT_EQ(attrs[1].slot, platform::slots::ATTRIBUTE_COORDNATE0);
  EXPECT_EQ(attrs[1].components, 2);
  EXPECT_EQ(attrs[2].slot, platform::slots::ATTRIBUTE_COLOR0);
  EXPECT_EQ(attrs[2].components, 4);
  for (const auto& a : attrs) {
    EXPECT_EQ(a.source, platform::DataType::Float32);
    EXPECT_EQ(a.stored, platform::DataType::HalfFloat16);
  }
  EXPECT_EQ(n.indicesstream->type(), platform::DataType::UInt16);

  ASSERT_EQ(n.vertexstream->vertexCount(), 8u);
  // Corners run upper left, lower left, upper right, lower right. The triangles 0,1,2 and 2,1,3
  // share the diagonal from 1 to 2, and the second quad repeats the pattern with 4 added.
  EXPECT_EQ(n.indicesstream->indices(), (std::vector<std::uint32_t>{0, 1, 2, 2, 1, 3, 4, 5, 6, 6, 5, 7}));
  // Between 32 and 64 a half float can only step by 1/32, so positions are compared with a
  // tolerance instead of exactly.
  const float tol = 0.1f;  // half-float storage
  float xpos = x;
  for (std::size_t i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    // Skipped for the first glyph to match the width above; otherwise the line would end to the
    // right of width/2.
    if (i > 0) xpos += g[i].offset.x;
    const float w = g[i].size.x, h = g[i].size.y;
    // offset.y is the height of the quad's top above y, since ypos + h equals y + offset.y. With h
    // 30 and offset.y 22 the quad hangs 8 units below y, as a descender does.
    const float ypos = y - (h - g[i].offset.y);
    const glm::vec2 pos[4] = {{xpos, ypos + h}, {xpos, ypos}, {xpos + w, ypos + h}, {xpos + w, ypos}};
    const glm::vec4& t = g[i].texrect;
    // texrect holds two opposite corners: x and y belong to the upper left vertex, z and w to the
    // lower right one.
    const glm::vec2 uv[4] = {{t.x, t.y}, {t.x, t.w}, {t.z, t.y}, {t.z, t.w}};
    for (std::size_t v = 0; v < 4; ++v) {
      const std::size_t vi = 4 * i + v;
      EXPECT_NEAR(vertexAttr(n, 0, vi).x, pos[v].x, tol);
      EXPECT_NEAR(vertexAttr(n, 0, vi).y, pos[v].y, tol);
      EXPECT_NEAR(vertexAttr(n, 1, vi).x, uv[v].x, 1e-3);
      EXPECT_NEAR(vertexAttr(n, 1, vi).y, uv[v].y, 1e-3);
      const glm::vec4 c = vertexAttr(n, 2, vi);
      EXPECT_NEAR(c.r, 1.0, 1e-3);
      EXPECT_NEAR(c.g, 0.2, 1e-3);
      EXPECT_NEAR(c.b, 0.0, 1e-3);
      EXPECT_NEAR(c.a, 1.0, 1e-3);
    }
    xpos += w;
  }
  // Centred: the line runs from -width/2 to about +width/2.
  EXPECT_NEAR(vertexAttr(n, 0, 0).x, -width / 2, tol);
  EXPECT_NEAR(vertexAttr(n, 0, 7).x, width / 2, tol);
}

TEST_F(TextNode, MaxWidthCutsAfterTheGlyphThatReachesItAndKeepsTheStart) {
  const std::string text = "ABCDEFGHIJ";
  BaseTextNode n;
  // The maximum width is doubled just as the font size is, so 50 is compared with glyph widths as
  // 100.
  ASSERT_TRUE(n.CreateResource(text, 20, kWhite, kFont, 50));
  const auto& g = n.textobj->glyphs;
  ASSERT_EQ(g.size(), text.size());
  // Widths alone (bearings not counted) up to the doubled maximum, 100.
  std::size_t expected = 0;
  float sum = 0;
  while (expected < g.size()) {
    // The glyph is counted before the sum is tested, so the one that reaches the limit is kept.
    // With widths of 30 the sums are 30, 60, 90 and 120, which gives four glyphs.
    sum += g[expected++].size.x;
    if (sum >= 100) break;
  }
  // Without this guard a narrow font would let the test pass with no cut having taken place.
  ASSERT_LT(expected, g.size()) << "the text must be wider than the cut";
  EXPECT_EQ(n.quadcount, expected);
  EXPECT_EQ(n.vertexstream->vertexCount(), 4 * expected);
  EXPECT_EQ(n.indicesstream->indexCount(), 6 * expected);
  // Not re-centred: the first quad starts where the whole line would.
  float width = g[0].size.x;
  // Sums the whole line, including the glyphs that were cut off, because the start position is
  // derived from the full width.
  for (std::size_t i = 1; i < g.size(); ++i) width += g[i].offset.x + g[i].size.x;
  EXPECT_NEAR(vertexAttr(n, 0, 0).x, -width / 2, 0.25);

  // A cut that falls on the very first glyph still draws it.
  BaseTextNode one;
  // With a limit of 0 the first width already reaches it, but the test comes after the glyph is
  // taken, so one quad remains.
  ASSERT_TRUE(one.CreateResource(text, 20, kWhite, kFont, 0));
  EXPECT_EQ(one.quadcount, 1u);
  // Half a unit past the first glyph's width: the second one reaches the cut.
  BaseTextNode two;
  // Doubling gives the first width plus 0.5. The first glyph stays below that and the second one
  // takes the sum past it.
  ASSERT_TRUE(two.CreateResource(text, 20, kWhite, kFont, (g[0].size.x + 0.5) / 2));
  EXPECT_EQ(two.quadcount, 2u);
}

TEST_F(TextNode, BlanksGiveNoQuadButMoveTheLineAndCount) {
  BaseTextNode n;
  ASSERT_TRUE(n.CreateResource("A B", 20, kWhite, kFont, 1000));
  const auto& g = n.textobj->glyphs;
  ASSERT_EQ(g.size(), 3u);
  ASSERT_TRUE(g[1].blank);
  EXPECT_EQ(n.quadcount, 2u);
  EXPECT_EQ(n.vertexstream->vertexCount(), 8u);
  // Index 6 opens the second quad. Its value is 4 because vertices are numbered by drawn quads;
  // had the blank reserved a place, it would be 8.
  EXPECT_EQ(n.indicesstream->indices()[6], 4u);
  const float width = g[0].size.x + g[1].offset.x + g[1].size.x + g[2].offset.x + g[2].size.x;
  const float bLeft = -width / 2 + g[0].size.x + g[1].offset.x + g[1].size.x + g[2].offset.x;
  EXPECT_NEAR(vertexAttr(n, 0, 4).x, bLeft, 0.1);

  // The blank's width counts towards the cut: "A" alone is under the limit, "A " reaches it.
  const float limit = (g[0].size.x + g[1].size.x) / 2;
  BaseTextNode cut;
  ASSERT_TRUE(cut.CreateResource("A B", 20, kWhite, kFont, limit));
  EXPECT_EQ(cut.quadcount, 1u);
}

TEST_F(TextNode, ResourceScaleAndPlacement) {
  basedefine().globalscale = 1.5;
  BaseTextNode n;
  EXPECT_FALSE(n.render->HasRenderProperty(platform::RenderProperty::Cull));
  EXPECT_TRUE(n.render->GetDynamicBatch());
  // Scaling raises an error until CreateResource has succeeded; the same call is accepted further
  // down.
  EXPECT_THROW(n.SetLocalScale(2), OstrelError);
  ASSERT_TRUE(n.CreateResource("Score 12", 16, kWhite, kFont, 300));
  const platform::RenderResource* res = n.render->resource();
  ASSERT_NE(res, nullptr);
  EXPECT_EQ(res->material, "comm:documents/material/font.material");
  EXPECT_EQ(res->mode, platform::RenderMode::Triangles);
  // Compares pointers: the resource has to share the node's own streams, not hold copies of them.
  EXPECT_EQ(res->vertices, n.vertexstream);
  EXPECT_EQ(res->indices, n.indicesstream);
  const auto* bound = n.render->GetParameter(platform::slots::TEXTURE_DIFFUSE);
  ASSERT_NE(bound, nullptr);
  const auto& texture = std::get<std::shared_ptr<platform::Texture>>(*bound);
  EXPECT_EQ(texture, n.textobj->texture->texture());
  EXPECT_EQ(texture->GetSize(), glm::ivec2(platform::GlyphTexture::kSize));

  // The size is reported as 1 because the vertices already carry their full extent. The starting
  // scale is therefore just the global scale, 1.5.
  EXPECT_EQ(*n.GetSize(), glm::vec3(1));
  EXPECT_EQ(n.GetLocalScale(), glm::vec3(1.5));
  n.SetLocalScale(2);
  // An explicit scale replaces the global one instead of multiplying it: the result is 2, not 3.
  EXPECT_EQ(n.GetLocalScale(), glm::vec3(2));
  n.SetLocalScale(glm::vec3(1, 2, 3));
  EXPECT_EQ(n.GetLocalScale(), glm::vec3(1, 2, 3));
  EXPECT_EQ(*n.GetSize(), glm::vec3(1));

  n.SetLocalRotation(0.5);
  // An argument of 0.5 yields an angle of pi, so rotation is given in turns, not in radians or
  // degrees.
  EXPECT_NEAR(glm::angle(n.GetLocalRotation()), std::numbers::pi, 1e-6);
  n.SetLocalPosition({3, 4, 5});
  // The z of 5 is dropped: depth comes from the layer, and a position must not disturb it.
  EXPECT_EQ(n._pos, glm::vec3(3, 4, 0));
  EXPECT_EQ(n.GetLocalPosition(), glm::vec3(3, 4, 0));
  n.SetLayer(100);
  // Layer 100 becomes the depth -100 * 10000, held in a box of no extent.
  EXPECT_EQ(n.GetBindBox(), platform::AABB({1, 1, -1000000}, {1, 1, -1000000}));
  n.Clear();
  // Clear hides the node but keeps its resource, as the last expectation shows.
  EXPECT_FALSE(n.isshow);
  EXPECT_FALSE(n.render->HasRenderProperty(platform::RenderProperty::Show));
  EXPECT_NE(n.render->resource(), nullptr);
}

TEST_F(TextNode, GlyphSetsAreSharedPerFontPath) {
  BaseTextNode a, b, c;
  ASSERT_TRUE(a.CreateResource("one", 20, kWhite, kFont, 500));
  ASSERT_TRUE(b.CreateResource("two", 30, kWhite, kFont, 500));
  EXPECT_EQ(BaseTextNode::_textentity().size(), 1u);
  // The two nodes differ in size, yet share one texture: the lookup goes by font path alone.
  EXPECT_EQ(a.textobj->texture, b.textobj->texture);
  ASSERT_TRUE(c.CreateResource("three", 20, kWhite, testsupport::kSecondFont, 500));
  EXPECT_EQ(BaseTextNode::_textentity().size(), 2u);
  EXPECT_NE(BaseTextNode::_textentity().get(kFont), BaseTextNode::_textentity().get(testsupport::kSecondFont));
}

TEST_F(TextNode, MoreGlyphsThan16BitIndicesAddressStopTheLine) {
  // A line that the indices just address is whole and warns of nothing.
  BaseTextNode full;
  // kMaxQuads is 16384, since four vertices per quad make 65536 and the last index is then 65535,
  // the largest 16-bit value. The huge maximum width keeps the width cut from acting first.
  EXPECT_TRUE(full.CreateResource(std::string(BaseTextNode::kMaxQuads, 'i'), 4, kWhite, kFont, 1e9));
  EXPECT_EQ(full.quadcount, BaseTextNode::kMaxQuads);
  // Has to be checked before the longer line is made, because the log gathers messages from the
  // whole test.
  EXPECT_FALSE(w.log().contains("more glyphs than 16-bit indices can address"));
  BaseTextNode n;
  const std::string text(BaseTextNode::kMaxQuads + 5, 'i');
  // Running out of indices is a warning, not a failure: the call returns true and the five surplus
  // glyphs are left out.
  EXPECT_TRUE(n.CreateResource(text, 4, kWhite, kFont, 1e9));
  EXPECT_EQ(n.quadcount, BaseTextNode::kMaxQuads);
  EXPECT_EQ(n.vertexstream->vertexCount(), 65536u);
  EXPECT_EQ(n.indicesstream->indices().back(), 65535u);
  EXPECT_TRUE(w.log().contains("more glyphs than 16-bit indices can address"));
}

TEST_F(TextNode, BadFontAndEmptyText) {
  BaseTextNode n;
  // A font that cannot be loaded gives false and a log line naming the path, without an exception,
  // and the node stays without resource and size.
  EXPECT_FALSE(n.CreateResource("x", 20, kWhite, "comm:fonts/none.ttf", 100));
  EXPECT_TRUE(w.log().contains("comm:fonts/none.ttf"));
  EXPECT_EQ(n.render->resource(), nullptr);
  EXPECT_FALSE(n.GetSize().has_value());

  BaseTextNode empty;
  empty.CreateResource("", 20, kWhite, kFont, 100);
  // Empty text still creates both streams, just with nothing in them, so they can be read without
  // a null check.
  EXPECT_EQ(empty.quadcount, 0u);
  EXPECT_EQ(empty.vertexstream->vertexCount(), 0u);
  EXPECT_EQ(empty.indicesstream->indexCount(), 0u);

  // A size that doubles to nothing is the glyph set's error.
  BaseTextNode bad;
  EXPECT_THROW(bad.CreateResource("x", 0, kWhite, kFont, 100), std::invalid_argument);
}

}  // namespace
