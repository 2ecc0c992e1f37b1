/*
 * Turns a font file into glyph bitmaps, packs them into fixed-size atlas pages and lays strings
 * out as boxes with texture rectangles. The font is loaded by create, a string gets its id from
 * insertString, and layout needs that id. It measures the glyphs first, places the missing ones
 * together on one page, then walks a pen along the string to fill in the offsets. Metrics are kept
 * per set but placements per page, so one glyph may sit on several pages. Pixels reach the engine
 * later, when texture copies the rectangles noted as dirty.
 */
#include "platform/engine/glyph_set.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SYNTHESIS_H

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "platform/engine/file_system.h"
#include "platform/engine/script_state.h"

namespace platform {

namespace {

constexpr int kPad = 1;  // empty pixels around every glyph so filtering never bleeds
constexpr int kMaxSize = 254;

// The log belongs to the engine of the current script state, so with no such state the text is
// dropped.
void logError(const std::string& text) {
  if (hasCurrentState()) currentEngine().log().write(LogLevel::Error, text);
}

std::optional<std::vector<unsigned char>> readBytes(const std::string& path) {
  if (!hasCurrentState()) return std::nullopt;
  auto text = currentEngine().get<FileSystem>().readFile(path);
  if (!text) return std::nullopt;
  return std::vector<unsigned char>(text->begin(), text->end());
}

// A bad sequence costs one U+FFFD and moves on by a single byte, so decoding picks up again at the
// next readable character. For C3 A9, extra is 1, 0xC3 & 0x1F gives 3, and (3 << 6) | 0x29 gives
// U+00E9.
std::u32string decodeUtf8(const std::string& s) {
  std::u32string out;
  size_t i = 0;
  while (i < s.size()) {
    const auto b = static_cast<unsigned char>(s[i]);
    int extra = b < 0x80 ? 0 : (b >> 5) == 0x6 ? 1 : (b >> 4) == 0xE ? 2 : (b >> 3) == 0x1E ? 3 : -1;
    // A sequence that would run past the end is refused here, which keeps s[i + k] below in range.
    if (extra < 0 || i + extra >= s.size()) {
      out.push_back(0xFFFD);
      ++i;
      continue;
    }
    char32_t c = extra == 0 ? b : b & (0x3F >> extra);
    bool ok = true;
    for (int k = 1; k <= extra; ++k) {
      const auto n = static_cast<unsigned char>(s[i + k]);
      if ((n & 0xC0) != 0x80) { ok = false; break; }
      c = (c << 6) | (n & 0x3F);
    }
    static constexpr char32_t kMin[] = {0, 0x80, 0x800, 0x10000};
    // kMin catches overlong forms: C0 80 decodes to 0, below the 0x80 a two-byte form must reach.
    // Surrogates and values above U+10FFFF are no characters either.
    if (!ok || c < kMin[extra] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
      out.push_back(0xFFFD);
      ++i;
      continue;
    }
    out.push_back(c);
    i += extra + 1;
  }
  return out;
}

}  // namespace

std::shared_ptr<Texture> GlyphTexture::texture() const {
  // The pointer is tested as well as the revision, so a page without glyphs, still at revision 0,
  // gets its texture on the first call.
  if (engineTexture_ && uploaded_ == revision_) return engineTexture_;
  if (!stream_) stream_ = std::make_shared<TextureStream>(glm::ivec2(kSize, kSize));
  for (const auto& r : dirty_)
    for (int y = r.y; y < r.y + r.w; ++y)
      for (int x = r.x; x < r.x + r.z; ++x) stream_->SetStreamData({x, y}, {255, 255, 255, at(x, y)});
  dirty_.clear();
  if (!engineTexture_) {
    TextureSettings settings;
    settings.usage = TextureUsage::Writable;
    engineTexture_ = Texture::create();
    engineTexture_->PushMetadata(TextureStreamDescriptor{stream_, settings});
    engineTexture_->CreateResource();
  } else {
    engineTexture_->ChangeTextureBuffer(*stream_);
  }
  uploaded_ = revision_;
  return engineTexture_;
}

std::shared_ptr<GlyphSet> GlyphSet::create(const std::string& fontPath) {
  auto data = readBytes(fontPath);
  if (!data || data->empty()) {
    logError("glyph set: cannot read font " + fontPath);
    return nullptr;
  }
  std::shared_ptr<GlyphSet> set(new GlyphSet());
  set->fontPath_ = fontPath;
  // FreeType reads a memory face straight from this buffer without copying it, so the bytes must
  // be in the set before the face is opened and stay unchanged while it lives.
  set->fontData_ = std::move(*data);
  FT_Library lib = nullptr;
  if (FT_Init_FreeType(&lib) != 0) {
    logError("glyph set: font engine failed to start");
    return nullptr;
  }
  set->library_ = lib;
  FT_Face face = nullptr;
  if (FT_New_Memory_Face(lib, set->fontData_.data(), static_cast<FT_Long>(set->fontData_.size()), 0,
                         &face) != 0 ||
      !FT_IS_SCALABLE(face)) {
    // A font that opened but is not scalable is closed here, because face_ is not set yet and the
    // destructor would miss it.
    if (face) FT_Done_Face(face);
    logError("glyph set: not a usable font " + fontPath);
    return nullptr;  // the destructor frees the library
  }
  set->face_ = face;
  return set;
}

// The face goes before the library it came from. fontData_ is still there for it, since members
// are destroyed after this body.
GlyphSet::~GlyphSet() {
  if (face_) FT_Done_Face(static_cast<FT_Face>(face_));
  if (library_) FT_Done_FreeType(static_cast<FT_Library>(library_));
}

int GlyphSet::insertString(const std::string& utf8) {
  std::u32string text = decodeUtf8(utf8);
  // Texts are compared once decoded, so inputs whose bad bytes gave the same U+FFFD characters
  // share an id. An id is the position plus one, and 0 names no string.
  auto it = std::find(strings_.begin(), strings_.end(), text);
  if (it != strings_.end()) return static_cast<int>(it - strings_.begin()) + 1;
  strings_.push_back(std::move(text));
  return static_cast<int>(strings_.size());
}

// The pointer leads into strings_, so use it before the next insertString, which may move the
// strings.
const std::u32string* GlyphSet::string(int id) const {
  if (id < 1 || id > static_cast<int>(strings_.size())) return nullptr;
  return &strings_[id - 1];
}

bool GlyphSet::rasterise(const Key& key, Metrics& m, std::vector<std::uint8_t>& bitmap) {
  auto face = static_cast<FT_Face>(face_);
  if (FT_Set_Pixel_Sizes(face, key.w, key.h) != 0) return false;
  // A character the font lacks gives index 0, which loads the font's missing-glyph shape instead
  // of failing.
  const FT_UInt index = FT_Get_Char_Index(face, key.code);
  // Embedded bitmaps are passed over so that the slot holds an outline, which the slant below
  // needs.
  if (FT_Load_Glyph(face, index, FT_LOAD_DEFAULT | FT_LOAD_NO_BITMAP) != 0) return false;
  FT_GlyphSlot slot = face->glyph;
  if (key.bold) FT_GlyphSlot_Embolden(slot);
  if (key.italic) FT_GlyphSlot_Oblique(slot);
  if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0) return false;
  const FT_Bitmap& bm = slot->bitmap;
  m.index = index;
  // FreeType counts the advance in 1/64 pixel, so 640 becomes 10.
  m.advance = static_cast<float>(slot->advance.x) / 64.0f;
  m.left = slot->bitmap_left;
  m.top = slot->bitmap_top;
  m.width = static_cast<int>(bm.width);
  m.height = static_cast<int>(bm.rows);
  bitmap.assign(static_cast<size_t>(m.width) * m.height, 0);
  for (int y = 0; y < m.height; ++y) {
    const unsigned char* row =
        bm.pitch >= 0 ? bm.buffer + y * bm.pitch : bm.buffer + (m.height - 1 - y) * -bm.pitch;
    std::copy(row, row + m.width, bitmap.begin() + static_cast<long>(y) * m.width);
  }
  return true;
}

