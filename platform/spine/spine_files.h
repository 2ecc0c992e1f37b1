#pragma once
// The parsed atlas and skeleton files of the skeletal runtime: one of each file for the engine,
// shared by every Spine component that loads it (a component keeps its own queue, pose and skin).
// A file is parsed again only when its content may have changed: another real file behind the
// path, another last write time or another size. A file that does not parse is remembered too, so
// it fails again at once, with the same reason, until it changes. Script thread only.
//
//   auto skeleton = currentEngine().get<SpineFiles>().skeleton(files, "docs:a/b.skel");
//   if (!skeleton.data) log(skeleton.error);
#include <cstddef>
#include <map>
#include <memory>
#include <string>

#include "platform/engine/file_system.h"
#include "platform/spine/spine_data.h"

namespace platform::spine {

class SpineFiles {
 public:
  template <class T>
  struct Loaded {
    std::shared_ptr<const T> data;  // null on failure
    std::string error;              // on failure: "cannot read atlas P", "bad skeleton P: why"
  };

  Loaded<Atlas> atlas(const FileSystem& files, const std::string& path);
  Loaded<SkeletonData> skeleton(const FileSystem& files, const std::string& path);

  // Files parsed so far, good or bad.
  std::size_t parses() const { return parses_; }

 private:
  template <class T>
  struct Entry {
    FileSystem::FileStamp stamp;
    std::shared_ptr<const T> data;
    std::string error;
  };
  template <class T, class Parse>
  Loaded<T> load(std::map<std::string, Entry<T>>& entries, const FileSystem& files, const std::string& path,
                 const char* what, const Parse& parse);

  // One entry a file the package names: a handful, so nothing is evicted.
  std::map<std::string, Entry<Atlas>> atlases_;
  std::map<std::string, Entry<SkeletonData>> skeletons_;
  std::size_t parses_ = 0;
};

}  // namespace platform::spine
