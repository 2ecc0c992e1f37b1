// The desktop tool run as a user runs it: its help states the exit codes, a scenario run prints
// only JSON lines (the scene asked for with --dump-scene included), and the exit code tells an
// unusable scenario file (2) from a run that logged an ERROR (1).
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/support/run_command.h"
#include "tests/support/source_tree.h"

namespace {

namespace fs = std::filesystem;

using ToolRun = testsupport::CommandRun;

// Runs the tool with these arguments; stderr joins stdout when asked.
ToolRun runTool(const std::string& args, bool withErrors = false) {
  return testsupport::runCommand(std::string("'") + QM_APP_EXE + "' " + args + (withErrors ? " 2>&1" : " 2>/dev/null"));
}

std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

class DesktopTool : public ::testing::Test {
 protected:
  DesktopTool() {
    dir_ = fs::temp_directory_path() / ("qm_desktop_" + std::to_string(::getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir_);
  }
  ~DesktopTool() override {
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  // A scenario file with this text, and the options that run it on the repository's assets.
  std::string scenario(const std::string& text) {
    const fs::path file = dir_ / ("scenario" + std::to_string(files_++) + ".json");
    std::ofstream(file) << text;
    return "--scenario '" + file.string() + "' --docs '" + testsupport::sourcePath("assets/docs").string() +
           "' --comm '" + testsupport::sourcePath("assets/comm").string() + "'";
  }

 private:
  fs::path dir_;
  int files_ = 0;
};

TEST_F(DesktopTool, HelpStatesTheExitCodes) {
  const ToolRun help = runTool("--help");
  EXPECT_EQ(help.code, 0);
  EXPECT_NE(help.out.find("Exit codes:"), std::string::npos) << help.out;
  EXPECT_NE(help.out.find("1 when the run logged an ERROR"), std::string::npos) << help.out;
  EXPECT_NE(help.out.find("2 for an unknown option, a bad value or an unusable\nscenario file"), std::string::npos)
      << help.out;
}

TEST_F(DesktopTool, EveryLineOfAScenarioRunWithTheSceneIsJson) {
  const ToolRun run = runTool(scenario(R"({"fps": 10, "seconds": 0.5, "host": {"answerAll": true}})") + " --dump-scene");
  EXPECT_EQ(run.code, 0) << run.out;
  const auto all = lines(run.out);
  ASSERT_GE(all.size(), 2u);
  for (const std::string& line : all) {
    const auto parsed = nlohmann::json::parse(line, nullptr, false);
    EXPECT_TRUE(parsed.is_object()) << line;
  }
  const auto scene = nlohmann::json::parse(all[all.size() - 2], nullptr, false);
  ASSERT_TRUE(scene.is_object());
  EXPECT_EQ(scene.value("frame", -1), 5);
  EXPECT_TRUE(scene["scene"].is_array());
  EXPECT_TRUE(nlohmann::json::parse(all.back(), nullptr, false).contains("end"));
}

TEST_F(DesktopTool, AnUnusableScenarioFileGives2AndALoggedErrorGives1) {
  const struct {
    const char* text;
    int code;
    const char* message;  // in the tool's output
  } cases[] = {
      {"{\"steps\": [", 2, "--scenario"},
      {R"({"speed": 2})", 2, "speed: unknown key"},
      {R"({"host": {"responses": [{"req_uri": 1, "frames": 2147483647}]}})", 2,
       "host.responses[0].frames: expected a whole number from 1 to 1000000"},
      {R"({"fps": 10, "steps": [{"at": 0, "data": [{"operation": 1}]}]})", 1, "\"log\":\"E\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const ToolRun run = runTool(scenario(c.text), true);
    EXPECT_EQ(run.code, c.code) << run.out;
    EXPECT_NE(run.out.find(c.message), std::string::npos) << run.out;
  }
  // A rate given on the command line may not make a run longer than a file may ask for.
  const ToolRun faster = runTool(scenario(R"({"fps": 10, "seconds": 1000})") + " --fps 1000.5", true);
  EXPECT_EQ(faster.code, 2) << faster.out;
  EXPECT_NE(faster.out.find("the run would last more than 1000000 frames"), std::string::npos) << faster.out;
}

}  // namespace
