// The effects desktop build: the stand-in engine runs the camera pipeline's entry (denoise_test)
// through one view size and a number of frames, with presses and package loads at given frames,
// and prints the run as JSON lines. Worker services run on threads, as on a device, or, with
// --deterministic, on the script thread after each call into the entry, so that runs repeat.
#include "apps/app_options.h"
#include "apps/app_paths.h"
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <utility>
#include <vector>
#include <unistd.h>

#include "common/imageeffect/desktop/effectsrunner.h"
#include "platform/engine/engine.h"
#include "platform/engine/face_effect.h"
#include "platform/engine/file_system.h"

namespace fs = std::filesystem;

namespace {

// parse fills both halves, and main splits them again: run goes whole to runEffects, while the
// folders serve RunRoot and setRunFolders before that. Sizes, rate and frame count keep the
// defaults of EffectsRunOptions unless an option replaces them, so the defaults named in the usage
// text have to agree with that type.
struct Options {
  imageeffect::EffectsRunOptions run;
  std::optional<fs::path> docs, comm, root;
};

// Written to standard output for --help and to standard error after an unknown option. The limits
// at the end are matched to the conversions by position, the size in bytes as %zu and the worker
// count as %d, so text and arguments must change together.
void usage(std::FILE* out) {
  std::fprintf(out,
               "usage: quillmar_effects [options]\n"
               "Runs the camera effects' entry on the stand-in engine: start-up (which loads the sample\n"
               "package docs:brisvel/sample/sample.json), one view size, a number of frames, then the end,\n"
               "printed as JSON lines (log lines, frame steps with their frame time, the render queue's\n"
               "layers, presses, loads, after each frame what the detector holds (\"detect\": clip frame,\n"
               "faces, action codes by person), what the effect trees gave and show and the face lift's\n"
               "parameters (\"facelift\"), the scene, a last \"end\" line). Without a camera the detector\n"
               "logs \"fail to open the camera!\" and plays the recorded clip; that line does not fail the run.\n"
               "\n"
               "  --width N        view width in pixels, 1 .. %d (default 720)\n"
               "  --height N       view height in pixels, 1 .. %d (default 1280)\n"
               "  --frames N       frames to run, 0 .. %d (default 120)\n"
               "  --fps F          frame rate, above 0 and at most %g; each frame is one step of 1/F\n"
               "                   seconds (default 30); the run's length in seconds, its frames / F,\n"
               "                   must stay finite\n"
               "  --press N        a press before frame N (1 .. frames); given twice with no --load or\n"
               "                   --unload of frame N between, two presses in one event. Every press\n"
               "                   switches the denoise pass\n"
               "  --load N:PATH    load the effect package whose configuration is PATH (an engine path,\n"
               "                   \"docs:brisvel/sample/sample.json\"; a regular file of at most %zu bytes)\n"
               "                   before frame N (1 .. frames); a package that does not load leaves\n"
               "                   none loaded\n"
               "  --unload N       unload the effect package before frame N (1 .. frames)\n"
               "  --workers N      worker threads, 1 .. 4 (default: half the machine's, 1 to 4; with\n"
               "                   --deterministic %d)\n"
               "  --deterministic  run the worker services without threads: after every call into the\n"
               "                   entry their queued calls run and the answers are handed over, so two\n"
               "                   runs print the same lines (but for the time stamps in log texts)\n"
               "  --trace-services print every worker-service call and answer (\"service\" lines)\n"
               "  --debug          the debug build: the frame update runs synchronously\n"
               "  --dump-scene     after the last frame, one \"scene\" line: what every camera draws, in\n"
               "                   draw order, and each camera's post-effect passes of that frame\n"
               "  --route R        set up the face lift on route R: post (a post effect on the main\n"
               "                   camera) or quad (a quad before the layers); default: no face lift\n"
               "  --warp-level X   the face lift's warp level, -1000 .. 1000 (default 0; below 0\n"
               "                   counts as 0); only with --route\n"
               "  --docs DIR       folder behind \"docs:\" (default assets/docs)\n"
               "  --comm DIR       folder behind \"comm:\" (default assets/comm)\n"
               "  --root DIR       writable folder behind \"root:\" (default a new temporary folder,\n"
               "                   removed at the end)\n"
               "  --help           this text\n"
               "\n"
               "The presses, loads and unloads of one frame happen in the order given. An option with a\n"
               "value other than --press, --load and --unload is given at most once.\n"
               "Paths are taken from the folder the command runs in. The default assets/ is the one in\n"
               "that folder when it holds docs/ and comm/, else the one next to the build folder.\n"
               "Exit codes: 0 when the run ended cleanly; 1 when the run logged an ERROR, the entry did\n"
               "not start or the default folders are unusable; 2 for an unknown option or a bad value (a\n"
               "number out of its range, a frame past the run, a rate too small for the run's length in\n"
               "seconds to stay finite, a folder option naming no folder), for\n"
               "--warp-level without --route and for an option with one value given twice.\n",
               apps::kMaxViewSize, apps::kMaxViewSize, apps::kMaxFrames, apps::kMaxFps,
               platform::FaceEffectModule::kMaxConfigBytes, imageeffect::kDeterministicWorkers);
}

constexpr const char* kTool = "quillmar_effects";

// 0 to go on, -1 after --help, otherwise the exit code.
int parse(int argc, char** argv, Options& o) {
  using Event = imageeffect::EffectsRunOptions::FrameEvent;
  auto& r = o.run;
  // The frame options as given, checked against --frames once every option is read.
  std::vector<std::pair<std::string, int>> atFrames;
  // --press, --load and --unload are left out because they may be repeated, for one frame or for
  // several.
  apps::OnceOptions once{"--width", "--height", "--frames", "--fps", "--workers",
                         "--route", "--warp-level", "--docs", "--comm", "--root"};
  // Remembers that the option was given at all; the level cannot tell, since 0 is both its default
  // and a valid value.
  bool warpLevel = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (!once.take(kTool, arg)) return 2;
    const char* v = nullptr;
    // Stores the value in v as well as returning it, so the branches can test the call and then
    // read v, and the frame check can quote it later. At the end of the arguments v becomes null
    // and i stays put.
    auto value = [&]() { return v = (i + 1 < argc ? argv[++i] : nullptr); };
    bool ok = true;
    // Stays 0 for options that name no frame. Frames start at 1, so a positive n after the
    // branches marks a press, load or unload that was accepted.
    int n = 0;
    if (arg == "--help" || arg == "-h") {
      usage(stdout);
      return -1;
    } else if (arg == "--debug") {
      r.debug = true;
    } else if (arg == "--dump-scene") {
      r.dumpScene = true;
    } else if (arg == "--deterministic") {
      r.deterministic = true;
    } else if (arg == "--trace-services") {
      r.traceServices = true;
    } else if (arg == "--width" || arg == "--height") {
      ok = value() && apps::parseInt(v, 1, apps::kMaxViewSize, arg == "--width" ? r.width : r.height);
    } else if (arg == "--frames") {
      ok = value() && apps::parseInt(v, 0, apps::kMaxFrames, r.frames);
    } else if (arg == "--fps") {
      ok = value() && apps::parseFps(v, r.fps);
    } else if (arg == "--workers") {
      ok = value() && apps::parseInt(v, 1, 4, r.workers);
    } else if (arg == "--press") {
      // Only the general limit applies here, because --frames may still follow on the command
      // line; the run's own length is compared after the loop.
      ok = value() && apps::parseInt(v, 1, apps::kMaxFrames, n);
      // Presses in a row at one frame are one event: nothing of that frame comes between them.
      if (ok) {
        // Events are kept per frame in the order given. "--press 5 --press 5" makes one event of
        // two presses, while "--press 5 --unload 5 --press 5" makes three events. A press for
        // another frame in between does not split them, as it goes into that frame's own list.
        auto& events = r.events[n];
        if (!events.empty() && events.back().kind == Event::Kind::Press) ++events.back().presses;
        else events.push_back({Event::Kind::Press, 1, {}});
      }
    } else if (arg == "--unload") {
      ok = value() && apps::parseInt(v, 1, apps::kMaxFrames, n);
      if (ok) r.events[n].push_back({Event::Kind::Unload, 0, {}});
    } else if (arg == "--load") {
      ok = value() != nullptr;
      const char* colon = ok ? std::strchr(v, ':') : nullptr;
      // Splits at the first colon only, since the path may hold one itself:
      // "12:docs:brisvel/sample/sample.json" gives frame 12 and the path
      // "docs:brisvel/sample/sample.json". The number is copied out because parseInt accepts
      // nothing after the digits. A missing colon, an empty path or an empty number is refused.
      ok = colon && colon[1] != '\0' && apps::parseInt(std::string(v, colon).c_str(), 1, apps::kMaxFrames, n);
      if (ok) r.events[n].push_back({Event::Kind::Load, 0, colon + 1});
    } else if (arg == "--route") {
      ok = value() && (std::strcmp(v, "post") == 0 || std::strcmp(v, "quad") == 0);
      // The first letter is enough here, as only the exact words "post" and "quad" get this far.
      if (ok) r.route = v[0] == 'p' ? imageeffect::EffectsRunOptions::Route::Post : imageeffect::EffectsRunOptions::Route::Quad;
    } else if (arg == "--warp-level") {
      char* end = nullptr;
      warpLevel = true;
      ok = value() != nullptr;
      if (ok) {
        errno = 0;
        // Written straight into the options even when the text is bad, which is harmless because
        // parse then returns 2.
        r.warpLevel = std::strtod(v, &end);
        // The bounds are inclusive, so -1000 and 1000 pass. "inf" and "nan" are numbers to strtod
        // and are turned down by isfinite. Unlike parseFps, this also refuses whatever strtod
        // reports as a range error.
        ok = errno == 0 && end != v && *end == '\0' && std::isfinite(r.warpLevel) && std::fabs(r.warpLevel) <= 1000;
      }
    } else if (arg == "--docs" || arg == "--comm" || arg == "--root") {
      ok = value() && *v;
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
    // Keeps the option as typed, for example "--press 130", so a later refusal can quote it. v is
    // not null here, because n is set only from a value that was read.
    if (n > 0) atFrames.emplace_back(arg + " " + v, n);
  }
  // Without a route there is no face lift for the level to set.
  if (warpLevel && r.route == imageeffect::EffectsRunOptions::Route::None) {
    // Tested after the loop, so --warp-level may stand before or after --route.
    apps::complain(kTool, "--warp-level needs --route (no face lift without one)");
    return 2;
  }
  if (!apps::finiteRunLength(r.frames, r.fps)) {
    apps::complainRunLength(kTool, "--fps " + apps::fpsText(r.fps), apps::framesText(r.frames));
    return 2;
  }
  // A press, load or unload past the last frame would never happen.
  for (const auto& [option, frame] : atFrames)
    if (frame > r.frames) {
      // The last frame itself is allowed: with --frames 120 a press at 120 passes and one at 121
      // is refused. With --frames 0 every such option is refused. The first offender in
      // command-line order is the one reported.
      apps::complain(kTool, option + ": frame " + std::to_string(frame) + " is past the run's last frame (--frames " +
                                std::to_string(r.frames) + ")");
      return 2;
    }
  return apps::checkFolders(kTool, o.docs, o.comm, o.root) ? 0 : 2;
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  // Help comes back as -1 and ends with 0; a refusal keeps its 2. Neither has made a folder or an
  // engine yet.
  if (int rc = parse(argc, argv, o)) return rc < 0 ? 0 : rc;

  const fs::path assets = apps::defaultAssets(argv[0]);
  // Has to outlive the engine in the block below, whose files may lie in this folder when it is a
  // temporary one.
  const apps::RunRoot root(o.root, "quillmar_effects");
  if (!root.path()) return 1;

  int rc = 0;
  {
    platform::Engine engine(platform::PlatformSwitches::desktop());
    if (!apps::setRunFolders(engine, assets, o.docs, o.comm, *root.path(), "quillmar_effects")) rc = 1;
    // Runs only when the folders serve, and its result replaces rc as the exit code. The runner is
    // handed printLine as its output, so each line it passes on is made valid UTF-8 and ended with
    // a newline.
    if (rc == 0) rc = imageeffect::runEffects(engine, o.run, apps::printLine);
    // Pushes the buffered lines out while the engine still exists, before its destructor runs at
    // the end of the block.
    std::fflush(stdout);
  }
  return rc;
}
