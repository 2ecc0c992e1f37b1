// The synchronous reader: the width probe, one clock per pattern, frames loaded ahead and kept,
// the end of a pattern that does not loop.
#include "common/ostrelutility/texturereader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>

#include "tests/support/sequence_world.h"

namespace {

using testsupport::SequenceWorld;

std::string fileOf(const std::optional<std::pair<std::shared_ptr<platform::Texture>, int>>& r) {
  return r && r->first && r->first->sourceFile() ? *r->first->sourceFile() : std::string();
}

TEST(TextureReader, TheProbeFindsTheWidthOfTheFileNumbers) {
  struct Case {
    std::vector<int> widths;  // frame files written at these widths
    int first;
    std::string expected;
  };
  for (const Case& c : {Case{{4}, 1, "docs:f/output0001.png"}, Case{{1}, 1, "docs:f/output1.png"},
                        Case{{3, 4}, 1, "docs:f/output001.png"}, Case{{1, 4}, 1, "docs:f/output1.png"},
                        Case{{2}, 10, "docs:f/output10.png"}, Case{{9}, 7, "docs:f/output000000007.png"}}) {
    SequenceWorld w;
    for (int width : c.widths) w.frames("f", 3, c.first, "output", width);
    TextureReader reader;
    // The pattern's own width is what the files do not use: the probe decides.
    auto r = reader.GetTexture("docs:f", "output%06d.png", 0, 30, true, c.first);
    EXPECT_EQ(fileOf(r), c.expected) << c.expected;
    ASSERT_TRUE(r);
    EXPECT_TRUE(r->first->isCreated());
    EXPECT_EQ(r->second, c.first);
    ASSERT_EQ(reader.texTureCnts.size(), 1u);
    EXPECT_EQ(reader.texTureCnts.begin()->second, 3) << c.expected;
  }
  // Nothing found: the pattern is used as it is.
  SequenceWorld w;
  TextureReader reader;
  auto r = reader.GetTexture("docs:f", "output%06d.png", 0, 30, true, 1);
  ASSERT_TRUE(r);
  EXPECT_FALSE(r->first->isCreated());
  EXPECT_EQ(reader.accTimes.begin()->first, "docs:f/output??????.png");
}

TEST(TextureReader, TheClockMovesAtMostOneFramePerCall) {
  SequenceWorld w;
  w.frames("f", 10);
  TextureReader reader;
  auto r = reader.GetTexture("docs:f", "output%04d.png", 0.1, 30, true, 1);  // three frames: one
  EXPECT_EQ(r->second, 2);
  EXPECT_NEAR(reader.accTimes.begin()->second, 1.0 / 30, 1e-12);
  r = reader.GetTexture("docs:f", "output%04d.png", 0.03, 30, true, 1);  // less than a frame: as given
  EXPECT_EQ(r->second, 2);
  EXPECT_NEAR(reader.accTimes.begin()->second, 1.0 / 30 + 0.03, 1e-12);
  r = reader.GetTexture("docs:f", "output%04d.png", 0.03, 30, true, 1);
  EXPECT_EQ(r->second, 3);
  r = reader.GetTexture("docs:f", "output%04d.png", -1, 30, true, 1);  // a negative step counts as 0
  EXPECT_EQ(r->second, 3);
  // Whole periods: one frame a call.
  for (int k = 4; k <= 10; ++k) ASSERT_EQ(reader.GetTexture("docs:f", "output%04d.png", 1.0 / 30, 30, true, 1)->second, k);
}

TEST(TextureReader, FramesAreLoadedAheadAndKept) {
  SequenceWorld w;
  w.frames("f", 3);
  w.frames("g", 3);
  TextureReader reader;
  auto& files = reader.textures;
  auto r = reader.GetTexture("docs:f", "output%04d.png", 0, 30, false, 1);
  EXPECT_EQ(fileOf(r), "docs:f/output0001.png");
  EXPECT_EQ(files["docs:f/output????.png"].size(), 1u);
  // Frame 1 again: frame 2 is loaded with it.
  auto again = reader.GetTexture("docs:f", "output%04d.png", 0, 30, false, 1);
  EXPECT_EQ(again->first, r->first);
  EXPECT_EQ(files["docs:f/output????.png"].size(), 2u);
  // Another pattern has its own clock.
  EXPECT_EQ(reader.GetTexture("docs:g", "output%04d.png", 0, 30, false, 1)->second, 1);
  EXPECT_EQ(reader.GetTexture("docs:f", "output%04d.png", 1.0 / 30, 30, false, 1)->second, 2);
  EXPECT_EQ(reader.GetTexture("docs:f", "output%04d.png", 1.0 / 30, 30, false, 1)->second, 3);
  EXPECT_EQ(reader.GetTexture("docs:f", "output%04d.png", 0, 30, false, 1)->second, 3);
  EXPECT_EQ(files["docs:f/output????.png"].size(), 3u);  // nothing past the last frame
  // The end of a pattern that does not loop: nothing, then it plays again from its first frame.
  EXPECT_FALSE(reader.GetTexture("docs:f", "output%04d.png", 1.0 / 30, 30, false, 1));
  EXPECT_EQ(reader.GetLoopCount(), 1);
  EXPECT_EQ(reader.GetTexture("docs:f", "output%04d.png", 0, 30, false, 1)->second, 1);
  // ReStart forgets the clocks and the count, not the frames.
  reader.GetTexture("docs:f", "output%04d.png", 1.0 / 30, 30, false, 1);
  reader.ReStart();
  EXPECT_EQ(reader.GetLoopCount(), 0);
  EXPECT_EQ(reader.GetTexture("docs:f", "output%04d.png", 0, 30, false, 1)->second, 1);
  EXPECT_EQ(files["docs:f/output????.png"].size(), 3u);
  // A looping pattern carries on.
  TextureReader looping;
  for (int k : {1, 2, 3, 1}) EXPECT_EQ(looping.GetTexture("docs:g", "output%04d.png", k == 1 && looping.accTimes.empty() ? 0 : 1.0 / 30, 30, true, 1)->second, k);
  // Wrapping round counts a loop; ResetLoopCount clears the count and keeps the clock.
  EXPECT_EQ(looping.GetLoopCount(), 1);
  looping.ResetLoopCount();
  EXPECT_EQ(looping.GetLoopCount(), 0);
  EXPECT_EQ(looping.GetTexture("docs:g", "output%04d.png", 1.0 / 30, 30, true, 1)->second, 2);
}

// A rate of 0, negative (frames before the first), NaN or infinite: nothing, one ERROR a call, and
// no clock made for the pattern.
TEST(TextureReader, RatesThatAreNoFrameRatesAreRefused) {
  const double inf = std::numeric_limits<double>::infinity();
  for (double rate : {0.0, -30.0, std::nan(""), inf, 1e-320}) {
    SequenceWorld w;
    w.frames("f", 3);
    TextureReader reader;
    for (double step : {0.0, 1.0 / 30, 1.0 / 30}) {
      EXPECT_FALSE(reader.GetTexture("docs:f", "output%04d.png", step, rate, true, 1)) << rate;
    }
    EXPECT_EQ(w.errors("docs:f/output%04d.png: frame rate"), 3u) << rate;
    EXPECT_TRUE(reader.accTimes.empty());
    EXPECT_TRUE(reader.textures.empty());
  }
}

// The last frame may be INT_MAX (nothing is loaded after it); a first frame that would push the
// last past it, or lies below 0, is refused with one ERROR.
TEST(TextureReader, FirstFramesMustKeepEveryFrameWithinTheIntRange) {
  constexpr int kMax = std::numeric_limits<int>::max();
  SequenceWorld w;
  std::filesystem::create_directories(w.world.docs() / "f");
  for (int k : {kMax - 1, kMax}) {
    platform::RgbaImage image{4, 4, std::vector<std::uint8_t>(64, 1)};
    platform::writePng(w.world.docs() / "f" / SequenceWorld::name(k, "g", 10), image);
  }
  TextureReader reader;
  std::vector<int> frames;
  for (double step : {0.0, 0.0, 1.0 / 30, 0.0, 1.0 / 30}) {
    auto r = reader.GetTexture("docs:f", "g%010d.png", step, 30, true, kMax - 1);
    ASSERT_TRUE(r);
    EXPECT_TRUE(r->first->isCreated());
    frames.push_back(r->second);
  }
  EXPECT_EQ(frames, (std::vector<int>{kMax - 1, kMax - 1, kMax, kMax, kMax - 1}));
  EXPECT_EQ(reader.textures.begin()->second.size(), 2u);
  for (int first : {kMax, -1}) {
    EXPECT_FALSE(reader.GetTexture("docs:f", "g%010d.png", 0, 30, true, first)) << first;
    EXPECT_EQ(w.errors(": first frame " + std::to_string(first) + " refused"), 1u) << first;
  }
  // With no file to count, the one frame named must still be an int from 0.
  EXPECT_FALSE(reader.GetTexture("docs:none", "g%010d.png", 0, 30, true, -5));
  EXPECT_EQ(w.errors(": first frame -5 refused"), 1u);
  auto r = reader.GetTexture("docs:none", "g%010d.png", 0, 30, true, kMax);
  ASSERT_TRUE(r);
  EXPECT_EQ(r->second, kMax);
  r = reader.GetTexture("docs:none", "g%010d.png", 0, 30, true, kMax);
  ASSERT_TRUE(r);
  EXPECT_EQ(r->second, kMax);
}

}  // namespace
