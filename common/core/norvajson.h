#pragma once
// JSON files read through a small cache: a file is decoded once and kept with its time stamp, read
// again only when the stamp changes (asked on every call), and every caller gets its own deep copy.
// The cache keeps at most `cachecount` places, first in, first out by load.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/engine/file_ops.h"

namespace norvajson {

inline constexpr std::size_t cachecount = 20;

// The decoded file ("docs:", "comm:", "root:" paths); nothing, with an ERROR line, when the file
// does not exist or does not decode (nesting deeper than the bounded reader takes included).
std::optional<nlohmann::json> LaodJsonFile(const std::string& path);
// The value as one JSON text into the file (created or emptied); otherwise the error's text.
platform::FileResult SaveJsonObject(const nlohmann::json& jtable, const std::string& path);

// The cache of a script state.
struct Cache {
  struct Entry {
    nlohmann::json value;
    std::optional<std::int64_t> stamp;
  };
  std::map<std::string, Entry> entries;
  // One place per load, oldest first; a path may hold several, or one whose entry was dropped.
  std::deque<std::string> keyqueue;
};
Cache& cache();

}  // namespace norvajson
