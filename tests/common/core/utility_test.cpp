/*
 * Checks the core helpers: number formatting, stamped logging, the insertion-ordered script table
 * and its dump, sleeping, splitting, case-insensitive patterns, vector parsing and clamping. Tests
 * that read log output first build a World, whose log captures the lines, and compare them through
 * messages(), which gives each line without its time stamp. The other tests call the helpers
 * directly and need no set-up. Where a test walks a local table of cases, it streams the input or
 * expected text, so a failure names its row.
 */
#include "common/core/utility.h"

#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <regex>
#include <cmath>
#include <limits>
#include <stdexcept>

#include "common/core/scripttable.h"
#include "tests/support/log_messages.h"
#include "tests/support/world.h"

namespace {

using testsupport::messages;
using testsupport::World;

// Digits beyond the fourteenth are rounded away, so 2.0 / 3 ends in 7. The exponent form starts
// where an integer would need fifteen digits, so 1e14 prints as 1e+14, and below 0.0001, so
// 0.00001 prints as 1e-05.
TEST(NumberText, FourteenSignificantDigitsWithoutTrailingZeros) {
  struct Case {
    double value;
    const char* text;
  };
  const Case cases[] = {
      {720, "720"},          {1.5, "1.5"},           {0.25, "0.25"},       {-3, "-3"},
      {0, "0"},              {0.1, "0.1"},           {1.0 / 3, "0.33333333333333"},
      {2.0 / 3, "0.66666666666667"},                 {0.0001, "0.0001"},   {0.00001, "1e-05"},
      {12345678901234.0, "12345678901234"},          {123456789012345.0, "1.2345678901234e+14"},
      {1e14, "1e+14"},       {-1.25e-7, "-1.25e-07"},
      {std::numeric_limits<double>::infinity(), "inf"},
  };
  for (const auto& c : cases) EXPECT_EQ(numberText(c.value), c.text) << c.text;
}

TEST(Log, LinesCarryTheLocalTimeStampThenTheMessage) {
  World w;
  // The clock is read on both sides of the calls, as the second may tick over between them; the
  // stamp may then match either reading.
  const std::time_t before = std::time(nullptr);
  LOG(0.5);
  WARNING("w");
  ERROR("e");
  LOG("");
  const std::time_t after = std::time(nullptr);
  const auto lines = w.log().lines();
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0].level, platform::LogLevel::Info);
  EXPECT_EQ(lines[1].level, platform::LogLevel::Warning);
  EXPECT_EQ(lines[2].level, platform::LogLevel::Error);
  EXPECT_EQ(lines[3].level, platform::LogLevel::Info);
  EXPECT_EQ(messages(w.log()), (std::vector<std::string>{"0.5", "w", "e", ""}));

  // Four-digit year, month and day by "-", two blanks, hours, minutes and seconds by ":", two blanks.
  const std::regex stamp(R"(\d{4}-\d{2}-\d{2}  \d{2}:\d{2}:\d{2}  )");
  // The stamp is 10 characters of date, 2 blanks, 8 of time and 2 blanks, 22 in all; the message
  // starts right after it.
  for (const auto& l : lines) EXPECT_TRUE(std::regex_match(l.text.substr(0, 22), stamp)) << l.text;
  // Local wall-clock time of the call.
  auto local = [](std::time_t t) {
    std::tm tm{};
    localtime_r(&t, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y-%m-%d  %H:%M:%S  ", &tm);
    return std::string(buf);
  };
  const std::string first = lines[0].text.substr(0, 22);
  EXPECT_TRUE(first == local(before) || first == local(after)) << first;
}

