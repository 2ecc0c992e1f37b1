#include "platform/engine/json_reader.h"

#include <algorithm>

namespace platform::jsonreader {

std::size_t nestingDepth(std::string_view text, std::size_t limit, std::size_t* where) {
  std::size_t depth = 0;
  std::size_t deepest = 0;
  bool inString = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (inString) {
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

namespace {

template <class Json>
std::optional<Json> readAs(std::string_view text, std::string* error, std::size_t maxDepth) {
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
    return Json::parse(text.begin(), text.end());
  } catch (const nlohmann::json::parse_error& e) {
    if (error) {
      // The parser's own text starts with its exception tag and position; keep the reason and say
      // where by line and column.
      std::string what = e.what();
      const std::size_t colon = what.find(": ");
      if (colon != std::string::npos) what = what.substr(colon + 2);
      const std::size_t offset = e.byte > 0 ? e.byte - 1 : 0;
      const auto [line, column] = lineColumn(text, offset);
      *error = what + " (line " + std::to_string(line) + ", column " + std::to_string(column) + ")";
    }
    return std::nullopt;
  }
}

}  // namespace

std::optional<nlohmann::json> read(std::string_view text, std::string* error, std::size_t maxDepth) {
  return readAs<nlohmann::json>(text, error, maxDepth);
}

std::optional<nlohmann::ordered_json> readOrdered(std::string_view text, std::string* error,
                                                  std::size_t maxDepth) {
  return readAs<nlohmann::ordered_json>(text, error, maxDepth);
}

}  // namespace platform::jsonreader
