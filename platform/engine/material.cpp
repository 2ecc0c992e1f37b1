/*
 * Hands out integer slots for parameter and attribute names. Two maps, filled with the built-in
 * names by the constructor, serve both registration and lookup, so registering a built-in name
 * returns its fixed slot and a new name takes the next free number. Parameters and attributes are
 * numbered apart: 0 is TEXTURE_DIFFUSE in one and ATTRIBUTE_POSITION in the other. The call
 * counter is shared, so a name registered once in each family counts 2.
 */
#include "platform/engine/material.h"

#include <stdexcept>
#include <type_traits>

namespace platform {

bool isNullTexture(const ParameterValue& value) {
  return std::visit(
      [](const auto& v) {
        using V = std::decay_t<decltype(v)>;
        // These two alternatives are the ones that can hold null; even an empty array answers
        // false.
        if constexpr (std::is_same_v<V, std::shared_ptr<Texture>> || std::is_same_v<V, std::shared_ptr<RenderTargetTexture>>)
          return v == nullptr;
        else
          return false;
      },
      value);
}

MaterialSystem::MaterialSystem() {
  uniforms_ = {{"TEXTURE_DIFFUSE", slots::TEXTURE_DIFFUSE},   {"TEXTURE_OPACITY", slots::TEXTURE_OPACITY},
               {"TEXTURE_BUMP", slots::TEXTURE_BUMP},         {"TEXTURE_SPECULAR", slots::TEXTURE_SPECULAR},
               {"TEXTURE_USER0", slots::TEXTURE_USER0},       {"TEXTURE_USER1", slots::TEXTURE_USER1},
               {"TEXTURE_USER2", slots::TEXTURE_USER2},       {"TEXTURE_USER3", slots::TEXTURE_USER3},
               {"TEXTURE_GLOSSINESS", slots::TEXTURE_GLOSSINESS},
               {"MATERIAL_COLOR", slots::MATERIAL_COLOR},     {"MATERIAL_ALPHA", slots::MATERIAL_ALPHA},
               {"WORLD_MATRIX", slots::WORLD_MATRIX},         {"VIEW_PROJECTION_MATRIX", slots::VIEW_PROJECTION_MATRIX}};
  attributes_ = {{"ATTRIBUTE_POSITION", slots::ATTRIBUTE_POSITION},
                 {"ATTRIBUTE_COORDNATE0", slots::ATTRIBUTE_COORDNATE0},
                 {"ATTRIBUTE_COORDNATE1", slots::ATTRIBUTE_COORDNATE1},
                 {"ATTRIBUTE_COLOR0", slots::ATTRIBUTE_COLOR0},
                 {"ATTRIBUTE_NORMAL", slots::ATTRIBUTE_NORMAL},
                 {"ATTRIBUTE_TANGENT", slots::ATTRIBUTE_TANGENT},
                 {"ATTRIBUTE_BONEINDICES", slots::ATTRIBUTE_BONEINDICES},
                 {"ATTRIBUTE_BONEWEIGHTS", slots::ATTRIBUTE_BONEWEIGHTS}};
}

ParameterSlot MaterialSystem::RegisterParameterSlot(const std::string& name, SlotKind kind) {
  if (name.empty()) throw std::invalid_argument("slot name must not be empty");
  // Counted and listed before the lookup, so repeats and built-in names show up too. The first new
  // name gets 100, the next 101, and asking for the first again returns 100.
  ++calls_[name];
  order_.emplace_back(kind, name);
  // emplace leaves an existing entry alone, which keeps the first kind; order_ still records the
  // kind asked for this time.
  kinds_.emplace(name, kind);
  auto it = uniforms_.find(name);
  if (it != uniforms_.end()) return it->second;
  const ParameterSlot slot = nextUniform_++;
  uniforms_.emplace(name, slot);
  return slot;
}

std::optional<SlotKind> MaterialSystem::parameterKind(const std::string& name) const {
  // kinds_ goes first because a built-in name registered as Internal must report that; a built-in
  // that nobody registered falls through to Uniform.
  auto it = kinds_.find(name);
  if (it != kinds_.end()) return it->second;
  if (uniforms_.count(name) != 0) return SlotKind::Uniform;
  return std::nullopt;
}

std::optional<ParameterSlot> MaterialSystem::findParameterSlot(const std::string& name) const {
  auto it = uniforms_.find(name);
  if (it == uniforms_.end()) return std::nullopt;
  return it->second;
}

bool MaterialSystem::isRegisteredParameter(const std::string& name) const {
  auto it = uniforms_.find(name);
  // Told by number: built-in slots end at 19, so a built-in name stays false even after a script
  // registers it.
  return it != uniforms_.end() && it->second >= slots::FIRST_REGISTERED;
}

ParameterSlot MaterialSystem::RegisterVertexAttributeSlot(const std::string& name) {
  if (name.empty()) throw std::invalid_argument("slot name must not be empty");
  ++calls_[name];
  auto it = attributes_.find(name);
  if (it != attributes_.end()) return it->second;
  const ParameterSlot slot = nextAttribute_++;
  attributes_.emplace(name, slot);
  return slot;
}

std::optional<ParameterSlot> MaterialSystem::findVertexAttributeSlot(const std::string& name) const {
  auto it = attributes_.find(name);
  if (it == attributes_.end()) return std::nullopt;
  return it->second;
}

std::optional<std::string> MaterialSystem::parameterName(ParameterSlot slot) const {
  // The map is keyed by name, so this walks it; slot numbers are distinct, so at most one name
  // matches.
  for (const auto& [name, s] : uniforms_)
    if (s == slot) return name;
  return std::nullopt;
}

std::optional<std::string> MaterialSystem::attributeName(ParameterSlot slot) const {
  for (const auto& [name, s] : attributes_)
    if (s == slot) return name;
  return std::nullopt;
}

int MaterialSystem::registrations(const std::string& name) const {
  auto it = calls_.find(name);
  return it == calls_.end() ? 0 : it->second;
}

}  // namespace platform
