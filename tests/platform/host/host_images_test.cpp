#include "platform/host/host_images.h"

#include <gtest/gtest.h>

#include "platform/engine/file_system.h"
#include "platform/engine/glyph_set.h"
#include "tests/support/world.h"

namespace {

// A font size outside 1 to 254 gives no picture and says why; the bounds themselves draw.
TEST(TextPicture, FontSizeOutsideItsRangeGivesNoPicture) {
  testsupport::World w;
  w.engine().get<platform::FileSystem>().setRoots(
      {testing::TempDir(), "/usr/share/fonts/truetype/dejavu", testing::TempDir()}, &w.log());
  auto font = platform::GlyphSet::create("comm:DejaVuSans.ttf");
  ASSERT_TRUE(font);
  for (int size : {0, 255}) {
    std::string error;
    EXPECT_FALSE(platform::host::renderTextPicture(*font, {"Hi", 100, size}, &error).has_value()) << size;
    EXPECT_EQ(error, "font size out of range: " + std::to_string(size));
  }
  for (int size : {1, 254}) EXPECT_TRUE(platform::host::renderTextPicture(*font, {"Hi", 100, size}).has_value()) << size;
}

}  // namespace