// Fills shelves from left to right. A 10 x 12 glyph takes a 12 x 14 cell: on an empty page it
// lands at (1, 1) and the next one starts at x = 13. The shelf may already have moved on when this
// returns false, so callers pass a copy.
bool GlyphSet::pack(GlyphTexture::Shelf& page, int w, int h, int& x, int& y) {
  const int pw = w + 2 * kPad, ph = h + 2 * kPad;
  if (pw > GlyphTexture::kSize || ph > GlyphTexture::kSize) return false;
  if (page.x + pw > GlyphTexture::kSize) {  // next shelf
    page.y += page.h;
    page.h = 0;
    page.x = 0;
  }
  if (page.y + ph > GlyphTexture::kSize) return false;
  x = page.x + kPad;
  y = page.y + kPad;
  page.x += pw;
  page.h = std::max(page.h, ph);
  return true;
}

std::optional<GlyphText> GlyphSet::layout(int id, glm::vec2 size, bool bold, bool italic) {
  const std::u32string* text = string(id);
  if (!text) throw std::invalid_argument("unknown glyph string");
  // Any size below 255 fits an identifier: rounded to whole pixels, but never up past 254.
  if (!(size.x >= 0 && size.y >= 0 && size.x < kMaxSize + 1 && size.y < kMaxSize + 1))
    throw std::invalid_argument("glyph size out of range");
  // lround takes 254.7 to 255, which the min brings back to 254. A size such as (0.4, 0) rounds to
  // 0 in both and is refused below.
  const int w = std::min(kMaxSize, static_cast<int>(std::lround(size.x)));
  const int h = std::min(kMaxSize, static_cast<int>(std::lround(size.y)));
  if (w == 0 && h == 0) throw std::invalid_argument("glyph size out of range");

  // Metrics first: they decide the layout whatever page the pixels land on.
  std::vector<Key> keys;
  keys.reserve(text->size());
  std::map<Key, std::vector<std::uint8_t>> fresh;  // bitmaps rasterised by this call
  for (char32_t c : *text) {
    Key key{c, w, h, bold, italic};
    if (!metrics_.count(key)) {
      Metrics m;
      std::vector<std::uint8_t> bitmap;
      // Control characters draw nothing and take no room; so does a glyph the font cannot render.
      const bool control = c < 0x20 || c == 0x7F;
      if (control || !rasterise(key, m, bitmap)) {
        m = Metrics{};
        bitmap.clear();
      }
      metrics_[key] = m;
      fresh[key] = std::move(bitmap);
    }
    keys.push_back(key);
  }

  // All drawn glyphs of one text share a page: the last page if what is missing fits there,
  // otherwise a new one.
  auto bitmapFor = [&](const Key& key) -> std::vector<std::uint8_t> {
    // Only metrics outlive a call, so a glyph measured earlier is rasterised again when it goes
    // onto another page.
    auto f = fresh.find(key);
    if (f != fresh.end()) return f->second;
    std::vector<std::uint8_t> bitmap;
    Metrics m;
    rasterise(key, m, bitmap);
    return bitmap;
  };
  auto placeAll = [&](size_t pageIndex) -> bool {
    GlyphTexture& target = *pages_[pageIndex];
    GlyphTexture::Shelf trial = target.shelf_;  // packed on a copy: nothing changes unless all fit
    std::map<Key, Placed> added;
    for (const Key& key : keys) {
      const Metrics& m = metrics_[key];
      // Blanks need no room, glyphs already on this page are reused, and a letter repeated in the
      // text is packed once.
      if (m.width == 0 || m.height == 0 || placed_[pageIndex].count(key) || added.count(key)) continue;
      Placed p;
      if (!pack(trial, m.width, m.height, p.x, p.y)) return false;
      added[key] = p;
    }
    // With nothing new the revision stays put, so no upload follows.
    if (added.empty()) return true;
    target.shelf_ = trial;
    for (auto& [key, p] : added) {
      const Metrics& m = metrics_[key];
      const auto bitmap = bitmapFor(key);
      if (bitmap.size() == static_cast<size_t>(m.width) * m.height)
        for (int y = 0; y < m.height; ++y)
          std::copy_n(bitmap.begin() + static_cast<long>(y) * m.width, m.width,
                      target.pixels_.begin() + static_cast<long>(p.y + y) * GlyphTexture::kSize + p.x);
      placed_[pageIndex][key] = p;
      target.dirty_.push_back({p.x, p.y, m.width, m.height});
    }
    ++target.revision_;
    return true;
  };
  size_t page = pages_.size();
  // Earlier pages are not tried: a text whose glyphs sit on an older page is placed anew on the
  // last one.
  if (!pages_.empty() && placeAll(pages_.size() - 1)) page = pages_.size() - 1;
  if (page == pages_.size()) {
    pages_.push_back(std::make_shared<GlyphTexture>());
    placed_.emplace_back();
    if (!placeAll(page)) {
      // pages_ and placed_ share their index, so both drop the page that could not hold the text.
      pages_.pop_back();
      placed_.pop_back();
      logError("glyph set: text too large for one glyph page in " + fontPath_);
      return std::nullopt;
    }
  }

  GlyphText out;
  out.stringId = id;
  out.size = {w, h};
  out.bold = bold;
  out.italic = italic;
  out.texture = pages_[page];
  auto face = static_cast<FT_Face>(face_);
  const bool kerning = FT_HAS_KERNING(face);
  // Kerning is scaled to the face's current size, which may be left from another layout when all
  // metrics were already cached.
  if (kerning) FT_Set_Pixel_Sizes(face, w, h);
  float pen = 0, prevRight = 0;
  const float texSize = static_cast<float>(GlyphTexture::kSize);
  for (size_t i = 0; i < keys.size(); ++i) {
    const Metrics& m = metrics_[keys[i]];
    if (i > 0 && kerning) {
      FT_Vector k{0, 0};
      if (FT_Get_Kerning(face, metrics_[keys[i - 1]].index, m.index, FT_KERNING_DEFAULT, &k) == 0)
        pen += static_cast<float>(k.x) / 64.0f;
    }
    Glyph g;
    g.code = keys[i].code;
    g.blank = m.width == 0 || m.height == 0;
    float left;
    if (g.blank) {
      left = pen;
      g.size = {m.advance, 0.0f};
    } else {
      left = pen + static_cast<float>(m.left);
      g.size = {static_cast<float>(m.width), static_cast<float>(m.height)};
      g.offset.y = static_cast<float>(m.top);
      const Placed& p = placed_[page].at(keys[i]);
      g.texrect = {p.x / texSize, p.y / texSize, (p.x + m.width) / texSize, (p.y + m.height) / texSize};
    }
    // Offsets chain from edge to edge, not from pen to pen. With a first glyph of left 1, width 8
    // and advance 10, its right edge is 9 and the pen moves to 10; a second glyph with left 2
    // starts at 12, so its offset is 3.
    g.offset.x = i == 0 ? left : left - prevRight;
    prevRight = left + g.size.x;
    pen += m.advance;
    out.glyphs.push_back(g);
  }
  out.advance = pen;
  return out;
}

// Sets are found by the path exactly as written, and a cached set is not read again if its file
// changes.
std::shared_ptr<GlyphSet> GlyphSets::get(const std::string& fontPath) {
  auto it = sets_.find(fontPath);
  if (it != sets_.end()) return it->second;
  auto set = GlyphSet::create(fontPath);
  if (set) sets_[fontPath] = set;
  return set;
}

}  // namespace platform
