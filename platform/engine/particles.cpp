/*
 * Simulates particles on the CPU, and for GPU emitters just tracks age and calls. A CPU update
 * first ages, moves and recolours the particles already alive, then works out how many are due and
 * spawns them, so a new particle is not moved by the span it was born in. The last shape affector
 * decides where a particle starts; the modifier, if there is one, gives its starting values once
 * and then scales them over its life. Burst times are read against the emitter's age, so a reset
 * clears both together.
 */
#include "platform/engine/particles.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/engine/script_state.h"

namespace platform {

// ---- modifier ----

ParticleModifier::ParticleModifier() {
  // Neutral until set: particles keep their size and alpha and leave at one unit a second.
  for (ParticleParam p : {ParticleParam::Scale, ParticleParam::Alpha, ParticleParam::LinearVelocity})
    slots_[static_cast<std::size_t>(p)].base = 1.0f;
}

// Methods taking an optional parameter look it up here. An empty one, or a number cast to the enum
// that lies outside 0 to 21, gives null, which callers turn into a default or no action.
ParticleModifier::Slot* ParticleModifier::slot(Param p) {
  if (!p) return nullptr;
  const auto i = static_cast<std::size_t>(*p);
  return i < kParticleParamCount ? &slots_[i] : nullptr;
}
const ParticleModifier::Slot* ParticleModifier::slot(Param p) const { return const_cast<ParticleModifier*>(this)->slot(p); }

// Null when the curve is absent or the index is out of range. The pointer goes into the vector, so
// adding or erasing points invalidates it.
ParticleModifier::CurvePoint* ParticleModifier::point(Param p, int index) {
  Slot* s = slot(p);
  if (!s || !s->hasCurve || index < 0 || static_cast<std::size_t>(index) >= s->points.size()) return nullptr;
  return &s->points[static_cast<std::size_t>(index)];
}
const ParticleModifier::CurvePoint* ParticleModifier::point(Param p, int index) const {
  return const_cast<ParticleModifier*>(this)->point(p, index);
}

// Starts an empty curve, dropping the points of an earlier one; base, randomness and multiplier
// stay. Points are refused until this has been called.
void ParticleModifier::AddCurve(Param p) {
  if (Slot* s = slot(p)) {
    s->hasCurve = true;
    s->points.clear();
  }
}

void ParticleModifier::RemoveCurve(Param p) {
  if (Slot* s = slot(p)) {
    s->hasCurve = false;
    s->points.clear();
  }
}

bool ParticleModifier::HasCurve(Param p) const {
  const Slot* s = slot(p);
  return s && s->hasCurve;
}

namespace {
template <class Points, class Offset>
void insertSorted(Points& points, typename Points::value_type value, Offset offsetOf) {
  // upper_bound finds the first larger offset, so equal offsets keep insertion order: adding 0.5
  // to 0, 0.5, 1 puts it at index 2. The searches in Interpolate and InterpolateColor rely on this
  // order.
  auto at = std::upper_bound(points.begin(), points.end(), offsetOf(value),
                             [&](float o, const auto& q) { return o < offsetOf(q); });
  points.insert(at, std::move(value));
}
}  // namespace

void ParticleModifier::AddCurvePoint(Param p, const CurvePoint& pt) {
  Slot* s = slot(p);
  if (!s || !s->hasCurve) return;
  insertSorted(s->points, pt, [](const CurvePoint& c) { return c.position.x; });
}

void ParticleModifier::RemoveCurvePoint(Param p, int index) {
  if (!point(p, index)) return;
  auto& pts = slot(p)->points;
  pts.erase(pts.begin() + index);
}

int ParticleModifier::GetCurvePointCount(Param p) const {
  const Slot* s = slot(p);
  return s && s->hasCurve ? static_cast<int>(s->points.size()) : 0;
}

std::optional<TangentMode> ParticleModifier::GetCurveLeftTangentMode(Param p, int index) const {
  const CurvePoint* c = point(p, index);
  return c ? c->leftMode : std::nullopt;
}
void ParticleModifier::SetCurveLeftTangentMode(Param p, int index, std::optional<TangentMode> mode) {
  if (CurvePoint* c = point(p, index)) c->leftMode = mode;
}
std::optional<TangentMode> ParticleModifier::GetCurveRightTangentMode(Param p, int index) const {
  const CurvePoint* c = point(p, index);
  return c ? c->rightMode : std::nullopt;
}
void ParticleModifier::SetCurveRightTangentMode(Param p, int index, std::optional<TangentMode> mode) {
  if (CurvePoint* c = point(p, index)) c->rightMode = mode;
}
float ParticleModifier::GetCurveLeftTangentValue(Param p, int index) const {
  const CurvePoint* c = point(p, index);
  return c ? c->leftTangent : 0.0f;
}
void ParticleModifier::SetCurveLeftTangentValue(Param p, int index, float value) {
  if (CurvePoint* c = point(p, index)) c->leftTangent = value;
}
float ParticleModifier::GetCurveRightTangentValue(Param p, int index) const {
  const CurvePoint* c = point(p, index);
  return c ? c->rightTangent : 0.0f;
}
void ParticleModifier::SetCurveRightTangentValue(Param p, int index, float value) {
  if (CurvePoint* c = point(p, index)) c->rightTangent = value;
}
glm::vec2 ParticleModifier::GetCurvePosition(Param p, int index) const {
  const CurvePoint* c = point(p, index);
  return c ? c->position : glm::vec2(0.0f);
}

void ParticleModifier::SetCurvePointOffset(Param p, int index, float offset) {
  CurvePoint* c = point(p, index);
  if (!c) return;
  // Copied before the erase destroys it. The index can change: with offsets 0, 0.5, 1, moving
  // index 0 to 0.7 leaves it at index 1.
  CurvePoint moved = *c;
  moved.position.x = offset;
  auto& pts = slot(p)->points;
  pts.erase(pts.begin() + index);
  insertSorted(pts, moved, [](const CurvePoint& q) { return q.position.x; });
}

void ParticleModifier::SetCurvePointValue(Param p, int index, float value) {
  if (CurvePoint* c = point(p, index)) c->position.y = value;
}

int ParticleModifier::GetCurvePointIndex(Param p, float offset) const {
  const Slot* s = slot(p);
  if (!s || !s->hasCurve) return -1;
  for (std::size_t i = 0; i < s->points.size(); ++i)
    if (std::abs(s->points[i].position.x - offset) <= 1e-5f) return static_cast<int>(i);
  return -1;
}

float ParticleModifier::Interpolate(Param p, float x) const {
  const Slot* s = slot(p);
  if (!s || !s->hasCurve || s->points.empty()) return 0.0f;
  const auto& pts = s->points;
  // Negated so that a NaN x also ends here. Past both tests x lies between the first and last
  // offsets, so next is neither begin nor end, and next - 1 exists.
  if (!(x > pts.front().position.x)) return pts.front().position.y;
  if (x >= pts.back().position.x) return pts.back().position.y;
  auto next = std::upper_bound(pts.begin(), pts.end(), x, [](float o, const CurvePoint& q) { return o < q.position.x; });
  const CurvePoint& b = *next;
  const CurvePoint& a = *(next - 1);
  const float dx = b.position.x - a.position.x;
  if (!(dx > 0.0f)) return b.position.y;
  // A Linear side uses the slope of the chord, a Free or unset side its own tangent. With both
  // Linear the cubic becomes a straight line: from (0, 0) to (1, 1), x = 0.25 gives 0.25, while
  // two zero tangents ease in and give 0.15625.
  const float slope = (b.position.y - a.position.y) / dx;
  const float m0 = a.rightMode == TangentMode::Linear ? slope : a.rightTangent;
  const float m1 = b.leftMode == TangentMode::Linear ? slope : b.leftTangent;
  const float t = (x - a.position.x) / dx;
  const float t2 = t * t, t3 = t2 * t;
  return (2 * t3 - 3 * t2 + 1) * a.position.y + (t3 - 2 * t2 + t) * dx * m0 + (-2 * t3 + 3 * t2) * b.position.y +
         (t3 - t2) * dx * m1;
}

void ParticleModifier::AddColorGradient() {
  hasGradient_ = true;
  colors_.clear();
}

void ParticleModifier::RemoveColorGradient() {
  hasGradient_ = false;
  colors_.clear();
}

void ParticleModifier::AddColorPoint(float offset, const glm::vec3& color) {
  // Points enter only while a gradient exists and leave with it, which is why the index checks
  // below need not ask for one.
  if (!hasGradient_) return;
  insertSorted(colors_, ColorPoint{offset, color}, [](const ColorPoint& c) { return c.offset; });
}

void ParticleModifier::RemoveColorPoint(int index) {
  if (index < 0 || static_cast<std::size_t>(index) >= colors_.size()) return;
  colors_.erase(colors_.begin() + index);
}

glm::vec3 ParticleModifier::GetColorPoint(int index) const {
  if (index < 0 || static_cast<std::size_t>(index) >= colors_.size()) return glm::vec3(0.0f);
  return colors_[static_cast<std::size_t>(index)].color;
}

float ParticleModifier::GetColorOffset(int index) const {
  if (index < 0 || static_cast<std::size_t>(index) >= colors_.size()) return 0.0f;
  return colors_[static_cast<std::size_t>(index)].offset;
}

glm::vec3 ParticleModifier::InterpolateColor(float x) const {
  if (colors_.empty()) return glm::vec3(1.0f);
  if (!(x > colors_.front().offset)) return colors_.front().color;
  if (x >= colors_.back().offset) return colors_.back().color;
  auto next = std::upper_bound(colors_.begin(), colors_.end(), x, [](float o, const ColorPoint& c) { return o < c.offset; });
  const ColorPoint& b = *next;
  const ColorPoint& a = *(next - 1);
  const float dx = b.offset - a.offset;
  if (!(dx > 0.0f)) return b.color;
  return a.color + (b.color - a.color) * ((x - a.offset) / dx);
}

void ParticleModifier::SetBaseValue(Param p, float value) {
  if (Slot* s = slot(p)) s->base = value;
}
float ParticleModifier::GetBaseValue(Param p) const {
  const Slot* s = slot(p);
  return s ? s->base : 0.0f;
}
void ParticleModifier::SetRandomValue(Param p, float value) {
  if (Slot* s = slot(p)) s->random = value;
}
float ParticleModifier::GetRandomValue(Param p) const {
  const Slot* s = slot(p);
  return s ? s->random : 0.0f;
}
void ParticleModifier::SetRandomBetween(Param p, float min, float max) {
  if (Slot* s = slot(p)) s->randomRange = {min, max};
}
glm::vec2 ParticleModifier::GetRandomBetween(Param p) const {
  const Slot* s = slot(p);
  return s ? s->randomRange : glm::vec2(0.0f);
}
void ParticleModifier::SetMultiplier(Param p, float value) {
  if (Slot* s = slot(p)) s->multiplier = value;
}
float ParticleModifier::GetMultiplier(Param p) const {
  const Slot* s = slot(p);
  return s ? s->multiplier : 0.0f;
}
void ParticleModifier::ResetMultipliers() {
  for (Slot& s : slots_) s.multiplier = 1.0f;
}

// Indexes without a check, so p must be a real enumerator. The multiplier is left out because
// lifeFactor applies it at each update, which lets a later change reach living particles. Base 2,
// random 1, range -0.5 to 0.5 and r 0.25 give 1.75.
float ParticleModifier::spawnValue(ParticleParam p, float r) const {
  const Slot& s = slots_[static_cast<std::size_t>(p)];
  return s.base + s.random * (s.randomRange.x + (s.randomRange.y - s.randomRange.x) * r);
}

float ParticleModifier::lifeFactor(ParticleParam p, float lifeFraction) const {
  const Slot& s = slots_[static_cast<std::size_t>(p)];
  // Interpolate returns 0 for an empty curve, which would wipe the value out; a curve just added
  // must count as a factor of 1.
  if (!s.hasCurve || s.points.empty()) return s.multiplier;
  return s.multiplier * Interpolate(p, lifeFraction);
}

// ---- emitters ----

ParticleEmitter::ParticleEmitter(Scene& scene)
    : node_(&scene.createNode("particle emitter")),
      id_(node_->id()),
      trans_(TransformComponent::create()),
      render_(RenderComponent::create()) {
  // node_ is a plain pointer to the scene's node, so the node must outlive its use here; id_ is a
  // copy and stays readable afterwards.
  node_->AttachComponent(trans_);
  node_->AttachComponent(render_);
}

void ParticleEmitter::SetSpawnType(std::optional<SpawnType> type) {
  if (type) spawn_ = *type;
}

void ParticleEmitter::SetLifeType(std::optional<LifeType> type) {
  if (type) life_ = *type;
}

std::shared_ptr<ParticleAffector> ParticleEmitter::CreateAffector(int code) {
  std::shared_ptr<ParticleAffector> a;
  // The code chooses the class, and place() later casts by the code alone, so a shape code must
  // map to its own class here.
  switch (code) {
    case affectors::kSheetAnimation: a = std::make_shared<SheetAnimationAffector>(); break;
    case affectors::kSphere: a = std::make_shared<SphereShapeAffector>(); break;
    case affectors::kCone: a = std::make_shared<ConeShapeAffector>(); break;
    case affectors::kBox: a = std::make_shared<BoxShapeAffector>(); break;
    case affectors::kHemisphere: a = std::make_shared<HemisphereShapeAffector>(); break;
    default: a = std::make_shared<RangedValueAffector>(code); break;
  }
  affectors_.push_back(a);
  return a;
}

bool ParticleEmitter::CreateResource() {
  // An empty queue means building as before: the last descriptors are queued again except the quad
  // mesh, which is added below in either case and would otherwise appear twice.
  if (render_->queuedDescriptors().empty()) {
    for (const RenderDescriptor& d : render_->lastDescriptors())
      if (!std::holds_alternative<QuadMeshDescriptor>(d)) render_->PushMetadata(d);
  }
  render_->PushMetadata(QuadMeshDescriptor{});
  return render_->CreateResource();
}

void ParticleEmitter::Reset() { age_ = 0.0; }

CpuParticleEmitter::CpuParticleEmitter(Scene& scene) : ParticleEmitter(scene), random_(static_cast<std::uint32_t>(id())) {}

std::shared_ptr<CpuParticleEmitter> CpuParticleEmitter::create(Scene& scene) {
  return std::shared_ptr<CpuParticleEmitter>(new CpuParticleEmitter(scene));
}
std::shared_ptr<CpuParticleEmitter> CpuParticleEmitter::create() { return create(currentEngine().get<Scene>()); }

// Until the first call particles use 1 for speed, scale and alpha, the same values a fresh
// modifier gives, so creating it changes nothing by itself.
ParticleModifier& CpuParticleEmitter::AddParameterModifier() {
  if (!modifier_) modifier_ = std::make_unique<ParticleModifier>();
  return *modifier_;
}

void CpuParticleEmitter::Reset() {
  // Settings, affectors, modifier and generator state survive. nextBurst_ is a time on the age_
  // clock: left ahead of an age back at 0, it would hold the next burst off.
  ParticleEmitter::Reset();
  particles_.clear();
  carry_ = 0.0;
  burstDone_ = false;
  nextBurst_ = 0.0;
}

glm::vec3 CpuParticleEmitter::onSphere() {
  // Equal steps of height cut equal areas from a sphere, so a uniform y and a uniform turn t
  // spread points evenly. y = 0.6 gives a ring of radius 0.8.
  const float y = 2.0f * uniform() - 1.0f;
  const float t = 2.0f * std::numbers::pi_v<float> * uniform();
  const float r = std::sqrt(std::max(0.0f, 1.0f - y * y));
  return {r * std::cos(t), y, r * std::sin(t)};
}

namespace {

// The emitter's shape: its last shape affector.
const ParticleAffector* shapeOf(const std::vector<std::shared_ptr<ParticleAffector>>& all) {
  // Searched backwards, so a shape created later replaces an earlier one.
  for (auto it = all.rbegin(); it != all.rend(); ++it) {
    const int c = (*it)->code();
    if (c == affectors::kSphere || c == affectors::kCone || c == affectors::kBox || c == affectors::kHemisphere)
      return it->get();
  }
  return nullptr;
}

float radians(float degrees) { return degrees * std::numbers::pi_v<float> / 180.0f; }

}  // namespace

void CpuParticleEmitter::place(Particle& p) {
  // A looping particle comes through here again, so the velocity gathered from gravity has to go
  // as well.
  p.fall = glm::vec3(0.0f);
  const ParticleAffector* shape = shapeOf(affectors());
  if (!shape) {
    p.position = glm::vec3(0.0f);
    p.direction = {0.0f, 1.0f, 0.0f};
    return;
  }
  switch (shape->code()) {
    case affectors::kSphere:
    case affectors::kHemisphere: {
      const auto& s = static_cast<const RoundShapeAffector&>(*shape);
      glm::vec3 dir = onSphere();
      if (shape->code() == affectors::kHemisphere) dir.y = std::abs(dir.y);
      // Volume grows with the cube of the radius, so the cube root keeps the density even: a draw
      // of 0.125 lands at half the radius.
      const float reach = s.emitFromShell() ? 1.0f : std::cbrt(uniform());
      p.position = s.center() + dir * (s.radius() * reach);
      p.direction = dir;
      return;
    }
    case affectors::kCone: {
      const auto& c = static_cast<const ConeShapeAffector&>(*shape);
      const auto from = static_cast<EmitFrom>(c.emitFrom());
      const bool shell = from == EmitFrom::BaseShell || from == EmitFrom::VolumeShell;
      const bool volume = from == EmitFrom::Volume || from == EmitFrom::VolumeShell;
      const float phi = radians(c.arcAngle().value_or(360.0f)) * uniform();
      // The square root evens the density over the disc's area. The same f sets the tilt, so a
      // particle at the centre goes straight up and one on the rim leaves at the full angle: with
      // 25 degrees, f = 0.5 tilts by 12.5.
      const float f = shell ? 1.0f : std::sqrt(uniform());
      const glm::vec3 radial(std::cos(phi), 0.0f, std::sin(phi));
      const float tilt = radians(c.angle()) * f;
      p.direction = radial * std::sin(tilt) + glm::vec3(0.0f, std::cos(tilt), 0.0f);
      p.position = c.center() + radial * (c.radius() * f);
      if (volume) p.position += p.direction * (c.length() * uniform());
      return;
    }
    case affectors::kBox: {
      const auto& b = static_cast<const BoxShapeAffector&>(*shape);
      glm::vec3 u(uniform() - 0.5f, uniform() - 0.5f, uniform() - 0.5f);
      if (static_cast<EmitFrom>(b.emitFrom()) == EmitFrom::BaseShell) {
        // One axis is pinned to a face, each with equal chance whatever the box's proportions. min
        // covers a float draw that rounds up to 1, which would give axis 3.
        const int axis = std::min(2, static_cast<int>(uniform() * 3.0f));
        u[axis] = uniform() < 0.5f ? -0.5f : 0.5f;
      }
      p.position = b.center() + u * b.size();
      p.direction = {0.0f, 1.0f, 0.0f};
      return;
    }
  }
}

void CpuParticleEmitter::spawn(std::size_t n) {
  // Sizes are unsigned, so the comparison guards the subtraction: with the maximum lowered to 50
  // while 80 live, 50 - 80 would wrap to a huge count. With room for 5, a request for 10 becomes
  // 5.
  n = std::min(n, max_ > particles_.size() ? max_ - particles_.size() : std::size_t{0});
  particles_.reserve(particles_.size() + n);
  const ParticleModifier* m = modifier_.get();
  for (std::size_t i = 0; i < n; ++i) {
    Particle p;
    // Zero for a negative or NaN life time, because a negative life is the removal mark in Update.
    p.life = lifeTime_ > 0.0f ? lifeTime_ : 0.0f;
    place(p);
    p.speed = m ? m->spawnValue(ParticleParam::LinearVelocity, uniform()) : 1.0f;
    p.scale = m ? m->spawnValue(ParticleParam::Scale, uniform()) : 1.0f;
    p.alpha = m ? m->spawnValue(ParticleParam::Alpha, uniform()) : 1.0f;
    // Size and colour are worked out at life fraction 0, so they are right before the first
    // update.
    const float scale = m ? p.scale * m->lifeFactor(ParticleParam::Scale, 0.0f) : p.scale;
    p.size = particleSize() * scale;
    const glm::vec3 c = m && m->HasColorGradient() ? m->InterpolateColor(0.0f) : glm::vec3(1.0f);
    p.color = glm::vec4(c, m ? p.alpha * m->lifeFactor(ParticleParam::Alpha, 0.0f) : p.alpha);
    particles_.push_back(p);
  }
}

void CpuParticleEmitter::Update(double span) {
  if (!enabled() || !std::isfinite(span) || !(span > 0.0)) return;
  age_ += span;
  const float dt = static_cast<float>(span);
  const ParticleModifier* m = modifier_.get();
  const glm::vec3 gravity = m ? m->GetGravity() : glm::vec3(0.0f);
  const bool gradient = m && m->HasColorGradient();

  bool anyDead = false;
  for (Particle& p : particles_) {
    p.age += dt;
    if (p.age >= p.life) {
      switch (lifeType()) {
        case LifeType::Normal:
          anyDead = true;
          p.life = -1.0f;  // marks it for removal below
          continue;
        case LifeType::Loop:
          // The overshoot carries into the new life: 1.3 seconds of a 1 second life restarts at
          // 0.3. Speed, scale and alpha drawn at spawn are kept.
          p.age = p.life > 0.0f ? std::fmod(p.age, p.life) : 0.0f;
          place(p);
          break;
        case LifeType::Live: break;
      }
    }
    // Live particles outgrow their life, so the fraction stops at 1 and the curves hold their end
    // value.
    const float frac = p.life > 0.0f ? std::min(p.age / p.life, 1.0f) : 1.0f;
    const float speed = p.speed * (m ? m->lifeFactor(ParticleParam::LinearVelocity, frac) : 1.0f);
    // Gravity is added before the move, so it counts in this step: -10 over 0.1 seconds makes fall
    // -1 and moves -0.1. It is kept apart so that the velocity curve scales the launch speed
    // alone.
    p.fall += gravity * dt;
    p.position += (p.direction * speed + p.fall) * dt;
    p.size = particleSize() * (p.scale * (m ? m->lifeFactor(ParticleParam::Scale, frac) : 1.0f));
    const glm::vec3 c = gradient ? m->InterpolateColor(frac) : glm::vec3(1.0f);
    p.color = glm::vec4(c, p.alpha * (m ? m->lifeFactor(ParticleParam::Alpha, frac) : 1.0f));
  }
  if (anyDead) std::erase_if(particles_, [](const Particle& p) { return p.life < 0.0f; });

  if (!started()) return;
  const double rate = std::isfinite(rate_) && rate_ > 0.0f ? rate_ : 0.0;
  const double cap = static_cast<double>(max_);
  std::size_t n = 0;
  switch (spawnType()) {
    case SpawnType::Continuous: {
      // Fractions carry over: 10 a second over 0.25 seconds makes 2.5, so 2 spawn and 0.5 waits,
      // and the next such step spawns 3. Particles that spawn() has no room for are dropped, not
      // owed.
      carry_ = std::min(carry_ + rate * span, cap);
      const double whole = std::floor(carry_);
      carry_ -= whole;
      n = static_cast<std::size_t>(whole);
      break;
    }
    case SpawnType::OneShot:
      // The burst counts as done even if it rounds to 0 particles, so a rate raised later has no
      // effect until Reset.
      if (!burstDone_) n = static_cast<std::size_t>(std::min(std::round(rate), cap));
      burstDone_ = true;
      break;
    case SpawnType::OneShotLoop:
      if (age_ >= nextBurst_) {
        n = static_cast<std::size_t>(std::min(std::round(rate), cap));
        // The next time moves on by whole periods and missed bursts merge: with period 1,
        // nextBurst_ 1 and age 3.5, one burst fires and the next is due at 4. Without a usable
        // period it becomes infinite, leaving one burst until Reset.
        const double period = lifeTime_;
        if (std::isfinite(period) && period > 0.0)
          nextBurst_ += period * (std::floor((age_ - nextBurst_) / period) + 1.0);
        else
          nextBurst_ = HUGE_VAL;
      }
      break;
  }
  if (n > 0) spawn(n);
}

GpuParticleEmitter::GpuParticleEmitter(Scene& scene) : ParticleEmitter(scene) {}

std::shared_ptr<GpuParticleEmitter> GpuParticleEmitter::create(Scene& scene) {
  return std::shared_ptr<GpuParticleEmitter>(new GpuParticleEmitter(scene));
}
std::shared_ptr<GpuParticleEmitter> GpuParticleEmitter::create() { return create(currentEngine().get<Scene>()); }

void GpuParticleEmitter::Reset() {
  ParticleEmitter::Reset();
  ++resets_;
}

// Counts accepted updates only. started() is not consulted, so a stopped emitter still ages.
void GpuParticleEmitter::Update(double span) {
  if (!enabled() || !std::isfinite(span) || !(span > 0.0)) return;
  ++updates_;
  lastSpan_ = span;
  age_ += span;
}

}  // namespace platform
