#pragma once
// A folder behind the engine's "docs:", "comm:" and "root:" for the configuration harnesses (model
// and particle): made once a process with the files every input shares (meshes, skeletons,
// animations, pictures, materials), given to a fresh World per input, and removed at exit. The
// files an input brings are written next to the shared ones and removed after the input; an input
// never replaces a shared file, so one input cannot change what the next one sees.
#include <cctype>
#include <cstddef>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include <unistd.h>

#include "platform/engine/file_system.h"
#include "tests/support/source_tree.h"
#include "tests/support/world.h"

namespace fuzzsupport {

class ConfigFolder {
 public:
  explicit ConfigFolder(const std::string& tag)
      : base_(std::filesystem::temp_directory_path() / ("qm_fuzz_" + tag + "_" + std::to_string(::getpid()))) {
    std::filesystem::remove_all(base_);
    for (const char* d : {"docs", "comm", "root"}) std::filesystem::create_directories(base_ / d);
  }
  ~ConfigFolder() {
    std::error_code ec;
    std::filesystem::remove_all(base_, ec);
  }
  ConfigFolder(const ConfigFolder&) = delete;
  ConfigFolder& operator=(const ConfigFolder&) = delete;

  // A shared file at an engine path ("docs:m/a.mesh"), from bytes or from a repository file.
  void write(const std::string& enginePath, std::string_view bytes) const {
    const auto file = real(enginePath);
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary | std::ios::trunc).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
  void copy(const std::string& repoPath, const std::string& enginePath) const {
    const auto file = real(enginePath);
    std::filesystem::create_directories(file.parent_path());
    std::filesystem::copy_file(testsupport::sourcePath(repoPath), file, std::filesystem::copy_options::overwrite_existing);
  }
  // Every regular file of a repository folder into an engine folder, but `except`.
  void copyFolder(const std::string& repoFolder, const std::string& engineFolder, std::string_view except = {}) const {
    for (const auto& e : std::filesystem::directory_iterator(testsupport::sourcePath(repoFolder))) {
      const std::string name = e.path().filename().string();
      if (e.is_regular_file() && name != except) copy(repoFolder + "/" + name, engineFolder + "/" + name);
    }
  }

  // A file of this input in an engine folder. Refused (false) unless the name is a plain file name
  // of letters, digits, "_", "-" and "." (not first) and no file of that name is there yet.
  bool writeInput(const std::string& engineFolder, const std::string& name, std::string_view bytes) {
    if (name.empty() || name.size() > 40 || name[0] == '.') return false;
    for (char c : name)
      if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == '.')) return false;
    const std::string path = engineFolder + "/" + name;
    std::error_code ec;
    if (std::filesystem::exists(real(path), ec)) return false;
    write(path, bytes);
    written_.push_back(real(path));
    return true;
  }
  // Removes what this input wrote.
  void clearInput() {
    std::error_code ec;
    for (const auto& f : written_) std::filesystem::remove(f, ec);
    written_.clear();
  }

  // Points a world's file system at the folder.
  void mount(testsupport::World& world) const {
    world.engine().get<platform::FileSystem>().setRoots({base_ / "docs", base_ / "comm", base_ / "root"}, &world.log());
  }

 private:
  std::filesystem::path real(const std::string& enginePath) const {
    const auto colon = enginePath.find(':');
    return base_ / enginePath.substr(0, colon) / enginePath.substr(colon + 1);
  }

  std::filesystem::path base_;
  std::vector<std::filesystem::path> written_;
};

}  // namespace fuzzsupport
