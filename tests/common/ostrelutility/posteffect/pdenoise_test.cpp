/*
 * Loads the denoise script and checks its queue, its slots and the pixel offset it derives from
 * the view size, at the start and after a resize.
 */
#include "common/ostrelutility/posteffect/pdenoise.h"

#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/post_world.h"

using testsupport::parameterOf;

TEST(PdenoiseTest, PixelOffsetsFollowTheViewSize) {
  testsupport::PostWorld w;  // 720 x 1280
  pdenoise& d = w.load<pdenoise>(pdenoise::kPath);
  EXPECT_EQ(w.effects.back()->post->queue(), 100);
  // The square's coordinates are the engine's to fill.
  using K = platform::SlotKind;
  const std::vector<std::pair<K, std::string>> slots{{K::Uniform, "PIXEL_OFFSETS"}, {K::Internal, "SQUARE_COORDNATE"}};
  EXPECT_EQ(w.materials().parameterRegistrations(), slots);
  ASSERT_TRUE(d.Dn);
  EXPECT_EQ(d.Dn->material(), pdenoise::kDenoise);
  // One pixel as a fraction of the view, 1 / width and 1 / height, so a resize has to set it
  // again.
  EXPECT_EQ(parameterOf<glm::vec2>(*d.Dn, w.slot("PIXEL_OFFSETS")), glm::vec2(1.0f / 720.0f, 1.0f / 1280.0f));
  w.host().Resizeview({1080.0f, 1920.0f});
  EXPECT_EQ(parameterOf<glm::vec2>(*d.Dn, w.slot("PIXEL_OFFSETS")), glm::vec2(1.0f / 1080.0f, 1.0f / 1920.0f));
}
