// The desktop tool run as a user runs it: its help states the exit codes, a scenario run prints
// only JSON lines (the scene asked for with --dump-scene included), the exit code tells an unusable
// scenario file or option (2) from a run that logged an ERROR (1), only regular files of a bounded
// size are read, relative paths are the caller's, and bytes that are not UTF-8 end no run.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/support/interrupted_run.h"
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
    std::ofstream(file, std::ios::binary) << text;
    return "--scenario '" + file.string() + "'" + assets();
  }
  static std::string assets() {
    return " --docs '" + testsupport::sourcePath("assets/docs").string() + "' --comm '" +
           testsupport::sourcePath("assets/comm").string() + "'";
  }
  const fs::path& dir() const { return dir_; }

 private:
  fs::path dir_;
  int files_ = 0;
};

TEST_F(DesktopTool, HelpStatesTheExitCodes) {
  const ToolRun help = runTool("--help");
  EXPECT_EQ(help.code, 0);
  EXPECT_NE(help.out.find("Exit codes:"), std::string::npos) << help.out;
  EXPECT_NE(help.out.find("1 when the run logged an ERROR"), std::string::npos) << help.out;
  EXPECT_NE(help.out.find("2 for an unknown option, a bad value (a\nnumber out of its range, a rate too small for the "
                          "run's length in seconds to stay\nfinite, a folder option naming no folder) or an unusable "
                          "scenario file"),
            std::string::npos)
      << help.out;
  // One limit of frames, the same as a scenario file's, stated with the option.
  EXPECT_NE(help.out.find("--frames N     frames to run, 0 .. 1000000"), std::string::npos) << help.out;
  EXPECT_EQ(runTool("--frames 1000000 --help").code, 0);
  EXPECT_EQ(runTool("--frames 1000001").code, 2);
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
  // As many frames as --frames takes, at a rate where 1000000 / 60 * 60 is a hair above 1000000: the
  // run is under way when a signal ends it.
  const auto bound = testsupport::interruptRun(
      QM_APP_EXE,
      {"--scenario", testsupport::sourcePath("assets/scenarios/1v1_match.json").string(), "--frames", "1000000",
       "--fps", "60", "--docs", testsupport::sourcePath("assets/docs").string(), "--comm",
       testsupport::sourcePath("assets/comm").string()},
      SIGTERM);
  EXPECT_TRUE(bound.rootMade) << "exit code " << bound.code;
  EXPECT_EQ(bound.signal, SIGTERM) << "exit code " << bound.code;
}

// A rate above 0 so small that the run's length in seconds is not finite is refused before anything
// runs, naming the rate, plain or with a scenario; as long a run as stays finite runs, to its end.
TEST_F(DesktopTool, ARateThatMakesTheRunEndlessIsRefused) {
  const std::string match =
      " --scenario '" + testsupport::sourcePath("assets/scenarios/1v1_match.json").string() + "'" + assets();
  const struct {
    std::string args;
    int code;
    std::string message;  // in the last line: the refusal, or how the run ended
  } cases[] = {
      {"--fps 1e-307 --frames 100" + assets(), 2, "quillmar_desktop: --fps 1e-307 is too small for 100 frames"},
      {"--fps 1e-308 --frames 2" + assets(), 2, "quillmar_desktop: --fps 1e-308 is too small for 2 frames"},
      {"--fps 1e-308 --frames 1" + assets(), 0, "1 frames at 1e-308 fps, 1e+308 s of engine time, ended cleanly"},
      // 1 / F is infinite; the rate is still above 0, and a run of no frames lasts no time.
      {"--fps 1e-310" + assets(), 2, "quillmar_desktop: --fps 1e-310 is too small for 120 frames"},
      {"--fps 1e-310 --frames 1" + assets(), 2, "quillmar_desktop: --fps 1e-310 is too small for 1 frame"},
      {"--fps 1e-310 --frames 0" + assets(), 0, "0 frames at 1e-310 fps, 0 s of engine time, ended cleanly"},
      // 7 / F is finite where 7 * (1 / F) is not: every frame's time is its number over the rate.
      {"--fps 3.8938792523876029e-308 --frames 7" + assets(), 0,
       "7 frames at 3.89388e-308 fps, 1.79769e+308 s of engine time, ended cleanly"},
      {"--fps 1e-10 --frames 3" + assets(), 0, "3 frames at 1e-10 fps, 3e+10 s of engine time, ended cleanly"},
      {"--fps 1e-307 --frames 100" + match, 2, "quillmar_desktop: --fps 1e-307 is too small for 100 frames"},
      {"--fps 1e-307 " + scenario(R"({"fps": 10, "steps": [{"frame": 100, "tap": 1}]})"), 2,
       "quillmar_desktop: --fps 1e-307 is too small for this scenario's steps"},
      {"--frames 100 " + scenario(R"({"fps": 1e-307})"), 2, ": its fps 1e-307 is too small for 100 frames"},
      {scenario(R"({"fps": 1e-307, "steps": [{"frame": 100, "tap": 1}]})"), 2,
       ".json: fps: too small for the steps' frames"},
      {"--fps 1e-10 --frames 3" + match, 0, R"("end":{"frames":3,"errors":0})"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args);
    const ToolRun run = runTool(c.args, true);
    EXPECT_EQ(run.code, c.code) << run.out;
    const auto all = lines(run.out);
    ASSERT_FALSE(all.empty());
    EXPECT_NE(all.back().find(c.message), std::string::npos) << all.back();
    if (c.code == 2) {
      EXPECT_EQ(all.size(), 1u) << run.out;
      EXPECT_TRUE(all.back().ends_with(": the run's length in seconds must stay finite")) << all.back();
    }
  }
  const ToolRun help = runTool("--help");
  EXPECT_NE(help.out.find("(default 60); the run's length in seconds, its frames / F,\n"
                          "                 must stay finite"),
            std::string::npos)
      << help.out;
}

