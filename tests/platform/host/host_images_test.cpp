#include "platform/host/host_images.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

#include "platform/engine/file_system.h"
#include "platform/engine/glyph_set.h"
#include "tests/support/world.h"

namespace {

std::shared_ptr<platform::GlyphSet> dejaVu(testsupport::World& w) {
  w.engine().get<platform::FileSystem>().setRoots(
      {testing::TempDir(), "/usr/share/fonts/truetype/dejavu", testing::TempDir()}, &w.log());
  return platform::GlyphSet::create("comm:DejaVuSans.ttf");
}

// A font size outside 1 to 254 gives no picture and says why; the bounds themselves draw.
TEST(TextPicture, FontSizeOutsideItsRangeGivesNoPicture) {
  testsupport::World w;
  auto font = dejaVu(w);
  ASSERT_TRUE(font);
  for (int size : {0, 255}) {
    std::string error;
    EXPECT_FALSE(platform::host::renderTextPicture(*font, {"Hi", 100, size}, &error).has_value()) << size;
    EXPECT_EQ(error, "font size out of range: " + std::to_string(size));
  }
  for (int size : {1, 254}) EXPECT_TRUE(platform::host::renderTextPicture(*font, {"Hi", 100, size}).has_value()) << size;
}

// Left at the left edge, centred in the middle, right at the right edge: the columns without ink
// on either side of the text, for each alignment.
TEST(TextPicture, EachAlignmentPutsTheTextAtItsPlaceInTheWidth) {
  testsupport::World w;
  auto font = dejaVu(w);
  ASSERT_TRUE(font);
  // How far the ink stands from its place, from the empty columns left and right of it; a glyph's
  // own side bearing is a pixel or two.
  struct Case {
    int alignment;
    const char* where;
    int (*off)(int left, int right);
  };
  const Case cases[] = {{1, "left", [](int left, int) { return left; }},
                        {2, "centre", [](int left, int right) { return std::abs(left - right); }},
                        {3, "right", [](int, int right) { return right; }}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.where);
    const auto picture = platform::host::renderTextPicture(*font, {"Hi Bob", 200, 22, c.alignment});
    ASSERT_TRUE(picture.has_value());
    int first = picture->width, last = -1;
    for (int y = 0; y < picture->height; ++y)
      for (int x = 0; x < picture->width; ++x)
        if (picture->pixels[(static_cast<size_t>(y) * picture->width + x) * 4 + 3] != 0) {
          first = std::min(first, x);
          last = std::max(last, x);
        }
    ASSERT_GT(last - first, 40);  // the ink of the text, well short of the width
    const int left = first, right = picture->width - 1 - last;
    EXPECT_LE(c.off(left, right), 3) << "empty columns: " << left << " left, " << right << " right";
  }
}

}  // namespace
