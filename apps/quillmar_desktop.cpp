// The desktop build: the stand-in engine with the simulated desktop host drives the game's entry
// through a view size and a number of frames, printing the engine's log. With --scenario the
// scriptable host and a file of timed steps drive it instead, and the run is printed as JSON lines.
#include "apps/app_options.h"
#include "apps/app_paths.h"
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <thread>
#include <unistd.h>

#include "common/base/baseConstants.h"
#include "game/GameLogic/GameController.h"
#include "game/GameRender/GameRenderController.h"
#include "game/desktop/ScenarioRunner.h"
#include "game/main.h"
#include "platform/engine/engine.h"
#include "platform/engine/file_system.h"
#include "platform/engine/runloop.h"
#include "platform/engine/scene.h"
#include "platform/engine/scene_dump.h"
#include "platform/engine/script_state.h"
#include "platform/engine/timer_service.h"

namespace fs = std::filesystem;

namespace {

// Carries the command line from parse to main. The numbers start at the plain run's defaults, and
// a scenario run takes width, height, rate and length from its file unless the matching Set flag
// is true. The flags are needed because a value equal to its default, such as --width 720, must
// still override the file.
struct Options {
  int width = 720;
  int height = 1280;
  int frames = 120;
  double fps = 60;
  bool debug = false;
  bool realTime = false;
  bool dumpScene = false;
  // Left empty when not given: docs and comm then come from the assets folder, and an empty root
  // makes RunRoot create a temporary folder.
  std::optional<fs::path> docs, comm, root;
  std::optional<fs::path> scenario;
  // Given on the command line (they override a scenario's own).
  bool widthSet = false, heightSet = false, framesSet = false, fpsSet = false;
};

// The arguments after the text fill its conversions strictly in order, and kMaxFrames is passed
// twice, for --frames and for the scenario limit. A new limit in the text needs its argument at
// the same position and of the type its conversion expects, such as size_t for %zu.
void usage(std::FILE* out) {
  std::fprintf(out,
               "usage: quillmar_desktop [options]\n"
               "Runs the game's entry on the stand-in engine with the simulated desktop host: start-up,\n"
               "one view size, a number of frames, then the end.\n"
               "\n"
               "  --width N      view width in pixels, 1 .. %d (default 720)\n"
               "  --height N     view height in pixels, 1 .. %d (default 1280)\n"
               "  --frames N     frames to run, 0 .. %d (default 120)\n"
               "  --fps F        frame rate, above 0 and at most %g; each frame is one step of 1/F\n"
               "                 seconds (default 60); the run's length in seconds, its frames / F,\n"
               "                 must stay finite\n"
               "  --real-time    pace the frames by the wall clock instead of fixed steps\n"
               "  --debug        switch the debug lines on (basedefine is_debug; off by default)\n"
               "  --dump-scene   after the last frame, print what every camera draws, in draw order\n"
               "                 (in a scenario run: one \"scene\" JSON line before the \"end\" line)\n"
               "  --docs DIR     folder behind \"docs:\" (default assets/docs)\n"
               "  --comm DIR     folder behind \"comm:\" (default assets/comm)\n"
               "  --root DIR     writable folder behind \"root:\" (default a new temporary folder,\n"
               "                 removed at the end)\n"
               "  --scenario FILE  play a scenario file (timed host operations, taps, answers, pushes,\n"
               "                 pause and resume, screen callbacks) against the scriptable host and\n"
               "                 print the run as JSON lines: tasks, coded data, view operations, steps\n"
               "                 and log lines. --width, --height, --fps and --frames, when given,\n"
               "                 override the scenario's view, rate and length; the run stays within\n"
               "                 %d frames. FILE is a regular file of at most %zu bytes\n"
               "  --help         this text\n"
               "\n"
               "Paths are taken from the folder the command runs in. The default assets/ is the one in\n"
               "that folder when it holds docs/ and comm/, else the one next to the build folder.\n"
               "An option with a value is given at most once. Without --scenario the last line tells the\n"
               "view, the frames, the engine time and how the run ended: \"ended cleanly\", \"ended with N\n"
               "ERROR lines\" or \"initialisation failed\".\n"
               "Exit codes: 0 when the run ended cleanly; 1 when the run logged an ERROR, the entry did\n"
               "not start or the default folders are unusable; 2 for an unknown option, a bad value (a\n"
               "number out of its range, a rate too small for the run's length in seconds to stay\n"
               "finite, a folder option naming no folder) or an unusable scenario file\n"
               "(not a regular file, too large, not JSON, or not fitting the format: the message names\n"
               "the key), and for an option with one value given twice.\n",
               apps::kMaxViewSize, apps::kMaxViewSize, apps::kMaxFrames, apps::kMaxFps, apps::kMaxFrames,
               game::kMaxScenarioBytes);
}

constexpr const char* kTool = "quillmar_desktop";

// 0 to go on, otherwise the exit code.
int parse(int argc, char** argv, Options& o) {
  // Only options with a value are listed, so a repeated switch such as --debug passes. An option's
  // value is consumed before the loop comes round, so it is not looked up here: "--docs --comm"
  // takes "--comm" as the folder's name.
  apps::OnceOptions once{"--width", "--height", "--frames", "--fps", "--scenario", "--docs", "--comm", "--root"};
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (!once.take(kTool, arg)) return 2;
    // Steps i onto the value, so the loop's own ++i then lands on the next option. When the option
    // is the last argument it returns null and leaves i alone; each caller tests for that before
    // reading the text.
    auto value = [&]() -> const char* {
      if (i + 1 >= argc) return nullptr;
      return argv[++i];
    };
    bool ok = true;
    if (arg == "--help" || arg == "-h") {
      // Help ends the parse at once, so arguments after it are not looked at. The -1 keeps it
      // apart from 0, which means go on; main turns it into exit code 0.
      usage(stdout);
      return -1;
    } else if (arg == "--debug") {
      o.debug = true;
    } else if (arg == "--dump-scene") {
      o.dumpScene = true;
    } else if (arg == "--real-time") {
      o.realTime = true;
    } else if (arg == "--width" || arg == "--height") {
      const char* v = value();
      // The conditional picks the field that parseInt writes through its reference. The Set flag
      // is raised even for a refused value, which does no harm because parse then returns 2.
      ok = v && apps::parseInt(v, 1, apps::kMaxViewSize, arg == "--width" ? o.width : o.height);
      (arg == "--width" ? o.widthSet : o.heightSet) = true;
    } else if (arg == "--frames") {
      const char* v = value();
      // Zero is allowed: the run still starts up, takes its view size and ends, without a frame.
      ok = v && apps::parseInt(v, 0, apps::kMaxFrames, o.frames);
      o.framesSet = true;
    } else if (arg == "--fps") {
      const char* v = value();
      ok = v && apps::parseFps(v, o.fps);
      o.fpsSet = true;
    } else if (arg == "--scenario") {
      const char* v = value();
      ok = v && *v;
      if (ok) o.scenario = fs::path(v);
    } else if (arg == "--docs" || arg == "--comm" || arg == "--root") {
      const char* v = value();
      ok = v && *v;
      if (ok) (arg == "--docs" ? o.docs : arg == "--comm" ? o.comm : o.root) = fs::path(v);
    } else {
      apps::complain(kTool, "unknown option " + arg);
      usage(stderr);
      return 2;
    }
    if (!ok) {
      apps::complain(kTool, arg + " needs a valid value (see --help)");
      return 2;
    }
  }
  // A scenario's length is known once its file is read (main).
  if (!o.scenario && !apps::finiteRunLength(o.frames, o.fps)) {
    // With the default 120 frames, --fps 1e-307 gives 1.2e309 seconds, beyond the largest double,
    // so it is refused here; 10 frames at that rate last 1e308 seconds and pass.
    apps::complainRunLength(kTool, "--fps " + apps::fpsText(o.fps), apps::framesText(o.frames));
    return 2;
  }
  // Only folders named on the command line are checked here, where a bad one gives exit code 2.
  // Default folders that do not serve show up later in setRunFolders and give 1.
  return apps::checkFolders(kTool, o.docs, o.comm, o.root) ? 0 : 2;
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  if (int rc = parse(argc, argv, o)) return rc < 0 ? 0 : rc;

