/*
 * Registers a fixed list of slot names once per object and finds slots by name; a non-empty slots_
 * marks the registration as done.
 */
#include "common/ostrelutility/pbrlighting.h"

#include <stdexcept>

#include "platform/engine/script_state.h"

void PbrLighting::Initialize() {
  if (initialized()) return;
  auto& materials = platform::currentEngine().get<platform::MaterialSystem>();
  for (std::string_view name : kSlotNames)
    slots_.emplace_back(std::string(name), materials.RegisterParameterSlot(std::string(name)));
}

platform::ParameterSlot PbrLighting::slot(std::string_view name) {
  Initialize();
  // The match is exact and case-sensitive: "Base_Reflectivity" is found, "BASE_REFLECTIVITY"
  // throws.
  for (const auto& [n, s] : slots_)
    if (n == name) return s;
  throw std::out_of_range("not a PBR slot: " + std::string(name));
}

PbrLighting& pbrlighting() { return platform::currentState().get<PbrLighting>(); }
