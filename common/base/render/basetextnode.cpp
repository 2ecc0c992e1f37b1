/*
 * Turns a string into a mesh of textured quads, one for each visible glyph. CreateResource finds
 * the font's glyph set, lays the text out at double size, measures the line to find its left edge,
 * then walks the glyphs and writes four vertices and six indices per quad. The streams become the
 * render resource, with the glyph set's texture bound to it. `scale` is filled in only after that,
 * and SetLocalScale throws until then.
 */
#include "common/base/render/basetextnode.h"

#include <algorithm>
#include <numbers>

#include <glm/gtc/quaternion.hpp>

#include "common/base/baseConstants.h"
#include "common/core/utility.h"
#include "common/ostrelutility/ostrelnode/errors.h"
#include "platform/engine/script_state.h"

platform::GlyphSets& BaseTextNode::_textentity() { return platform::currentState().get<platform::GlyphSets>(); }

BaseTextNode::BaseTextNode() {
  SetCull(false);
  isshow = true;
  render->SetDynamicBatch(true);
}

bool BaseTextNode::CreateResource(const std::string& str, double size, const glm::vec4& color, const std::string& font,
                                  double max_width) {
  // Size and width limit are doubled together so that they stay comparable: size 20 with max_width
  // 100 means glyphs of 40 and a limit of 200.
  double glyph = size * 2;
  const double maxWidth = max_width * 2;
  // A size of 127 gives 254 and passes unchanged; 127.5 gives 255 and is lowered to 254.
  if (glyph >= 255) glyph = kMaxGlyphSize;

  std::shared_ptr<platform::GlyphSet> set = _textentity().get(font);
  if (!set) {
    ERROR("text node: no glyph set for the font " + font);
    return false;
  }
  const int id = set->insertString(str);
  const glm::vec2 requested(static_cast<float>(glyph), 0.0f);
  std::optional<platform::GlyphText> laid = set->layout(id, requested, false, false);
  if (!laid) {
    ERROR("text node: cannot lay out the text in " + font);
    return false;
  }
  // Members change only once the layout has succeeded, so the two early returns leave an earlier
  // text as it was.
  stringid = id;
  glyphsize = requested;
  textobj = std::move(laid);
  const std::vector<platform::Glyph>& glyphs = textobj->glyphs;

  using platform::DataType;
  namespace slots = platform::slots;
  // New streams on each call keep a second text from being appended to the first.
  vertexstream = platform::VertexStream::create();
  // The order of these three declarations matches the numbers 0, 1 and 2 that `vertex` pushes to
  // below.
  vertexstream->SetVertexType(slots::ATTRIBUTE_POSITION, DataType::Float32, DataType::HalfFloat16, 2);
  vertexstream->SetVertexType(slots::ATTRIBUTE_COORDNATE0, DataType::Float32, DataType::HalfFloat16, 2);
  vertexstream->SetVertexType(slots::ATTRIBUTE_COLOR0, DataType::Float32, DataType::HalfFloat16, 4);
  indicesstream = platform::IndexStream::create(DataType::UInt16);

  float width = 0.0f, maxHeight = 0.0f;
  for (std::size_t i = 0; i < glyphs.size(); ++i) {
    // The first glyph's offset is left out here and in the drawing loop, so both agree on the
    // width. Widths 10 and 12 with a second offset of 2 measure 24, and the line starts at -12.
    width += (i == 0 ? 0.0f : glyphs[i].offset.x) + glyphs[i].size.x;
    maxHeight = std::max(maxHeight, glyphs[i].size.y);
  }
  const float x = -width / 2, y = -maxHeight / 2;
  const glm::vec4 rgba = color / 255.0f;

  float xpos = x, widthSum = 0.0f;
  std::uint32_t k = 0;
  bool overflowed = false;
  auto vertex = [&](float vx, float vy, float u, float v) {
    vertexstream->PushVertexData(0, glm::vec4(vx, vy, 0.0f, 0.0f));
    vertexstream->PushVertexData(1, glm::vec4(u, v, 0.0f, 0.0f));
    vertexstream->PushVertexData(2, rgba);
  };
  for (std::size_t i = 0; i < glyphs.size(); ++i) {
    const platform::Glyph& g = glyphs[i];
    if (i > 0) xpos += g.offset.x;
    const float w = g.size.x, h = g.size.y;
    // The part of the height that exceeds offset.y hangs below y: with h = 20 and offset.y = 16
    // the quad runs from y - 4 to y + 16.
    const float ypos = y - (h - g.offset.y);
    if (!g.blank) {
      // The last quad allowed, k = 16383, uses vertices 65532 to 65535; the next would need 65536,
      // which 16 bits cannot hold. Blank glyphs do not count towards this.
      if (k == kMaxQuads) {
        // The indices cannot address more; the rest of the line is dropped.
        overflowed = true;
        break;
      }
      const glm::vec4& t = g.texrect;  // left u, top v, right u, bottom v
      vertex(xpos, ypos + h, t.x, t.y);
      vertex(xpos, ypos, t.x, t.w);
      vertex(xpos + w, ypos + h, t.z, t.y);
      vertex(xpos + w, ypos, t.z, t.w);
      // The vertices go top left, bottom left, top right, bottom right; the two triangles share
      // the middle pair and turn the same way. Quad 1 gets 4, 5, 6, 6, 5, 7.
      for (std::uint32_t d : {0u, 1u, 2u, 2u, 1u, 3u}) indicesstream->PushIndexData(4 * k + d);
      ++k;
    }
    xpos += w;
    widthSum += w;
    // Checked after the glyph is written, so the one that reaches the limit is still drawn: with a
    // limit of 200, glyphs 90 wide stop after the third. Blanks count towards the sum, offsets do
    // not.
    if (widthSum >= maxWidth) break;
  }
  quadcount = k;
  if (overflowed)
    WARNING("text node: more glyphs than 16-bit indices can address; the line stops after " + numberText(k) + " glyphs");

  texture = textobj->texture->texture();
  const bool created =
      RenderNode::CreateResource(basedefine().fontmaterial, platform::RenderMode::Triangles, vertexstream, indicesstream);
  SetParameter(slots::TEXTURE_DIFFUSE, platform::ParameterValue(texture));
  // Must be set before the next call, which would throw without it. The global scale goes in only
  // as a factor, so a later SetLocalScale(2) replaces it and gives 2; a caller that wants it kept
  // must include it.
  scale = glm::vec3(1.0f);
  SetLocalScale(basedefine().globalscale);
  return created;
}

void BaseTextNode::SetLocalScale(double s) { SetLocalScale(glm::vec3(static_cast<float>(s))); }

void BaseTextNode::SetLocalScale(const glm::vec3& s) {
  if (!scale) throw OstrelError(kTextScaleBeforeResource);
  TransNode::SetLocalScale(*scale * s);
}

void BaseTextNode::SetLocalPosition(glm::vec3 pos) {
  pos.z = 0.0f;
  _pos = pos;
  TransNode::SetLocalPosition(pos);
}

void BaseTextNode::SetLayer(double layer) { NodeUtils::SetLayer(*this, layer); }

void BaseTextNode::SetLocalRotation(std::optional<double>) {
  TransNode::SetLocalRotation(glm::angleAxis(static_cast<float>(std::numbers::pi), glm::vec3(0.0f, 0.0f, 1.0f)));
}
