// The effects desktop tool run as a user runs it: every line is JSON, the sample package runs
// frames from the start, presses switch the denoise pass (two in one event leave it as it was),
// unloading idles the frames and clears the render queue, and the exit codes follow --help.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/support/source_tree.h"

namespace {

using nlohmann::json;

struct ToolRun {
  int code = -1;
  std::string out;
  std::vector<json> lines;
};

ToolRun runTool(const std::string& args) {
  const std::string command = std::string("'") + QM_APP_EXE + "' --docs '" +
                              testsupport::sourcePath("assets/docs").string() + "' --comm '" +
                              testsupport::sourcePath("assets/comm").string() + "' " + args + " 2>&1";
  ToolRun run;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (!pipe) return run;
  char buffer[4096];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) run.out.append(buffer, n);
  const int status = ::pclose(pipe);
  run.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  std::istringstream in(run.out);
  for (std::string line; std::getline(in, line);) run.lines.push_back(json::parse(line, nullptr, false));
  return run;
}

// The lines that hold `key`, at `frame` when given.
std::vector<json> with(const ToolRun& run, const std::string& key, int frame = -1) {
  std::vector<json> out;
  for (const auto& l : run.lines)
    if (l.is_object() && l.contains(key) && (frame < 0 || l.value("frame", -2) == frame)) out.push_back(l);
  return out;
}

int logged(const ToolRun& run, const std::string& text) {
  int n = 0;
  for (const auto& l : with(run, "log")) n += l["text"].get<std::string>().find(text) != std::string::npos;
  return n;
}

TEST(EffectsTool, HelpAndBadOptionsGiveTheirExitCodes) {
  const ToolRun help = runTool("--help");
  EXPECT_EQ(help.code, 0);
  EXPECT_NE(help.out.find("Exit codes: 0 when the run ended cleanly; 1 when the run logged an ERROR"),
            std::string::npos)
      << help.out;
  for (const char* bad : {"--speed 2", "--frames -1", "--press 0", "--load 3", "--load x:docs:a.json", "--workers 9"}) {
    SCOPED_TRACE(bad);
    EXPECT_EQ(runTool(bad).code, 2);
  }
}

TEST(EffectsTool, TheSamplePackageRunsWithPressesAndAnUnloadInTheMiddle) {
  const ToolRun run = runTool("--frames 8 --fps 4 --press 3 --press 3 --press 5 --unload 6 "
                              "--load 7:docs:brisvel/sample/sample.json --dump-scene");
  ASSERT_EQ(run.code, 0) << run.out;
  for (const auto& l : run.lines) ASSERT_TRUE(l.is_object()) << run.out;
  EXPECT_EQ(logged(run, "initialize done"), 1);

  // Frames run from the start, each 0.25 s after the last; the unloaded frame runs no step, and the
  // first after the new load counts the idle time.
  const auto steps = with(run, "def");
  ASSERT_EQ(steps.size(), 8u);
  for (int n : {1, 2, 3, 4, 5, 8}) EXPECT_EQ(steps[n - 1]["def"], 0.25) << n;
  EXPECT_TRUE(steps[5]["def"].is_null());
  EXPECT_EQ(steps[6]["def"], 0.5);
  EXPECT_EQ(steps[7]["time"], 2.0);

  // Two presses in one event: off and on again; one more turns it off.
  EXPECT_EQ(with(run, "press", 3).at(0)["press"], 2);
  EXPECT_EQ(logged(run, "turn off the denoise node: "), 2);
  EXPECT_EQ(logged(run, "turn on the denoise node: "), 1);

  const auto queues = with(run, "queue");
  ASSERT_EQ(queues.size(), 2u);
  EXPECT_EQ(queues[0]["queue"]["shown"], 1);
  EXPECT_EQ(queues[0]["queue"]["layers"].size(), 1u);
  EXPECT_EQ(queues[1]["frame"], 6);
  EXPECT_EQ(queues[1]["queue"]["shown"], 0);

  EXPECT_EQ(with(run, "load", 7).at(0)["loaded"], true);
  const auto scene = with(run, "scene");
  ASSERT_EQ(scene.size(), 1u);
  EXPECT_TRUE(scene[0]["scene"].is_array());
  const json end = run.lines.back();
  EXPECT_EQ(end["end"]["frames"], 8);
  EXPECT_EQ(end["end"]["errors"], 0);
}

TEST(EffectsTool, APackageThatDoesNotLoadIdlesTheFramesAndGives1) {
  const ToolRun run = runTool("--frames 3 --fps 10 --load 2:docs:brisvel/none/none.json");
  EXPECT_EQ(run.code, 1) << run.out;
  EXPECT_EQ(with(run, "load", 2).at(0)["loaded"], false);
  const auto steps = with(run, "def");
  ASSERT_EQ(steps.size(), 3u);
  EXPECT_FALSE(steps[0]["def"].is_null());
  EXPECT_TRUE(steps[1]["def"].is_null());
  EXPECT_TRUE(steps[2]["def"].is_null());
  EXPECT_GE(run.lines.back()["end"]["errors"], 1);
}

}  // namespace