// Only a regular file of at most 4 MB is read as a scenario: an endless device, a pipe without a
// writer, a folder and a file over the limit are refused at once, saying why.
TEST_F(DesktopTool, AScenarioIsReadOnlyFromARegularFileOfBoundedSize) {
  const fs::path fifo = dir() / "pipe";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const fs::path big = dir() / "big.json";
  std::ofstream(big, std::ios::binary) << "{}" << std::string(4 * 1024 * 1024 - 1, ' ');
  const struct {
    fs::path file;
    const char* why;
  } cases[] = {
      {"/dev/zero", "/dev/zero: cannot be read: is not a regular file"},
      {fifo, ": cannot be read: is not a regular file"},
      {dir(), ": cannot be read: is a folder, not a file"},
      {big, ": cannot be read: is larger than 4194304 bytes"},
      {dir() / "none.json", ": cannot be read: does not exist"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file.string());
    const ToolRun run = runTool("--scenario '" + c.file.string() + "'" + assets(), true);
    EXPECT_EQ(run.code, 2) << run.out;
    EXPECT_NE(run.out.find("quillmar_desktop: --scenario " + c.file.string()), std::string::npos) << run.out;
    EXPECT_NE(run.out.find(c.why), std::string::npos) << run.out;
  }
  // One byte less is read (and runs).
  std::filesystem::resize_file(big, 4 * 1024 * 1024);
  EXPECT_EQ(runTool("--frames 2 --scenario '" + big.string() + "'" + assets()).code, 0);
}

// The folders the options name must be folders (2 otherwise, naming the option), and every path given
// is taken from the folder the command runs in.
TEST_F(DesktopTool, PathsAreTheCallersAndFolderOptionsMustNameFolders) {
  std::ofstream(dir() / "play.json") << R"({"fps": 10, "seconds": 0.3, "host": {"answerAll": true}})";
  fs::create_directories(dir() / "out");
  const std::string cd = "cd '" + dir().string() + "' && ";
  const ToolRun relative = testsupport::runCommand(cd + "'" + QM_APP_EXE + "' --scenario play.json --root out" + assets());
  EXPECT_EQ(relative.code, 0) << relative.out;
  EXPECT_NE(relative.out.find("\"end\""), std::string::npos) << relative.out;

  const struct {
    const char* args;
    const char* message;
  } refused[] = {
      {"--root play.json", "quillmar_desktop: --root play.json: is a file, not a folder"},
      {"--docs none", "quillmar_desktop: --docs none: does not exist"},
      {"--comm play.json --scenario play.json", "quillmar_desktop: --comm play.json: is a file, not a folder"},
  };
  for (const auto& r : refused) {
    SCOPED_TRACE(r.args);
    const ToolRun run = testsupport::runCommand(cd + "'" + QM_APP_EXE + "' " + r.args + " 2>&1");
    EXPECT_EQ(run.code, 2) << run.out;
    EXPECT_NE(run.out.find(r.message), std::string::npos) << run.out;
  }
}

