#include "common/core/norvajson.h"

#include "common/core/utility.h"
#include "platform/engine/json_reader.h"
#include "platform/engine/script_state.h"

namespace norvajson {

Cache& cache() { return platform::currentState().get<Cache>(); }

std::optional<nlohmann::json> LaodJsonFile(const std::string& path) {
  Cache& c = cache();
  const platform::FileSystem& files = platform::currentEngine().get<platform::FileSystem>();
  const std::optional<std::int64_t> stamp = files.timeStamp(path);
  auto found = c.entries.find(path);
  if (found != c.entries.end() && stamp && found->second.stamp == stamp) return found->second.value;

  if (!files.exists(path)) {
    ERROR("json file:" + path + " not exist");
    return std::nullopt;
  }
  const std::optional<std::string> text = files.readFile(path);
  if (!text) {
    ERROR("json file:" + path + " cannot be read");
    return std::nullopt;
  }
  std::string why;
  std::optional<nlohmann::json> read = platform::jsonreader::read(*text, &why);
  if (!read) {
    // Reported like a missing file (a document nested too deep to copy included); an older entry of
    // the path stays as it was.
    ERROR("json file:" + path + " is not valid json: " + why);
    return std::nullopt;
  }
  nlohmann::json& value = *read;
  c.entries[path] = Cache::Entry{value, stamp};
  const std::size_t held = c.keyqueue.size();
  c.keyqueue.push_back(path);
  if (held >= cachecount) {
    // The oldest place goes with its path's entry, even when that path was loaded again since.
    c.entries.erase(c.keyqueue.front());
    c.keyqueue.pop_front();
  }
  return value;
}

platform::FileResult SaveJsonObject(const nlohmann::json& jtable, const std::string& path) {
  const std::string text = jtable.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  return platform::writeWholeFile(platform::currentEngine().get<platform::FileSystem>(), path, text);
}

}  // namespace norvajson
