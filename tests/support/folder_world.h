#pragma once
// A World whose "docs:", "comm:" and "root:" are fresh folders of their own (removed afterwards);
// "comm:" may instead be an existing folder, such as the system's fonts.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "platform/engine/file_system.h"
#include "tests/support/world.h"

namespace testsupport {

class FolderWorld : public World {
 public:
  explicit FolderWorld(std::filesystem::path comm = {},
                       platform::PlatformSwitches switches = platform::PlatformSwitches::desktop())
      : World(switches) {
    static std::atomic<int> counter{0};
    base_ = std::filesystem::temp_directory_path() /
            ("qm_" + std::to_string(::getpid()) + "_" + std::to_string(counter++) + "_" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(base_);
    for (auto d : {"docs", "comm", "root"}) std::filesystem::create_directories(base_ / d);
    engine().get<platform::FileSystem>().setRoots(
        {base_ / "docs", comm.empty() ? base_ / "comm" : comm, base_ / "root"}, &log());
  }
  ~FolderWorld() {
    std::error_code ec;
    std::filesystem::remove_all(base_, ec);
  }

  const std::filesystem::path& base() const { return base_; }
  std::filesystem::path docs() const { return base_ / "docs"; }
  std::filesystem::path root() const { return base_ / "root"; }
  // Writes a file below the fresh folders ("docs/a.json", "root/x/y.txt"), making its folders.
  void write(const std::string& rel, const std::string& text) const {
    std::filesystem::create_directories((base_ / rel).parent_path());
    std::ofstream(base_ / rel, std::ios::binary) << text;
  }

 private:
  std::filesystem::path base_;
};

}  // namespace testsupport
