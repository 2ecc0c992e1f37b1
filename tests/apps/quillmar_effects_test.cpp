// The effects desktop tool run as a user runs it: every line is JSON, the sample package runs
// frames from the start, presses switch the denoise pass (two in one event leave it as it was),
// unloading idles the frames and clears the render queue, the exit codes follow --help, outside
// text that is not UTF-8 cannot end it, and the deterministic worker services repeat a run line by
// line.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <functional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/support/interrupted_run.h"
#include "tests/support/run_command.h"
#include "tests/support/source_tree.h"

namespace {

using nlohmann::json;
namespace fs = std::filesystem;

struct ToolRun {
  int code = -1;
  std::string out;
  std::vector<json> lines;
};

// Runs the tool on the repository's assets, unless the arguments name folders of their own.
ToolRun runTool(const std::string& args) {
  std::string command = std::string("'") + QM_APP_EXE + "'";
  for (const char* folder : {"docs", "comm"})
    if (args.find(std::string("--") + folder + " ") == std::string::npos)
      command += std::string(" --") + folder + " '" +
                 testsupport::sourcePath(std::string("assets/") + folder).string() + "'";
  command += " " + args + " 2>&1";
  const testsupport::CommandRun ran = testsupport::runCommand(command);
  ToolRun run{ran.code, ran.out, {}};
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

// Arguments refused with exit 2 and a message, or accepted when the message is empty (a --help
// after them ends the run at once).
struct Refusal {
  std::string args;
  const char* message;
};

template <std::size_t N>
void expectRefusals(const Refusal (&cases)[N]) {
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args);
    const ToolRun run = runTool(c.args);
    if (*c.message == '\0') {
      EXPECT_EQ(run.code, 0) << run.out;
      continue;
    }
    EXPECT_EQ(run.code, 2) << run.out;
    EXPECT_NE(run.out.find(std::string("quillmar_effects: ") + c.message), std::string::npos) << run.out;
  }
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

// A rate above 0 so small that the run's length in seconds is not finite is refused naming it, before
// anything runs; as long a run as stays finite runs, to its end.
TEST(EffectsTool, ARateThatMakesTheRunEndlessIsRefused) {
  const ToolRun help = runTool("--help");
  EXPECT_NE(help.out.find("(default 30); the run's length in seconds, its frames / F,\n"
                          "                   must stay finite"),
            std::string::npos)
      << help.out;
  EXPECT_NE(help.out.find("a rate too small for the run's length in\nseconds to stay finite"), std::string::npos)
      << help.out;
  const struct {
    const char* args;
    const char* message;  // empty: accepted, the run ends cleanly
    double time;          // the end line's: the last frame's number over the rate
  } cases[] = {
      {"--fps 1e-307 --frames 100", "--fps 1e-307 is too small for 100 frames", 0},
      {"--fps 1e-308 --frames 2", "--fps 1e-308 is too small for 2 frames", 0},
      {"--fps 1e-310", "--fps 1e-310 is too small for 120 frames", 0},
      {"--fps 1e-310 --frames 1", "--fps 1e-310 is too small for 1 frame", 0},
      {"--fps 1e-308 --frames 1", "", 1 / 1e-308},
      {"--fps 1e-310 --frames 0", "", 0},
      {"--fps 1e-10 --frames 3", "", 3 / 1e-10},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args);
    const ToolRun run = runTool(std::string("--deterministic ") + c.args);
    ASSERT_FALSE(run.lines.empty()) << run.out;
    if (*c.message == '\0') {
      EXPECT_EQ(run.code, 0) << run.out;
      const json& end = run.lines.back();
      ASSERT_TRUE(end.contains("end")) << run.out;
      EXPECT_EQ(end["end"]["time"].get<double>(), c.time) << end;
      continue;
    }
    EXPECT_EQ(run.code, 2) << run.out;
    EXPECT_EQ(run.out,
              std::string("quillmar_effects: ") + c.message + ": the run's length in seconds must stay finite\n");
  }
}

