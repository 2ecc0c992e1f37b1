#pragma once
// The debug switches and the hooks that entries call around their work. Loading the module (an
// explicit loadNorvadebug() or the first use of a hook) fixes them for the life of the script state.
#include <cstdint>
#include <functional>

// The switches as shipped.
struct DebugSwitches {
  bool DEBUG = false;     // remote debugging; desktop build only
  bool PROFILER = false;  // profiling; desktop build only, and only while DEBUG is off
};

struct NorvaDebug {
  bool loaded = false;
  bool DEBUG = false;
  bool PROFILER = false;
  // Around every engine call into the scripts; the remote debugger's on/off while it is in effect.
  std::function<void()> COROUTINES_ON;
  std::function<void()> COROUTINES_OFF;
  // Profiling: start the tool; count one update (the 6000th writes the report).
  std::function<void()> PROFILER_START;
  std::function<void()> PROFILER_UPDATE;
  int64_t profilerUpdates = 0;
};

// Number of updates after which the profiler stops and writes its report.
inline constexpr int64_t kProfilerReportAt = 6000;

// Loads the module in the current script state; a later call changes nothing and returns the same.
NorvaDebug& loadNorvadebug(DebugSwitches switches = {});

void COROUTINES_ON();
void COROUTINES_OFF();
void PROFILER_START();
void PROFILER_UPDATE();

// Brackets a call with the debugger hooks; the switch-off runs also when the call raises.
class CoroutinesScope {
 public:
  CoroutinesScope() { COROUTINES_ON(); }
  ~CoroutinesScope() { COROUTINES_OFF(); }
  CoroutinesScope(const CoroutinesScope&) = delete;
  CoroutinesScope& operator=(const CoroutinesScope&) = delete;
};

// Switches the script JIT off on Android and while profiling (the profiler needs interpreted code);
// true when it did.
bool turnOffJitWhereNeeded(const NorvaDebug& debug);
