#pragma once
// Where a desktop executable finds the repository's assets.
#include <filesystem>
#include <system_error>

namespace apps {

// assets/ in the working folder, else next to the build tree the executable lies in.
inline std::filesystem::path defaultAssets(const char* argv0) {
  namespace fs = std::filesystem;
  std::error_code ec;
  if (fs::is_directory("assets", ec)) return fs::path("assets");
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (ec) exe = fs::absolute(argv0, ec);
  for (fs::path dir = exe.parent_path(); !dir.empty() && dir != dir.root_path(); dir = dir.parent_path())
    if (fs::is_directory(dir / "assets", ec)) return dir / "assets";
  return fs::path("assets");
}

}  // namespace apps
