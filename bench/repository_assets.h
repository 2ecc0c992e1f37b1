#pragma once
// The repository's assets for the benchmarks that run on them, found as the desktop executables find
// theirs, so that a benchmark runs from any folder.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "apps/app_paths.h"

namespace benchsupport {

// Ends the program, exit 1, saying why, when no assets/ with docs/ and comm/ is found.
inline std::filesystem::path repositoryAssets() {
  const std::filesystem::path assets = apps::defaultAssets();
  if (apps::holdsAssets(assets)) return assets;
  std::fprintf(stderr,
               "%s: no assets/ folder with docs/ and comm/ in the working folder or next to the build folder\n",
               program_invocation_short_name);
  std::exit(1);
}

}  // namespace benchsupport
