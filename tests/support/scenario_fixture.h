#pragma once
// The game's entry on its own engine, driven by the desktop build's scenario runner: the scriptable
// host answers as the scenario's host part says, the screen draws behind the recording facade, and
// every trace line is kept, decoded, for the test to read back. Steps are played now (play) or at
// their time (in the scenario, then runUntil).
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "game/GameLogic/GameController.h"
#include "game/desktop/ScenarioRunner.h"
#include "platform/engine/engine.h"
#include "platform/engine/file_system.h"
#include "tests/support/match_data.h"

#include <unistd.h>
#include "tests/support/source_tree.h"

namespace testsupport {

class ScenarioFixture {
 public:
  platform::Engine engine{platform::PlatformSwitches::desktop()};
  std::vector<nlohmann::json> trace;
  std::unique_ptr<game::ScenarioRunner> runner;

  // The screen's resources are the repository's assets; "root:"
  // is a fresh folder.
  ScenarioFixture() {
    static std::atomic<int> counter{0};
    root_ = std::filesystem::temp_directory_path() /
            ("qm_scenario_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
    std::filesystem::remove_all(root_);
    std::filesystem::create_directories(root_);
    const auto assets = sourcePath("assets");
    engine.get<platform::FileSystem>().setRoots({assets / "docs", assets / "comm", root_}, &engine.log());
  }
  ~ScenarioFixture() {
    runner.reset();
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
  }

  // Builds the runner for a scenario written as a file would hold it, and starts it.
  void start(const nlohmann::json& scenario) {
    std::string error;
    auto parsed = game::parseScenario(scenario, ".", &error);
    ASSERT_TRUE(parsed) << error;
    runner = std::make_unique<game::ScenarioRunner>(
        engine, std::move(*parsed), [this](const std::string& line) { trace.push_back(nlohmann::json::parse(line)); });
    ASSERT_TRUE(runner->start());
  }

  // One step now, written as in a file (without "at").
  void play(nlohmann::json step) {
    step["at"] = 0;
    std::string error;
    auto parsed = game::parseScenario({{"steps", nlohmann::json::array({step})}}, ".", &error);
    ASSERT_TRUE(parsed) << error;
    runner->play(parsed->steps.front());
  }
  void data(const nlohmann::json& operations) { play({{"data", operations}}); }
  void tap(int track) { play({{"tap", track}}); }
  void runUntil(double seconds) { runner->runUntil(seconds); }

  LogicController& logic() {
    auto* controller = dynamic_cast<GameController*>(runner->entry().gamerController.get());
    if (!controller) throw std::logic_error("no GameController behind the entry");
    return *controller->logicController;
  }

  // Everything below reads the trace from the last mark on.
  void mark() { from_ = trace.size(); }

  // The arguments of each view operation of that name.
  std::vector<nlohmann::json> views(const std::string& name) const {
    std::vector<nlohmann::json> out;
    for (std::size_t i = from_; i < trace.size(); ++i)
      if (trace[i].value("view", "") == name) out.push_back(trace[i]["args"]);
    return out;
  }
  // Coded data as {code, text}.
  std::vector<std::pair<int, std::string>> data() const {
    std::vector<std::pair<int, std::string>> out;
    for (std::size_t i = from_; i < trace.size(); ++i)
      if (trace[i].value("kind", "") == "data") out.emplace_back(trace[i]["code"], trace[i]["text"]);
    return out;
  }
  std::vector<int> codes() const {
    std::vector<int> out;
    for (const auto& [code, text] : data()) out.push_back(code);
    return out;
  }
  // Tasks as sent, with "opid"; protocol tasks of one request id with their request data decoded
  // under "data".
  std::vector<nlohmann::json> tasks() const {
    std::vector<nlohmann::json> out;
    for (std::size_t i = from_; i < trace.size(); ++i)
      if (trace[i].value("kind", "") == "task") {
        nlohmann::json task = trace[i]["json"];
        task["opid"] = trace[i]["opid"];
        out.push_back(task);
      }
    return out;
  }
  std::vector<nlohmann::json> requests(int reqUri) const {
    std::vector<nlohmann::json> out;
    for (nlohmann::json task : tasks())
      if (task.value("req_uri", 0) == reqUri) {
        task["data"] = nlohmann::json::parse(task["req_data"].get<std::string>());
        out.push_back(task);
      }
    return out;
  }
  std::vector<std::string> logLines(const std::string& level) const {
    std::vector<std::string> out;
    for (std::size_t i = from_; i < trace.size(); ++i)
      if (trace[i].value("log", "") == level) out.push_back(trace[i]["text"]);
    return out;
  }

 private:
  std::size_t from_ = 0;
  std::filesystem::path root_;
};

}  // namespace testsupport
