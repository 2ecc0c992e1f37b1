// Outgoing text keeps valid UTF-8 as it is and turns every byte that starts no valid sequence into
// one U+FFFD.
#include <gtest/gtest.h>

#include <string>

#include "platform/engine/utf8_text.h"

namespace {

const std::string kMark = "\xEF\xBF\xBD";

TEST(Utf8Text, KeepsValidTextAndMarksEachBadByte) {
  const struct {
    std::string in;
    std::string out;
  } cases[] = {
      {"plain", "plain"},
      {"", ""},
      {"\xC3\xA9t\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x90\xA3", "\xC3\xA9t\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x90\xA3"},
      {"{\"nodes\": \"\xFF\"}", "{\"nodes\": \"" + kMark + "\"}"},
      {"a\x80" "b", "a" + kMark + "b"},
      // A sequence cut short, at the end and before an ASCII byte.
      {"x\xE2\x82", "x" + kMark + kMark},
      {"\xC3" "a", kMark + "a"},
      // Overlong forms, a surrogate and a code point past U+10FFFF.
      {"\xC0\xAF", kMark + kMark},
      {"\xE0\x80\xAF", kMark + kMark + kMark},
      {"\xED\xA0\x80", kMark + kMark + kMark},
      {"\xF4\x90\x80\x80", kMark + kMark + kMark + kMark},
      // Lead bytes that start no character, though continuation bytes follow them.
      {"\xC1\xBF", kMark + kMark},
      {"\xF5\x80\x80\x80", kMark + kMark + kMark + kMark},
      {"\xF8\x88\x80\x80\x80", kMark + kMark + kMark + kMark + kMark},
      // The edges that are valid.
      {"\xED\x9F\xBF\xF4\x8F\xBF\xBF\xE0\xA0\x80\xF0\x90\x80\x80", "\xED\x9F\xBF\xF4\x8F\xBF\xBF\xE0\xA0\x80\xF0\x90\x80\x80"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.in);
    EXPECT_EQ(platform::validUtf8(c.in), c.out);
  }
}

}  // namespace
