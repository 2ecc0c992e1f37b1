// The synchronous reader: the width probe, one clock per pattern, frames loaded ahead and kept,
// the end of a pattern that does not loop.
#include "common/ostrelutility/texturereader.h"

#include <gtest/gtest.h>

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
}

}  // namespace
