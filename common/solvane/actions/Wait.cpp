/*
 * Measures a delay from a start time that the first tick writes to the blackboard.
 */
#include "common/solvane/actions/Wait.h"

#include "platform/engine/calendar_clock.h"
#include "platform/engine/script_state.h"

namespace slv {

Wait::Wait(const nlohmann::json& properties) {
  name = "Wait";
  title = "Wait <milliseconds>ms";
  parameters = {{"milliseconds", 0}};
  endTime = numberProperty(properties, "milliseconds").value_or(0.0) / 1000.0;
}

Status Wait::tick(Tick& tick) {
  const double now = static_cast<double>(platform::currentEngine().get<platform::CalendarClock>().seconds());
  Blackboard::Memory& memory = blackboardMemory(tick);
  double start = numberAt(memory, "startTime");
  // numberAt gives 0 for a missing key, so 0 means not started yet.
  if (start == 0) {
    start = now;
    setNumber(memory, "startTime", start);
  }
  // Strict, on whole seconds: 2000 ms succeeds at a difference of 3, not 2.
  return now - start > endTime ? SUCCESS : RUNNING;
}

}  // namespace slv
