/*
 * Gates the child by elapsed time: the first tick that has a limit records a start, and later
 * ticks compare the clock with it. No init here resets that start, so it outlasts a new init with
 * the same blackboard.
 */
#include "common/solvane/decorators/MaxTime.h"

#include "common/core/utility.h"
#include "platform/engine/calendar_clock.h"
#include "platform/engine/script_state.h"

namespace slv {

MaxTime::MaxTime(const nlohmann::json& properties) {
  name = "MaxTime";
  title = "Max <maxTime>ms";
  parameters = {{"maxTime", 0}};
  if (auto ms = numberProperty(properties, "maxTime"))
    maxTime = *ms / 1000.0;
  else
    LOG("maxTime parameter in MaxTime decorator is an obligatory parameter");
}

Status MaxTime::tick(Tick& tick) {
  if (!child) return ERROR;
  // Tests presence, not value: a maxTime of 0 is still a limit.
  if (maxTime) {
    const double now = static_cast<double>(platform::currentEngine().get<platform::CalendarClock>().seconds());
    Blackboard::Memory& memory = blackboardMemory(tick);
    double start = numberAt(memory, "startTime");
    // Zero means not started, as numberAt gives 0 for a missing key.
    if (start == 0) {
      start = now;
      setNumber(memory, "startTime", start);
    }
    // With 1500 ms, a start of 100 passes at 101 and fails at 102.
    if (now - start > *maxTime) return FAILURE;
  }
  return child->_execute(tick);
}

}  // namespace slv
