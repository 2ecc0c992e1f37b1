#pragma once
// One line of text from the engine's glyph sets: the glyphs laid out as quads in the node's own
// streams, centred on the node, in one colour, cut at a maximum width. Its depth comes from its layer.
#include <cstddef>
#include <memory>
#include <optional>
#include <string>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "common/base/render/nodeutils.h"
#include "common/ostrelutility/ostrelnode/rendernode.h"
#include "platform/engine/glyph_set.h"
#include "platform/engine/streams.h"
#include "platform/engine/texture.h"

// Raised by SetLocalScale before CreateResource.
inline constexpr const char* kTextScaleBeforeResource = "text node: call SetLocalScale after CreateResource";

class BaseTextNode : public RenderNode, public LayeredNode {
 public:
  // Alignments: kept for callers; every line is centred.
  static constexpr int ALIGN_CENTER = 1;
  static constexpr int ALIGN_LEFT = 2;
  static constexpr int ALIGN_RIGHT = 3;
  // Glyph sizes stay below 255 in the engine's glyph identifiers.
  static constexpr double kMaxGlyphSize = 254;
  // 16-bit indices address 65536 vertices, four to a quad.
  static constexpr std::size_t kMaxQuads = 65536 / 4;

  // The font cache shared by every text node of the script state: one glyph set per font path.
  static platform::GlyphSets& _textentity();

  // Culling off, shown, dynamic batching on.
  BaseTextNode();

  // Lays `str` out at twice `size` (at most 254) from the glyph set of `font`, in `color` (0-255 per
  // channel), centred, stopping after the glyph at which the summed glyph widths reach twice
  // `max_width`; builds the resource with basedefine's font material and scales the node by the
  // global scale. False (logged) when the font or the layout fails, else the engine's answer. A
  // size that doubles to no glyph size raises the glyph set's "glyph size out of range".
  bool CreateResource(const std::string& str, double size, const glm::vec4& color, const std::string& font,
                      double max_width);
  // The node's scale becomes scale x s; raises kTextScaleBeforeResource before CreateResource.
  void SetLocalScale(double s);
  void SetLocalScale(const glm::vec3& s);
  // z becomes 0; kept as _pos and applied.
  void SetLocalPosition(glm::vec3 pos);
  void SetLayer(double layer);
  // Always half a turn about z, whatever is given.
  void SetLocalRotation(std::optional<double> ignored = std::nullopt);
  // The base scale (1, 1, 1) once created, whatever the text.
  std::optional<glm::vec3> GetSize() const { return scale; }
  // Hides the node; releases nothing.
  void Clear() { SetShow(false); }
  void SetBindBox(const platform::AABB& box) override { RenderNode::SetBindBox(box); }

  int stringid = 0;
  glm::vec2 glyphsize{0.0f};
  std::optional<platform::GlyphText> textobj;
  std::shared_ptr<platform::VertexStream> vertexstream;
  std::shared_ptr<platform::IndexStream> indicesstream;
  std::shared_ptr<platform::Texture> texture;
  std::optional<glm::vec3> scale;
  glm::vec3 _pos{0.0f};
  // Glyphs given quads by the last CreateResource (blanks have none).
  std::size_t quadcount = 0;
};