  std::optional<game::Scenario> scenario;
  if (o.scenario) {
    std::string error;
    // Read before the root folder and the engine exist, so an unusable file ends the run with 2
    // and leaves nothing to clean up.
    scenario = game::loadScenario(*o.scenario, &error);
    if (!scenario) {
      apps::complain(kTool, "--scenario " + error);
      return 2;
    }
    if (o.widthSet) scenario->width = o.width;
    if (o.heightSet) scenario->height = o.height;
    if (o.fpsSet) scenario->fps = o.fps;
    // Must follow the --fps override, because the frames are converted to seconds at the rate the
    // run will use: --frames 120 means 4 seconds at a file's 30 fps, but 2 seconds once --fps 60
    // has replaced it.
    if (o.framesSet) scenario->seconds = o.frames / scenario->fps;
    // The file's own length is finite (it is refused otherwise): an option made it so.
    if (!std::isfinite(scenario->endTime())) {
      // The message blames the rate that is in force. Without --fps that is the file's own, and
      // --frames is then what stretched the run, so o.frames holds a given value and not the
      // default.
      if (o.fpsSet)
        apps::complainRunLength(kTool, "--fps " + apps::fpsText(o.fps),
                                o.framesSet ? apps::framesText(o.frames) : "this scenario's steps");
      else
        apps::complainRunLength(kTool,
                                "--scenario " + o.scenario->string() + ": its fps " + apps::fpsText(scenario->fps),
                                apps::framesText(o.frames));
      return 2;
    }
    // --frames is the run's length in frames itself: (frames / fps) * fps may round past the bound.
    if (!o.framesSet && !scenario->fitsFrameCount()) {
      // A given --frames skips this check because parseInt has already held it to kMaxFrames.
      apps::complain(kTool, "--scenario " + o.scenario->string() + ": the run would last more than " +
                                std::to_string(apps::kMaxFrames) + " frames");
      return 2;
    }
  }

