/*
 * Checks the two parsers that turn skeleton JSON and atlas text into data, without a World or any
 * files. Both take text and an error string, and return a result that tests false on failure, with
 * the reason in that string. The skeleton tests cover skins, bones and animation lengths; the
 * atlas test covers pages, regions and paths. Several cases depend on the order of keys in the
 * text, which a sorted JSON object would lose.
 */
#include "platform/spine/spine_data.h"

#include <gtest/gtest.h>

namespace {

using platform::spine::parseAtlas;
using platform::spine::parseSkeleton;

// An animation's length is the largest numeric time found at any depth in it. For a that is the
// greater of 1.5 under slots and 0.4 under events.
TEST(SpineData, SkinsInBothLayoutsAndTimesAtAnyDepth) {
  std::string error;
  auto data = parseSkeleton(R"({
    "skins": {"zebra": {}, "default": {}},
    "animations": {"a": {"slots": {"s": {"color": [{"time": 0.2}, {"time": 1.5, "curve": "stepped"}]}},
                         "events": [{"time": 0.4}]},
                   "b": {"bones": {"x": {"rotate": [{"angle": 3}]}}},
                   "c": {"deep": [[{"time": 3.5}], {"time": "7"}]}}
  })", error);
  ASSERT_TRUE(data) << error;
  EXPECT_EQ(data->skins, (std::vector<std::string>{"zebra", "default"}));  // file order
  EXPECT_DOUBLE_EQ(*data->animationLength("a"), 1.5);
  EXPECT_DOUBLE_EQ(*data->animationLength("b"), 0.0);  // key frames without a time stand at 0
  EXPECT_DOUBLE_EQ(*data->animationLength("c"), 3.5);  // a time that is not a number is no time
  // An unknown animation has no length at all, which differs from b, known with a length of 0.
  EXPECT_FALSE(data->animationLength("d"));
  EXPECT_TRUE(data->bones.empty());

  // Here skins is an array of named objects instead of an object keyed by name; both layouts fill
  // the same list.
  data = parseSkeleton(R"({"skins": [{"name": "default"}, {"name": "gold"}], "bones": [{"name": "r"}]})", error);
  ASSERT_TRUE(data) << error;
  EXPECT_TRUE(data->hasSkin("gold"));
  EXPECT_FALSE(data->hasSkin("red"));
  EXPECT_TRUE(data->animations.empty());
}

// Only the skins' order matters to the runtime, and which bad animation is named first: both follow
// the file, whatever else the document holds around them.
TEST(SpineData, SkinsAndTheFirstBadAnimationFollowTheFile) {
  std::string error;
  auto data = parseSkeleton(R"({"skeleton": {"b": 1, "a": 2},
    "skins": {"old": {}},
    "animations": {"walk": {"bones": {"zz": {}, "aa": {}}}},
    "skins": {"zebra": {"x": {}}, "moss": {}, "apple": {}, "moss": {"y": 1}},
    "slots": [{"name": "s"}]})",
                            error);
  ASSERT_TRUE(data) << error;
  // The later skins object replaces the earlier one, so old is gone. The repeated moss keeps its
  // first place and is listed once, unlike a repeat in the array layout, which is an error.
  EXPECT_EQ(data->skins, (std::vector<std::string>{"zebra", "moss", "apple"}));
  EXPECT_EQ(data->animations.size(), 1u);

  EXPECT_FALSE(parseSkeleton(R"({"animations": {"zed": 1, "abc": 2}})", error));
  // Sorted keys would name abc first; the message has to follow the text, where zed comes first.
  EXPECT_EQ(error, "animation zed is not an object");
}

TEST(SpineData, BadSkeletons) {
  const struct {
    const char* json;
    const char* error;
  } cases[] = {
      {"[1, 2]", "not a JSON object"},
      {R"({"animations": []})", "\"animations\" is not an object"},
      {R"({"animations": {"a": 3}})", "animation a is not an object"},
      {R"({"skins": 3})", "\"skins\" is neither an object nor an array"},
      {R"({"skins": [{"attachments": {}}]})", "skin without a name"},
      {R"({"skins": [{"name": "a"}, {"name": "a"}]})", "repeated skin a"},
      {R"({"bones": {"root": {}}})", "\"bones\" is not an array"},
      {R"({"bones": [{"name": 5}]})", "bone without a name"},
  };
  for (const auto& c : cases) {
    // Declared inside the loop, so a message from an earlier case cannot pass for this one.
    std::string error;
    EXPECT_FALSE(parseSkeleton(c.json, error)) << c.json;
    EXPECT_EQ(error, c.error) << c.json;
  }
}

TEST(SpineData, TextThatIsNotJsonOrNestsTooDeepDoesNotDecode) {
  std::string error;
  EXPECT_FALSE(parseSkeleton("", error));
  // Finding the text at position 0 makes this a prefix check, leaving the parser's own wording
  // after it open.
  EXPECT_EQ(error.rfind("not JSON: ", 0), 0u) << error;
  EXPECT_NE(error.find("(line 1, column 1)"), std::string::npos) << error;
  // 60,000 nested arrays in an animation: refused before anything walks it.
  const std::size_t depth = 60000;
  EXPECT_FALSE(parseSkeleton(R"({"animations":{"a":{"k":)" + std::string(depth, '[') + std::string(depth, ']') + "}}}",
                             error));
  // The text before the brackets is 24 characters long and opens three objects. The 254th bracket,
  // at column 24 + 254 = 278, would be level 257, the first one over the limit.
  EXPECT_EQ(error, "not JSON: nested deeper than 256 levels (line 1, column 278)");
}

// A blank line closes a page, and the next text names a new image. Lines with a colon are
// properties of the page until a region has begun, then of that region. The mixed line endings
// must leave no trace in names or values, and image paths are taken relative to the atlas's
// folder.
TEST(SpineData, AtlasPagesRegionsAndPaths) {
  std::string error;
  auto atlas = parseAtlas("a.png\r\nsize: 8,8\r\none\r\n  xy: 1, 2\r\ntwo\r\n\r\nsub/b.png\nfilter: Linear\nthree\n",
                          "docs:Image/Track/track.atlas", error);
  ASSERT_TRUE(atlas) << error;
  ASSERT_EQ(atlas->pages.size(), 2u);
  EXPECT_EQ(atlas->pages[0].path, "docs:Image/Track/a.png");
  EXPECT_EQ(atlas->pages[0].properties.at("size"), "8,8");
  ASSERT_EQ(atlas->pages[0].regions.size(), 2u);
  EXPECT_EQ(atlas->pages[0].regions[0].properties.at("xy"), "1, 2");
  EXPECT_TRUE(atlas->pages[0].regions[1].properties.empty());
  EXPECT_EQ(atlas->pages[1].path, "docs:Image/Track/sub/b.png");
  EXPECT_NE(atlas->findRegion("three"), nullptr);
  EXPECT_EQ(atlas->findRegion("four"), nullptr);
  // Without a slash the folder is the root prefix, colon included, so an image name can be
  // appended directly.
  EXPECT_EQ(platform::spine::folderOf("docs:a.atlas"), "docs:");

  EXPECT_FALSE(parseAtlas("size: 4,4\n", "docs:x.atlas", error));
  // A property cannot stand where a page has yet to begin, so this line is refused and not taken
  // for an image name.
  EXPECT_EQ(error, "line 1: page image name expected");
  EXPECT_FALSE(parseAtlas("a.png\n: 3\n", "docs:x.atlas", error));
  EXPECT_EQ(error, "line 2: property without a key");
}

}  // namespace