TEST(ScriptTable, KeepsInsertionOrderAndIdentity) {
  auto t = ScriptTable::make();
  t->set("b", 1);
  t->set(2, "two");
  t->set("a", true);
  t->set("b", 3);  // an existing key keeps its place
  ASSERT_EQ(t->size(), 3u);
  EXPECT_EQ(t->entries()[0].first, ScriptValue("b"));
  EXPECT_EQ(t->entries()[0].second, ScriptValue(3));
  EXPECT_EQ(t->get(2), ScriptValue("two"));
  t->set("b", nullptr);  // nil removes
  EXPECT_EQ(t->size(), 2u);
  EXPECT_EQ(t->entries()[0].first, ScriptValue(2));
  EXPECT_EQ(t->get("a"), ScriptValue(true));
  EXPECT_TRUE(t->get("b").isNil());

  auto u = ScriptTable::make();
  auto v = ScriptTable::make();
  t->set(u, 1);
  EXPECT_EQ(t->get(u), ScriptValue(1));
  t->clear();
  EXPECT_TRUE(t->empty());
  t->set("x", 1);
  EXPECT_TRUE(t->get(v).isNil());  // tables are keys by identity
  t->set("y", 2);
  // This puts "z" in the third place, where u stood before clear() behind 2 and "a"; a position
  // remembered for u would now find the value 3.
  t->set("z", 3);
  EXPECT_TRUE(t->get(u).isNil());  // a cleared key is gone, wherever it stood
  EXPECT_EQ(t->get("z"), ScriptValue(3));

  EXPECT_THROW(
      {
        try {
          t->set(ScriptValue(), 1);
        } catch (const std::invalid_argument& e) {
          EXPECT_STREQ(e.what(), "table index is nil");
          // The inner handler checks the message, then passes the exception on, since EXPECT_THROW
          // has to see it leave the block.
          throw;
        }
      },
      std::invalid_argument);
  // NaN is not equal even to itself, so an entry under it could not be looked up again.
  EXPECT_THROW(t->set(std::nan(""), 1), std::invalid_argument);
}

TEST(PrintTable, DumpsPathsIndentationAndCycles) {
  World w;
  auto root = ScriptTable::make();
  auto a = ScriptTable::make();
  auto b = ScriptTable::make();
  root->set("name", "quill");
  root->set("a", a);
  a->set("x", 1.5);
  a->set("b", b);
  b->set("up", root);  // a cycle back to the root
  b->set("flag", false);
  a->set("again", b);  // b reached twice
  a->set("empty", ScriptTable::make());
  root->set("self", root);
  root->set("last", a);

  Print_Table(root);
  // A nested table's first entry continues the line of its key. Later entries are indented to the
  // key's width, with a bar while the outer table has more entries. A table met again prints, in
  // braces, the path where it was first reached; the root's path is a single dot. An empty table
  // prints just its key.
  const std::vector<std::string> expected = {
      "+name [quill]",
      "+a+x [1.5]",
      "| +b+up {.}",
      "| | +flag [false]",
      "| +again {.a.b}",
      "| +empty",
      "+self {.}",
      "+last {.a}",
  };
  EXPECT_EQ(messages(w.log()), expected);
  for (const auto& l : w.log().lines()) EXPECT_EQ(l.level, platform::LogLevel::Info);
  // Shared references have no collector: break the cycles.
  root->clear();
  b->clear();
}

TEST(PrintTable, LastEntryIndentsWithABlank) {
  World w;
  auto root = ScriptTable::make();
  auto inner = ScriptTable::make();
  inner->set(1, "p");
  inner->set(2, "q");
  root->set("k", 0);
  root->set("key", inner);
  Print_Table(root);
  // "key" is the last entry of the root, so the second line starts with four blanks, the width of
  // "+key", and no bar.
  const std::vector<std::string> expected = {"+k [0]", "+key+1 [p]", "    +2 [q]"};
  EXPECT_EQ(messages(w.log()), expected);
}

TEST(PrintTable, SelfReferenceAndEmptyRoot) {
  World w;
  auto root = ScriptTable::make();
  root->set("k", root);
  Print_Table(root);
  Print_Table(ScriptTable::make());
  const std::vector<std::string> expected = {"+k {.}", ""};
  EXPECT_EQ(messages(w.log()), expected);
  root->clear();
}

TEST(TableCount, AbsentTablesCountAsEmpty) {
  auto t = ScriptTable::make();
  EXPECT_EQ(getTableCount(nullptr), 0u);
  EXPECT_TRUE(tableEmpty(nullptr));
  EXPECT_TRUE(tableEmpty(t));
  t->set("a", 1);
  t->set(5, 2);
  EXPECT_EQ(getTableCount(t), 2u);
  EXPECT_FALSE(tableEmpty(t));
}

TEST(Sleep, WaitsOnTheCallingThread) {
  using Clock = std::chrono::steady_clock;
  auto t0 = Clock::now();
  Sleep(0);
  Sleep(-3);
  Sleep(std::nan(""));  // not above 0: nothing to wait for
  Sleep(-std::numeric_limits<double>::infinity());
  // The four calls above should return at once; 20 ms leaves some room for scheduling.
  EXPECT_LT(Clock::now() - t0, std::chrono::milliseconds(20));
  t0 = Clock::now();
  Sleep(0.05);
  EXPECT_GE(Clock::now() - t0, std::chrono::milliseconds(50));
  try {
    Sleep(std::numeric_limits<double>::infinity());
    FAIL() << "no error";
  } catch (const std::invalid_argument& e) {
    EXPECT_STREQ(e.what(), "Sleep needs a finite number of seconds");
  }
}