// A scenario path or text with bytes that are not UTF-8 is refused with a message that quotes them
// as U+FFFD.
TEST_F(DesktopTool, BytesThatAreNotUtf8EndNoRun) {
  const std::string mark = "\xEF\xBF\xBD";
  const ToolRun path = runTool("--scenario '" + (dir() / "\xff\xfe.json").string() + "'" + assets(), true);
  EXPECT_EQ(path.code, 2) << path.out;
  EXPECT_NE(path.out.find("/" + mark + mark + ".json: cannot be read: does not exist"), std::string::npos) << path.out;
  const ToolRun text = runTool(scenario("{\"fps\": 10, \"note\": \"\xff\"}"), true);
  EXPECT_EQ(text.code, 2) << text.out;
  EXPECT_NE(text.out.find("not JSON: syntax error"), std::string::npos) << text.out;
  EXPECT_EQ(text.out.find("\xff"), std::string::npos) << text.out;
  EXPECT_NE(text.out.find(mark), std::string::npos) << text.out;
}

// The plain run's last line says what its exit code says: clean, or how many ERROR lines it logged.
TEST_F(DesktopTool, ThePlainRunsLastLineSaysWhatTheExitCodeSays) {
  fs::create_directories(dir() / "empty");
  // One atlas fewer: one ERROR line, as that picture loads once.
  fs::copy(testsupport::sourcePath("assets/docs"), dir() / "docs", fs::copy_options::recursive);
  ASSERT_TRUE(fs::remove(dir() / "docs/Image/MyWarn/self_touxiang.atlas"));
  const std::string comm = " --comm '" + testsupport::sourcePath("assets/comm").string() + "'";
  const struct {
    std::string args;
    int code;
    const char* ending;  // empty: "ended with N ERROR lines", N counted in the output
  } cases[] = {
      {assets(), 0, "ended cleanly"},
      {"--docs '" + (dir() / "docs").string() + "'" + comm, 1, "ended with 1 ERROR line"},
      {"--docs '" + (dir() / "empty").string() + "'" + comm, 1, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args);
    const ToolRun run = runTool("--frames 3 " + c.args);
    EXPECT_EQ(run.code, c.code) << run.out;
    const auto all = lines(run.out);
    ASSERT_FALSE(all.empty());
    int errors = 0;
    for (const std::string& line : all) errors += line.starts_with("[E] ");
    const std::string ending = *c.ending ? c.ending : "ended with " + std::to_string(errors) + " ERROR lines";
    if (!*c.ending) {
      EXPECT_GT(errors, 1) << run.out;
    }
    EXPECT_TRUE(all.back().starts_with("quillmar_desktop: view 720x1280, 3 frames at 60 fps")) << all.back();
    EXPECT_TRUE(all.back().ends_with(", " + ending)) << all.back();
  }
}

// An option that takes one value, given a second time, is refused by its name (whatever the values),
// before anything runs; flags may repeat.
TEST_F(DesktopTool, AnOptionWithOneValueGivenTwiceIsRefused) {
  const ToolRun help = runTool("--help");
  EXPECT_NE(help.out.find("and for an option with one value given twice"), std::string::npos) << help.out;
  const std::string folder = "'" + dir().string() + "'";
  const std::vector<std::string> given = {"--width 10 --width 20",
                                          "--height 10 --frames 1 --height 10",
                                          "--frames 10 --frames 20",
                                          "--fps 30 --fps 30",
                                          "--scenario A --scenario B",
                                          "--docs " + folder + " --docs " + folder,
                                          "--comm " + folder + " --comm " + folder,
                                          "--root " + folder + " --root " + folder};
  for (const std::string& twice : given) {
    SCOPED_TRACE(twice);
    const ToolRun run = runTool(twice, true);
    EXPECT_EQ(run.code, 2) << run.out;
    const std::string option = twice.substr(0, twice.find(' '));
    EXPECT_NE(run.out.find("quillmar_desktop: " + option + " is given twice; it takes one value"), std::string::npos)
        << run.out;
  }
  const ToolRun flags = runTool("--frames 1 --debug --debug --dump-scene --dump-scene" + assets());
  EXPECT_EQ(flags.code, 0) << flags.out;
}