// The frames a run may have are stated in --help, and an option that names a frame past the run is
// refused by its name, whichever comes first on the command line.
TEST(EffectsTool, FramesPastTheRunAndOutOfRangeAreRefused) {
  const ToolRun help = runTool("--help");
  EXPECT_NE(help.out.find("--frames N       frames to run, 0 .. 1000000"), std::string::npos) << help.out;
  EXPECT_NE(help.out.find("a frame past the run"), std::string::npos) << help.out;
  const Refusal cases[] = {
      {"--frames 90 --press 91", "--press 91: frame 91 is past the run's last frame (--frames 90)"},
      {"--press 91 --frames 90", "--press 91: frame 91 is past the run's last frame (--frames 90)"},
      {"--frames 90 --load 91:docs:brisvel/sample/sample.json", "--load 91:docs:brisvel/sample/sample.json: frame 91"},
      {"--unload 121", "--unload 121: frame 121 is past the run's last frame (--frames 120)"},
      {"--frames 0 --press 1", "--press 1: frame 1 is past"},
      {"--frames 1000001", "--frames needs a valid value"},
      {"--frames 90 --press 90 --load 90:docs:a.json --unload 90 --help", ""},
      {"--frames 1000000 --press 1000000 --help", ""},
  };
  expectRefusals(cases);
}

// A folder option must name a folder: a file or a missing path is refused by the option's name.
TEST(EffectsTool, AFolderOptionNamingNoFolderGives2) {
  const fs::path file = fs::temp_directory_path() / ("qm_effects_file_" + std::to_string(::getpid()));
  std::ofstream(file) << "x";
  const ToolRun onFile = runTool("--root '" + file.string() + "'");
  EXPECT_EQ(onFile.code, 2) << onFile.out;
  EXPECT_NE(onFile.out.find("--root " + file.string() + ": is a file, not a folder"), std::string::npos) << onFile.out;
  const ToolRun missing = runTool("--comm '" + file.string() + "-none'");
  EXPECT_EQ(missing.code, 2) << missing.out;
  EXPECT_NE(missing.out.find("--comm " + file.string() + "-none: does not exist"), std::string::npos) << missing.out;
  fs::remove(file);
}

// Bytes that are not UTF-8 in a package's tree file or in a package path are quoted in the log as
// U+FFFD: the run ends with its ERROR's code, every line JSON.
TEST(EffectsTool, TextThatIsNotUtf8EndsNoRun) {
  const fs::path docs = fs::temp_directory_path() / ("qm_effects_docs_" + std::to_string(::getpid()));
  fs::create_directories(docs / "brisvel/bad");
  fs::copy(testsupport::sourcePath("assets/docs/brisvel/sample"), docs / "brisvel/sample", fs::copy_options::recursive);
  std::ofstream(docs / "brisvel/bad/bad.json") << R"({"name": "bad", "trees": ["tree.json"], "resources": []})";
  std::ofstream(docs / "brisvel/bad/tree.json", std::ios::binary) << "{\"nodes\": \"\xff\"}";
  for (const std::string load : {"2:docs:brisvel/bad/bad.json", "2:docs:brisvel/\xff\xfe.json"}) {
    SCOPED_TRACE(load);
    const ToolRun run = runTool("--frames 3 --deterministic --docs '" + docs.string() + "' --load '" + load + "'");
    EXPECT_EQ(run.code, 1) << run.out;
    ASSERT_FALSE(run.lines.empty());
    for (const auto& l : run.lines) EXPECT_TRUE(l.is_object()) << run.out;
    EXPECT_EQ(with(run, "load", 2).at(0)["loaded"], false);
    EXPECT_GE(logged(run, "\xEF\xBF\xBD"), 1) << run.out;
    EXPECT_TRUE(run.lines.back().contains("end")) << run.out;
  }
  std::error_code ec;
  fs::remove_all(docs, ec);
}

