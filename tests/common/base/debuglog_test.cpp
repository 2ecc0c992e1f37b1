#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "common/base/utils.h"
#include "tests/support/world.h"

namespace {

using testsupport::World;

// The C library's own output for a literal format, as the reference.
template <class... Ts>
std::string c(const char* f, Ts... v) {
  char buf[256];
  std::snprintf(buf, sizeof buf, f, v...);
  return buf;
}

// Short makers for the tables of cases.
constexpr auto I = FormatArg::ofInteger;
constexpr auto N = FormatArg::ofNumber;
constexpr auto T = FormatArg::ofText;

TEST(FormatChecked, DirectivesMatchTheirPrintfForms) {
  struct Case {
    const char* format;
    std::vector<FormatArg> args;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {"plain text", {}, "plain text"},
      {"100%% sure", {}, "100% sure"},
      {"%d|%i|%5d|%-5d|%05d|%+d|% d", {I(42), I(-7), I(42), I(42), I(-42), I(3), I(3)},
       c("%d|%i|%5d|%-5d|%05d|%+d|% d", 42, -7, 42, 42, -42, 3, 3)},
      {"%.3d|%.0d|%8.3d|%08.3d", {I(5), I(0), I(-5), I(5)}, c("%.3d|%.0d|%8.3d|%08.3d", 5, 0, -5, 5)},
      {"%d", {N(2.0)}, "2"},
      {"%d", {I(INT64_MIN)}, "-9223372036854775808"},
      {"%x|%X|%#x|%#X|%o|%#o|%u", {I(255), I(255), I(255), I(0), I(8), I(8), I(7)},
       c("%x|%X|%#x|%#X|%o|%#o|%u", 255, 255, 255, 0, 8, 8, 7)},
      {"%x|%u", {I(-1), I(-1)}, "ffffffffffffffff|18446744073709551615"},
      {"%c%c%3c", {I('o'), I('k'), I('!')}, "ok  !"},
      {"%f|%.2f|%10.3f|%-10.1f|%+.1f|%010.2f|%#.0f", {N(1.5), N(3.14159), N(-2.5), N(2.25), N(1), N(-3.5), N(2)},
       c("%f|%.2f|%10.3f|%-10.1f|%+.1f|%010.2f|%#.0f", 1.5, 3.14159, -2.5, 2.25, 1.0, -3.5, 2.0)},
      {"%e|%.2E|%12.3e|%#.0e", {N(12345.678), N(0.00012), N(-1e100), N(5)},
       c("%e|%.2E|%12.3e|%#.0e", 12345.678, 0.00012, -1e100, 5.0)},
      {"%g|%g|%g|%g|%.3g|%G|%#g|%.0g|%g", {N(100000), N(1e6), N(0.0001), N(0.00001), N(3.14159), N(1e-10), N(1.5), N(25), N(0)},
       c("%g|%g|%g|%g|%.3g|%G|%#g|%.0g|%g", 100000.0, 1e6, 0.0001, 0.00001, 3.14159, 1e-10, 1.5, 25.0, 0.0)},
      {"%g|%.14g|%.17g", {N(123456789012.0), N(0.1), N(0.1)}, c("%g|%.14g|%.17g", 123456789012.0, 0.1, 0.1)},
      {"%a|%A|%.2a|%a", {N(1.5), N(-0.25), N(1), N(0)}, c("%a|%A|%.2a|%a", 1.5, -0.25, 1.0, 0.0)},
      {"%f|%5.1f|%E|%f", {N(INFINITY), N(-INFINITY), N(INFINITY), N(NAN)},
       c("%f|%5.1f|%E|%f", INFINITY, -INFINITY, INFINITY, NAN)},
      {"%f", {I(3)}, "3.000000"},
      {"[%s][%8s][%-8s][%.2s][%s]", {T("abc"), T("abc"), T("abc"), T("abc"), T("")}, "[abc][     abc][abc     ][ab][]"},
      {"%s %s %s %s", {N(720), N(0.25), I(-3), FormatArg::ofBool(true)}, "720 0.25 -3 true"},
      {"rst:%s", {FormatArg::absent()}, "rst:nil"},
      {"%q", {T("a\"b\\c\nd\re\x01")}, "\"a\\\"b\\\\c\\\nd\\re\\001\""},
      {"%q", {N(1.5)}, "\"1.5\""},
      // Values beyond the directives are left unused.
      {"%d", {I(1), I(2)}, "1"},
  };
  for (const auto& cs : cases) {
    const auto got = formatChecked(cs.format, cs.args);
    ASSERT_TRUE(got.has_value()) << cs.format;
    EXPECT_EQ(*got, cs.expected) << cs.format;
  }
}

TEST(FormatChecked, BadFormatsGiveNothing) {
  struct Case {
    const char* format;
    std::vector<FormatArg> args;
  };
  const std::vector<Case> cases = {
      {"%d", {}},                             // directive without a value
      {"%d and %s", {I(1)}},                  // second directive without a value
      {"%d", {T("12")}},                      // text for an integer directive
      {"%d", {N(1.5)}},                       // fraction for an integer directive
      {"%x", {N(1e30)}},                      // beyond the integer range
      {"%f", {T("1.5")}},                     // text for a real directive
      {"%f", {FormatArg::ofBool(true)}},      // bool for a real directive
      {"%c", {FormatArg::absent()}},          // absent for a character
      {"%q", {FormatArg::absent()}},          // absent for %q
      {"%5q", {T("x")}},                      // %q takes no modifiers
      {"50%", {}},                            // lone percent sign at the end
      {"50% off", {}},                        // percent before an unknown letter
      {"%y", {I(1)}},                         // unknown directive
      {"%123d", {I(1)}},                      // width too long
      {"%.100f", {N(1)}},                     // precision too long
      {"%5", {I(1)}},                         // directive cut short
  };
  for (const auto& cs : cases) EXPECT_FALSE(formatChecked(cs.format, cs.args).has_value()) << cs.format;
}

TEST(FormatArg, TakesTheKindOfTheCallersType) {
  EXPECT_EQ(formatArg(3).kind, FormatArg::Kind::Integer);
  EXPECT_EQ(formatArg(int64_t{3}).kind, FormatArg::Kind::Integer);
  EXPECT_EQ(formatArg(3.0f).kind, FormatArg::Kind::Number);
  EXPECT_EQ(formatArg(true).kind, FormatArg::Kind::Bool);
  EXPECT_EQ(formatArg("x").kind, FormatArg::Kind::Text);
  EXPECT_EQ(formatArg(std::string("x")).kind, FormatArg::Kind::Text);
  EXPECT_EQ(formatArg(std::optional<int>()).kind, FormatArg::Kind::Absent);
  EXPECT_EQ(formatArg(std::optional<int>(4)).integer, 4);
  EXPECT_EQ(formatArg(static_cast<const char*>(nullptr)).kind, FormatArg::Kind::Absent);
  EXPECT_EQ(formatArg(ScriptValue(2.5)).number, 2.5);
}

// An unsigned 64-bit value that fits a signed one stays an exact whole number (2^53 + 1 has no
// double); a larger one becomes a number rather than wrapping round to a negative one.
TEST(FormatArg, AnUnsigned64BitValueIsExactUpToInt64MaxAndANumberBeyond) {
  const FormatArg args[] = {formatArg(uint64_t{9007199254740993u}), formatArg(static_cast<uint64_t>(INT64_MAX)),
                            formatArg(static_cast<uint64_t>(INT64_MAX) + 1), formatArg(UINT64_MAX)};
  EXPECT_EQ(formatChecked("%s|%d|%s|%s", args),
            std::optional<std::string>("9007199254740993|9223372036854775807|9.2233720368548e+18|1.844674407371e+19"));
}

class DebugLog : public ::testing::Test {
 protected:
  World w;
  // Runs f with standard output captured; returns what it printed.
  template <class F>
  std::string stdoutOf(F f) {
    ::testing::internal::CaptureStdout();
    f();
    return ::testing::internal::GetCapturedStdout();
  }
};

TEST_F(DebugLog, WritesTheFormattedTextOnlyWhileTheSwitchIsOn) {
  debug_log("off %d", 1);
  debug_log("bad %d");
  EXPECT_TRUE(w.log().lines().empty());
  EXPECT_EQ(stdoutOf([] { debug_log("still off %"); }), "");

  basedefine().is_debug = true;
  debug_log("placeChickenRequest clickTrackId=%d speed=%s", 3, 1.5);
  debug_log_tag("net", "sent %s", "ok");
  const auto lines = w.log().lines();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].level, platform::LogLevel::Info);
  // After the "%Y-%m-%d  %H:%M:%S  " stamp.
  EXPECT_EQ(lines[0].text.substr(22), "placeChickenRequest clickTrackId=3 speed=1.5");
  EXPECT_EQ(lines[1].text.substr(22), "---[net]---sent ok");
}

TEST_F(DebugLog, BadFormatGoesToStandardOutputAndNotToTheLog) {
  basedefine().is_debug = true;
  const std::string out = stdoutOf([] {
    debug_log("no value for %d");
    debug_log("wrong kind %d", "seven");
    debug_log("a finished text with 100% in it");
    debug_log_tag("t", "lone %");
  });
  EXPECT_EQ(out,
            "some error when print format string\n"
            "some error when print format string\n"
            "some error when print format string\n"
            "some error when print format string\n");
  EXPECT_TRUE(w.log().lines().empty());
  // The caller goes on: a later good line is written.
  debug_log("fine");
  EXPECT_EQ(w.log().lines().size(), 1u);
}

}  // namespace
