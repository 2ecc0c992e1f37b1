/*
 * Guards and wraps the JSON parser so that a failure comes back as a short reason with a place in
 * the text. The three read functions share readAs, which scans the nesting first and parses only
 * when the depth is within the limit. On a failure it passes the exception's text through reason
 * and shortened, and turns byte offsets into line and column with lineColumn.
 */
#include "platform/engine/json_reader.h"

#include <algorithm>

namespace platform::jsonreader {

// Brackets are only counted, not matched by kind; that is left to the parser. With limit 2, "[[["
// stops at offset 2 and returns 3.
std::size_t nestingDepth(std::string_view text, std::size_t limit, std::size_t* where) {
  std::size_t depth = 0;
  std::size_t deepest = 0;
  bool inString = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (inString) {
      // Skips the escaped character, so \" does not end the string.
      if (c == '\\') ++i;
      else if (c == '"') inString = false;
      continue;
    }
    switch (c) {
      case '"': inString = true; break;
      case '[':
      case '{':
        if (++depth > deepest) deepest = depth;
        if (depth > limit) {
          if (where) *where = i;
          return depth;
        }
        break;
      case ']':
      case '}':
        // A stray closing bracket must not take the unsigned depth below 0, where it would wrap to
        // a huge value.
        if (depth > 0) --depth;
        break;
      default: break;
    }
  }
  return deepest;
}

std::pair<std::size_t, std::size_t> lineColumn(std::string_view text, std::size_t offset) {
  offset = std::min(offset, text.size());
  const std::string_view before = text.substr(0, offset);
  const std::size_t line = 1 + static_cast<std::size_t>(std::count(before.begin(), before.end(), '\n'));
  const std::size_t lastBreak = before.rfind('\n');
  const std::size_t column = lastBreak == std::string_view::npos ? offset + 1 : offset - lastBreak;
  return {line, column};
}

const char* kindOf(nlohmann::json::value_t type) {
  using T = nlohmann::json::value_t;
  switch (type) {
    case T::object: return "an object";
    case T::array: return "an array";
    case T::string: return "a string";
    case T::boolean: return "a boolean";
    case T::number_integer:
    case T::number_unsigned:
    case T::number_float: return "a number";
    case T::binary: return "binary data";
    case T::null: return "null";
    case T::discarded: break;
  }
  return "nothing";
}

namespace {

// The parser quotes the token it stopped in ("last read: '...'", "parsing '...'"), which may be a
// whole string or number of the document: keep its start only, cut on a character boundary.
std::string shortened(std::string what) {
  constexpr std::size_t kQuoted = 40;
  std::size_t start = std::string::npos;
  for (const char* marker : {"last read: '", "parsing '"}) {
    const std::size_t at = what.find(marker);
    if (at != std::string::npos) {
      start = at + std::char_traits<char>::length(marker);
      break;
    }
  }
  if (start == std::string::npos) return what;
  // The token may hold quotes itself, so its end is searched from the back.
  std::size_t end = what.rfind("'; expected ");
  if (end == std::string::npos || end < start) end = what.rfind('\'');
  if (end == std::string::npos || end < start || end - start <= kQuoted) return what;
  // If byte 40 falls inside a UTF-8 character, the cut moves back to that character's first byte.
  std::size_t cut = start + kQuoted;
  while (cut > start && (static_cast<unsigned char>(what[cut]) & 0xC0) == 0x80) --cut;
  return what.substr(0, cut) + "..." + what.substr(end);
}

// The parser's own text without its exception tag and, for a syntax error, its position.
std::string reason(const char* what) {
  std::string text = what;
  const std::size_t tag = text.find("] ");
  if (tag != std::string::npos) text = text.substr(tag + 2);
  const std::size_t colon = text.find(": ");
  if (text.rfind("parse error", 0) == 0 && colon != std::string::npos) text = text.substr(colon + 2);
  return shortened(std::move(text));
}

// A template because the plain and the ordered value have different callback types. An empty
// `events` means a plain parse.
template <class Json>
std::optional<Json> readAs(std::string_view text, std::string* error, std::size_t maxDepth,
                           const typename Json::parser_callback_t& events = nullptr) {
  std::size_t where = 0;
  if (nestingDepth(text, maxDepth, &where) > maxDepth) {
    if (error) {
      const auto [line, column] = lineColumn(text, where);
      *error = "nested deeper than " + std::to_string(maxDepth) + " levels (line " + std::to_string(line) +
               ", column " + std::to_string(column) + ")";
    }
    return std::nullopt;
  }
  try {
    return Json::parse(text.begin(), text.end(), events);
  } catch (const nlohmann::json::parse_error& e) {
    if (error) {
      // The parser counts bytes from 1, and at the end of input reports one past the last: "[1,"
      // gives byte 4, offset 3, column 4.
      const std::size_t offset = e.byte > 0 ? e.byte - 1 : 0;
      const auto [line, column] = lineColumn(text, offset);
      *error = reason(e.what()) + " (line " + std::to_string(line) + ", column " + std::to_string(column) + ")";
    }
    return std::nullopt;
  } catch (const nlohmann::json::exception& e) {
    // A number too large for a real ("1e1000") is refused with no position.
    if (error) *error = reason(e.what());
    return std::nullopt;
  }
}

}  // namespace

std::optional<nlohmann::json> read(std::string_view text, std::string* error, std::size_t maxDepth) {
  return readAs<nlohmann::json>(text, error, maxDepth);
}

std::optional<nlohmann::json> readWithEvents(std::string_view text, const nlohmann::json::parser_callback_t& events,
                                             std::string* error, std::size_t maxDepth) {
  return readAs<nlohmann::json>(text, error, maxDepth, events);
}

// The ordered value keeps an object's members in a list, so looking up a key walks through them.
std::optional<nlohmann::ordered_json> readOrdered(std::string_view text, std::string* error,
                                                  std::size_t maxDepth) {
  return readAs<nlohmann::ordered_json>(text, error, maxDepth);
}

}  // namespace platform::jsonreader
