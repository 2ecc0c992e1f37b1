/*
 * Fills the per-state NorvaDebug record once and routes the global hook functions through it. Each
 * hook starts as an empty function and is replaced when its switch is on and the build is the
 * desktop one. The first load decides: a hook called before an explicit loadNorvadebug loads the
 * record with both switches off, and switches passed later are ignored.
 */
#include "common/core/norvadebug.h"

#include "common/core/utility.h"
#include "platform/engine/debugtools.h"
#include "platform/engine/script_runtime.h"
#include "platform/engine/script_state.h"

NorvaDebug& loadNorvadebug(DebugSwitches switches) {
  NorvaDebug& d = platform::currentState().get<NorvaDebug>();
  if (d.loaded) return d;
  d.loaded = true;
  d.DEBUG = switches.DEBUG;
  d.PROFILER = switches.PROFILER;
  d.COROUTINES_ON = [] {};
  d.COROUTINES_OFF = [] {};
  d.PROFILER_START = [] {};
  d.PROFILER_UPDATE = [] {};

  platform::Engine* engine = &platform::currentEngine();
  const bool desktop = engine->switches().PLATFORM_WINDOWS;
  if (d.DEBUG && desktop) {
    engine->get<platform::RemoteDebugger>().start();
    d.COROUTINES_ON = [engine] { engine->get<platform::RemoteDebugger>().on(); };
    d.COROUTINES_OFF = [engine] { engine->get<platform::RemoteDebugger>().off(); };
  }
  if (d.PROFILER && desktop && !d.DEBUG) {
    engine->get<platform::Profiler>().setLoaded();
    d.PROFILER_START = [engine] { engine->get<platform::Profiler>().start(); };
    // The counter lives in the same record as this hook, so the lambda keeps a pointer to it and
    // the count carries over between calls.
    NorvaDebug* self = &d;
    d.PROFILER_UPDATE = [engine, self] {
      // One report per run: only the exact count writes it.
      if (++self->profilerUpdates != kProfilerReportAt) return;
      auto& profiler = engine->get<platform::Profiler>();
      // Calls 1 to 5999 return above, call 6000 stops the profiler before asking for the report,
      // and later calls return again because the count keeps growing.
      profiler.stop();
      if (!profiler.report("profiler.txt"))
        ERROR("profiler report could not be written to " + (profiler.reportFolder() / "profiler.txt").string());
    };
  }
  return d;
}

namespace {

// Loads the module on first use, then runs the hook when it is set.
void runHook(std::function<void()> NorvaDebug::*hook) {
  auto& d = loadNorvadebug();
  if (d.*hook) (d.*hook)();
}

}  // namespace

void COROUTINES_ON() { runHook(&NorvaDebug::COROUTINES_ON); }
void COROUTINES_OFF() { runHook(&NorvaDebug::COROUTINES_OFF); }
void PROFILER_START() { runHook(&NorvaDebug::PROFILER_START); }
void PROFILER_UPDATE() { runHook(&NorvaDebug::PROFILER_UPDATE); }

bool turnOffJitWhereNeeded(const NorvaDebug& debug) {
  platform::Engine& engine = platform::currentEngine();
  // The PROFILER switch is tested by itself, so the JIT also goes off when DEBUG has kept the
  // profiler hooks empty.
  if (!engine.switches().PLATFORM_ANDROID && !debug.PROFILER) return false;
  auto& runtime = engine.get<platform::ScriptRuntime>();
  runtime.SetJitEnabled(false);
  runtime.FlushJit();
  return true;
}
