/*
 * Implements the leaf nodes of the effect trees. A typical tick fetches what it acts on from the
 * blackboard, returns FAILURE when that is absent, and otherwise passes the step on to the model,
 * the particles, the sound or the stage scope. Nodes also work through each other by way of the
 * blackboard: TargetAction binds the action that ParticlePositionManipulate follows, and the time
 * nodes rewrite the frame time that ModelUpdate and ParticleUpdate read. Their order in the tree
 * therefore matters. Properties that are checked once are read in the constructor and kept as
 * optionals or a validity flag, which tick tests before acting.
 */
#include "common/ostrelutility/behavior/actions.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "common/core/soundplayer.h"
#include "common/core/utility.h"
#include "common/ostrelutility/behavior/keys.h"
#include "common/ostrelutility/behavior/properties.h"
#include "common/ostrelutility/behavior/target.h"
#include "common/ostrelutility/ostrelnode/modelnode.h"
#include "common/ostrelutility/ostrelnode/particlenode.h"
#include "common/videodecet/actioninfo.h"
#include "common/videodecet/defined.h"
#include "common/videodecet/faceinfo.h"
#include "common/videodecet/videodecet.h"

namespace ostrelbehavior {

namespace {

using slv::FAILURE;
using slv::RUNNING;
using slv::SUCCESS;

// The value bound under key when it is of type T; null otherwise.
template <class T>
T* boundPointer(const slv::Tick& tick, const char* key) {
  // getAs gives a pointer to the stored pointer. A key without a T* and a bound null pointer both
  // end as null, so callers need only one check.
  auto* const* p = tick.blackboard->getAs<T*>(key);
  return p ? *p : nullptr;
}

ModelNode* model(const slv::Tick& tick) { return boundPointer<ModelNode>(tick, kModelScope); }
const ParticleList* particles(const slv::Tick& tick) { return boundPointer<const ParticleList>(tick, kParticleScope); }
soundplayer* sound(const slv::Tick& tick) { return boundPointer<soundplayer>(tick, kSoundScope); }
EffectTargetScope* targetScope(const slv::Tick& tick) { return boundPointer<EffectTargetScope>(tick, kTargetScope); }

const double* number(const slv::Tick& tick, const char* key) { return tick.blackboard->getAs<double>(key); }

// A required number property; warns when it is missing or not a number.
std::optional<double> requiredNumber(const nlohmann::json& properties, const char* key, const std::string& node) {
  std::optional<double> v = slv::numberProperty(properties, key);
  if (!v) nodeWarning(node, std::string("no number in \"") + key + "\"; the node fails");
  return v;
}

std::optional<std::string> requiredText(const nlohmann::json& properties, const char* key, const std::string& node) {
  std::optional<std::string> v = textProperty(properties, key);
  if (!v) nodeWarning(node, std::string("no \"") + key + "\" text; the node fails");
  return v;
}

std::optional<nlohmann::json> requiredValue(const nlohmann::json& properties, const char* key, const std::string& node) {
  // Presence is what counts here: a key whose value is JSON null is still returned as a value,
  // while a missing key or properties that are not an object give nothing.
  if (properties.is_object()) {
    auto it = properties.find(key);
    if (it != properties.end()) return *it;
  }
  nodeWarning(node, std::string("no \"") + key + "\" property; the node fails");
  return std::nullopt;
}

std::optional<glm::dvec3> requiredVector(const nlohmann::json& properties, const char* key, const std::string& node) {
  // For properties that are not an object the iterator is simply end(), so the lookup is skipped
  // and the warning below covers that case too.
  auto it = properties.is_object() ? properties.find(key) : properties.end();
  std::optional<std::vector<double>> n;
  if (it != properties.end()) n = numbersOf(*it, 3);
  if (!n) {
    nodeWarning(node, std::string("\"") + key + "\" is not three comma-separated numbers; the node fails");
    return std::nullopt;
  }
  return glm::dvec3((*n)[0], (*n)[1], (*n)[2]);
}

int frameNumber(double v) {
  // NaN has to go first: std::clamp would hand it through, and converting it to int is undefined.
  // Other values are limited to the int range and then cut toward zero, so 2.9 gives 2 and 1e12
  // gives INT_MAX.
  if (std::isnan(v)) return 0;
  return static_cast<int>(std::clamp(v, static_cast<double>(INT_MIN), static_cast<double>(INT_MAX)));
}

}  // namespace

// ---- models ----

ModelSetHide::ModelSetHide(const nlohmann::json&, const std::any&) { name = "ModelSetHide"; }
slv::Status ModelSetHide::tick(slv::Tick& tick) {
  ModelNode* m = model(tick);
  if (!m) return FAILURE;
  m->SetShow(false);
  return SUCCESS;
}

ModelSetShow::ModelSetShow(const nlohmann::json&, const std::any&) { name = "ModelSetShow"; }
slv::Status ModelSetShow::tick(slv::Tick& tick) {
  ModelNode* m = model(tick);
  if (!m) return FAILURE;
  m->SetShow(true);
  return SUCCESS;
}

ModelPlay::ModelPlay(const nlohmann::json&, const std::any&) { name = "ModelPlay"; }
slv::Status ModelPlay::tick(slv::Tick& tick) {
  ModelNode* m = model(tick);
  if (!m) return FAILURE;
  // A missing "loop" is an empty optional, which never equals "true", so the model then does not
  // loop.
  m->SetLoop(textProperty(properties, "loop") == "true");
  const std::optional<double> from = slv::numberProperty(properties, "framebegin");
  const std::optional<double> to = slv::numberProperty(properties, "frameend");
  // One frame number alone is ignored; the interval is set before the reset and the start below.
  if (from && to) m->SetAnimationInterval(frameNumber(*from), frameNumber(*to));
  m->Reset();
  m->Play();
  return SUCCESS;
}

ModelReset::ModelReset(const nlohmann::json& properties, const std::any&) {
  name = "ModelReset";
  // Read once when the node is made, unlike the properties of ModelPlay. An absent or non-numeric
  // "frame" brings no warning, because an empty value is a valid argument to Reset.
  frame = slv::numberProperty(properties, "frame");
}
slv::Status ModelReset::tick(slv::Tick& tick) {
  ModelNode* m = model(tick);
  if (!m) return FAILURE;
  m->Reset(frame);
  return SUCCESS;
}

ModelStop::ModelStop(const nlohmann::json&, const std::any&) { name = "ModelStop"; }
slv::Status ModelStop::tick(slv::Tick& tick) {
  ModelNode* m = model(tick);
  if (!m) return FAILURE;
  m->Stop();
  return SUCCESS;
}

ModelUpdate::ModelUpdate(const nlohmann::json&, const std::any&) { name = "ModelUpdate"; }
slv::Status ModelUpdate::tick(slv::Tick& tick) {
  ModelNode* m = model(tick);
  const double* span = number(tick, kTimeSpan);
  if (!m || !span) return FAILURE;
  // The result is a variant: it holds a SkeletonState only when there was an animation to advance,
  // so the alternative is tested before the state is compared.
  const ModelAnimationResult r = m->UpdateAnimation(*span);
  const auto* state = std::get_if<platform::SkeletonState>(&r);
  if (!state) return FAILURE;  // no skeleton
  if (*state == platform::SkeletonState::Playing) return RUNNING;
  if (*state == platform::SkeletonState::Done) return SUCCESS;
  return FAILURE;
}

// ---- particles ----

ParticleShow::ParticleShow(const nlohmann::json&, const std::any&) { name = "ParticleShow"; }
slv::Status ParticleShow::tick(slv::Tick& tick) {
  const ParticleList* list = particles(tick);
  if (!list) return FAILURE;
  // An empty list still counts as success; only an unbound one fails.
  for (const auto& p : *list) p->SetShow(true);
  return SUCCESS;
}

ParticleHide::ParticleHide(const nlohmann::json&, const std::any&) { name = "ParticleHide"; }
slv::Status ParticleHide::tick(slv::Tick& tick) {
  const ParticleList* list = particles(tick);
  if (!list) return FAILURE;
  for (const auto& p : *list) p->SetShow(false);
  return SUCCESS;
}

ParticleReset::ParticleReset(const nlohmann::json&, const std::any&) { name = "ParticleReset"; }
slv::Status ParticleReset::tick(slv::Tick& tick) {
  const ParticleList* list = particles(tick);
  if (!list) return FAILURE;
  for (const auto& p : *list) p->Reset();
  return SUCCESS;
}

ParticleUpdate::ParticleUpdate(const nlohmann::json&, const std::any&) { name = "ParticleUpdate"; }
slv::Status ParticleUpdate::tick(slv::Tick& tick) {
  const ParticleList* list = particles(tick);
  const double* span = number(tick, kTimeSpan);
  if (!list || !span) return FAILURE;
  for (const auto& p : *list) p->AsyncUpdate(*span);
  // Never reports an end of its own: with a list and a frame time bound it is RUNNING at every
  // tick, even when the list is empty.
  return RUNNING;
}

ParticleParamMusic::ParticleParamMusic(const nlohmann::json& properties, const std::any&) {
  name = "ParticleParamMusic";
  paramname = requiredText(properties, "paramname", name);
  // Two things can clear this flag, a missing "paramname" here and an unreadable curve point
  // below; either one makes every tick fail.
  valid_ = paramname.has_value();
  std::string longer;  // the points with more than a volume and a value
  if (properties.is_object())
    for (const auto& [k, v] : properties.items()) {
      // The text may stand anywhere in the key, so "curve1" and "volumecurve" both name a point;
      // other keys such as "paramname" are passed over.
      if (k.find("curve") == std::string::npos) continue;
      const std::optional<LeadingNumbers> n = leadingNumbersOf(v, 2);
      if (!n) {
        nodeWarning(name, "curve point \"" + k + "\" is not a volume and a value; the node fails");
        // The loop goes on after a bad point so that each bad one gets its own warning, but a
        // single one is enough to fail the node.
        valid_ = false;
        continue;
      }
      points.emplace_back(n->numbers[0], n->numbers[1]);
      // Collects the quoted keys, such as "curve1", "curve2", so that one warning can name them
      // all.
      if (n->more) longer += (longer.empty() ? "\"" : ", \"") + k + "\"";
    }
  if (!longer.empty()) nodeWarning(name, "more than a volume and a value in " + longer + "; the rest is ignored");
  // Values break ties so that the order of the properties never matters.
  std::sort(points.begin(), points.end());
  // Tested together with valid_ so that a node which already fails is not also reported as one
  // that changes nothing.
  if (points.empty() && valid_) nodeWarning(name, "no curve point; the node changes nothing");
}

// Piecewise linear and flat beyond both ends. It needs sorted points and at least one of them,
// which tick ensures. With the points (0, 1) and (10, 3), a volume of 4 gives 1 + 2 * 4 / 10 =
// 1.8, a volume of -1 gives 1 and a volume of 12 gives 3.
double ParticleParamMusic::valueAt(double v) const {
  // Bisect for a point at v; on a miss `hi` ends at the last point below v.
  std::ptrdiff_t lo = 0;
  // Signed on purpose: when v lies below the first point `hi` ends at -1, which an unsigned index
  // could not express.
  std::ptrdiff_t hi = static_cast<std::ptrdiff_t>(points.size()) - 1;
  while (lo <= hi) {
    const std::ptrdiff_t mid = lo + (hi - lo) / 2;
    const double at = points[static_cast<std::size_t>(mid)].first;
    // If several points share this volume, the one the search meets first decides the value; no
    // interpolation takes place.
    if (at == v) return points[static_cast<std::size_t>(mid)].second;
    if (at < v)
      lo = mid + 1;
    else
      hi = mid - 1;
  }
  // Below the first point its value is held, and the next line does the same above the last one,
  // so the pair read afterwards exists.
  if (hi < 0) return points.front().second;
  if (static_cast<std::size_t>(hi) + 1 >= points.size()) return points.back().second;
  const auto& [v1, y1] = points[static_cast<std::size_t>(hi)];
  const auto& [v2, y2] = points[static_cast<std::size_t>(hi) + 1];
  // The divisor cannot be zero: the search missed, so v lies strictly between v1 and v2, even when
  // other points share a volume.
  return y1 + (y2 - y1) * (v - v1) / (v2 - v1);
}

slv::Status ParticleParamMusic::tick(slv::Tick& tick) {
  if (!valid_) return FAILURE;
  // Comes before the particle lookup, so a node without points succeeds even where no particle
  // list is bound. It also keeps valueAt from being called on an empty curve.
  if (points.empty()) return SUCCESS;
  const ParticleList* list = particles(tick);
  if (!list) return FAILURE;
  // Evaluated once per tick, so all particles of the list get the same multiplier.
  const double value = valueAt(soundplayer::GetVolume());
  for (const auto& p : *list) p->SetParamMultipiler(*paramname, value);
  return SUCCESS;
}

ParticleParamReset::ParticleParamReset(const nlohmann::json& properties, const std::any&) {
  name = "ParticleParamReset";
  paramname = requiredText(properties, "paramname", name);
}
slv::Status ParticleParamReset::tick(slv::Tick& tick) {
  const ParticleList* list = particles(tick);
  if (!paramname || !list) return FAILURE;
  // 1.0 is the neutral multiplier, which undoes what ParticleParamMusic set under the same name.
  for (const auto& p : *list) p->SetParamMultipiler(*paramname, 1.0);
  return SUCCESS;
}

ParticlePositionManipulate::ParticlePositionManipulate(const nlohmann::json& properties, const std::any&) {
  name = "ParticlePositionManipulate";
  const auto s = requiredVector(properties, "Scale", name);
  const auto r = requiredVector(properties, "Range", name);
  // Both vectors are read before this test, so a node lacking both reports both.
  valid_ = s && r;
  if (s) scale = *s;
  if (r) range = *r;
}

slv::Status ParticlePositionManipulate::tick(slv::Tick& tick) {
  if (!valid_) return FAILURE;
  const auto* action = tick.blackboard->getAs<videodecet::actioninfo>(kActiveTarget);
  const ParticleList* list = particles(tick);
  // The centre and the rectangle are both optional. A tick that fails here leaves the remembered
  // position alone, so the next good tick moves by the whole distance covered since the last good
  // one.
  if (!action || !list || !action->GetCenter() || !action->GetRect()) return FAILURE;
  const glm::dvec2 center(*action->GetCenter());
  const glm::dvec4 rect(*action->GetRect());
  // x and z are opposite edges on one axis, y and w on the other; squaring makes their order
  // irrelevant. A rectangle 3 by 4 has the diagonal 5.
  const double diagonal = std::sqrt((rect.x - rect.z) * (rect.x - rect.z) + (rect.y - rect.w) * (rect.y - rect.w));
  // The first good tick only sets the reference: every difference below is then zero and the
  // offset stays where it was.
  if (!previousCenter) {
    previousCenter = center;
    previousDiagonal = diagonal;
  }
  // The limited sum is what is stored, so movement past the limit is not saved up. With scale 2,
  // range 10 and offset 9, a step of 3 gives 15, kept as 10; a step of -1 afterwards gives 8 at
  // once.
  offset.x = clamp(offset.x + scale.x * (center.x - previousCenter->x), -range.x, range.x);
  offset.y = clamp(offset.y + scale.y * (center.y - previousCenter->y), -range.y, range.y);
  offset.z = clamp(offset.z + scale.z * (diagonal - *previousDiagonal), -range.z, range.z);
  // The sum is kept in double and narrowed only for the particles, so float rounding does not
  // build up from tick to tick.
  handed = glm::vec3(offset);
  for (const auto& p : *list) p->SetGlobalOffset(handed);
  previousCenter = center;
  previousDiagonal = diagonal;
  return SUCCESS;
}

// ---- sounds ----

SoundPlay::SoundPlay(const nlohmann::json&, const std::any&) { name = "SoundPlay"; }
slv::Status SoundPlay::tick(slv::Tick& tick) {
  soundplayer* s = sound(tick);
  if (!s) return FAILURE;
  // The argument is a play count in which 0 stands for endless; a missing "loop" plays once.
  s->PlaySound(textProperty(properties, "loop") == "true" ? 0 : 1);
  return SUCCESS;
}

SoundStop::SoundStop(const nlohmann::json&, const std::any&) { name = "SoundStop"; }
slv::Status SoundStop::tick(slv::Tick& tick) {
  soundplayer* s = sound(tick);
  if (!s) return FAILURE;
  s->StopSound();
  return SUCCESS;
}

SoundUpdate::SoundUpdate(const nlohmann::json&, const std::any&) { name = "SoundUpdate"; }
slv::Status SoundUpdate::tick(slv::Tick& tick) {
  soundplayer* s = sound(tick);
  if (!s) return FAILURE;
  // Only polls the player and starts nothing, so a sound that was never started reports SUCCESS
  // straight away.
  return s->isPlaying() ? RUNNING : SUCCESS;
}

// ---- system, target, time ----

SystemLoger::SystemLoger(const nlohmann::json& properties, const std::any&) {
  name = "SystemLoger";
  // The test for the key is needed because operator[] on a const JSON object must not be used with
  // a key that is absent.
  if (properties.is_object() && properties.contains("content")) content = properties["content"];
}
slv::Status SystemLoger::tick(slv::Tick&) {
  // Content of another kind, such as a boolean, an object or the null left when none was given,
  // matches neither branch and logs nothing.
  if (content.is_string())
    LOG(content.get_ref<const std::string&>());
  else if (content.is_number())
    LOG(content.get<double>());
  return SUCCESS;
}

TargetSetStage::TargetSetStage(const nlohmann::json& properties, const std::any&) {
  name = "TargetSetStage";
  // Kept as JSON, so a stage may be text, a number or any other value; TargetStageCheck reads its
  // own the same way.
  stage = requiredValue(properties, "stage", name);
}
slv::Status TargetSetStage::tick(slv::Tick& tick) {
  EffectTargetScope* scope = targetScope(tick);
  if (!stage || !scope) return FAILURE;
  scope->SetStage(*stage);
  return SUCCESS;
}

namespace {

// Stores the new multiplier and the frame time scaled by it.
slv::Status rescale(slv::Tick& tick, double t, double m) {
  // Overwrites the frame time in place, so it affects the nodes that read it afterwards, not those
  // that already ran. A second time node that runs before the value is renewed starts from the
  // scaled time.
  tick.blackboard->set(kTimeSpan, t * m);
  tick.blackboard->set(kTimeMultiper, m);
  return SUCCESS;
}

double multiplier(const slv::Tick& tick) {
  const double* m = number(tick, kTimeMultiper);
  // Before any time node has stored a multiplier, time runs at full speed.
  return m ? *m : 1.0;
}

}  // namespace

TimeSlowdown::TimeSlowdown(const nlohmann::json& properties, const std::any&) {
  name = "TimeSlowdown";
  speed = requiredNumber(properties, "speed", name);
}
slv::Status TimeSlowdown::tick(slv::Tick& tick) {
  const double* span = number(tick, kTimeSpan);
  if (!speed || !span) return FAILURE;
  // With a multiplier of 1, a speed of 0.5 and 0.1 seconds, the new multiplier is 0.95 and the
  // frame time becomes 0.095 seconds.
  const double t = elapsedSeconds(*span);
  // Kept within 0 and 1 whatever the sign of "speed".
  return rescale(tick, t, std::clamp(multiplier(tick) - *speed * t, 0.0, 1.0));
}

TimeRecover::TimeRecover(const nlohmann::json& properties, const std::any&) {
  name = "TimeRecover";
  speed = requiredNumber(properties, "speed", name);
}
slv::Status TimeRecover::tick(slv::Tick& tick) {
  const double* span = number(tick, kTimeSpan);
  if (!speed || !span) return FAILURE;
  const double t = elapsedSeconds(*span);
  // The mirror of TimeSlowdown: from 0.4 with a speed of 2 and 0.1 seconds it reaches 0.6, and the
  // upper limit stops it at normal speed.
  return rescale(tick, t, std::clamp(multiplier(tick) + *speed * t, 0.0, 1.0));
}

// ---- conditions ----

TargetAction::TargetAction(const nlohmann::json& properties, const std::any&) {
  name = "TargetAction";
  const std::optional<nlohmann::json> id = requiredValue(properties, "id", name);
  if (!id) return;
  if (!id->is_string()) {
    // A number or any other value is a trigger name no table holds.
    ERROR("unkown action id " + (id->is_number() ? numberText(id->get<double>()) : id->dump()));
    return;
  }
  const std::string trigger = id->get<std::string>();
  // Resolved once here, so tick compares integer codes instead of looking up the name.
  code = videodecet::defined().triggerType[trigger];
  if (!code) {
    ERROR("unkown action id " + trigger);
    return;
  }
  // Asked for while the tree is being built, not at the first tick. Without a detector the node
  // only warns and keeps its code, so it can still match actions that are bound later.
  if (videodecet::basedetect* detector = videodecet::videodecet())
    detector->ActiveActions({*code});
  else
    nodeWarning(name, "no detector; \"" + trigger + "\" is not asked for");
}

slv::Status TargetAction::tick(slv::Tick& tick) {
  // Covers every early return of the constructor: a missing, non-text or unknown id leaves the
  // code empty.
  if (!code) return FAILURE;
  const auto* list = boundPointer<const std::vector<videodecet::actioninfo>>(tick, kActionScope);
  if (!list) return FAILURE;
  for (const videodecet::actioninfo& a : *list)
    if (a.GetActionID() == *code) {
      // List order decides between several actions with the same code. When none matches, an
      // "activetarget" bound earlier is left as it was.
      tick.blackboard->set(kActiveTarget, a);
      return SUCCESS;
    }
  return FAILURE;
}

TargetFace::TargetFace(const nlohmann::json&, const std::any&) { name = "TargetFace"; }
slv::Status TargetFace::tick(slv::Tick& tick) {
  // Only tests that a face is bound; nothing in it is read.
  return boundPointer<const videodecet::faceinfo>(tick, kFaceScope) ? SUCCESS : FAILURE;
}

TargetStageCheck::TargetStageCheck(const nlohmann::json& properties, const std::any&) {
  name = "TargetStageCheck";
  stage = requiredValue(properties, "stage", name);
}
slv::Status TargetStageCheck::tick(slv::Tick& tick) {
  EffectTargetScope* scope = targetScope(tick);
  if (!stage || !scope) return FAILURE;
  // Compared as a JSON value, so the type counts: the text "2" does not equal the number 2.
  return scope->GetStage() == *stage ? SUCCESS : FAILURE;
}

VolumeAction::VolumeAction(const nlohmann::json& properties, const std::any&) {
  name = "VolumeAction";
  volume = requiredNumber(properties, "volume", name);
}
slv::Status VolumeAction::tick(slv::Tick&) {
  if (!volume) return FAILURE;
  // Inclusive, so a volume exactly at the threshold passes.
  return soundplayer::GetVolume() >= *volume ? SUCCESS : FAILURE;
}

}  // namespace ostrelbehavior
