#include "platform/engine/glyph_set.h"

#include <gtest/gtest.h>

#include <fstream>

#include "platform/engine/file_system.h"
#include "tests/support/world.h"

namespace {

const std::string kFontDir = "/usr/share/fonts/truetype/dejavu";
const std::string kFont = "comm:DejaVuSans.ttf";

// A world whose "comm:" folder holds the Debian fonts and whose "root:" is a scratch folder.
struct FontWorld : testsupport::World {
  FontWorld() {
    engine().get<platform::FileSystem>().setRoots({testing::TempDir(), kFontDir, testing::TempDir()}, &log());
  }
};

// The line width as the text node measures it: first glyph's width, then offset and width of each.
float lineWidth(const platform::GlyphText& t) {
  float w = 0;
  for (size_t i = 0; i < t.glyphs.size(); ++i)
    w += (i == 0 ? 0 : t.glyphs[i].offset.x) + t.glyphs[i].size.x;
  return w;
}

platform::GlyphText lay(platform::GlyphSet& set, const std::string& s, float size = 40) {
  auto t = set.layout(set.insertString(s), {size, 0}, false, false);
  EXPECT_TRUE(t.has_value());
  return *t;
}

TEST(GlyphSet, MetricsAreRealAndTheAtlasHoldsTheGlyph) {
  FontWorld w;
  auto set = w.state().get<platform::GlyphSets>().get(kFont);
  ASSERT_TRUE(set);
  auto t = lay(*set, "Ag");
  ASSERT_EQ(t.glyphs.size(), 2u);
  const auto& a = t.glyphs[0];
  const auto& g = t.glyphs[1];
  EXPECT_FALSE(a.blank);
  EXPECT_EQ(a.code, U'A');
  EXPECT_GT(a.size.y, 20);  // a capital at 40 px
  EXPECT_LT(a.size.y, 40);
  EXPECT_FLOAT_EQ(a.offset.y, a.size.y);  // sits on the baseline: its top is its height
  EXPECT_LT(g.offset.y, g.size.y);        // the descender goes below the baseline
  EXPECT_GT(t.advance, a.size.x);
  EXPECT_EQ(t.size, glm::ivec2(40, 0));

  // The texture rectangle is exactly the glyph box and has ink in it.
  ASSERT_TRUE(t.texture);
  const float n = static_cast<float>(t.texture->width());
  EXPECT_FLOAT_EQ((a.texrect.z - a.texrect.x) * n, a.size.x);
  EXPECT_FLOAT_EQ((a.texrect.w - a.texrect.y) * n, a.size.y);
  int inked = 0;
  for (int y = int(a.texrect.y * n); y < int(a.texrect.w * n); ++y)
    for (int x = int(a.texrect.x * n); x < int(a.texrect.z * n); ++x) inked += t.texture->at(x, y) > 128;
  EXPECT_GT(inked, 50);

  // The engine texture of the page carries the coverage as alpha, and follows later glyphs.
  auto tex = t.texture->texture();
  ASSERT_TRUE(tex && tex->isCreated());
  EXPECT_EQ(tex->GetSize(), glm::ivec2(t.texture->width(), t.texture->height()));
  const glm::ivec2 mid(int((a.texrect.x + a.texrect.z) / 2 * n), int((a.texrect.y + a.texrect.w) / 2 * n));
  EXPECT_EQ(tex->pixel(mid), glm::u8vec4(255, 255, 255, t.texture->at(mid.x, mid.y)));
  auto z = lay(*set, "Z");
  EXPECT_EQ(z.texture->texture(), tex);
  const glm::ivec2 zPixel(int((z.glyphs[0].texrect.x) * n) + 1, int(z.glyphs[0].texrect.y * n));
  EXPECT_GT(tex->pixel(zPixel).a, 128);  // the bar of the Z

  // Bigger size, bigger glyph; a cached glyph keeps its rectangle.
  auto big = lay(*set, "A", 200);
  EXPECT_GT(big.glyphs[0].size.y, 4 * a.size.y);
  auto again = lay(*set, "AAg");
  EXPECT_EQ(again.glyphs[0].texrect, a.texrect);
  EXPECT_EQ(again.glyphs[1].texrect, a.texrect);
}

TEST(GlyphSet, MoreCharactersWiderAndSpacesAreBlankWithAnAdvance) {
  FontWorld w;
  auto set = platform::GlyphSet::create(kFont);
  ASSERT_TRUE(set);
  const float w1 = lineWidth(lay(*set, "H")), w2 = lineWidth(lay(*set, "HH")), w3 = lineWidth(lay(*set, "HHH"));
  EXPECT_LT(w1, w2);
  EXPECT_LT(w2, w3);
  EXPECT_NEAR(w3 - w2, w2 - w1, 1.0f);

  auto spaced = lay(*set, "H H");
  const auto& space = spaced.glyphs[1];
  EXPECT_TRUE(space.blank);
  EXPECT_GT(space.size.x, 5);
  EXPECT_EQ(space.size.y, 0);
  EXPECT_EQ(space.texrect, glm::vec4(0));
  // The space moves the next glyph on by its advance.
  EXPECT_GT(lineWidth(spaced), w2 + space.size.x - 1);
  EXPECT_EQ(lay(*set, "é").glyphs.size(), 1u);  // UTF-8 is decoded
  auto tab = lay(*set, "H\tH").glyphs[1];  // control characters draw nothing and take no room
  EXPECT_TRUE(tab.blank);
  EXPECT_EQ(tab.size, glm::vec2(0));
  EXPECT_NEAR(lineWidth(lay(*set, "H\tH")), w2, 0.01f);
}

TEST(GlyphSet, AKernedPairSitsCloserThanItsGlyphsApart) {
  FontWorld w;
  auto set = platform::GlyphSet::create(kFont);
  ASSERT_TRUE(set);
  // The font's kerning pulls "V" under the slope of "A"; unkerned the pair is at least as wide as both.
  EXPECT_LT(lineWidth(lay(*set, "AV")), lineWidth(lay(*set, "A")) + lineWidth(lay(*set, "V")) - 1.0f);
}

TEST(GlyphSet, StringIdsSizesAndBadInput) {
  FontWorld w;
  auto& sets = w.state().get<platform::GlyphSets>();
  auto set = sets.get(kFont);
  ASSERT_TRUE(set);
  EXPECT_EQ(sets.get(kFont), set);
  EXPECT_EQ(sets.size(), 1u);
  EXPECT_NE(sets.get("comm:DejaVuSerif.ttf"), set);

  const int hello = set->insertString("hello");
  EXPECT_EQ(set->insertString("hello"), hello);
  EXPECT_NE(set->insertString("world"), hello);
  EXPECT_TRUE(set->layout(hello, {254, 0}, false, false).has_value());
  // Below 255 is a size even where it would round up to 255.
  const auto nearCap = set->layout(hello, {254.6f, 0}, false, false);
  ASSERT_TRUE(nearCap.has_value());
  EXPECT_EQ(nearCap->size, glm::ivec2(254, 0));
  try {
    set->layout(hello, {255, 0}, false, false);
    ADD_FAILURE();
  } catch (const std::invalid_argument& e) {
    EXPECT_STREQ(e.what(), "glyph size out of range");
  }
  try {
    set->layout(999, {20, 0}, false, false);
    ADD_FAILURE();
  } catch (const std::invalid_argument& e) {
    EXPECT_STREQ(e.what(), "unknown glyph string");
  }
  // Bold is wider than regular.
  EXPECT_GT(set->layout(hello, {40, 0}, true, false)->glyphs[0].size.x,
            set->layout(hello, {40, 0}, false, false)->glyphs[0].size.x);

  // Missing and broken fonts are errors, not crashes, and are not kept.
  EXPECT_EQ(sets.get("comm:NoSuchFont.ttf"), nullptr);
  EXPECT_EQ(sets.get("../../../etc/passwd"), nullptr);  // not an engine path
  std::ofstream(testing::TempDir() + "junk.ttf") << "not a font";
  EXPECT_EQ(sets.get("root:junk.ttf"), nullptr);
  EXPECT_EQ(sets.size(), 2u);
  EXPECT_EQ(w.log().find("glyph set:").size(), 3u);
}

// Ink inside a glyph's texture rectangle.
int ink(const platform::GlyphText& t, size_t i) {
  const auto& r = t.glyphs[i].texrect;
  const float n = static_cast<float>(t.texture->width());
  int count = 0;
  for (int y = int(r.y * n); y < int(r.w * n); ++y)
    for (int x = int(r.x * n); x < int(r.z * n); ++x) count += t.texture->at(x, y) > 128;
  return count;
}

TEST(GlyphSet, AFullPageOpensAnotherAndATextStaysOnOnePage) {
  FontWorld w;
  auto set = platform::GlyphSet::create(kFont);
  ASSERT_TRUE(set);
  const auto first = lay(*set, "A", 254);
  std::string overflow;
  for (char32_t c = 0x100; c < 0x250 && set->pages().size() < 2; ++c) {
    // U+0100.. are Latin letters of full size; encode as two UTF-8 bytes.
    overflow = {char(0xC0 | (c >> 6)), char(0x80 | (c & 0x3F))};
    lay(*set, overflow, 254);
  }
  ASSERT_EQ(set->pages().size(), 2u);
  EXPECT_GT(ink(first, 0), 1000);  // the first page kept its glyphs
  // "A" lives on the first page, the overflowing letter only on the second: the text goes there.
  auto both = lay(*set, "A" + overflow, 254);
  EXPECT_EQ(both.texture, set->pages()[1]);
  EXPECT_EQ(ink(both, 0), ink(first, 0));
  EXPECT_GT(ink(both, 1), 100);
}

}  // namespace
