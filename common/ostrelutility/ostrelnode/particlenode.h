#pragma once
// One particle effect in the scene. The node makes an engine emitter, CPU or GPU, from a particle
// configuration file (CreateResource) or from code (CreateEmitter and the editing operations); the
// emitter is the node's scene node and its render and transform components stand in the base
// classes' fields, so the inherited operations act on the emitter once it exists and do nothing
// before. A node without an emitter (not made yet, or refused) does nothing at all.
//
// Every operation runs on the script thread; only the emitter's own update may run on a worker
// thread, while the script waits for it.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <nlohmann/json.hpp>

#include "common/ostrelutility/ostrelnode/rendernode.h"
#include "platform/engine/material.h"
#include "platform/engine/particles.h"

// The module's shared part: loading it registers, once a script state and in this order, the six
// internal slots "COLOR_ALPHA", "EMITTER_AGE", "PARTICLE_COLOR", "PARTICLE_OFFEET", "PARTICLE_SPEED",
// "PARTICLE_STRETCH" and the uniforms "PARTICLE_GLOBAL_OFFSET" and "PARTICLE_GLOBAL_SCALE", whose
// slots it keeps for every particle node.
struct ParticleNodeModule {
  ParticleNodeModule();
  platform::ParameterSlot PARTICLE_GLOBAL_OFFSET;
  platform::ParameterSlot PARTICLE_GLOBAL_SCALE;
};
ParticleNodeModule& loadParticleNode();

// The time an update is given when its caller gives none.
inline constexpr double kDefaultParticleSpan = 0.0333;

class ParticleNode : public RenderNode {
 public:
  // What a parameter or mode name selects.
  using ParamEnum = std::variant<platform::ParticleParam, platform::TangentMode, platform::SpawnType, platform::LifeType>;

  struct TextureEntry {
    // Offset above the diffuse slot; nothing when the configuration's slot was refused.
    std::optional<int> slot;
    std::string path;
  };
  struct Pass {
    nlohmann::json type;
    // Positions in `textures`, counted from 1.
    std::vector<int> textureIndex;
    nlohmann::json parameters;
    nlohmann::json inputPass;
    std::vector<std::string> vertexShaderParts;
    std::vector<std::string> fragmentShaderParts;
  };

  // The blend setting of a configuration without "AlphaMode".
  static constexpr std::string_view kDefaultAlphaMode = "{ ALPAH_BLEND, SRC_ALPHA, ONE_MINUS_SRC_ALPHA , SRC_ALPHA, ONE }";

  ParticleNode();
  ~ParticleNode() override = default;

  void SetGlobalOffset(const glm::vec3& offset);
  void SetGlobalScale(const glm::vec3& scale);
  // Both names given: each selects the emitter's spawn and life type (a name that selects no such
  // type leaves it); either absent: nothing.
  void SetSpwanAndLifeType(const std::optional<std::string>& spwantype, const std::optional<std::string>& lifetype);

  // Makes the affector of the entry's "Affect" code on the emitter and reads the keys of its kind.
  void ParseAffector(const nlohmann::json& entry);
  void ParseAnimationAffector(platform::SheetAnimationAffector& affector, const nlohmann::json& entry);
  void ParseSphereAffector(platform::RoundShapeAffector& affector, const nlohmann::json& entry);
  void ParseCircleAffector(platform::RoundShapeAffector& affector, const nlohmann::json& entry);
  void ParseConeAffector(platform::ConeShapeAffector& affector, const nlohmann::json& entry);
  void ParseBoxAffector(platform::BoxShapeAffector& affector, const nlohmann::json& entry);
  void ParseGeneralAffector(platform::RangedValueAffector& affector, const nlohmann::json& entry);

  // Reads the configuration through the JSON cache and builds, shows and sets up the emitter. False
  // when no emitter was made (the cache gave nothing, or "Type" is neither "CPU" nor "GPU": one
  // ERROR naming the file) or its render resource could not be created.
  virtual bool CreateResource(const std::string& config);
  // Held back (in call order) until the next SetupUniforms; an absent value (or a null texture) is
  // not kept.
  void SetParameter(platform::ParameterSlot slot, std::optional<platform::ParameterValue> value);
  // The file as the texture of the slot `slotOffset` above the diffuse slot.
  void PushTextureMetadata(int slotOffset, const std::string& path);
  void PushMaterialMetadata(const std::string& text);
  static std::optional<ParamEnum> GetParamEnum(std::optional<std::string_view> name);
  // The material text of one pass (the default alpha mode when none is given).
  static std::string MaterialText(const std::vector<std::string>& vertexShaderParts,
                                  const std::vector<std::string>& fragmentShaderParts,
                                  const std::optional<std::string>& alphamode);
  // Textures, modifier values or uniforms and the material of every pass; `folder` is where the
  // configuration's textures are (nothing: they cannot be found).
  void SetupMaterial(const std::optional<std::string>& folder, const std::optional<std::string>& alphamode);
  // Creates the resource hidden, replays every held-back value, sets the global uniforms, shows it.
  void SetupUniforms();
  void Update(double span);
  // Here an update at once (by kDefaultParticleSpan without a time); AsyncParticleNode hands it to
  // the update service instead.
  virtual void AsyncUpdate(std::optional<double> span = std::nullopt);
  void Start();
  void Stop();
  void Enable();
  void Disable();
  void Reset();
  // A name that selects a parameter and a value: the modifier's multiplier; otherwise nothing.
  void SetParamMultipiler(std::string_view name, std::optional<double> value);
  void ResetParamMultipiler();

