#pragma once
// The engine a whole-match harness runs the game on, as the desktop build sets it up: the
// repository's assets behind "docs:" and "comm:", and a "root:" folder of this process, emptied
// before every input so that what one input made the host write never reaches the next.
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

#include "game/desktop/ScenarioRunner.h"
#include "platform/engine/engine.h"
#include "platform/engine/file_system.h"
#include "tests/support/source_tree.h"

namespace fuzzsupport {

// A fresh folder per process, removed at exit.
inline const std::filesystem::path& processRoot() {
  struct Folder {
    std::filesystem::path path;
    Folder() {
      path = std::filesystem::temp_directory_path() / ("qm_fuzz_root_" + std::to_string(::getpid()));
      std::filesystem::remove_all(path);
      std::filesystem::create_directories(path);
    }
    ~Folder() {
      std::error_code ec;
      std::filesystem::remove_all(path, ec);
    }
  };
  static Folder folder;
  return folder.path;
}

inline std::unique_ptr<platform::Engine> scenarioEngine() {
  const std::filesystem::path& root = processRoot();
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(root, ec)) std::filesystem::remove_all(entry, ec);
  auto engine = std::make_unique<platform::Engine>(platform::PlatformSwitches::desktop());
  const auto assets = testsupport::sourcePath("assets");
  engine->get<platform::FileSystem>().setRoots({assets / "docs", assets / "comm", root}, &engine->log());
  return engine;
}

// A whole match costs what its frames cost: a run longer than `frames` frames is cut to them, as
// the desktop build's --frames does (the run's "seconds" from the frame count and the rate).
inline void capFrames(game::Scenario& scenario, int frames) {
  if (scenario.endTime() * scenario.fps > frames) scenario.seconds = frames / scenario.fps;
}

}  // namespace fuzzsupport
