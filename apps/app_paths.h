#pragma once
// Where a desktop executable finds the repository's assets, and the folders its engine runs on.
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>

#include "platform/engine/engine.h"
#include "platform/engine/file_system.h"
#include "platform/engine/utf8_text.h"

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

// The run's root folder: the one given, else a new temporary one that goes when this does (after the
// engine that wrote to it, so declare it first).
class RunRoot {
 public:
  RunRoot(const std::optional<std::filesystem::path>& given, const char* tool) {
    if (given) {
      path_ = *given;
      return;
    }
    std::string tmpl = (std::filesystem::temp_directory_path() / "quillmar_root_XXXXXX").string();
    if (!::mkdtemp(tmpl.data())) {
      std::fprintf(stderr, "%s: cannot make a temporary root folder: %s\n", tool, std::strerror(errno));
      return;
    }
    temp_ = tmpl;
    path_ = temp_;
  }
  ~RunRoot() {
    std::error_code ec;
    if (!temp_.empty()) std::filesystem::remove_all(temp_, ec);
  }
  RunRoot(const RunRoot&) = delete;
  RunRoot& operator=(const RunRoot&) = delete;
  // None when no temporary folder could be made (the reason is printed).
  const std::optional<std::filesystem::path>& path() const { return path_; }

 private:
  std::filesystem::path temp_;
  std::optional<std::filesystem::path> path_;
};

// The engine's docs, comm and root folders, docs and comm from the assets unless given; false, with
// the reason printed, when they do not serve.
inline bool setRunFolders(platform::Engine& engine, const std::filesystem::path& assets,
                          const std::optional<std::filesystem::path>& docs,
                          const std::optional<std::filesystem::path>& comm, const std::filesystem::path& root,
                          const char* tool) {
  try {
    engine.get<platform::FileSystem>().setRoots(
        {docs.value_or(assets / "docs"), comm.value_or(assets / "comm"), root}, &engine.log());
    return true;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s: %s (see --docs, --comm, --root)\n", tool, platform::validUtf8(e.what()).c_str());
    return false;
  }
}

// One line of the run's output on standard output, valid UTF-8 whatever the run quoted.
inline void printLine(const std::string& text) {
  const std::string line = platform::validUtf8(text);
  std::fwrite(line.data(), 1, line.size(), stdout);
  std::fputc('\n', stdout);
}

}  // namespace apps
