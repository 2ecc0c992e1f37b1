#pragma once
// Runs the effects entry on the engine stand-in the way the effects desktop build does, and reports
// the run as JSON lines: every log line, every frame step with its frame time, on request every
// worker-service call and answer, the render queue's layers whenever they change, the presses and
// package loads the run makes, what the effect trees gave and show after each frame they ticked, a
// scene dump on request and a last "end" line. Whole numbers are written as integers, and bytes that
// are not UTF-8 as U+FFFD. Worker services run threaded, or deterministically (no thread: after each
// call into the entry their queued calls run and the answers are handed over, so two runs give the
// same lines but for the time stamps inside log texts); the behaviour-tree driver runs the packages'
// trees; the desktop's simulated sounds end by a chance seeded alike on every run.
//
//   {"log":"I","text":"... initialize done","frame":0}
//   {"frame":3,"time":0.1,"def":0.0333333}                 def: null when no frame step ran
//   {"service":"call","path":"a.b.c","op":"CreateTexture","args":[...],"frame":3}
//   {"service":"answer","agent":1,"index":2,"results":[...],"frame":3}
//   {"queue":{"shown":1,"layers":[{"layer":1,"sequence":-30}]},"frame":0}
//   {"press":1,"frame":10}  {"load":"docs:...","loaded":true,"frame":20}  {"unload":true,"frame":30}
//                  one line an event, in the frame's order, each followed by the lines of what it did
//   {"detect":{"frame":3,"faces":[{"points":106,"first":[x,y],"rect":[l,t,r,b]}],"actions":[[4]]},"frame":3}
//   {"facelift":{"route":"post","faces":1,"coef":0.63,"lefteye":[[x,y]],"nose":[x,y]},"frame":3}
//   {"trees":[{"tree":"docs:.../face.json","status":"RUNNING","persons":{"1":"RUNNING"},"timemultiper":1}],
//    "shown":[{"person":1,"tree":"docs:.../face.json","node":"<id>","model":"docs:.../model/mask"}],"frame":3}
//                  after every frame the trees ticked: root and per-person statuses (a status is null
//                  for a tree without a root, a person is missing when no TargetScope ran it), the
//                  multiplier where the tree keeps one; what they show ("model", "particle" per node,
//                  "sound" while it plays)
//   {"scene":[...],"posteffects":[{"camera":1,"passes":[{"script":"...","queue":2,"draws":1}]}],"frame":60}
//   {"end":{"frames":60,"time":2,"errors":0,"started":true},"frame":60}     frame: the last one run
// The detector's platform choice is registered before the entry loads; on a desktop without a camera
// it logs "fail to open the camera!" and plays the recorded clip. That one ERROR is the expected
// fallback and does not count against the exit code.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/engine/engine.h"

namespace imageeffect {

struct EffectsRunOptions {
  int width = 720;
  int height = 1280;
  int frames = 120;
  double fps = 30;
  // The debug build: the frame update is synchronous.
  bool debug = false;
  bool dumpScene = false;
  // Worker threads; 0 is the machine's choice (threaded) or kDeterministicWorkers.
  int workers = 0;
  // The worker services' deterministic mode instead of threads.
  bool deterministic = false;
  // "service" lines: every worker-service call and answer.
  bool traceServices = false;
  // Before frame n (from 1) runs, in this order: touch events (their press count), package loads
  // (the configuration's path) and unloads.
  struct FrameEvent {
    enum class Kind { Press, Load, Unload };
    Kind kind = Kind::Press;
    int presses = 0;
    std::string path;
  };
  std::map<int, std::vector<FrameEvent>> events;
  // The face lift set up after start-up, with this warp level; none by default.
  enum class Route { None, Post, Quad };
  Route route = Route::None;
  double warpLevel = 0;
};

// The worker count of a deterministic run that names none: the same on every machine.
inline constexpr int kDeterministicWorkers = 2;

using LineSink = std::function<void(const std::string& line)>;

// Runs start-up, the view size, the frames and Abort on `engine` (its file roots set, no worker
// service made yet). The exit code: 0 for a clean run, 1 when start-up failed or an ERROR was logged.
int runEffects(platform::Engine& engine, const EffectsRunOptions& options, const LineSink& out);

}  // namespace imageeffect
