#pragma once
// The engine's glyph sets: glyphs of one font file rasterised with real metrics into atlas textures,
// and strings laid out from them. Script thread only.
//
//   auto set = currentState().get<GlyphSets>().get("comm:documents/font/main.ttf");  // null: bad font
//   int id = set->insertString("Hello");
//   auto text = set->layout(id, {40, 0}, false, false);  // empty: the glyphs did not fit a page
//   text->glyphs[i] ...; text->texture->texture()  // the engine texture for a material slot
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "platform/engine/texture.h"

namespace platform {

// An 8-bit coverage texture that glyphs are packed into, row 0 at the top. Its size never changes,
// so texture rectangles handed out stay valid while more glyphs are added.
class GlyphTexture {
 public:
  static constexpr int kSize = 2048;

  int width() const { return kSize; }
  int height() const { return kSize; }
  const std::vector<std::uint8_t>& pixels() const { return pixels_; }
  std::uint8_t at(int x, int y) const { return pixels_[static_cast<size_t>(y) * kSize + x]; }
  // Goes up whenever glyphs are added, so a renderer knows when to upload again.
  std::uint64_t revision() const { return revision_; }

  // The page as an engine texture for a material's texture slot: white, alpha the coverage. Made on
  // first use; each call after glyphs were added brings it up to date (same object).
  std::shared_ptr<Texture> texture() const;

 private:
  friend class GlyphSet;
  mutable std::shared_ptr<TextureStream> stream_;
  mutable std::shared_ptr<Texture> engineTexture_;
  mutable std::uint64_t uploaded_ = 0;
  mutable std::vector<glm::ivec4> dirty_;  // x, y, w, h placed since the last upload
  std::vector<std::uint8_t> pixels_ = std::vector<std::uint8_t>(static_cast<size_t>(kSize) * kSize, 0);
  std::uint64_t revision_ = 0;
  // Shelf packing: the current row's top, its height and the next free x.
  struct Shelf {
    int y = 0, h = 0, x = 0;
  };
  Shelf shelf_;
};

// One laid-out glyph, in pixels with y up.
//  offset.x: from the previous glyph's right edge to this glyph's left edge (negative when they
//            overlap); for the first glyph, its left edge from the pen's start.
//  offset.y: the glyph's top above the baseline.
//  size:     the drawn box; a blank glyph (space) draws nothing and is as wide as its advance, 0 high
//            (a control character: 0 wide).
//  texrect:  left u, top v, right u, bottom v in the text's texture (zero for blanks).
struct Glyph {
  char32_t code = 0;
  glm::vec2 offset{0.0f};
  glm::vec2 size{0.0f};
  glm::vec4 texrect{0.0f};
  bool blank = false;
};

// A string laid out at one size and style. Every drawn glyph lies in `texture`.
struct GlyphText {
  int stringId = 0;
  glm::ivec2 size{0};
  bool bold = false;
  bool italic = false;
  std::vector<Glyph> glyphs;
  std::shared_ptr<const GlyphTexture> texture;
  // The pen's travel over the whole string (sum of advances and kerning).
  float advance = 0.0f;
};

class GlyphSet {
 public:
  // Reads the font through the engine's file system ("docs:", "comm:" or "root:" paths).
  // A missing or unreadable font logs an error and gives null.
  static std::shared_ptr<GlyphSet> create(const std::string& fontPath);
  ~GlyphSet();
  GlyphSet(const GlyphSet&) = delete;
  GlyphSet& operator=(const GlyphSet&) = delete;

  const std::string& fontPath() const { return fontPath_; }

  // Keeps a UTF-8 string (bad bytes become U+FFFD) and gives its id; the same text gives the same id.
  int insertString(const std::string& utf8);
  const std::u32string* string(int id) const;

  // Lays a kept string out at `size` pixels (width, height; 0 in one takes the other), each below
  // 255 and rounded to whole pixels of at most 254. Unknown id: std::invalid_argument "unknown glyph string"; a size out of range:
  // std::invalid_argument "glyph size out of range". Empty when the string's glyphs cannot share one
  // texture page (logged).
  std::optional<GlyphText> layout(int id, glm::vec2 size, bool bold, bool italic);

  // Atlas pages made so far, oldest first.
  const std::vector<std::shared_ptr<GlyphTexture>>& pages() const { return pages_; }

 private:
  struct Raster;
  struct Key {
    char32_t code;
    int w, h;
    bool bold, italic;
    auto tie() const { return std::tie(code, w, h, bold, italic); }
    bool operator<(const Key& o) const { return tie() < o.tie(); }
  };
  struct Metrics {
    int left = 0, top = 0, width = 0, height = 0;  // bearing, box
    float advance = 0;
    unsigned index = 0;  // font glyph index, for kerning
  };
  struct Placed {
    int x = 0, y = 0;  // in the page
  };

  GlyphSet() = default;
  bool rasterise(const Key& key, Metrics& m, std::vector<std::uint8_t>& bitmap);
  static bool pack(GlyphTexture::Shelf& page, int w, int h, int& x, int& y);

  std::string fontPath_;
  std::vector<unsigned char> fontData_;
  void* library_ = nullptr;  // FT_Library
  void* face_ = nullptr;     // FT_Face
  std::vector<std::u32string> strings_;
  std::map<Key, Metrics> metrics_;
  // Where each glyph sits, per page (a page never gives a glyph up).
  std::vector<std::map<Key, Placed>> placed_;
  std::vector<std::shared_ptr<GlyphTexture>> pages_;
};

// The glyph sets of a script state, one per font path (keep it in the script state:
// platform::currentState().get<GlyphSets>()). A font that failed is tried again on the next request.
class GlyphSets {
 public:
  std::shared_ptr<GlyphSet> get(const std::string& fontPath);
  size_t size() const { return sets_.size(); }

 private:
  std::map<std::string, std::shared_ptr<GlyphSet>> sets_;
};

}  // namespace platform
