#pragma once
// A World for the spine stand-in's tests: "docs:" is the spine fixture folder (chick.atlas,
// chick.json, chick.png), "comm:" and "root:" a scratch folder of the test's own name, for files a
// test writes itself.
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "platform/engine/file_system.h"
#include "tests/support/world.h"
#include "tests/support/source_tree.h"

namespace testsupport {

class SpineWorld : public World {
 public:
  explicit SpineWorld(const std::string& scratchName)
      : scratch(std::filesystem::path(testing::TempDir()) / scratchName) {
    std::filesystem::create_directories(scratch);
    engine().get<platform::FileSystem>().setRoots(
        {sourcePath("tests/fixtures/spine"), scratch, scratch}, &log());
  }

  void write(const std::string& name, const std::string& text) { std::ofstream(scratch / name) << text; }

  std::filesystem::path scratch;
};

}  // namespace testsupport
