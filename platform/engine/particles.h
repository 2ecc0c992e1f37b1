#pragma once
// Particle emitters. An emitter is a scene node of its own with its own transform and render
// components; the toolkit's particle node adopts it as its node. The CPU emitter simulates its
// particles here (spawn from its shape at its rate, age and die by its life, move by speed and
// gravity, scaled by its parameter modifier's values); the GPU emitter leaves that to its shaders and
// records what it is asked.
//
// An emitter's Update touches only the emitter's own state (its particles, its modifier, its random
// generator), so different emitters may be updated on different threads at once. Everything else
// runs on the script thread.
//
//   auto e = CpuParticleEmitter::create();            // in the current engine's scene
//   auto& sphere = static_cast<SphereShapeAffector&>(*e->CreateAffector(affectors::kSphere));
//   sphere.SetRadius(2.0f);
//   e->SetSpawnRate(100.0f);
//   e->Update(0.1);                                    // 10 particles on the sphere
#include <cstdint>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "platform/engine/render.h"
#include "platform/engine/scene.h"

namespace platform {

// The values an emitter's parameter modifier holds a base, randomness, curve and multiplier for.
enum class ParticleParam {
  Alpha,
  Angle,
  AngularVelocity,
  Damping,
  Hue,
  Brightness,
  Saturation,
  Color,
  LinearVelocity,
  LinearAccel,
  RadialAccel,
  Scale,
  TangentAccel,
  Stretch,
  RotX,
  RotY,
  RotZ,
  ForceX,
  ForceY,
  ForceZ,
  Disturbance,
  AnimationFrame,
};
inline constexpr std::size_t kParticleParamCount = 22;

// How a curve leaves or enters a point: along its own tangent value (Free) or straight towards the
// neighbouring point (Linear). A point without a mode counts as Free.
enum class TangentMode { Linear, Free };

// OneShot: one burst of SpawnRate particles after a start or reset. OneShotLoop: such a burst at
// the start of every particle life. Continuous: SpawnRate particles a second.
enum class SpawnType { OneShot, OneShotLoop, Continuous };
// Normal: a particle dies at the end of its life. Loop: it starts over from the shape instead.
// Live: it never dies.
enum class LifeType { Normal, Loop, Live };

// Affector type codes.
namespace affectors {
inline constexpr int kSheetAnimation = 21;
inline constexpr int kSphere = 22;
inline constexpr int kCone = 23;
inline constexpr int kBox = 24;
// One kind for the hemisphere and the circle: particles leave the upper half (y >= 0) of a sphere.
inline constexpr int kHemisphere = 26;
}  // namespace affectors

// Where a cone or box emits from. Cone: the base disc, its rim, anywhere in the cone, on its side.
// Box: anywhere inside, or on its faces. Other numbers count as the first.
enum class EmitFrom { Base = 0, BaseShell = 1, Volume = 2, VolumeShell = 3 };

class ParticleAffector {
 public:
  virtual ~ParticleAffector() = default;
  int code() const { return code_; }

 protected:
  explicit ParticleAffector(int code) : code_(code) {}

 private:
  int code_;
};

// A range of one to four components (data type 0 to 3); a data type outside 0-3 carries no range.
struct ParticleRange {
  int dataType = 0;
  std::optional<glm::vec4> min;
  std::optional<glm::vec4> max;
};

class SheetAnimationAffector : public ParticleAffector {
 public:
  SheetAnimationAffector() : ParticleAffector(affectors::kSheetAnimation) {}
  void SetTiles(const glm::vec2& tiles) { tiles_ = tiles; }
  void SetAnimationMode(int mode) { mode_ = mode; }
  void SetCycles(float cycles) { cycles_ = cycles; }
  void SetRow(const ParticleRange& range) { row_ = range; }
  void SetConstantFrame(const ParticleRange& range) { constantFrame_ = range; }
  void SetStartFrame(const ParticleRange& range) { startFrame_ = range; }
  const std::optional<glm::vec2>& tiles() const { return tiles_; }
  const std::optional<int>& animationMode() const { return mode_; }
  const std::optional<float>& cycles() const { return cycles_; }
  const std::optional<ParticleRange>& row() const { return row_; }
  const std::optional<ParticleRange>& constantFrame() const { return constantFrame_; }
  const std::optional<ParticleRange>& startFrame() const { return startFrame_; }

