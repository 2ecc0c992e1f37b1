#pragma once
// A scratch folder of the fuzzing process's own, for the files that a harness hands to the engine
// by path; removed when the process ends. In memory (/dev/shm) where there is one: rewriting a file
// on a disk's file system for every input costs more than reading it.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

namespace fuzzsupport {

inline const std::filesystem::path& scratchFolder() {
  // Never destroyed, so that the removal at exit still has it.
  static const std::filesystem::path* folder = [] {
    std::error_code ec;
    const std::filesystem::path shm = "/dev/shm";
    const std::filesystem::path base = std::filesystem::is_directory(shm, ec) ? shm : std::filesystem::temp_directory_path();
    auto* p = new std::filesystem::path(base / ("qm_fz_image_" + std::to_string(::getpid())));
    std::filesystem::remove_all(*p);
    std::filesystem::create_directories(*p);
    std::atexit([] {
      std::error_code ec;
      std::filesystem::remove_all(scratchFolder(), ec);
    });
    return p;
  }();
  return *folder;
}

// Writes `bytes` as `name` (relative) in the scratch folder, replacing it; its path.
inline std::filesystem::path writeScratch(const std::string& name, std::string_view bytes) {
  const auto path = scratchFolder() / name;
  std::filesystem::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary | std::ios::trunc).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return path;
}

}  // namespace fuzzsupport
