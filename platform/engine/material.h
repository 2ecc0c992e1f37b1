#pragma once
// The material system's parameter slots. A slot is a handle that a material parameter or a vertex
// attribute is addressed by. The engine has built-in slots; scripts register more by name, and a
// registered slot is published beside the built-in ones: looking a name up finds either kind.
// Registering a name again gives the slot it already has.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include <glm/mat3x3.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

namespace platform {

class Texture;
class RenderTargetTexture;

using ParameterSlot = int;

// Built-in uniform slots. Texture slots are consecutive from the diffuse slot, so a slot can be
// given as an offset above it.
namespace slots {
inline constexpr ParameterSlot TEXTURE_DIFFUSE = 0;
inline constexpr ParameterSlot TEXTURE_OPACITY = 1;
inline constexpr ParameterSlot TEXTURE_BUMP = 2;
inline constexpr ParameterSlot TEXTURE_SPECULAR = 3;
inline constexpr ParameterSlot TEXTURE_USER0 = 4;
inline constexpr ParameterSlot TEXTURE_USER1 = 5;
inline constexpr ParameterSlot TEXTURE_USER2 = 6;
inline constexpr ParameterSlot TEXTURE_USER3 = 7;
inline constexpr ParameterSlot TEXTURE_GLOSSINESS = 8;
inline constexpr ParameterSlot MATERIAL_COLOR = 16;
inline constexpr ParameterSlot MATERIAL_ALPHA = 17;
inline constexpr ParameterSlot WORLD_MATRIX = 18;
inline constexpr ParameterSlot VIEW_PROJECTION_MATRIX = 19;
// How many texture slots there are, from TEXTURE_DIFFUSE on (the last is TEXTURE_GLOSSINESS).
inline constexpr int TEXTURE_SLOT_COUNT = TEXTURE_GLOSSINESS + 1;
// Registered slots are numbered from here.
inline constexpr ParameterSlot FIRST_REGISTERED = 100;

// Built-in vertex-attribute slots.
inline constexpr ParameterSlot ATTRIBUTE_POSITION = 0;
inline constexpr ParameterSlot ATTRIBUTE_COORDNATE0 = 1;
inline constexpr ParameterSlot ATTRIBUTE_COORDNATE1 = 2;
inline constexpr ParameterSlot ATTRIBUTE_COLOR0 = 3;
inline constexpr ParameterSlot ATTRIBUTE_NORMAL = 4;
inline constexpr ParameterSlot ATTRIBUTE_TANGENT = 5;
inline constexpr ParameterSlot ATTRIBUTE_BONEINDICES = 6;
inline constexpr ParameterSlot ATTRIBUTE_BONEWEIGHTS = 7;
inline constexpr ParameterSlot FIRST_REGISTERED_ATTRIBUTE = 16;
}  // namespace slots

// A value set on a material slot: numbers, vectors, matrices, arrays, or a texture (an image, or
// a render target's colour texture).
using ParameterValue = std::variant<float, glm::vec2, glm::vec3, glm::vec4, glm::mat3, glm::mat4,
                                    std::vector<float>, std::vector<glm::vec2>, std::vector<glm::vec4>,
                                    std::shared_ptr<Texture>, std::shared_ptr<RenderTargetTexture>>;

// Whether the value is a texture alternative holding no texture.
bool isNullTexture(const ParameterValue& value);

// Parameter slots are uniforms the scripts set, or internal ones the engine fills itself (per-particle
// values of the emitters); both kinds share one numbering.
enum class SlotKind { Uniform, Internal };

class MaterialSystem {
 public:
  MaterialSystem();

  // Parameter slots. A name registered again keeps the slot and the kind it was first given.
  ParameterSlot RegisterParameterSlot(const std::string& name, SlotKind kind = SlotKind::Uniform);
  std::optional<ParameterSlot> findParameterSlot(const std::string& name) const;
  bool isRegisteredParameter(const std::string& name) const;
  std::optional<SlotKind> parameterKind(const std::string& name) const;
  // Every parameter registration as asked, in call order.
  const std::vector<std::pair<SlotKind, std::string>>& parameterRegistrations() const { return order_; }

  // Vertex-attribute slots.
  ParameterSlot RegisterVertexAttributeSlot(const std::string& name);
  std::optional<ParameterSlot> findVertexAttributeSlot(const std::string& name) const;

  // The name a slot is known by, for traces.
  std::optional<std::string> parameterName(ParameterSlot slot) const;
  std::optional<std::string> attributeName(ParameterSlot slot) const;

  // How many times each name was asked to be registered (built-in names count 0 until asked).
  int registrations(const std::string& name) const;

 private:
  std::map<std::string, ParameterSlot> uniforms_;
  std::map<std::string, ParameterSlot> attributes_;
  std::map<std::string, int> calls_;
  std::map<std::string, SlotKind> kinds_;
  std::vector<std::pair<SlotKind, std::string>> order_;
  ParameterSlot nextUniform_ = slots::FIRST_REGISTERED;
  ParameterSlot nextAttribute_ = slots::FIRST_REGISTERED_ATTRIBUTE;
};

}  // namespace platform
