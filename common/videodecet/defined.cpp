/*
 * Finds a trigger's code by scanning kEntries for an exact name, and fetches the constants table
 * from script state.
 */
#include "common/videodecet/defined.h"

#include "platform/engine/script_state.h"

namespace videodecet {

std::optional<int> TriggerType::operator[](std::string_view name) const {
  for (const Entry& e : kEntries)
    if (e.name == name) return e.code;
  return std::nullopt;
}

const Defined& defined() { return platform::currentState().get<Defined>(); }

}  // namespace videodecet
