/*
 * Gives each script state its own id counter and its own table of node classes, and turns outside
 * JSON text into values. Both state objects are fetched by type from the current script state, so
 * createUUID and classes answer for whichever state is current at the call.
 */
#include "common/solvane/slv.h"

#include <stdexcept>
#include <string>

#include "common/solvane/actions/Error.h"
#include "common/solvane/actions/Failer.h"
#include "common/solvane/actions/Loger.h"
#include "common/solvane/actions/Runner.h"
#include "common/solvane/actions/Succeeder.h"
#include "common/solvane/actions/Wait.h"
#include "common/solvane/composites/MemPriority.h"
#include "common/solvane/composites/MemSequence.h"
#include "common/solvane/composites/Priority.h"
#include "common/solvane/composites/Selector.h"
#include "common/solvane/composites/Sequence.h"
#include "common/solvane/decorators/Inverter.h"
#include "common/solvane/decorators/Limiter.h"
#include "common/solvane/decorators/MaxTime.h"
#include "common/solvane/decorators/RepeatUntilFailure.h"
#include "common/solvane/decorators/RepeatUntilSuccess.h"
#include "common/solvane/decorators/Repeater.h"
#include "platform/engine/json_reader.h"
#include "platform/engine/script_state.h"

namespace slv {

namespace {

// Holds the next id to give out, not the last one given. A new state starts at 1 again, so ids are
// unique only within one script state.
struct IdCounter {
  long long next = 1;
};

// Filled once in the constructor, so the table is complete before classes() can hand it out. A new
// standard node needs its own line here to be found by name.
struct Classes {
  NodeRegistry registry;
  Classes() {
    registry.add<BaseNode>("BaseNode");
    registry.add<Action>("Action");
    registry.add<Condition>("Condition");
    registry.add<Composite>("Composite");
    registry.add<Decorator>("Decorator");
    registry.add<Error>("Error");
    registry.add<Failer>("Failer");
    registry.add<Loger>("Loger");
    registry.add<Runner>("Runner");
    registry.add<Succeeder>("Succeeder");
    registry.add<Wait>("Wait");
    registry.add<MemPriority>("MemPriority");
    registry.add<MemSequence>("MemSequence");
    registry.add<Priority>("Priority");
    registry.add<Selector>("Selector");
    registry.add<Sequence>("Sequence");
    registry.add<Inverter>("Inverter");
    registry.add<Limiter>("Limiter");
    registry.add<MaxTime>("MaxTime");
    registry.add<Repeater>("Repeater");
    registry.add<RepeatUntilFailure>("RepeatUntilFailure");
    registry.add<RepeatUntilSuccess>("RepeatUntilSuccess");
  }
};

}  // namespace

// The post-increment returns the value before the step: the first call gives 1 and leaves 2.
long long createUUID() { return platform::currentState().get<IdCounter>().next++; }

nlohmann::json decodeJson(std::string_view text) {
  std::string error;
  auto value = platform::jsonreader::read(text, &error);
  if (!value) throw std::runtime_error("invalid JSON: " + error);
  // Moving out of the local result avoids copying the whole JSON tree.
  return std::move(*value);
}

const NodeRegistry& classes() { return platform::currentState().get<Classes>().registry; }

}  // namespace slv
