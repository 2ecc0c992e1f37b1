#pragma once
// Path helpers over the engine's file system: slash normalisation, an attribute query that takes a
// final slash on Windows, an existence test, the parent folder of a path and folder creation with
// every missing parent. Paths are engine paths ("root:a/b"); their folder prefix counts as the top
// folder, so the parent of "root:a" is "root:".
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "platform/engine/file_ops.h"

namespace lfsutility {

// One attribute: "mode" and "permissions" are texts, "size" and "modification" numbers.
using AttributeValue = std::variant<std::string, std::int64_t>;

// True when the script runtime's directory separator is a backslash.
bool isWindows();

// Every backslash turned into "/" on Windows; elsewhere the path unchanged.
std::string normalize(std::string_view path);
// The attributes of the normalised path (on Windows a final "/" is followed by "."); nothing and
// the error's text when it names nothing.
std::optional<platform::FileAttributes> attributes(std::string_view path, std::string* error = nullptr);
// One attribute by name; a name other than the four above raises "invalid attribute name '<name>'".
std::optional<AttributeValue> attributes(std::string_view path, std::string_view request,
                                         std::string* error = nullptr);
// True when the attribute query for "mode" gives a value.
bool exists(std::string_view path);
// The parent folder with its final "/" (a/b/c -> a/b/, a/b/ -> a/, /a -> /); a single name gives
// `oldpath` itself.
std::string dirname(std::string_view oldpath);
// The folder and every missing parent; the error text grows by " (creating <path>)" per level.
platform::FileResult rmkdir(std::string_view path);

}  // namespace lfsutility
