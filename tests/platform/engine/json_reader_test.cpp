/*
 * Checks that the JSON reader turns text into a value or refuses it with a short positioned reason
 * instead of throwing. Nesting is measured first, so depth tests build bracket runs with a helper,
 * while syntax and number tests reach the parser itself. Both reading variants, plain and
 * key-ordered, are covered, along with the wording used to name value kinds.
 */
#include "platform/engine/json_reader.h"

#include <gtest/gtest.h>

namespace {

namespace jr = platform::jsonreader;

// Openings come first, so the bracket at column n is also the one that reaches depth n.
std::string nested(std::size_t levels, char open = '[', char close = ']') {
  return std::string(levels, open) + std::string(levels, close);
}

TEST(JsonReader, ReadsUpToTheLimitAndRefusesOneLevelMore) {
  std::string error;
  EXPECT_TRUE(jr::read(nested(jr::kMaxDepth), &error)) << error;
  EXPECT_FALSE(jr::read(nested(jr::kMaxDepth + 1), &error));
  // With 257 openings, the first bracket beyond the limit of 256 is the 257th character, hence
  // column 257.
  EXPECT_EQ(error, "nested deeper than 256 levels (line 1, column 257)");
  // Objects count like arrays, and a huge document fails before the parser sees it.
  EXPECT_FALSE(jr::read("{\"a\":" + nested(300) + "}"));
  EXPECT_FALSE(jr::read(nested(200000)));
  EXPECT_TRUE(jr::read(nested(3), nullptr, 3));
  EXPECT_FALSE(jr::read(nested(4), nullptr, 3));
}

TEST(JsonReader, BracketsInsideStringsDoNotCount) {
  // The escaped quote keeps the string open, so the three brackets after it are still text.
  const std::string text = "{\"k\":\"" + nested(400) + "\\\"[[[\",\"n\":[1,{\"m\":2}]}";
  auto v = jr::read(text);
  ASSERT_TRUE(v);
  EXPECT_EQ((*v)["n"][1]["m"], 2);
  // Three levels count: the outer object, the array under "n" and the object inside it.
  EXPECT_EQ(jr::nestingDepth(text, 10), 3u);
}

TEST(JsonReader, SyntaxErrorsSayLineAndColumn) {
  std::string error;
  EXPECT_FALSE(jr::read("{\n  \"a\": 1,\n  \"b\": ]\n}", &error));
  // On the third line two spaces, the quoted key, the colon and a space fill columns 1 to 7, which
  // puts the stray bracket at 8.
  EXPECT_NE(error.find("(line 3, column 8)"), std::string::npos) << error;
  EXPECT_EQ(error.find("json.exception"), std::string::npos) << error;
  EXPECT_FALSE(jr::read("", &error));
  EXPECT_FALSE(jr::read("[1,2", &error));
}

TEST(JsonReader, ReasonsStayShortAndEveryParserFailureIsRefused) {
  std::string error;
  // An unclosed string of 30 KB: the reason quotes its start only.
  EXPECT_FALSE(jr::read("[\"" + std::string(30000, 'x'), &error));
  EXPECT_LT(error.size(), 200u) << error;
  EXPECT_NE(error.find("last read: '\"xxx"), std::string::npos) << error;
  EXPECT_NE(error.find("(line 1, column "), std::string::npos) << error;
  // A number too large for a real is an error of another kind: refused alike, not thrown.
  EXPECT_FALSE(jr::read("{\"a\":1e" + std::string(5000, '9') + "}", &error));
  EXPECT_LT(error.size(), 200u) << error;
  EXPECT_NE(error.find("number overflow"), std::string::npos) << error;
  EXPECT_FALSE(jr::readOrdered("[1e1000]"));
}

TEST(JsonReader, KindsNameTheValueWithoutItsContent) {
  const auto v = jr::read(R"({"o":{},"a":[],"s":"x","b":true,"n":-2,"u":3,"f":0.5,"z":null})");
  ASSERT_TRUE(v);
  const std::pair<const char*, const char*> cases[] = {
      {"o", "an object"}, {"a", "an array"}, {"s", "a string"},  {"b", "a boolean"},
      {"n", "a number"},  {"u", "a number"}, {"f", "a number"}, {"z", "null"},
  };
  for (const auto& [key, kind] : cases) EXPECT_STREQ(jr::kindOf((*v)[key]), kind) << key;
}

TEST(JsonReader, OrderedKeepsKeyOrderAndNumbersStayExact) {
  auto v = jr::readOrdered("{\"z\":1,\"a\":18446744073709551615}");
  ASSERT_TRUE(v);
  EXPECT_EQ(v->begin().key(), "z");
  EXPECT_EQ((*v)["a"].get<std::uint64_t>(), 18446744073709551615ull);
}

}  // namespace
