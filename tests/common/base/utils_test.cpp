#include "common/base/utils.h"

#include <gtest/gtest.h>

#include <cmath>

#include "common/core/utility.h"
#include "tests/support/world.h"

namespace {

TEST(Hash, TextRecurrenceWrapsAsSigned32Bit) {
  testsupport::World w;
  EXPECT_EQ(hash("abc"), 96354);
  EXPECT_EQ(hash("abcdefg"), -1206291356);
  EXPECT_EQ(hash(""), 0);
  // Numbers hash as their text form.
  EXPECT_EQ(hash(1.5), hash("1.5"));
  EXPECT_EQ(hash(720), hash("720"));
  EXPECT_EQ(hash(true), hash("true"));
  // High bytes count from 0 to 255, not as negative chars.
  EXPECT_EQ(hash("\xff"), 255);
}

TEST(GetRandom, SeedsFollowTheCongruentialStep) {
  struct Case {
    double min, max, seed, value, next;
  };
  const Case cases[] = {
      {0, 10, 0, 0, 1},
      {0, 10, 1, 0, 2046},
      {0, 100, 512, 100, 1047041},
  };
  for (const auto& c : cases) {
    const RandomDraw d = getRandom(c.min, c.max, c.seed);
    EXPECT_EQ(d.value, c.value) << c.seed;
    EXPECT_EQ(d.seed, c.next) << c.seed;
  }
  // 2045 * 1047041 + 1 = 2141198846 wraps to 2141198846 - 2042 * 1048576 = 6654.
  const RandomDraw wrapped = getRandom(0, 100, 1047041);
  EXPECT_EQ(wrapped.seed, 6654);
  EXPECT_EQ(wrapped.value, 1);  // 100 * 0.00634... rounds to 1
  // A chain of draws stays inside the bounds.
  double seed = 7;
  for (int i = 0; i < 1000; ++i) {
    const RandomDraw d = getRandom(3, 9, seed);
    EXPECT_GE(d.value, 3);
    EXPECT_LE(d.value, 9);
    EXPECT_EQ(d.value, std::floor(d.value));
    seed = d.seed;
  }
}

}  // namespace