  // ---- building and editing from code ----
  // "CPU" or any text but "GPU": a CPU emitter with its modifier; "GPU": a GPU emitter.
  void CreateEmitter(std::string_view emitterType);
  std::shared_ptr<platform::ParticleAffector> AddGeneralAffector(int affType, int datatype, const glm::vec4& min,
                                                                 const glm::vec4& max);
  std::shared_ptr<platform::SheetAnimationAffector> AddAnimationAffector(
      const glm::vec2& tiles, float cycles, int animMode, std::optional<float> minRow, std::optional<float> maxRow,
      bool bConstantFrame, std::optional<float> minConstantFrame, std::optional<float> maxConstantFrame,
      std::optional<float> minStartFrame, std::optional<float> maxStartFrame);
  std::shared_ptr<platform::SphereShapeAffector> AddSphereShapeAffector(const glm::vec3& center, float radius,
                                                                        bool emittfromshell);
  std::shared_ptr<platform::ConeShapeAffector> AddConeShapeAffector(const glm::vec3& center, float radius, float angle,
                                                                    float length, float arcangle, int emitmode);
  std::shared_ptr<platform::BoxShapeAffector> AddBoxShapeAffector(const glm::vec3& center, float x, float y, float z,
                                                                  int emitmode);
  std::shared_ptr<platform::HemisphereShapeAffector> AddHemiSphereShapeAffector(const glm::vec3& center, float radius,
                                                                                bool emitfromshell);
  std::shared_ptr<platform::HemisphereShapeAffector> AddCircleShapeAffector(const glm::vec3& center, float radius,
                                                                            bool emitfromshell);
  // The modifier operations below act only on a CPU emitter's modifier; otherwise setters do
  // nothing and getters give 0 (a tangent mode nothing, an index -1).
  void SetGravity(const glm::vec3& gravity);
  void AddCurve(std::string_view paramName);
  int GetCurvePointCount(std::string_view paramname) const;
  std::optional<platform::TangentMode> GetCurveLeftTangentMode(std::string_view paramname, int index) const;
  void SetCurveLeftTangentMode(std::string_view paramname, int index, std::string_view mode);
  std::optional<platform::TangentMode> GetCurveRightTangentMode(std::string_view paramname, int index) const;
  void SetCurveRightTangentMode(std::string_view paramname, int index, std::string_view mode);
  float GetCurveLeftTangentValue(std::string_view paramname, int index) const;
  void SetCurveLeftTangentValue(std::string_view paramname, int index, float value);
  void SetRandomBetween(std::string_view paramname, float min, float max);
  float GetCurveRightTangentValue(std::string_view paramname, int index) const;
  void SetCurveRightTangentValue(std::string_view paramname, int index, float value);
  glm::vec2 GetCurvePosition(std::string_view paramname, int index) const;
  void SetCurvePointOffset(std::string_view paramname, int index, float offset);
  void SetCurvePointValue(std::string_view paramname, int index, float value);
  int GetCurvePointIndex(std::string_view paramname, float offset) const;
  float Interpolate(std::string_view paramname, float offset) const;
  void RemoveCurve(std::string_view paramname);
  void RemoveCurvePoint(std::string_view paramname, int index);
  void AddCurvePoint(std::string_view paramName, std::string_view left_mode, float left_tangent,
                     std::string_view right_mode, float right_tangent, const glm::vec2& point);
  void AddColorGradient();
  void RemoveColorGradient();
  int GetColorPointCount() const;
  glm::vec3 GetColorPoint(int index) const;
  float GetColorOffset(int index) const;
  void RemoveColorPoint(int index);
  glm::vec3 InterpolateColor(float offset) const;
  void AddColorPoint(float offset, const glm::vec3& color);
  // A name that selects a parameter and a value: its base value (randomness); otherwise nothing.
  void SetBaseParam(std::string_view paramName, std::optional<double> baseValue);
  void SetRandomParam(std::string_view paramName, std::optional<double> randomValue);
  void SetShaderParts(const std::vector<std::string>& vertexShaderParts,
                      const std::vector<std::string>& fragmentShaderParts,
                      const std::optional<std::string>& alphamode = std::nullopt);
  // The file as the diffuse texture.
  void SetTexture(const std::string& texturepath);
  void SetUp();

  std::vector<std::pair<platform::ParameterSlot, platform::ParameterValue>> parameters;
  std::vector<TextureEntry> textures;
  std::vector<Pass> passes;
  glm::vec3 globaloffset{0.0f};
  glm::vec3 globalscale{1.0f};
  // The engine emitter; `node`, `render` and `trans` are its scene node and components.
  std::shared_ptr<platform::ParticleEmitter> emitter;
  // CPU emitters only.
  platform::ParticleModifier* particlemodifier = nullptr;
  // 1 CPU, 2 GPU.
  std::optional<int> emittertype;

 private:
  void adopt(std::shared_ptr<platform::ParticleEmitter> made);
  void readCpuParameter(const nlohmann::json& entry);
  void readGpuUniform(const nlohmann::json& entry);
  void readTransform(const nlohmann::json& transform);
  void warn(std::string_view key, std::string_view problem) const;
  std::optional<float> number(const nlohmann::json& obj, const char* key) const;
  std::optional<bool> flag(const nlohmann::json& obj, const char* key) const;
  std::optional<glm::vec4> numbers(const nlohmann::json& obj, const char* key, std::size_t n) const;
  std::optional<platform::ParticleRange> oneRange(const nlohmann::json& obj, const char* key) const;

  // The configuration being read, for messages.
  std::string config_;
};