 private:
  std::optional<glm::vec2> tiles_;
  std::optional<int> mode_;
  std::optional<float> cycles_;
  std::optional<ParticleRange> row_, constantFrame_, startFrame_;
};

// Sphere and hemisphere: a centre, a radius and whether particles start on the shell only.
class RoundShapeAffector : public ParticleAffector {
 public:
  void SetCenter(const glm::vec3& center) { center_ = center; }
  void SetRadius(float radius) { radius_ = radius; }
  void SetEmitFromShell(bool shell) { shell_ = shell; }
  const glm::vec3& center() const { return center_; }
  float radius() const { return radius_; }
  bool emitFromShell() const { return shell_; }

 protected:
  using ParticleAffector::ParticleAffector;

 private:
  glm::vec3 center_{0.0f};
  float radius_ = 1.0f;
  bool shell_ = false;
};

class SphereShapeAffector : public RoundShapeAffector {
 public:
  SphereShapeAffector() : RoundShapeAffector(affectors::kSphere) {}
};

class HemisphereShapeAffector : public RoundShapeAffector {
 public:
  HemisphereShapeAffector() : RoundShapeAffector(affectors::kHemisphere) {}
};

// A cone opening along +y from its base disc at the centre: base radius, length, half angle and the
// arc around the axis that it covers (both in degrees; the arc is 360 until set).
class ConeShapeAffector : public ParticleAffector {
 public:
  ConeShapeAffector() : ParticleAffector(affectors::kCone) {}
  void SetCenter(const glm::vec3& center) { center_ = center; }
  void SetRadius(float radius) { radius_ = radius; }
  void SetLength(float length) { length_ = length; }
  void SetAngle(float degrees) { angle_ = degrees; }
  void SetArcAngle(float degrees) { arc_ = degrees; }
  void SetEmitFrom(int mode) { from_ = mode; }
  const glm::vec3& center() const { return center_; }
  float radius() const { return radius_; }
  float length() const { return length_; }
  float angle() const { return angle_; }
  // Nothing until set.
  const std::optional<float>& arcAngle() const { return arc_; }
  int emitFrom() const { return from_; }

 private:
  glm::vec3 center_{0.0f};
  float radius_ = 1.0f;
  float length_ = 1.0f;
  float angle_ = 25.0f;
  std::optional<float> arc_;
  int from_ = 0;
};

// A box around the centre: width along x, height along y, depth along z.
class BoxShapeAffector : public ParticleAffector {
 public:
  BoxShapeAffector() : ParticleAffector(affectors::kBox) {}
  void SetCenter(const glm::vec3& center) { center_ = center; }
  void SetWidth(float w) { size_.x = w; }
  void SetHeight(float h) { size_.y = h; }
  void SetDepth(float d) { size_.z = d; }
  void SetEmitFrom(int mode) { from_ = mode; }
  const glm::vec3& center() const { return center_; }
  const glm::vec3& size() const { return size_; }
  int emitFrom() const { return from_; }

 private:
  glm::vec3 center_{0.0f};
  glm::vec3 size_{1.0f};
  int from_ = 0;
};

// Any other code: a ranged value the emitter keeps for its shaders.
class RangedValueAffector : public ParticleAffector {
 public:
  explicit RangedValueAffector(int code) : ParticleAffector(code) {}
  void SetValue(const ParticleRange& range) { range_ = range; }
  const std::optional<ParticleRange>& value() const { return range_; }

 private:
  std::optional<ParticleRange> range_;
};

// Curves, a colour gradient, base values, randomness and multipliers per parameter, and gravity. A
// parameter's value for a particle is (base + randomness x r) x multiplier x curve(age / life), r
// drawn per particle from the random range ([0, 1] until set), the curve factor 1 without points.
// Curve and colour points are kept in offset order and counted from 0; an index, or a parameter,
// that the modifier does not hold reads as 0 (a tangent mode as nothing) and is ignored by setters.
class ParticleModifier {
 public:
  using Param = std::optional<ParticleParam>;
  struct CurvePoint {
    glm::vec2 position{0.0f};
    float leftTangent = 0.0f;
    float rightTangent = 0.0f;
    std::optional<TangentMode> leftMode;
    std::optional<TangentMode> rightMode;
  };
  struct ColorPoint {
    float offset = 0.0f;
    glm::vec3 color{1.0f};
  };

  ParticleModifier();

