// Scenario files through the desktop build's path: the file is loaded with loadScenario (the
// bounded reader, then the format), and one that fits plays through the ScenarioRunner as
// `quillmar_desktop --scenario FILE --dump-scene` plays it: start-up, the frames with the steps,
// the host's answers and pushes, the scene line, the end.
// Input: the scenario file's text. It is written to a folder whose "../docs" is the repository's
// assets/docs, as a file in assets/scenarios/ sees it, so the shipped scenarios' image files load.
// A run is cut to 600 frames, as --frames cuts it: a file may ask for up to a million frames
// (platform::host::kMaxScenarioFrames; a few seconds of the desktop build, far more than the 5 s
// an input gets under the sanitizers). What a frame costs does not grow with the steps, answers and
// pushes a file holds (the runner's and the host's tests), so the cut hides no cost an input adds.
// Checks: a refused file says why; every line of the run is one JSON object, the last its "end".
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "fuzz/support/scenario_engine.h"
#include "game/desktop/ScenarioRunner.h"
#include "tests/support/source_tree.h"

namespace {

namespace fs = std::filesystem;

constexpr int kMaxFrames = 600;

// <temp>/qm_fuzz_scenario_PID/scenarios/input.json, with ../docs the repository's assets/docs.
const fs::path& scenarioFile() {
  struct Folder {
    fs::path base;
    fs::path file;
    Folder() {
      base = fs::temp_directory_path() / ("qm_fuzz_scenario_" + std::to_string(::getpid()));
      fs::remove_all(base);
      fs::create_directories(base / "scenarios");
      fs::create_directory_symlink(testsupport::sourcePath("assets/docs"), base / "docs");
      file = base / "scenarios" / "input.json";
    }
    ~Folder() {
      std::error_code ec;
      fs::remove_all(base, ec);
    }
  };
  static Folder folder;
  return folder.file;
}

[[noreturn]] void fail(const char* what, const std::string& detail) {
  std::fprintf(stderr, "scenario: %s: %s\n", what, detail.c_str());
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  scenarioFile();
  fuzzsupport::processRoot();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const fs::path& file = scenarioFile();
  {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  std::string error;
  std::optional<game::Scenario> scenario = game::loadScenario(file, &error);
  if (!scenario) {
    if (error.empty()) fail("a refused file without a reason", "");
    return 0;
  }
  fuzzsupport::capFrames(*scenario, kMaxFrames);

  auto engine = fuzzsupport::scenarioEngine();
  std::string last;
  game::ScenarioRunner runner(*engine, std::move(*scenario), [&last](const std::string& line) {
    if (!nlohmann::json::accept(line)) fail("a line that is not JSON", line);
    last = line;
  });
  if (runner.start()) {
    runner.runUntil(runner.scenario().endTime());
    runner.dumpScene();
  }
  runner.finish();
  const nlohmann::json end = nlohmann::json::parse(last);
  if (!end.is_object() || !end.contains("end") || end["end"]["frames"] != runner.frame())
    fail("the run does not end with its \"end\" line", last);
  if (runner.frame() > kMaxFrames) fail("more frames than the cut", std::to_string(runner.frame()));
  return 0;
}