// With the worker services deterministic, two runs print the same lines but for the time stamps in
// front of log texts; the service lines come only when asked for, and whole numbers print whole.
TEST(EffectsTool, DeterministicRunsRepeatLineByLine) {
  const std::string args = "--deterministic --frames 60 --fps 30 --route post --warp-level 2 --dump-scene";
  const std::regex stamp(R"(^\d{4}-\d{2}-\d{2}  \d{2}:\d{2}:\d{2}  )");
  const auto stripped = [&](const ToolRun& run) {
    std::vector<json> out = run.lines;
    for (auto& l : out)
      if (l.is_object() && l.contains("text")) l["text"] = std::regex_replace(l["text"].get<std::string>(), stamp, "");
    return out;
  };
  const ToolRun first = runTool(args + " --trace-services");
  const ToolRun second = runTool(args + " --trace-services");
  ASSERT_EQ(first.code, 0) << first.out;
  ASSERT_EQ(second.code, 0) << second.out;
  const auto a = stripped(first), b = stripped(second);
  ASSERT_EQ(a.size(), b.size());
  for (std::size_t i = 0; i < a.size(); ++i) ASSERT_EQ(a[i], b[i]) << "line " << i;
  EXPECT_FALSE(with(first, "scene").empty());
  // The work is done, not left queued: answers come back, and the clip moves on one picture a frame.
  int answers = 0;
  for (const auto& l : with(first, "service")) answers += l["service"] == "answer";
  EXPECT_GT(answers, 60);
  int last = 0;
  for (const auto& l : with(first, "detect")) {
    const int picture = l["detect"]["frame"];
    if (last > 0) {
      EXPECT_EQ(picture, last % 60 + 1) << l;
    }
    EXPECT_EQ(l["detect"]["faces"].size(), 1u) << l;
    last = picture;
  }

  // By default the trace leaves the service lines out and keeps the rest as it was.
  const ToolRun quiet = runTool(args);
  ASSERT_EQ(quiet.code, 0) << quiet.out;
  EXPECT_TRUE(with(quiet, "service").empty());
  std::vector<json> rest;
  for (const auto& l : a)
    if (!l.contains("service")) rest.push_back(l);
  EXPECT_EQ(stripped(quiet), rest);
  EXPECT_EQ(with(quiet, "detect").size(), 60u);
  EXPECT_EQ(with(quiet, "trees").size(), 60u);

  // Whole numbers print as integers: the face count, full seconds, pixel positions.
  EXPECT_NE(quiet.out.find("\"faces\":1,"), std::string::npos) << quiet.out;
  int whole = 0;
  std::function<void(const json&)> noWholeReal = [&](const json& v) {
    if (v.is_number_float()) {
      EXPECT_NE(v.get<double>(), std::trunc(v.get<double>())) << v;
    }
    whole += v.is_number_integer();
    if (v.is_structured())
      for (const auto& item : v) noWholeReal(item);
  };
  for (const auto& l : quiet.lines) noWholeReal(l);
  EXPECT_GT(whole, 60);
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
  EXPECT_EQ(with(run, "unload", 6).at(0)["unload"], true);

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

// Without a camera the run plays the recorded clip: after each frame the trace holds the clip's
// frame number and that frame's recorded faces and action codes.
TEST(EffectsTool, TheRecordedClipGivesEachFrameItsFacesAndActionCodes) {
  const ToolRun run = runTool("--frames 75 --debug");
  ASSERT_EQ(run.code, 0) << run.out;
  EXPECT_EQ(logged(run, "fail to open the camera!"), 1);
  EXPECT_EQ(run.lines.back()["end"]["errors"], 0);

  // The codes held for each clip frame that had its records.
  std::map<int, std::vector<int>> codes;
  int lastFrame = 0;
  for (const auto& l : with(run, "detect")) {
    const json& d = l["detect"];
    const int frame = d["frame"];
    EXPECT_GE(frame, lastFrame == 60 ? 1 : lastFrame) << l;
    lastFrame = frame;
    if (d["faces"].empty()) continue;
    ASSERT_EQ(d["faces"].size(), 1u) << l;
    const json& face = d["faces"][0];
    EXPECT_EQ(face["points"], 106);
    // A rect of the picture's relative coordinates: left of right, top above bottom.
    EXPECT_LT(face["rect"][0].get<double>(), face["rect"][2].get<double>()) << l;
    EXPECT_GT(face["rect"][1].get<double>(), face["rect"][3].get<double>()) << l;
    ASSERT_EQ(d["actions"].size(), 1u) << l;
    std::vector<int> held = d["actions"][0].get<std::vector<int>>();
    std::sort(held.begin(), held.end());
    if (codes.count(frame)) {
      EXPECT_EQ(codes[frame], held) << "frame " << frame << " on a later loop";
    }
    codes[frame] = held;
  }
  const auto has = [&](int frame, int code) {
    const auto& c = codes.at(frame);
    return std::find(c.begin(), c.end(), code) != c.end();
  };
  for (int frame : {5, 11, 16, 21, 22, 25, 26, 29, 30, 32, 40, 48, 49, 55}) {
    SCOPED_TRACE(frame);
    ASSERT_TRUE(codes.count(frame));
    EXPECT_EQ(has(frame, 4), (frame >= 11 && frame <= 21) || (frame >= 40 && frame <= 46));
    EXPECT_EQ(has(frame, 4096), frame >= 32 && frame <= 48);
    EXPECT_EQ(has(frame, 2), frame >= 26 && frame <= 29);
  }
}

// The sample package on the recorded clip as the trace reports it after each frame: each tree's
// status and person 1's, what the trees show, and the face tree's time multiplier; each frame is
// matched to the clip picture its "detect" line names.
TEST(EffectsTool, TheTraceShowsWhatTheTreesGaveAndShowOnEachPicture) {
  const ToolRun run = runTool("--frames 75 --debug");
  ASSERT_EQ(run.code, 0) << run.out;
  std::map<int, int> pictureAt;  // run frame -> clip picture, for frames with a face
  for (const auto& l : with(run, "detect"))
    if (!l["detect"]["faces"].empty()) pictureAt[l["frame"]] = l["detect"]["frame"];
  ASSERT_GT(pictureAt.size(), 60u) << "a whole loop of the clip with its records";

  auto ends = [](const json& v, const std::string& tail) { return v.is_string() && v.get<std::string>().ends_with(tail); };
  // The simulation's lines, after the log's time stamp.
  const auto framesOf = [&](const std::string& text) {
    std::vector<int> out;
    for (const auto& l : with(run, "log"))
      if (ends(l["text"], "  " + text)) out.push_back(l["frame"]);
    return out;
  };
  EXPECT_EQ(framesOf("load sound docs:brisvel/sample/sound/pop.wav"), std::vector{0}) << "loaded once, as the package loads";
  const std::vector<int> popFrames = framesOf("play sound");
  ASSERT_EQ(popFrames.size(), 1u) << "one pop for the one palm of the clip";
  EXPECT_EQ(pictureAt.at(popFrames[0]), 32) << "on the palm's first picture";

  std::set<int> checked;
  std::vector<int> popShown;
  double m = -1;  // the face tree's multiplier as the tree's nodes should leave it
  double lowest = 1;
  bool recovered = false;
  for (const auto& l : with(run, "trees")) {
    const int frame = l["frame"];
    const json& trees = l["trees"];
    ASSERT_EQ(trees.size(), 3u) << l;
    EXPECT_TRUE(ends(trees[0]["tree"], "/face.json") && ends(trees[1]["tree"], "/mouth.json") &&
                ends(trees[2]["tree"], "/palm.json"))
        << "package order: " << l;
    if (!pictureAt.count(frame)) continue;
    const int picture = pictureAt[frame];
    SCOPED_TRACE("frame " + std::to_string(frame) + ", picture " + std::to_string(picture));
    const bool open = (picture >= 11 && picture <= 21) || (picture >= 40 && picture <= 46);
    const bool blink = picture >= 26 && picture <= 29;
    checked.insert(picture);

    // The mask's tree runs its animation for person 1; the mouth's emits while the mouth is open.
    EXPECT_EQ(trees[0]["status"], "RUNNING");
    EXPECT_EQ(trees[0]["persons"], json({{"1", "RUNNING"}}));
    EXPECT_EQ(trees[1]["persons"]["1"], open ? "RUNNING" : "SUCCESS");
    EXPECT_EQ(trees[1]["status"], trees[1]["persons"]["1"]);

    int masks = 0, sparks = 0, pops = 0;
    for (const auto& o : l["shown"]) {
      EXPECT_EQ(o["person"], 1) << o;
      masks += ends(o.value("model", json()), "/model/mask") && ends(o["tree"], "/face.json");
      sparks += ends(o.value("particle", json()), "/particle/sparks.json") && ends(o["tree"], "/mouth.json");
      pops += ends(o.value("sound", json()), "/sound/pop.wav") && ends(o["tree"], "/palm.json");
    }
    EXPECT_EQ(masks, 1);
    EXPECT_EQ(sparks, open ? 1 : 0);
    EXPECT_LE(pops, 1);
    if (pops) popShown.push_back(frame);
    // The palm's tree polls the sound while it plays.
    EXPECT_EQ(trees[2]["persons"]["1"], pops ? "RUNNING" : "SUCCESS");

    // The blink slows the face tree's time by 4/30 a frame; it recovers by 2/30 a frame after.
    const double got = trees[0]["timemultiper"];
    if (m >= 0) m = blink ? std::max(0.0, m - 4.0 / 30) : std::min(1.0, m + 2.0 / 30);
    else m = got;  // the first frame with a face: from what it holds
    EXPECT_NEAR(got, m, 1e-9);
    lowest = std::min(lowest, got);
    recovered = recovered || (lowest < 1 && got == 1);
  }
  for (int picture : {5, 15, 27, 29, 34, 43, 50}) EXPECT_TRUE(checked.count(picture)) << picture;
  EXPECT_NEAR(lowest, 1 - 16.0 / 30, 1e-9) << "four blink pictures";
  EXPECT_TRUE(recovered);
  EXPECT_EQ(with(run, "trees").size(), 75u) << "one line a frame";
  // The pop is shown from the frame it started, on every frame until the simulation ends it.
  ASSERT_FALSE(popShown.empty());
  EXPECT_EQ(popShown.front(), popFrames[0]);
  EXPECT_EQ(popShown.back() - popShown.front() + 1, static_cast<int>(popShown.size()));
}

// The face lift on each route, after the detector's new frame: both hand the material one face at
// the level's coefficient, the post route with y negated; the scene dump names the camera's passes.
// Without --width and --height the view is 720 x 1280: the run is the one that names them.
TEST(EffectsTool, TheDefaultViewIs720By1280) {
  const std::string args = "--deterministic --frames 6 --debug --dump-scene --warp-level 2 --route quad";
  const ToolRun plain = runTool(args);
  const ToolRun named = runTool(args + " --width 720 --height 1280");
  ASSERT_EQ(plain.code, 0) << plain.out;
  ASSERT_EQ(named.code, 0) << named.out;
  const std::regex stamp(R"(^\d{4}-\d{2}-\d{2}  \d{2}:\d{2}:\d{2}  )");
  const auto stripped = [&](std::vector<json> out) {
    for (auto& l : out)
      if (l.is_object() && l.contains("text")) l["text"] = std::regex_replace(l["text"].get<std::string>(), stamp, "");
    return out;
  };
  EXPECT_EQ(stripped(plain.lines), stripped(named.lines));
  EXPECT_FALSE(with(plain, "scene").empty());
}

TEST(EffectsTool, TheFaceLiftRunsOnEachRoute) {
  std::map<std::string, std::map<int, json>> lifts;
  for (const char* route : {"post", "quad"}) {
    SCOPED_TRACE(route);
    const ToolRun run = runTool(std::string("--frames 6 --debug --dump-scene --warp-level 2 --route ") + route);
    ASSERT_EQ(run.code, 0) << run.out;
    for (const auto& l : with(run, "facelift")) {
      EXPECT_EQ(l["facelift"]["route"], route);
      if (l["facelift"].value("faces", 0.0) > 0) lifts[route][l["frame"]] = l["facelift"];
    }
    ASSERT_FALSE(lifts[route].empty()) << run.out;
    for (const auto& [frame, f] : lifts[route]) {
      EXPECT_EQ(f["faces"], 1.0) << frame;
      EXPECT_NEAR(f["coef"].get<double>(), std::sqrt(0.4), 1e-6) << frame;
      EXPECT_EQ(f["lefteye"].size(), 1u) << frame;
    }
    const auto scene = with(run, "scene");
    ASSERT_EQ(scene.size(), 1u);
    // The post route's script runs on the main camera, drawn last, with one draw.
    const json& cameras = scene[0]["posteffects"];
    // One entry per camera of the dump: the clip's, the render queue's layer and the main camera.
    ASSERT_EQ(cameras.size(), 3u) << scene[0].dump();
    int liftPasses = 0;
    for (std::size_t c = 0; c < cameras.size(); ++c)
      for (const auto& pass : cameras[c]["passes"])
        if (pass["script"].get<std::string>().ends_with("facelift/pfacelifting")) {
          ++liftPasses;
          EXPECT_EQ(c, cameras.size() - 1);
          EXPECT_EQ(pass["draws"], 1);
        }
    EXPECT_EQ(liftPasses, std::string(route) == "post" ? 1 : 0) << scene[0].dump();
  }
  // The same recorded frames on both routes: the post route's eye and nose are the quad route's with
  // y negated.
  int compared = 0;
  for (const auto& [frame, post] : lifts["post"]) {
    if (!lifts["quad"].count(frame)) continue;
    const json& quad = lifts["quad"][frame];
    EXPECT_FLOAT_EQ(post["lefteye"][0][0].get<float>(), quad["lefteye"][0][0].get<float>());
    EXPECT_FLOAT_EQ(post["lefteye"][0][1].get<float>(), -quad["lefteye"][0][1].get<float>());
    EXPECT_FLOAT_EQ(post["nose"][1].get<float>(), -quad["nose"][1].get<float>());
    ++compared;
  }
  EXPECT_GT(compared, 0);

  // Level 0: nothing handed over.
  const ToolRun off = runTool("--frames 4 --debug --route quad");
  ASSERT_EQ(off.code, 0) << off.out;
  int set = 0;
  for (const auto& l : with(off, "facelift")) {
    if (!l["facelift"].contains("faces")) continue;
    ++set;
    EXPECT_EQ(l["facelift"]["faces"], 0.0) << l;
    EXPECT_EQ(l["facelift"]["coef"], 0.0) << l;
    EXPECT_EQ(l["facelift"]["lefteye"].size(), 0u) << l;
  }
  EXPECT_GT(set, 0) << off.out;
  EXPECT_EQ(runTool("--route side").code, 2);
  EXPECT_EQ(runTool("--warp-level x").code, 2);
}

// An option that takes one value, given a second time, is refused by its name, and so is a warp level
// with no route to set it on; presses, loads and unloads may repeat, flags too.
TEST(EffectsTool, AnOptionWithOneValueGivenTwiceOrAWarpLevelWithoutRouteIsRefused) {
  const ToolRun help = runTool("--help");
  EXPECT_NE(help.out.find("--warp-level without --route and for an option with one value given twice"),
            std::string::npos)
      << help.out;
  EXPECT_NE(help.out.find("The presses, loads and unloads of one frame happen in the order given"), std::string::npos)
      << help.out;
  const std::string folder = "'" + fs::temp_directory_path().string() + "'";
  const Refusal cases[] = {
      {"--width 10 --width 20", "--width is given twice; it takes one value"},
      {"--height 10 --frames 3 --height 10", "--height is given twice"},
      {"--frames 10 --frames 20", "--frames is given twice"},
      {"--fps 30 --fps 30", "--fps is given twice"},
      {"--workers 1 --workers 2", "--workers is given twice"},
      {"--route post --route quad", "--route is given twice"},
      {"--route post --warp-level 1 --warp-level 2", "--warp-level is given twice"},
      {"--root " + folder + " --root " + folder, "--root is given twice"},
      {"--docs " + folder + " --docs " + folder, "--docs is given twice"},
      {"--comm " + folder + " --comm " + folder, "--comm is given twice"},
      {"--warp-level 2", "--warp-level needs --route"},
      {"--frames 4 --warp-level 0", "--warp-level needs --route"},
      {"--warp-level 2 --route quad --help", ""},
      {"--press 2 --press 2 --load 2:docs:a.json --load 2:docs:b.json --unload 2 --unload 2 --debug --debug "
       "--deterministic --deterministic --dump-scene --dump-scene --trace-services --trace-services --help",
       ""},
  };
  expectRefusals(cases);
}

// The presses, loads and unloads of one frame happen in the order typed, whatever their kind: each
// has its line, followed by what it logged; presses in a row are one event.
TEST(EffectsTool, TheEventsOfOneFrameHappenInTheOrderTyped) {
  const std::string sample = "docs:brisvel/sample/sample.json";
  const struct {
    std::string args;
    std::vector<std::string> frame2;  // what frame 2 did before its step
    bool running;                     // a package loaded after it
  } cases[] = {
      {"--load 2:" + sample + " --unload 2", {"load true", "unload"}, false},
      {"--unload 2 --load 2:" + sample, {"unload", "load true"}, true},
      {"--load 2:docs:brisvel/none/none.json --load 2:" + sample, {"load false", "load true"}, true},
      {"--load 2:" + sample + " --load 2:docs:brisvel/none/none.json", {"load true", "load false"}, false},
      {"--press 2 --unload 2 --press 2 --press 3 --press 2",
       {"press 1", "off", "unload", "press 2", "on", "off"},
       false},
      {"--press 2 --press 2 --load 2:" + sample + " --press 2",
       {"press 2", "off", "on", "load true", "press 1", "off"},
       true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args);
    const ToolRun run = runTool("--frames 3 --deterministic " + c.args);
    ASSERT_FALSE(run.lines.empty()) << run.out;
    std::vector<std::string> did;
    for (const auto& l : run.lines) {
      if (!l.is_object() || l.value("frame", -1) != 2) continue;
      if (l.contains("press")) did.push_back("press " + std::to_string(l["press"].get<int>()));
      if (l.contains("load")) did.push_back(std::string("load ") + (l["loaded"].get<bool>() ? "true" : "false"));
      if (l.contains("unload")) did.push_back("unload");
      const std::string text = l.contains("log") ? l["text"].get<std::string>() : "";
      if (text.ends_with("turn off the denoise node: ")) did.push_back("off");
      if (text.ends_with("turn on the denoise node: ")) did.push_back("on");
      if (l.contains("def")) break;
    }
    EXPECT_EQ(did, c.frame2) << run.out;
    const auto step3 = with(run, "def", 3);
    ASSERT_EQ(step3.size(), 1u) << run.out;
    EXPECT_EQ(step3[0]["def"].is_null(), !c.running) << run.out;
  }
}

// Every line has its frame: the "end" line the last frame run, as the scene before it.
TEST(EffectsTool, TheEndLineHasTheLastFrameRun) {
  for (int frames : {0, 4}) {
    SCOPED_TRACE(frames);
    const ToolRun run = runTool("--deterministic --dump-scene --frames " + std::to_string(frames));
    ASSERT_EQ(run.code, 0) << run.out;
    for (const auto& l : run.lines)
      EXPECT_TRUE(l.is_object() && l.contains("frame") && l["frame"].is_number_integer()) << l;
    ASSERT_TRUE(run.lines.back().contains("end"));
    EXPECT_EQ(run.lines.back().value("frame", -1), frames);
    EXPECT_EQ(with(run, "scene").at(0)["frame"], frames);
  }
}

// A package named by a file's path, not an engine path, is refused saying what is wanted.
TEST(EffectsTool, APackagePathThatIsNoEnginePathIsRefusedSayingWhatIsWanted) {
  for (const std::string path : {"assets/docs/brisvel/sample/sample.json", "c:/docs/brisvel/sample/sample.json"}) {
    SCOPED_TRACE(path);
    const ToolRun run = runTool("--frames 2 --load '2:" + path + "'");
    EXPECT_EQ(run.code, 1) << run.out;
    EXPECT_EQ(with(run, "load", 2).at(0)["loaded"], false);
    const std::string why = path.starts_with("c:") ? "unknown folder" : "no folder prefix";
    EXPECT_EQ(logged(run, "face effect: package " + path + " not loaded: the file is refused: " + why +
                              " (an engine path begins with docs:, comm: or root:)"),
              1)
        << run.out;
  }
}

// Text that is not ASCII is written as it is, in UTF-8, not as \u escapes; bytes that are not UTF-8
// as the UTF-8 of U+FFFD.
TEST(EffectsTool, TextThatIsNotAsciiIsWrittenAsUtf8) {
  const ToolRun run = runTool("--frames 1 --load '1:docs:brisvel/caf\xC3\xA9/\xE6\x97\xA5\xff.json'");
  EXPECT_EQ(run.code, 1) << run.out;
  const std::string shown = "docs:brisvel/caf\xC3\xA9/\xE6\x97\xA5\xEF\xBF\xBD.json";
  EXPECT_NE(run.out.find("\"load\":\"" + shown + "\""), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("face effect: package " + shown + " not loaded"), std::string::npos) << run.out;
  EXPECT_EQ(run.out.find("\\u"), std::string::npos) << run.out;
  EXPECT_EQ(run.out.find('\xff'), std::string::npos) << run.out;
}

// Without --docs and --comm, an assets/ in the caller's folder that lacks docs/ or comm/ is passed
// over for the repository's, and one with both is taken.
TEST(EffectsTool, AnAssetsFolderIsTakenOnlyWhenItHoldsDocsAndComm) {
  const fs::path base = fs::temp_directory_path() / ("qm_effects_assets_" + std::to_string(::getpid()));
  const struct {
    std::vector<const char*> folders;
    int code;
  } cases[] = {
      {{"assets"}, 0},
      {{"assets/comm"}, 0},
      {{"assets/docs", "assets/comm"}, 1},  // without the sample package
  };
  int n = 0;
  for (const auto& c : cases) {
    const fs::path caller = base / std::to_string(n++);
    for (const char* f : c.folders) fs::create_directories(caller / f);
    SCOPED_TRACE(caller.string());
    const testsupport::CommandRun run = testsupport::runCommand("cd '" + caller.string() + "' && '" + QM_APP_EXE +
                                                                "' --deterministic --frames 2 2>&1");
    EXPECT_EQ(run.code, c.code) << run.out;
  }
  fs::remove_all(base);
}

// The temporary root folder goes when SIGINT or SIGTERM ends a run too, worker threads running, and
// the run still ends by that signal.
TEST(EffectsTool, ASignalThatEndsTheRunRemovesItsTemporaryRoot) {
  for (const int sig : {SIGINT, SIGTERM}) {
    SCOPED_TRACE(sig);
    const auto run = testsupport::interruptRun(QM_APP_EXE, {"--workers", "2", "--frames", "1000000"}, sig);
    ASSERT_TRUE(run.rootMade);
    EXPECT_EQ(run.signal, sig) << "exit code " << run.code;
    EXPECT_FALSE(run.rootLeft);
  }
}

}  // namespace
