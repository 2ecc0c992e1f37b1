#pragma once
// The one reader for JSON that comes from outside (files, the host, server answers, packages).
// It refuses a document nested deeper than a fixed limit before it is parsed, so nothing that walks,
// copies or writes a value out recursively can run past the stack, and it reports where a text stops
// being JSON. Both failures are reported alike: nothing, and the reason in `error`.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include <nlohmann/json.hpp>

namespace platform::jsonreader {

// Far beyond any real file: the deepest asset here nests about a dozen levels.
inline constexpr std::size_t kMaxDepth = 256;

// The deepest nesting of arrays and objects in `text`, counted outside strings; stops counting
// (and answers more than `limit`) at the first place that goes past `limit`, whose byte offset goes
// to `where`.
std::size_t nestingDepth(std::string_view text, std::size_t limit, std::size_t* where = nullptr);

// The value of `text`, or nothing with the reason: "nested deeper than 256 levels (line 1, column
// 257)", the parser's "syntax error ... (line 3, column 14)" (the token it quotes cut to its start)
// or "number overflow parsing '1e1000'".
std::optional<nlohmann::json> read(std::string_view text, std::string* error = nullptr,
                                   std::size_t maxDepth = kMaxDepth);
// The same, keeping the order of the keys as they stand in the text.
std::optional<nlohmann::ordered_json> readOrdered(std::string_view text, std::string* error = nullptr,
                                                  std::size_t maxDepth = kMaxDepth);

// The same as `read`, handing every parse event to `events` as the parser meets it (the parser's
// callback: depth, event, value; answering false drops that value). What a plain tree loses, the
// order of an object's keys, can be noted there without keeping the whole document in order.
std::optional<nlohmann::json> readWithEvents(std::string_view text, const nlohmann::json::parser_callback_t& events,
                                             std::string* error = nullptr, std::size_t maxDepth = kMaxDepth);

// The kind of a value for an error text ("an array", "a string", "a number" ...): a rejected value is
// named by its field and kind, never written out.
const char* kindOf(nlohmann::json::value_t type);
template <class Json>
const char* kindOf(const Json& value) {
  return kindOf(value.type());
}

// Line and column (both from 1) of a byte offset.
std::pair<std::size_t, std::size_t> lineColumn(std::string_view text, std::size_t offset);

}  // namespace platform::jsonreader
