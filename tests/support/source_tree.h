#pragma once
// Files of the repository, found from the source folder the build was configured with, so that a
// test reads the same files whatever folder it runs in.
#include <filesystem>
#include <string_view>

namespace testsupport {

inline std::filesystem::path sourcePath(std::string_view relative) {
  return std::filesystem::path(QM_SOURCE_DIR) / relative;
}

}  // namespace testsupport