  void AddCurve(Param p);
  void RemoveCurve(Param p);
  bool HasCurve(Param p) const;
  // The point goes after every point of a lower or equal offset.
  void AddCurvePoint(Param p, const CurvePoint& point);
  void RemoveCurvePoint(Param p, int index);
  int GetCurvePointCount(Param p) const;
  std::optional<TangentMode> GetCurveLeftTangentMode(Param p, int index) const;
  void SetCurveLeftTangentMode(Param p, int index, std::optional<TangentMode> mode);
  std::optional<TangentMode> GetCurveRightTangentMode(Param p, int index) const;
  void SetCurveRightTangentMode(Param p, int index, std::optional<TangentMode> mode);
  float GetCurveLeftTangentValue(Param p, int index) const;
  void SetCurveLeftTangentValue(Param p, int index, float value);
  float GetCurveRightTangentValue(Param p, int index) const;
  void SetCurveRightTangentValue(Param p, int index, float value);
  glm::vec2 GetCurvePosition(Param p, int index) const;
  // Moves the point along the curve; it takes its place in offset order.
  void SetCurvePointOffset(Param p, int index, float offset);
  void SetCurvePointValue(Param p, int index, float value);
  // The point at that offset (within 1e-5), or -1.
  int GetCurvePointIndex(Param p, float offset) const;
  // Cubic Hermite between neighbouring points; before the first and after the last point the
  // curve is flat. 0 without a curve or points.
  float Interpolate(Param p, float offset) const;

  void AddColorGradient();
  void RemoveColorGradient();
  bool HasColorGradient() const { return hasGradient_; }
  void AddColorPoint(float offset, const glm::vec3& color);
  void RemoveColorPoint(int index);
  int GetColorPointCount() const { return static_cast<int>(colors_.size()); }
  glm::vec3 GetColorPoint(int index) const;
  float GetColorOffset(int index) const;
  // Linear between neighbouring points, flat beyond them; white without points.
  glm::vec3 InterpolateColor(float offset) const;

  void SetBaseValue(Param p, float value);
  float GetBaseValue(Param p) const;
  void SetRandomValue(Param p, float value);
  float GetRandomValue(Param p) const;
  void SetRandomBetween(Param p, float min, float max);
  glm::vec2 GetRandomBetween(Param p) const;
  void SetMultiplier(Param p, float value);
  float GetMultiplier(Param p) const;
  // Every multiplier back to 1.
  void ResetMultipliers();

  void SetGravity(const glm::vec3& gravity) { gravity_ = gravity; }
  const glm::vec3& GetGravity() const { return gravity_; }

  // base + randomness x (a point of the random range at r in [0, 1]).
  float spawnValue(ParticleParam p, float r) const;
  // multiplier x curve factor at that point of the life.
  float lifeFactor(ParticleParam p, float lifeFraction) const;

 private:
  struct Slot {
    float base = 0.0f;
    float random = 0.0f;
    glm::vec2 randomRange{0.0f, 1.0f};
    float multiplier = 1.0f;
    bool hasCurve = false;
    std::vector<CurvePoint> points;
  };
  Slot* slot(Param p);
  const Slot* slot(Param p) const;
  CurvePoint* point(Param p, int index);
  const CurvePoint* point(Param p, int index) const;

  Slot slots_[kParticleParamCount];
  bool hasGradient_ = false;
  std::vector<ColorPoint> colors_;
  glm::vec3 gravity_{0.0f};
};

class ParticleEmitter {
 public:
  using Id = SceneNode::Id;
  virtual ~ParticleEmitter() = default;
  ParticleEmitter(const ParticleEmitter&) = delete;
  ParticleEmitter& operator=(const ParticleEmitter&) = delete;

  // The scene node that is the emitter; the identity is the node's (kept, so that it can be read
  // without the scene).
  SceneNode& node() const { return *node_; }
  Id id() const { return id_; }
  const std::shared_ptr<RenderComponent>& render() const { return render_; }
  const std::shared_ptr<TransformComponent>& transform() const { return trans_; }
  virtual bool isCpu() const = 0;

  // Nothing selected leaves the type as it was.
  void SetSpawnType(std::optional<SpawnType> type);
  void SetLifeType(std::optional<LifeType> type);
  SpawnType spawnType() const { return spawn_; }
  LifeType lifeType() const { return life_; }
  void SetParticleWidth(float w) { size_.x = w; }
  void SetParticleHeight(float h) { size_.y = h; }
  const glm::vec2& particleSize() const { return size_; }

  // A new affector of the code (the kind by the code; any other code a ranged value), kept in
  // creation order.
  std::shared_ptr<ParticleAffector> CreateAffector(int code);
  const std::vector<std::shared_ptr<ParticleAffector>>& affectors() const { return affectors_; }

