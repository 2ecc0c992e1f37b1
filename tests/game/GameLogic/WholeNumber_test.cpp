/*
 * Runs a table of JSON texts through wholenumber::of and unsignedOf, which read a value as a
 * signed or an unsigned 64-bit whole number and give nullopt when it isn't one that fits.
 */
#include "game/GameLogic/WholeNumber.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {

// The two expected results differ where only one range fits: -3 has no unsigned result, and
// 9223372036854775808, one past INT64_MAX, has no signed one.
struct Case {
  std::string text;  // as the reader meets it, so each number has the kind the parser gives it
  std::optional<int64_t> whole;
  std::optional<uint64_t> unsignedWhole;
};

TEST(WholeNumber, TakesRealsWithoutFractionUpTo2Pow53AndIntegersOverTheirRange) {
  const std::vector<Case> cases = {
      {"2", 2, 2u},
      {"2.0", 2, 2u},
      {"0.0", 0, 0u},
      {"-0.0", 0, 0u},
      {"2.5", std::nullopt, std::nullopt},
      {"0.5", std::nullopt, std::nullopt},
      {"-3", -3, std::nullopt},
      {"-3.0", -3, std::nullopt},
      {"9007199254740992.0", 9007199254740992, 9007199254740992u},  // 2^53
      {"-9007199254740992.0", -9007199254740992, std::nullopt},
      {"9007199254740994.0", std::nullopt, std::nullopt},  // past what a real carries exactly
      {"1e300", std::nullopt, std::nullopt},
      {"9007199254740993", 9007199254740993, 9007199254740993u},  // an integer keeps every digit
      {"9223372036854775807", INT64_MAX, 9223372036854775807u},
      {"9223372036854775808", std::nullopt, 9223372036854775808u},
      {"18446744073709551615", std::nullopt, UINT64_MAX},
      {"-9223372036854775808", INT64_MIN, std::nullopt},
      {"\"2\"", std::nullopt, std::nullopt},
      {"true", std::nullopt, std::nullopt},
      {"null", std::nullopt, std::nullopt},
      {"[1]", std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // Parsing decides the kind: 9007199254740993 arrives as an integer and is kept, whereas
    // 9007199254740994.0 arrives as a real beyond 2^53 and is refused, though a double could hold
    // it.
    const nlohmann::json v = nlohmann::json::parse(c.text);
    EXPECT_EQ(wholenumber::of(v), c.whole);
    EXPECT_EQ(wholenumber::unsignedOf(v), c.unsignedWhole);
  }
}

}  // namespace
