/*
 * Keeps parsed atlases and skeletons by path and hands out the shared result for as long as the
 * file's stamp stays the same. Both public methods run through load and differ only in the map,
 * the word used in errors and the parser. A file that fails to parse is remembered with its error,
 * while one that cannot be read is forgotten.
 */
#include "platform/spine/spine_files.h"

#include <utility>

namespace platform::spine {

template <class T, class Parse>
SpineFiles::Loaded<T> SpineFiles::load(std::map<std::string, Entry<T>>& entries, const FileSystem& files,
                                       const std::string& path, const char* what, const Parse& parse) {
  auto unreadable = [&]() -> Loaded<T> {
    // Without the erase, a file that comes back with its old stamp would be answered from the old
    // entry.
    entries.erase(path);
    return {nullptr, std::string("cannot read ") + what + " " + path};
  };
  // Looked at before reading: content written after the look is met with a new stamp next time.
  std::optional<FileSystem::FileStamp> stamp = files.stamp(path);
  if (!stamp) return unreadable();
  if (auto it = entries.find(path); it != entries.end() && it->second.stamp == *stamp)
    return {it->second.data, it->second.error};
  const std::optional<std::string> text = files.readFile(path);
  if (!text) return unreadable();
  ++parses_;
  std::string why;
  std::optional<T> parsed = parse(*text, why);
  Entry<T> entry{std::move(*stamp), nullptr, {}};
  if (parsed) entry.data = std::make_shared<const T>(std::move(*parsed));
  else entry.error = std::string("bad ") + what + " " + path + ": " + why;
  // Replacing an entry drops only the map's share of the old data; components still holding it
  // keep it alive.
  const Entry<T>& kept = entries.insert_or_assign(path, std::move(entry)).first->second;
  return {kept.data, kept.error};
}

SpineFiles::Loaded<Atlas> SpineFiles::atlas(const FileSystem& files, const std::string& path) {
  return load(atlases_, files, path, "atlas",
              [&path](std::string_view text, std::string& why) { return parseAtlas(text, path, why); });
}

SpineFiles::Loaded<SkeletonData> SpineFiles::skeleton(const FileSystem& files, const std::string& path) {
  return load(skeletons_, files, path, "skeleton",
              [](std::string_view text, std::string& why) { return parseSkeleton(text, why); });
}

}  // namespace platform::spine