// A run of characters from the set separates once, and empty pieces are dropped, so ",,a,," gives
// one piece and ",,," none. In "a-c" the set is the range a, b and c, which leaves 12 and d of
// "ab12cd".
TEST(Split, SeparatorSetIsACharacterClass) {
  using V = std::vector<std::string>;
  struct Case {
    const char* s;
    const char* p;
    V expected;
  };
  const Case cases[] = {
      {"a,,b c", ", ", {"a", "b", "c"}},
      {",,a,,", ",", {"a"}},
      {"", ",", {}},
      {",,,", ",", {}},
      {"no separators", ";", {"no separators"}},
      {"one two\tthree\nfour", "%s", {"one", "two", "three", "four"}},
      {"a1b22c", "%d", {"a", "b", "c"}},
      {"x=1;y=2", "%p", {"x", "1", "y", "2"}},
      {"ab12cd", "a-c", {"12", "d"}},
      {"10%20%%30", "%%", {"10", "20", "30"}},
      {"key: value!", "^%a", {"key", "value"}},  // leading ^: everything but letters separates
      {"a-b", "a-", {"b"}},                        // a trailing - is itself
      {"a.b", "%.", {"a", "b"}},                    // escaped punctuation
      {"12ab34", "%D", {"12", "34"}},              // upper case is the complement
  };
  for (const auto& c : cases) EXPECT_EQ(split(c.s, c.p), c.expected) << c.s << " / " << c.p;
  EXPECT_THROW(split("a", "%"), std::invalid_argument);
}

// A % and the character after it are copied as a pair, so in "%a%%z" the a keeps its class
// meaning, while z stands behind a complete %% pair and is a plain letter. A % at the very end is
// copied alone.
TEST(CaseInsensitive, LettersBecomeTwoCaseClasses) {
  EXPECT_EQ(caseinsensitive("ab"), "[aA][bB]");
  EXPECT_EQ(caseinsensitive("x%d1.Y"), "[xX]%d1.[yY]");
  EXPECT_EQ(caseinsensitive("%a%%z"), "%a%%[zZ]");
  EXPECT_EQ(caseinsensitive("50%"), "50%");
  EXPECT_EQ(caseinsensitive(""), "");
}

TEST(ToVector, OneToFourNumbers) {
  auto v = tovector("1,2,3");
  ASSERT_TRUE(v);
  ASSERT_EQ(vectorSize(*v), 3u);
  EXPECT_EQ(std::get<glm::vec3>(*v), glm::vec3(1, 2, 3));
  auto one = tovector("-0.5");
  ASSERT_TRUE(one);
  EXPECT_EQ(vectorSize(*one), 1u);
  EXPECT_EQ(vectorComponent(*one, 0), -0.5f);
  // Blanks around a number, exponents and hexadecimal are accepted: 3e1 gives 30 and 0x10 gives
  // 16.
  auto four = tovector(" 1, 2.5 ,3e1,0x10");
  ASSERT_TRUE(four);
  EXPECT_EQ(std::get<glm::vec4>(*four), glm::vec4(1, 2.5, 30, 16));
  EXPECT_EQ(vectorSize(*tovector("4,5")), 2u);
  EXPECT_THROW(vectorComponent(*one, 1), std::out_of_range);

  // The rules broken here: at most four parts, at least one, each part a finite number and not
  // empty, and a comma, not a blank, between them.
  for (const char* bad : {"1,2,3,4,5", "", "a,b", "1,,2", "1,x", "inf", "1 2"})
    EXPECT_FALSE(tovector(bad).has_value()) << bad;
}

TEST(Clamp, LowerBoundIsTestedFirst) {
  // The bounds are crossed here: 5 is below the lower bound 10, so 10 comes back before the upper
  // bound 0 is looked at.
  EXPECT_EQ(clamp(5, 10, 0), 10);
  EXPECT_EQ(clamp(-1, 0, 1), 0);
  EXPECT_EQ(clamp(2, 0, 1), 1);
  EXPECT_EQ(clamp(0.5, 0, 1), 0.5);
}

}  // namespace