  // Builds the render resource from what is queued on the render component, with the particle
  // billboard as its mesh; when nothing is queued, from what the last creation was given again.
  bool CreateResource();

  void Start() { started_ = true; }
  void Stop() { started_ = false; }
  void Enable() { enabled_ = true; }
  void Disable() { enabled_ = false; }
  bool started() const { return started_; }
  bool enabled() const { return enabled_; }
  // Age 0, no particles, a one-shot burst due again.
  virtual void Reset();
  // Advances an enabled emitter by `span` seconds (a stopped one spawns nothing but its particles
  // live on); a disabled emitter, or a span that is not a positive finite number, changes nothing.
  virtual void Update(double span) = 0;
  double age() const { return age_; }

 protected:
  explicit ParticleEmitter(Scene& scene);

  double age_ = 0.0;

 private:
  SceneNode* node_;
  Id id_;
  std::shared_ptr<TransformComponent> trans_;
  std::shared_ptr<RenderComponent> render_;
  SpawnType spawn_ = SpawnType::Continuous;
  LifeType life_ = LifeType::Normal;
  glm::vec2 size_{1.0f};
  std::vector<std::shared_ptr<ParticleAffector>> affectors_;
  bool started_ = true;
  bool enabled_ = true;
};

struct Particle {
  glm::vec3 position{0.0f};
  // Unit direction it left the shape in, and the speed it left with (before multipliers).
  glm::vec3 direction{0.0f, 1.0f, 0.0f};
  float speed = 0.0f;
  // What gravity has added so far.
  glm::vec3 fall{0.0f};
  float age = 0.0f;
  float life = 1.0f;
  float scale = 1.0f;
  float alpha = 1.0f;
  // Size (particle size x scale) and colour (gradient, alpha) as of the last update.
  glm::vec2 size{1.0f};
  glm::vec4 color{1.0f};
};

class CpuParticleEmitter : public ParticleEmitter {
 public:
  // A new emitter (and node) in the scene, or in the current engine's scene.
  static std::shared_ptr<CpuParticleEmitter> create(Scene& scene);
  static std::shared_ptr<CpuParticleEmitter> create();
  bool isCpu() const override { return true; }

  // The one modifier of the emitter, made on the first call.
  ParticleModifier& AddParameterModifier();
  ParticleModifier* modifier() const { return modifier_.get(); }

  // Particles a second (Continuous), or a burst's count (the one-shot types).
  void SetSpawnRate(float rate) { rate_ = rate; }
  float spawnRate() const { return rate_; }
  // Seconds a particle lives.
  void SetLifeTime(float seconds) { lifeTime_ = seconds; }
  float lifeTime() const { return lifeTime_; }
  // Particles beyond this are not spawned.
  void SetMaxParticles(std::size_t n) { max_ = n; }
  std::size_t maxParticles() const { return max_; }
  void Seed(std::uint32_t seed) { random_.seed(seed); }

  void Reset() override;
  void Update(double span) override;

  // The live particles, in emitter-local space.
  const std::vector<Particle>& particles() const { return particles_; }
  std::size_t liveCount() const { return particles_.size(); }

 private:
  explicit CpuParticleEmitter(Scene& scene);
  void spawn(std::size_t n);
  void place(Particle& p);
  float uniform() { return std::uniform_real_distribution<float>(0.0f, 1.0f)(random_); }
  glm::vec3 onSphere();

  std::unique_ptr<ParticleModifier> modifier_;
  float rate_ = 10.0f;
  float lifeTime_ = 1.0f;
  std::size_t max_ = 100000;
  double carry_ = 0.0;
  bool burstDone_ = false;
  double nextBurst_ = 0.0;
  std::mt19937 random_;
  std::vector<Particle> particles_;
};

class GpuParticleEmitter : public ParticleEmitter {
 public:
  static std::shared_ptr<GpuParticleEmitter> create(Scene& scene);
  static std::shared_ptr<GpuParticleEmitter> create();
  bool isCpu() const override { return false; }

  void Reset() override;
  void Update(double span) override;
  int updateCalls() const { return updates_; }
  double lastSpan() const { return lastSpan_; }
  int resets() const { return resets_; }

 private:
  explicit GpuParticleEmitter(Scene& scene);
  int updates_ = 0;
  double lastSpan_ = 0.0;
  int resets_ = 0;
};

}  // namespace platform