// Without --docs and --comm, an assets/ in the caller's folder is taken only when it holds both docs/
// and comm/; else the repository's, found next to the build folder, and the plain run ends cleanly.
// Found nowhere, the run ends saying which folder is missing, exit 1.
TEST_F(DesktopTool, AnAssetsFolderIsTakenOnlyWhenItHoldsDocsAndComm) {
  const struct {
    std::vector<const char*> folders;
    int code;
    const char* message;  // in the run's output
  } cases[] = {
      {{"assets"}, 0, "ended cleanly"},
      {{"assets/docs"}, 0, "ended cleanly"},
      {{"assets/comm"}, 0, "ended cleanly"},
      // Taken: the game's pictures are not in these.
      {{"assets/docs", "assets/comm"}, 1, "cannot read atlas docs:"},
  };
  int n = 0;
  for (const auto& c : cases) {
    const fs::path caller = dir() / ("caller" + std::to_string(n++));
    for (const char* f : c.folders) fs::create_directories(caller / f);
    SCOPED_TRACE(caller.string());
    const ToolRun run =
        testsupport::runCommand("cd '" + caller.string() + "' && '" + QM_APP_EXE + "' --frames 1 2>&1");
    EXPECT_EQ(run.code, c.code) << run.out;
    EXPECT_NE(run.out.find(c.message), std::string::npos) << run.out;
  }
  // The executable in a tree of its own, outside the repository: the assets/ next to it lacks docs/,
  // the one a folder up serves.
  const fs::path tree = dir() / "tree";
  fs::create_directories(tree / "bin/assets/comm");
  fs::create_directories(tree / "assets");
  fs::create_directory_symlink(testsupport::sourcePath("assets/docs"), tree / "assets/docs");
  fs::create_directory_symlink(testsupport::sourcePath("assets/comm"), tree / "assets/comm");
  std::error_code ec;
  fs::create_hard_link(QM_APP_EXE, tree / "bin/quillmar_desktop", ec);
  if (ec) fs::copy_file(QM_APP_EXE, tree / "bin/quillmar_desktop");
  const std::string plain = "cd '" + dir().string() + "' && tree/bin/quillmar_desktop --frames 1 2>&1";
  const ToolRun found = testsupport::runCommand(plain);
  EXPECT_EQ(found.code, 0) << found.out;
  EXPECT_NE(found.out.find("ended cleanly"), std::string::npos) << found.out;
  fs::remove_all(tree / "assets");
  const ToolRun lost = testsupport::runCommand(plain);
  EXPECT_EQ(lost.code, 1) << lost.out;
  EXPECT_NE(lost.out.find("quillmar_desktop: file system folder does not exist: assets/docs (see --docs, --comm, --root)"),
            std::string::npos)
      << lost.out;
}

// The temporary root folder goes when SIGINT or SIGTERM ends a run too, and the run still ends by
// that signal.
TEST_F(DesktopTool, ASignalThatEndsTheRunRemovesItsTemporaryRoot) {
  for (const int sig : {SIGINT, SIGTERM}) {
    SCOPED_TRACE(sig);
    // --debug: the start-up lines it prints show the run under way.
    const auto run = testsupport::interruptRun(QM_APP_EXE, {"--real-time", "--frames", "1000000", "--debug"}, sig);
    ASSERT_TRUE(run.rootMade);
    EXPECT_EQ(run.signal, sig) << "exit code " << run.code;
    EXPECT_FALSE(run.rootLeft);
  }
}

// Paced by the wall clock, a rate near 0 waits for its frames (here, for ever) rather than overflowing
// the wait and running at once.
TEST_F(DesktopTool, ARealTimeRunAtARateNearZeroWaitsForItsFrames) {
  const std::string scenario = testsupport::sourcePath("assets/scenarios/1v1_match.json").string();
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--real-time", "--fps", "1e-300", "--frames", "2", "--debug"},
        std::vector<std::string>{"--real-time", "--fps", "1e-300", "--frames", "2", "--scenario", scenario}}) {
    SCOPED_TRACE(args.back());
    const auto run = testsupport::interruptRun(QM_APP_EXE, args, SIGTERM, std::chrono::milliseconds(500));
    ASSERT_TRUE(run.rootMade);
    EXPECT_EQ(run.signal, SIGTERM) << "exit code " << run.code;
  }
}

}  // namespace
