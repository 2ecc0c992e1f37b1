#pragma once
// The material slots of the physically based (PBR) materials: fifteen uniform slots registered with
// the engine's material system, and so published beside its built-in slots. Registered on first use
// (or by Initialize), so that the first PBR model finds them.
#include <array>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/engine/material.h"

class PbrLighting {
 public:
  static constexpr std::array<std::string_view, 15> kSlotNames{
      "SKY_BOX",        "TEXTURE_ALDEBO",  "TEXTURE_NORMAL",      "TEXTURE_METALLIC",  "TEXTURE_ROUGHNESS",
      "TEXTURE_AMR",    "W2T_TBN_MAT",     "T2W_TBN_MAT",         "ALBEDO_COLOR",      "METALLIC_VALUE",
      "ROUGHNESS_VALUE", "TANGENTSPACE_NORMAL", "Base_Reflectivity", "IBL_DIFFUSE_COLOR", "IBL_SPECULAR_COLOR"};

  // Registers the fifteen slots in order; again does nothing.
  void Initialize();
  bool initialized() const { return !slots_.empty(); }
  // A slot by its name, registering them all first when needed; std::out_of_range for a name that
  // is not one of the fifteen.
  platform::ParameterSlot slot(std::string_view name);
  const std::vector<std::pair<std::string, platform::ParameterSlot>>& slots() const { return slots_; }

 private:
  std::vector<std::pair<std::string, platform::ParameterSlot>> slots_;
};

// The module of the current script state.
PbrLighting& pbrlighting();