  const fs::path assets = apps::defaultAssets(argv[0]);
  // Declared outside the engine's block, so the engine is destroyed first and cannot write into a
  // temporary folder that is already gone.
  const apps::RunRoot root(o.root, "quillmar_desktop");
  if (!root.path()) return 1;

  int rc = 0;
  {
    platform::Engine engine(platform::PlatformSwitches::desktop());
    engine.log().setEcho(true);
    // A failure skips both kinds of run below but still leaves through the end of the block, so
    // engine and root are cleaned up as usual.
    if (!apps::setRunFolders(engine, assets, o.docs, o.comm, *root.path(), "quillmar_desktop")) rc = 1;
    if (rc == 0 && scenario) {
      // The scenario is moved into the runner, so from here on it is read through
      // runner.scenario(), as the end time below is.
      game::ScenarioRunner runner(engine, std::move(*scenario), apps::printLine, o.debug);
      runner.realTime = o.realTime;
      if (runner.start()) {
        runner.runUntil(runner.scenario().endTime());
        // Before Abort, as for a plain run; a JSON line like every other of the run.
        if (o.dumpScene) runner.dumpScene();
      } else {
        rc = 1;
      }
      // Called after a failed start too. The errors are counted afterwards, so an ERROR logged
      // while finishing also makes the exit code 1.
      runner.finish();
      if (runner.errorLines() > 0) rc = 1;
      std::fflush(stdout);
    } else if (rc == 0) {
      platform::ScriptState state(engine);
      platform::StateScope scope(state);
      // Set inside the state's scope and ahead of the module loads, so code that runs while they
      // load already finds the chosen value.
      basedefine().is_debug = o.debug;
      // The screen registers itself with the entry before the entry module loads.
      loadGameRenderController();
      loadGameController();
      game::main& entry = game::loadMainModule();
      platform::RunLoop loop(state, entry,
                             o.realTime ? platform::RunLoop::ClockMode::Real : platform::RunLoop::ClockMode::Manual);
      // When this fails, the resize and the frames are skipped and ran stays 0, but the dump, the
      // abort and the closing line still follow.
      const bool initialized = loop.initialize();
      int ran = 0;
      if (initialized) {
        loop.resize(o.width, o.height);
        ran = loop.run(o.frames, o.fps);
      }
      // Before Abort: the end of the run hides nothing yet.
      if (o.dumpScene) {
        std::printf("scene dump after %d frames:\n", ran);
        for (const std::string& line : platform::sceneDumpLines(engine.get<platform::Scene>()))
          std::printf("%s\n", line.c_str());
      }
      loop.abort();
      int errors = 0;
      // Each comparison adds 0 or 1. The count is taken after abort, so ERROR lines logged by the
      // ending itself are included.
      for (const auto& line : engine.log().lines()) errors += line.level == platform::LogLevel::Error;
      // The last line says what the exit code says.
      std::string ending = "ended cleanly";
      // A failed start outranks the error count in the text. Otherwise one error reads "ended with
      // 1 ERROR line" and three read "ended with 3 ERROR lines".
      if (!initialized) ending = "initialisation failed";
      else if (errors > 0) ending = "ended with " + std::to_string(errors) + " ERROR line" + (errors == 1 ? "" : "s");
      std::printf("quillmar_desktop: view %dx%d, %d frames at %g fps, %g s of engine time, %s\n", o.width, o.height,
                  ran, o.fps, engine.get<platform::TimerService>().GetTimeValue(), ending.c_str());
      if (!initialized || errors > 0) rc = 1;
    }
  }
  return rc;
}
