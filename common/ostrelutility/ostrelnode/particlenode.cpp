/*
 * Builds a particle emitter on a render node, either from a JSON configuration or step by step
 * from code. CreateResource takes the first route: it makes the CPU or GPU emitter, reads
 * affectors, textures and passes into members, then lets SetupMaterial hand over textures,
 * parameters and material text, and SetupUniforms make the resource. On the second route
 * CreateEmitter comes first, then affectors, curves, SetTexture and SetShaderParts, and SetUp
 * finishes. Both share the emitter and particlemodifier, which is null unless the emitter runs on
 * the CPU and so decides how parameters are read. Faulty entries are mostly warned about and
 * skipped, while a file that cannot be loaded or has an unknown emitter type ends the build.
 */
#include "common/ostrelutility/ostrelnode/particlenode.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <limits>
#include <tuple>

#include <glm/gtc/quaternion.hpp>

#include "common/core/norvajson.h"
#include "common/core/utility.h"
#include "platform/engine/script_state.h"

using nlohmann::json;
namespace slots = platform::slots;
using platform::ParticleParam;

// Only the two global slots are kept as members, because SetGlobalOffset, SetGlobalScale and
// SetupUniforms write to them by slot. The others are registered as internal and their returned
// slots dropped.
ParticleNodeModule::ParticleNodeModule() {
  auto& materials = platform::currentEngine().get<platform::MaterialSystem>();
  for (const char* name :
       {"COLOR_ALPHA", "EMITTER_AGE", "PARTICLE_COLOR", "PARTICLE_OFFEET", "PARTICLE_SPEED", "PARTICLE_STRETCH"})
    materials.RegisterParameterSlot(name, platform::SlotKind::Internal);
  PARTICLE_GLOBAL_OFFSET = materials.RegisterParameterSlot("PARTICLE_GLOBAL_OFFSET", platform::SlotKind::Uniform);
  PARTICLE_GLOBAL_SCALE = materials.RegisterParameterSlot("PARTICLE_GLOBAL_SCALE", platform::SlotKind::Uniform);
}

// The module is looked up in the current script state at each call, so the slots used are those of
// the state that is current at that moment.
ParticleNodeModule& loadParticleNode() { return platform::currentState().get<ParticleNodeModule>(); }

namespace {

// Yields null both for a missing key and for an obj that is not an object, so callers can chain
// lookups without checking each level. The pointer refers into obj and is valid only while obj
// lives unchanged.
const json* member(const json& obj, const char* key) {
  if (!obj.is_object()) return nullptr;
  auto it = obj.find(key);
  return it == obj.end() ? nullptr : &*it;
}

// A missing key and a value of another type look the same to the caller, and neither is warned
// about here.
std::optional<std::string> text(const json& obj, const char* key) {
  const json* v = member(obj, key);
  if (!v || !v->is_string()) return std::nullopt;
  return v->get<std::string>();
}

// GetParamEnum keeps names of several enum types in one table; this keeps the result only if it is
// of type T. "Loop" asked for as a ParticleParam therefore gives nullopt, although the table knows
// the name.
template <class T>
std::optional<T> selected(const std::optional<ParticleNode::ParamEnum>& e) {
  if (!e) return std::nullopt;
  if (const T* t = std::get_if<T>(&*e)) return *t;
  return std::nullopt;
}

// Whether a text can go into the material text as written: no line break (or other control
// character but a tab) that would start a line of its own, such as the definition's end, and no
// double quote that would end a quoted shader part.
bool fitsMaterialText(std::string_view s) {
  for (char c : s) {
    // Bytes of UTF-8 text above 0x7f are negative where char is signed and would pass for control
    // characters in the comparison below without this cast.
    const auto u = static_cast<unsigned char>(c);
    if (c == '"' || (u < 0x20 && c != '\t') || u == 0x7f) return false;
  }
  return true;
}

std::optional<ParticleParam> paramOf(std::string_view name) { return selected<ParticleParam>(ParticleNode::GetParamEnum(name)); }
std::optional<platform::TangentMode> modeOf(std::string_view name) {
  return selected<platform::TangentMode>(ParticleNode::GetParamEnum(name));
}

// A finite number that fits a float.
bool isFloat(const json& v) {
  if (!v.is_number()) return false;
  const double d = v.get<double>();
  // Converting a double beyond float's range to float is undefined behaviour, so values such as
  // 1e300 are refused before any get<float>().
  return std::isfinite(d) && std::abs(d) <= static_cast<double>(std::numeric_limits<float>::max());
}

// Accepts 3 and 3.0 alike but refuses 2.5. The limit of 1e9 keeps the cast to int within range.
std::optional<int> wholeNumber(const json& v) {
  if (!isFloat(v)) return std::nullopt;
  const double d = v.get<double>();
  if (d != std::floor(d) || std::abs(d) > 1e9) return std::nullopt;
  return static_cast<int>(d);
}

// The configuration's folder: the path without its last "/" and the file name behind it, which must
// end in a dot and letters or digits.
std::optional<std::string> folderOf(const std::string& path) {
  // "a/b/fire.json" gives "a/b". "a/b/fire", "a/b/fire." and a bare "fire.json" give nullopt, and
  // SetupMaterial then skips the textures.
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return std::nullopt;
  const std::string name = path.substr(slash + 1);
  const std::size_t dot = name.rfind('.');
  if (dot == std::string::npos || dot + 1 == name.size()) return std::nullopt;
  // Only what follows the last dot is checked, so "fire.v2.json" passes on the strength of "json".
  for (std::size_t i = dot + 1; i < name.size(); ++i)
    if (!std::isalnum(static_cast<unsigned char>(name[i]))) return std::nullopt;
  return path.substr(0, slash);
}

// Points in offset order, those of one offset as listed: the modifier keeps its points sorted by
// inserting each after its equals, so handing them over sorted gives the same curve, while a list
// given backwards would move every point held for every point added (quadratic in the file).
template <class Point, class Offset>
void inOffsetOrder(std::vector<Point>& points, Offset offsetOf) {
  // The comparison needs offsets that can be ordered, which holds because number() and numbers()
  // let no NaN through. Offsets 0.5 (A), 0 (B), 0.5 (C) come out as B, A, C.
  std::stable_sort(points.begin(), points.end(), [&](const Point& a, const Point& b) { return offsetOf(a) < offsetOf(b); });
}

// Shared by every texture this node pushes, whether it comes from a configuration or from
// SetTexture. The minifying filter reads mipmaps, so s.mipmap has to stay on with it.
platform::TextureSettings particleTextureSettings() {
  platform::TextureSettings s;
  s.usage = platform::TextureUsage::Static;
  s.format = platform::PixelFormat::Auto;
  s.wrapS = platform::TextureWrap::ClampToEdge;
  s.wrapT = platform::TextureWrap::ClampToEdge;
  s.magFilter = platform::TextureFilter::Linear;
  s.minFilter = platform::TextureFilter::LinearMipmapLinear;
  s.mipmap = true;
  return s;
}

// MaterialText writes one include line for each entry, in this order, at the head of every
// material text.
constexpr std::array<const char*, 16> kIncludes{
    "billboardtransform.shader", "emittersoftinout.shader", "emitteroutputs.shader", "emitterspeed.shader",
    "emitterstretch.shader",     "emittersize.shader",      "emitterage.shader",     "emittercolor.shader",
    "transform.shader",          "emitteruv.shader",        "sampling.shader",       "outputs.shader",
    "emitter_stretch.shader",    "emittervertex_cpu.shader", "emitterfragmet_cpu.shader", "outputs.shader"};

}  // namespace

// No emitter exists yet: the methods below do nothing or return a neutral value until
// CreateResource or CreateEmitter has called adopt(). The module is fetched for the effect of the
// call alone, its result is dropped.
ParticleNode::ParticleNode() : RenderNode(AdoptNode{}) { loadParticleNode(); }

// The shared pointer is stored first because node, render and trans are then taken from the
// emitter. They must be replaced together, since the old ones belong to the emitter that is being
// let go.
void ParticleNode::adopt(std::shared_ptr<platform::ParticleEmitter> made) {
  emitter = std::move(made);
  node = &emitter->node();
  render = emitter->render();
  trans = emitter->transform();
}

// Gives lines such as: particle configuration fx/fire.json: "Radius" is not a number; skipped. The
// file name is left out while config_ is empty, as on a node built from code.
void ParticleNode::warn(std::string_view key, std::string_view problem) const {
  std::string line = "particle configuration";
  if (!config_.empty()) line += " " + config_;
  WARNING(line + ": \"" + std::string(key) + "\" " + std::string(problem) + "; skipped");
}

// An absent key is normal and stays silent, while a present value of the wrong kind is warned
// about. Callers that require the key have to report its absence themselves.
std::optional<float> ParticleNode::number(const json& obj, const char* key) const {
  const json* v = member(obj, key);
  if (!v) return std::nullopt;
  if (!isFloat(*v)) {
    warn(key, "is not a number");
    return std::nullopt;
  }
  return v->get<float>();
}

std::optional<bool> ParticleNode::flag(const json& obj, const char* key) const {
  const json* v = member(obj, key);
  if (!v) return std::nullopt;
  if (!v->is_boolean()) {
    warn(key, "is not true or false");
    return std::nullopt;
  }
  return v->get<bool>();
}

// Reads the first n elements of a list into x, y, z, w. Further elements are ignored and unread
// components stay 0: [1, 2, 3] with n = 2 gives (1, 2, 0, 0). One bad element refuses the whole
// list. n must not exceed 4, the size of the vector.
std::optional<glm::vec4> ParticleNode::numbers(const json& obj, const char* key, std::size_t n) const {
  const json* v = member(obj, key);
  if (!v) return std::nullopt;
  bool ok = v->is_array() && v->size() >= n;
  glm::vec4 out(0.0f);
  for (std::size_t i = 0; ok && i < n; ++i) {
    if (!isFloat((*v)[i])) ok = false;
    else out[static_cast<int>(i)] = (*v)[i].get<float>();
  }
  if (!ok) {
    warn(key, "needs " + std::to_string(n) + (n == 1 ? " number" : " numbers"));
    return std::nullopt;
  }
  return out;
}

// {"DataType": number, "Min": {"n": number}, "Max": {"n": number}}
std::optional<platform::ParticleRange> ParticleNode::oneRange(const json& obj, const char* key) const {
  const json* v = member(obj, key);
  if (!v) return std::nullopt;
  // member() accepts a value that is not an object, so a bare number under the key ends in the
  // warning below instead of failing here.
  const json* dt = member(*v, "DataType");
  const json* lo = member(*v, "Min");
  const json* hi = member(*v, "Max");
  const json* n0 = lo ? member(*lo, "n") : nullptr;
  const json* n1 = hi ? member(*hi, "n") : nullptr;
  if (!dt || !wholeNumber(*dt) || !n0 || !isFloat(*n0) || !n1 || !isFloat(*n1)) {
    warn(key, "needs a \"DataType\" and \"Min\" and \"Max\" numbers under \"n\"");
    return std::nullopt;
  }
  // The single number goes into x and the rest stays 0: "Min" {"n": 1} and "Max" {"n": 4} become
  // (1, 0, 0, 0) and (4, 0, 0, 0). "DataType" is passed on as read, without a range check.
  return platform::ParticleRange{*wholeNumber(*dt), glm::vec4(n0->get<float>(), 0, 0, 0),
                                 glm::vec4(n1->get<float>(), 0, 0, 0)};
}

// The value is stored even when there is no render component yet; SetupUniforms sends the stored
// one once the resource is made. With a component present it takes effect at once as well.
void ParticleNode::SetGlobalOffset(const glm::vec3& offset) {
  globaloffset = offset;
  if (render) render->SetParameter(loadParticleNode().PARTICLE_GLOBAL_OFFSET, globaloffset);
}

void ParticleNode::SetGlobalScale(const glm::vec3& scale) {
  globalscale = scale;
  if (render) render->SetParameter(loadParticleNode().PARTICLE_GLOBAL_SCALE, globalscale);
}

// Both names are needed: if either is missing, neither type is set. A name that is present but
// unknown, or belongs to another enum, reaches the emitter as nullopt.
void ParticleNode::SetSpwanAndLifeType(const std::optional<std::string>& spwantype,
                                       const std::optional<std::string>& lifetype) {
  if (!spwantype || !lifetype || !emitter) return;
  emitter->SetSpawnType(selected<platform::SpawnType>(GetParamEnum(*spwantype)));
  emitter->SetLifeType(selected<platform::LifeType>(GetParamEnum(*lifetype)));
}

// Makes the affector for the entry's type code, then fills it from the entry's other keys. Values
// that are missing or refused are not set, so the affector keeps what it was made with.
void ParticleNode::ParseAffector(const json& entry) {
  if (!emitter) return;
  const json* code = member(entry, "Affect");
  const std::optional<int> affect = code ? wholeNumber(*code) : std::nullopt;
  if (!affect) {
    warn("Affect", "is not a type code");
    return;
  }
  auto made = emitter->CreateAffector(*affect);
  // The static casts below rely on CreateAffector returning the class that goes with each code. A
  // new code with a class of its own needs its own case here, or it falls to the default and is
  // treated as a ranged value.
  switch (*affect) {
    case platform::affectors::kSheetAnimation:
      ParseAnimationAffector(static_cast<platform::SheetAnimationAffector&>(*made), entry);
      break;
    // Spheres and hemispheres share a base class holding centre, radius and shell flag, so one
    // parser serves both.
    case platform::affectors::kSphere:
    case platform::affectors::kHemisphere:
      ParseSphereAffector(static_cast<platform::RoundShapeAffector&>(*made), entry);
      break;
    case platform::affectors::kCone: ParseConeAffector(static_cast<platform::ConeShapeAffector&>(*made), entry); break;
    case platform::affectors::kBox: ParseBoxAffector(static_cast<platform::BoxShapeAffector&>(*made), entry); break;
    default: ParseGeneralAffector(static_cast<platform::RangedValueAffector&>(*made), entry); break;
  }
}

void ParticleNode::ParseAnimationAffector(platform::SheetAnimationAffector& a, const json& entry) {
  if (auto tiles = numbers(entry, "Tiles", 2)) a.SetTiles(glm::vec2(*tiles));
  const json* modeValue = member(entry, "AnimationMode");
  // A missing or fractional mode counts as 0. The mode is settled before the rows because it
  // decides whether "Row" is read at all.
  const int mode = modeValue ? wholeNumber(*modeValue).value_or(0) : 0;
  a.SetAnimationMode(mode);
  if (auto cycles = number(entry, "Cycles")) a.SetCycles(*cycles);
  // In mode 0 a "Row" in the file is ignored without a warning. "ConstantFrame" is likewise read
  // only when "IsConstantFrame" is true.
  if (mode != 0)
    if (auto row = oneRange(entry, "Row")) a.SetRow(*row);
  if (flag(entry, "IsConstantFrame").value_or(false))
    if (auto frame = oneRange(entry, "ConstantFrame")) a.SetConstantFrame(*frame);
  if (auto start = oneRange(entry, "StartFrame")) a.SetStartFrame(*start);
}

void ParticleNode::ParseSphereAffector(platform::RoundShapeAffector& a, const json& entry) {
  if (auto c = numbers(entry, "Center", 3)) a.SetCenter(glm::vec3(*c));
  if (auto r = number(entry, "Radius")) a.SetRadius(*r);
  if (auto shell = flag(entry, "EmitterFromShell")) a.SetEmitFromShell(*shell);
}

// A circle uses the same keys as a sphere: "Center", "Radius" and "EmitterFromShell".
void ParticleNode::ParseCircleAffector(platform::RoundShapeAffector& a, const json& entry) { ParseSphereAffector(a, entry); }

void ParticleNode::ParseConeAffector(platform::ConeShapeAffector& a, const json& entry) {
  if (auto c = numbers(entry, "Center", 3)) a.SetCenter(glm::vec3(*c));
  if (auto r = number(entry, "Radius")) a.SetRadius(*r);
  if (auto l = number(entry, "Length")) a.SetLength(*l);
  if (auto angle = number(entry, "Angle")) a.SetAngle(*angle);
  // Unlike the keys above, an "EmitterFrom" that is not a whole number is passed over without a
  // warning. The box parser does the same.
  if (const json* m = member(entry, "EmitterFrom"); m && wholeNumber(*m)) a.SetEmitFrom(*wholeNumber(*m));
}

void ParticleNode::ParseBoxAffector(platform::BoxShapeAffector& a, const json& entry) {
  if (auto c = numbers(entry, "Center", 3)) a.SetCenter(glm::vec3(*c));
  if (auto w = number(entry, "Width")) a.SetWidth(*w);
  if (auto h = number(entry, "Height")) a.SetHeight(*h);
  if (auto d = number(entry, "Depth")) a.SetDepth(*d);
  if (const json* m = member(entry, "EmitterFrom"); m && wholeNumber(*m)) a.SetEmitFrom(*wholeNumber(*m));
}

// Handles affectors whose value is a range of one to four components. The value is set only once
// everything it needs has been read; a bad bound leaves the affector without a new value.
void ParticleNode::ParseGeneralAffector(platform::RangedValueAffector& a, const json& entry) {
  const json* dtValue = member(entry, "DataType");
  const std::optional<int> dt = dtValue ? wholeNumber(*dtValue) : std::nullopt;
  if (!dt) return;
  // Types outside 0 to 3 have no known number of components, so the type alone is passed on with
  // both bounds absent.
  if (*dt < 0 || *dt > 3) {
    a.SetValue(platform::ParticleRange{*dt, std::nullopt, std::nullopt});
    return;
  }
  // Types 0, 1, 2, 3 stand for 1, 2, 3, 4 components. With "DataType" 2, n is 3 and "Min" and
  // "Max" each need "x", "y" and "z".
  const std::size_t n = static_cast<std::size_t>(*dt) + 1;
  if (flag(entry, "Constant").value_or(false)) {
    // A constant is expressed as a range whose two ends are equal. "Value" is a list even for one
    // component, so type 0 needs [5] rather than 5.
    if (auto v = numbers(entry, "Value", n)) a.SetValue(platform::ParticleRange{*dt, *v, *v});
    return;
  }
  static constexpr const char* kAxes[4] = {"x", "y", "z", "w"};
  std::optional<glm::vec4> bounds[2];
  const char* keys[2] = {"Min", "Max"};
  for (int b = 0; b < 2; ++b) {
    const json* obj = member(entry, keys[b]);
    glm::vec4 v(0.0f);
    bool ok = obj != nullptr;
    for (std::size_t i = 0; ok && i < n; ++i) {
      // A single component is stored under "n", several under their axis names. Only the first n
      // axes are looked up, so a spare "w" in a three-component bound does no harm.
      const json* c = member(*obj, n == 1 ? "n" : kAxes[i]);
      if (!c || !isFloat(*c)) ok = false;
      else v[static_cast<int>(i)] = c->get<float>();
    }
    if (!ok) {
      warn(keys[b], n == 1 ? "needs a number under \"n\"" : "needs a number under each of its components");
      return;
    }
    bounds[b] = v;
  }
  a.SetValue(platform::ParticleRange{*dt, bounds[0], bounds[1]});
}

// Position, scale and rotation are independent, so a fault in one leaves the others to be applied.
// Within each, all components are needed: {"x": 1, "y": 2} does not move the node at all. A
// component of the wrong type is reported by number() and then again for the whole key.
void ParticleNode::readTransform(const json& t) {
  if (const json* p = member(t, "LocalPosition")) {
    auto x = number(*p, "x"), y = number(*p, "y"), z = number(*p, "z");
    if (x && y && z) SetLocalPosition({*x, *y, *z});
    else warn("LocalPosition", "needs \"x\", \"y\" and \"z\"");
  } else {
    warn("LocalPosition", "is missing");
  }
  if (const json* s = member(t, "LocalScale")) {
    auto x = number(*s, "x"), y = number(*s, "y"), z = number(*s, "z");
    if (x && y && z) SetLocalScale({*x, *y, *z});
    else warn("LocalScale", "needs \"x\", \"y\" and \"z\"");
  } else {
    warn("LocalScale", "is missing");
  }
  if (const json* r = member(t, "LocalRotation")) {
    auto x = number(*r, "x"), y = number(*r, "y"), z = number(*r, "z"), w = number(*r, "w");
    // glm's quaternion constructor takes w first, whereas the file names the components x, y, z,
    // w.
    if (x && y && z && w) SetLocalRotation(glm::quat(*w, *x, *y, *z));
    else warn("LocalRotation", "needs \"x\", \"y\", \"z\" and \"w\"");
  } else {
    warn("LocalRotation", "is missing");
  }
}

// Returns true only if the render component ends up with a resource and no error. Skipped entries
// are warned about but do not by themselves make it return false.
bool ParticleNode::CreateResource(const std::string& config) {
  const std::optional<json> file = norvajson::LaodJsonFile(config);
  if (!file) return false;  // the cache has logged it
  const std::optional<std::string> type = text(*file, "Type");
  // An absent "Type" compares unequal to both strings and is refused here too. This happens before
  // any member is changed, so an earlier emitter stays in place.
  if (type != "CPU" && type != "GPU") {
    ERROR("particle configuration " + config + ": \"Type\" is neither \"CPU\" nor \"GPU\"; no emitter made");
    return false;
  }
  // Set before the first call that can warn, since warn() names the file from it.
  config_ = config;
  const std::optional<std::string> folder = folderOf(config);
  if (*type == "CPU") {
    auto cpu = platform::CpuParticleEmitter::create();
    // The modifier is owned by the emitter and held here as a plain pointer. Moving the shared
    // pointer into adopt() does not move the emitter itself, so the address stays valid for as
    // long as that emitter is kept.
    particlemodifier = &cpu->AddParameterModifier();
    emittertype = 1;
    adopt(std::move(cpu));
  } else {
    // Null marks the GPU route: SetupMaterial then reads parameters as uniforms, and the curve and
    // colour methods do nothing.
    particlemodifier = nullptr;
    emittertype = 2;
    adopt(platform::GpuParticleEmitter::create());
  }
  // From here on the emitter is used without a check, so adopt() must have run.
  SetSpwanAndLifeType(text(*file, "SpwanType"), text(*file, "LifeType"));
  if (auto w = number(*file, "ParticleWidth")) emitter->SetParticleWidth(*w);
  if (auto h = number(*file, "ParticleHeight")) emitter->SetParticleHeight(*h);

  std::optional<std::string> alphamode;
  if (const json* data = member(*file, "Data")) {
    // Only a warning is needed: member() finds nothing in a value that is not an object, so the
    // lists below are passed over and setup goes on with no new passes.
    if (!data->is_object()) warn("Data", "is not an object");
    if (const json* t = member(*data, "Transform")) readTransform(*t);
    if (const json* list = member(*data, "Affector")) {
      if (!list->is_array()) warn("Affector", "is not a list");
      else
        for (const json& e : *list) ParseAffector(e);
    }
    if (const json* list = member(*data, "Textures")) {
      if (!list->is_array()) warn("Textures", "is not a list");
      else
        for (const json& e : *list) {
          // Refused entries keep their place: passes count positions in file order.
          TextureEntry entry;
          // Neither an empty path nor one that is not a string leaves a usable entry. Such an
          // entry gets no slot, and SetupMaterial skips entries without one.
          entry.path = text(e, "Path").value_or("");
          const json* slot = member(e, "Slot");
          const std::optional<int> offset = slot ? wholeNumber(*slot) : std::nullopt;
          if (entry.path.empty()) warn("Path", "is not a file name");
          else if (!offset || *offset < 0 || *offset >= slots::TEXTURE_SLOT_COUNT)
            warn("Slot", "is not one of the engine's " + std::to_string(slots::TEXTURE_SLOT_COUNT) + " texture slots");
          else entry.slot = offset;
          textures.push_back(std::move(entry));
        }
    }
    if (const json* list = member(*data, "Pass")) {
      if (!list->is_array()) warn("Pass", "is not a list");
      else
        for (const json& e : *list) {
          // Passes take copies of the JSON values, because the parsed file is local to this call
          // while the passes are members.
          Pass pass;
          if (const json* v = member(e, "Type")) pass.type = *v;
          if (const json* v = member(e, "InputPass")) pass.inputPass = *v;
          const json* index = member(e, "TextureIndex");
          const json* params = member(e, "Parameters");
          const json* vs = member(e, "VertexShaderParts");
          const json* fs = member(e, "FragmentShaderParts");
          // Names the first required key that is missing or not a list. All four are needed,
          // though any of the lists may be empty.
          const char* bad = !index || !index->is_array()    ? "TextureIndex"
                            : !params || !params->is_array() ? "Parameters"
                            : !vs || !vs->is_array()         ? "VertexShaderParts"
                            : !fs || !fs->is_array()         ? "FragmentShaderParts"
                                                             : nullptr;
          bool unsafe = false;  // a part that would break out of the material text
          if (!bad) {
            // Entries that are not whole numbers are dropped silently. Whether a position exists
            // in the texture list is checked later, in SetupMaterial.
            for (const json& i : *index)
              if (auto n = wholeNumber(i)) pass.textureIndex.push_back(*n);
            pass.parameters = *params;
            // Vertex and fragment parts go through the same checks. The inner break leaves only
            // the list of parts, so the test after it is needed to leave the outer loop and keep
            // the first bad key for the warning.
            for (const auto& [list2, out, key] : {std::tuple{vs, &pass.vertexShaderParts, "VertexShaderParts"},
                                                  std::tuple{fs, &pass.fragmentShaderParts, "FragmentShaderParts"}}) {
              for (const json& part : *list2) {
                if (!part.is_string()) {
                  bad = key;
                  break;
                }
                if (!fitsMaterialText(part.get_ref<const std::string&>())) {
                  bad = key;
                  unsafe = true;
                  break;
                }
                out->push_back(part.get<std::string>());
              }
              if (bad) break;
            }
          }
          if (bad) {
            // The whole pass goes: a pass without one of its parts is another shader.
            warn(bad, unsafe ? "has a part with a line break or a double quote, its pass"
                             : "is not a list of what a pass needs, its pass");
            continue;
          }
          passes.push_back(std::move(pass));
        }
    }
    alphamode = text(*data, "AlphaMode");
    if (alphamode && !fitsMaterialText(*alphamode)) {
      warn("AlphaMode", "holds a line break or a double quote");  // the default blend applies
      alphamode.reset();
    }
  }
  // The material step comes first because it queues the GPU parameters that SetupUniforms sends.
  SetupMaterial(folder, alphamode);
  SetupUniforms();
  return render->resource() != nullptr && render->lastError().empty();
}

// Only queues the value; the render component receives it in SetupUniforms. Values are sent in the
// order queued, so of two for one slot the later is set last. The queue is not emptied by sending.
void ParticleNode::SetParameter(platform::ParameterSlot slot, std::optional<platform::ParameterValue> value) {
  // Absent values (a null texture counts as one) are skipped, as the base class does.
  if (value && !platform::isNullTexture(*value)) parameters.emplace_back(slot, std::move(*value));
}

void ParticleNode::PushTextureMetadata(int slotOffset, const std::string& path) {
  if (!render) return;
  // Checked here as well as in the file reader, because the offset may come from a caller that has
  // not been through that reader. Valid offsets run from 0 to TEXTURE_SLOT_COUNT - 1.
  if (slotOffset < 0 || slotOffset >= slots::TEXTURE_SLOT_COUNT) {
    WARNING("particle texture " + path + ": slot offset " + std::to_string(slotOffset) +
            " is beyond the engine's texture slots; skipped");
    return;
  }
  // The offset counts from the diffuse slot: 0 is TEXTURE_DIFFUSE itself, 2 the second slot after
  // it.
  render->PushMetadata(platform::RenderTextureDescriptor{slots::TEXTURE_DIFFUSE + slotOffset, path, particleTextureSettings()});
}

void ParticleNode::PushMaterialMetadata(const std::string& material) {
  if (render) render->PushMetadata(platform::MaterialTextDescriptor{material});
}

// Finds a name by an exact, case-sensitive search through one table for parameters, tangent modes,
// spawn types and life types. Callers narrow the result with selected().
std::optional<ParticleNode::ParamEnum> ParticleNode::GetParamEnum(std::optional<std::string_view> name) {
  if (!name) return std::nullopt;
  using P = ParticleParam;
  using platform::LifeType;
  using platform::SpawnType;
  using platform::TangentMode;
  // These strings are what configurations and callers are matched against, so changing a spelling
  // such as "Distrubance" or "Continus" would stop files that use it from being recognised. A name
  // must occur only once, since the first match wins whatever its type.
  static const std::pair<std::string_view, ParamEnum> kNames[] = {
      {"Alpha", P::Alpha},
      {"Angle", P::Angle},
      {"AngularVelocity", P::AngularVelocity},
      {"Damping", P::Damping},
      {"Hue", P::Hue},
      {"Brightness", P::Brightness},
      {"Saturation", P::Saturation},
      {"Color", P::Color},
      {"LinearVelocity", P::LinearVelocity},
      {"LinearAccel", P::LinearAccel},
      {"RadialAccel", P::RadialAccel},
      {"Scale", P::Scale},
      {"TangentAccel", P::TangentAccel},
      {"Stretch", P::Stretch},
      {"RotX", P::RotX},
      {"RotY", P::RotY},
      {"RotZ", P::RotZ},
      {"ForceX", P::ForceX},
      {"ForceY", P::ForceY},
      {"ForceZ", P::ForceZ},
      {"Distrubance", P::Disturbance},
      {"AnimationFrame", P::AnimationFrame},
      {"Linear", TangentMode::Linear},
      {"Free", TangentMode::Free},
      {"OneShot", SpawnType::OneShot},
      {"OneShotLoop", SpawnType::OneShotLoop},
      {"Continus", SpawnType::Continuous},
      {"Normal", LifeType::Normal},
      {"Loop", LifeType::Loop},
      {"Live", LifeType::Live},
  };
  for (const auto& [n, e] : kNames)
    if (n == *name) return e;
  return std::nullopt;
}

// Builds the text of one material definition: includes, the four lighting passes that point to
// SimpleParticle, then the definition with its render state and shaders. The parts and the alpha
// mode are inserted unescaped, so callers have to pass them through fitsMaterialText first.
std::string ParticleNode::MaterialText(const std::vector<std::string>& vs, const std::vector<std::string>& fs,
                                       const std::optional<std::string>& alphamode) {
  std::string out;
  for (const char* inc : kIncludes) out += std::string("#include \"comm:documents/material/shaders/") + inc + "\"\n";
  for (const char* pass : {"#LIGHTING_AMBIENT_FORWARD_SINGLE", "#LIGHTING_DIRECTION_FORWARD_SINGLE",
                           "#LIGHTING_POINT_FORWARD_SINGLE", "#LIGHTING_SPOT_FORWARD_SINGLE"})
    out += std::string(pass) + " SimpleParticle\n";
  out += "#MATERIAL_DEFINE SimpleParticle\n";
  out += "RENDER_QUEUE = TRANSPARENT\n";
  out += "COLOR_MASK = COLOR_RGBA\n";
  // An absent alpha mode, including one refused by CreateResource, falls back to the default.
  out += "ALPAH_MODE = " + (alphamode ? *alphamode : std::string(kDefaultAlphaMode)) + "\n";
  out += "DRAW_MODE = { CULL_FACE_OFF, DEPTH_MASK_OFF, DEPTH_TEST_ON, DEPTH_FUNCTION_LESS }\n";
  out += "STENCIL_MODE = {STENCIL_OFF}\n";
  out += "VERTEX_SHADER = {\n";
  // Each part becomes a quoted line of its own with a comma after it, the last one included: parts
  // a and b give "a", and "b", on two lines.
  for (const std::string& p : vs) out += "\"" + p + "\",\n";
  out += "}\n";
  out += "FRAGMENT_SHADER = {\n";
  for (const std::string& p : fs) out += "\"" + p + "\",\n";
  out += "}\n";
  out += "#END_DEFINE";
  return out;
}

// Feeds one entry of a pass's "Parameters" straight into the particle modifier. It dereferences
// particlemodifier, so it may be called only for a CPU emitter; SetupMaterial checks that.
void ParticleNode::readCpuParameter(const json& entry) {
  const std::optional<std::string> name = text(entry, "Name");
  // An unknown name gives nullopt, which is passed to the modifier as it is instead of being
  // refused here.
  const std::optional<ParticleParam> param = selected<ParticleParam>(GetParamEnum(name));
  const json* data = member(entry, "Data");
  if (!data) return;
  if (!data->is_array()) {
    warn("Data", "is not a list");
    return;
  }
  // Colour is kept apart because its points hold three numbers and live in a gradient. For "Color"
  // only "Gradient" items count; for other names "Gradient" is ignored.
  const bool color = name == "Color";
  platform::ParticleModifier& m = *particlemodifier;
  for (const json& d : *data) {
    const std::optional<std::string> type = text(d, "Type");
    const json* value = member(d, "Value");
    if (color) {
      if (type != "Gradient") continue;
      // The gradient is added before its points are looked at, so an item without a usable "Value"
      // still adds one. Curves below behave the same way.
      m.AddColorGradient();
      if (!value) continue;
      if (!value->is_array()) {
        warn("Value", "is not a list of colour points");
        continue;
      }
      std::vector<platform::ParticleModifier::ColorPoint> points;
      for (const json& point : *value) {
        auto offset = number(point, "Offset");
        // numbers() warns about a malformed value but says nothing about an absent one, which is
        // why the last branch below checks for the missing key separately.
        auto rgb = numbers(point, "Value", 3);
        if (!offset) warn("Offset", "is missing from a colour point");
        else if (rgb) points.push_back({*offset, glm::vec3(*rgb)});
        else if (!member(point, "Value")) warn("Value", "is missing from a colour point");
      }
      // Points are collected first and handed over only after sorting, so a refused point drops
      // out without affecting the others.
      inOffsetOrder(points, [](const auto& c) { return c.offset; });
      for (const auto& c : points) m.AddColorPoint(c.offset, c.color);
    } else if (type == "Curve") {
      m.AddCurve(param);
      if (!value) continue;
      if (!value->is_array()) {
        warn("Value", "is not a list of curve points");
        continue;
      }
      std::vector<platform::ParticleModifier::CurvePoint> points;
      for (const json& point : *value) {
        auto pos = numbers(point, "Point", 2);
        if (!pos) {
          if (!member(point, "Point")) warn("Point", "is missing from a curve point");
          continue;
        }
        platform::ParticleModifier::CurvePoint c;
        // The x component is the offset that the points are sorted by, y the value at that offset.
        c.position = glm::vec2(*pos);
        // Missing tangents count as 0, a flat curve at that point. Missing or unknown modes stay
        // nullopt and do not cost the point.
        c.leftTangent = number(point, "Left_tangent").value_or(0.0f);
        c.rightTangent = number(point, "Right_tangent").value_or(0.0f);
        c.leftMode = selected<platform::TangentMode>(GetParamEnum(text(point, "Left_mode")));
        c.rightMode = selected<platform::TangentMode>(GetParamEnum(text(point, "Right_mode")));
        points.push_back(c);
      }
      inOffsetOrder(points, [](const auto& c) { return c.position.x; });
      for (const auto& c : points) m.AddCurvePoint(param, c);
    } else if (type == "Base") {
      // "Base" and "Random" take a bare number such as 0.5, not a list. This differs from the GPU
      // entries, where even a single float is a list.
      if (auto v = number(d, "Value")) m.SetBaseValue(param, *v);
    } else if (type == "Random") {
      if (auto v = number(d, "Value")) m.SetRandomValue(param, *v);
    } else if (type == "Gravity") {
      // Gravity applies to the modifier as a whole, so the entry's name plays no part in it.
      if (auto g = numbers(d, "Value", 3)) m.SetGravity(glm::vec3(*g));
    }
  }
}

// The GPU counterpart of readCpuParameter: the entry's name is a shader parameter, and its value
// is queued for SetupUniforms rather than applied at once.
void ParticleNode::readGpuUniform(const json& entry) {
  const std::optional<std::string> name = text(entry, "Name");
  if (!name || name->empty()) return;
  const platform::ParameterSlot slot = platform::currentEngine().get<platform::MaterialSystem>().RegisterParameterSlot(*name);
  const std::optional<std::string> type = text(entry, "DataType");
  if (type == "Float") {
    // One number still has to be written as a list: "Value" [0.5] is read, a bare 0.5 is warned
    // about and skipped.
    if (auto v = numbers(entry, "Value", 1)) SetParameter(slot, platform::ParameterValue(v->x));
  } else if (type == "Vec2") {
    if (auto v = numbers(entry, "Value", 2)) SetParameter(slot, platform::ParameterValue(glm::vec2(*v)));
  } else if (type == "Vec3") {
    if (auto v = numbers(entry, "Value", 3)) SetParameter(slot, platform::ParameterValue(glm::vec3(*v)));
  } else if (type == "Vec4") {
    if (auto v = numbers(entry, "Value", 4)) SetParameter(slot, platform::ParameterValue(*v));
  }
}

// Works through the passes in file order. For each it pushes the textures, reads the parameters
// and then pushes a material text of its own. Without a folder only the textures are lost.
void ParticleNode::SetupMaterial(const std::optional<std::string>& folder, const std::optional<std::string>& alphamode) {
  if (!emitter) return;
  // Keeps the warning about the folder to one for the whole call, however many textures are
  // affected.
  bool toldNoFolder = false;
  for (const Pass& pass : passes) {
    for (int position : pass.textureIndex) {
      // Positions count from 1. With three textures, 1 to 3 are valid and 3 means textures[2]; 0
      // and 4 are skipped. Testing for less than 1 first also keeps a negative value from turning
      // into a huge one in the cast.
      if (position < 1 || static_cast<std::size_t>(position) > textures.size()) continue;
      const TextureEntry& t = textures[static_cast<std::size_t>(position) - 1];
      if (!t.slot) continue;  // refused when read
      if (!folder) {
        if (!toldNoFolder)
          WARNING("particle configuration " + config_ + ": no folder to find its textures in; they are skipped");
        toldNoFolder = true;
        continue;
      }
      PushTextureMetadata(*t.slot, *folder + "/" + t.path);
    }
    if (pass.parameters.is_array())
      for (const json& entry : pass.parameters) {
        // The presence of the modifier, not the "Type" text, tells CPU from GPU here.
        if (particlemodifier) readCpuParameter(entry);
        else readGpuUniform(entry);
      }
    PushMaterialMetadata(MaterialText(pass.vertexShaderParts, pass.fragmentShaderParts, alphamode));
  }
}

// The Show property is taken away while the resource is made and the parameters are set, and put
// back at the end, so the node is not marked for showing before its values are in place.
void ParticleNode::SetupUniforms() {
  if (!emitter) return;
  render->EraseRenderProperty(platform::RenderProperty::Show);
  emitter->CreateResource();
  for (const auto& [slot, value] : parameters) render->SetParameter(slot, value);
  const ParticleNodeModule& module = loadParticleNode();
  // Sent after the queued parameters, so the node's own offset and scale win over a queued value
  // for the same slot. This also delivers values set before there was a render component.
  render->SetParameter(module.PARTICLE_GLOBAL_OFFSET, globaloffset);
  render->SetParameter(module.PARTICLE_GLOBAL_SCALE, globalscale);
  render->SetRenderProperty(platform::RenderProperty::Show);
}

void ParticleNode::Update(double span) {
  if (emitter) emitter->Update(span);
}

// A caller that gives no time span advances the emitter by the fixed default step.
void ParticleNode::AsyncUpdate(std::optional<double> span) { Update(span.value_or(kDefaultParticleSpan)); }

void ParticleNode::Start() {
  if (emitter) emitter->Start();
}
void ParticleNode::Stop() {
  if (emitter) emitter->Stop();
}
void ParticleNode::Enable() {
  if (emitter) emitter->Enable();
}
void ParticleNode::Disable() {
  if (emitter) emitter->Disable();
}
void ParticleNode::Reset() {
  if (emitter) emitter->Reset();
}

// Nothing changes unless there is a CPU emitter, a known parameter name and a value.
void ParticleNode::SetParamMultipiler(std::string_view name, std::optional<double> value) {
  const std::optional<ParticleParam> p = paramOf(name);
  if (particlemodifier && p && value) particlemodifier->SetMultiplier(p, static_cast<float>(*value));
}

void ParticleNode::ResetParamMultipiler() {
  if (particlemodifier) particlemodifier->ResetMultipliers();
}

// ---- building and editing from code ----

void ParticleNode::CreateEmitter(std::string_view emitterType) {
  if (emitterType == "GPU") {
    particlemodifier = nullptr;
    emittertype = 2;
    adopt(platform::GpuParticleEmitter::create());
  } else {
    auto cpu = platform::CpuParticleEmitter::create();
    particlemodifier = &cpu->AddParameterModifier();
    emittertype = 1;
    adopt(std::move(cpu));
  }
}

// Returns the affector so that the caller can go on adjusting it, or null without an emitter.
std::shared_ptr<platform::ParticleAffector> ParticleNode::AddGeneralAffector(int affType, int datatype,
                                                                             const glm::vec4& min, const glm::vec4& max) {
  if (!emitter) return nullptr;
  auto a = emitter->CreateAffector(affType);
  // The caller may pass any type code, so the class is tested at run time. An affector that holds
  // no range is returned without min and max being applied.
  if (auto* ranged = dynamic_cast<platform::RangedValueAffector*>(a.get())) {
    if (datatype >= 0 && datatype <= 3) ranged->SetValue(platform::ParticleRange{datatype, min, max});
    else ranged->SetValue(platform::ParticleRange{datatype, std::nullopt, std::nullopt});
  }
  return a;
}

// The counterpart in code of ParseAnimationAffector, under the same conditions: rows count only
// when the mode is not 0, constant frames only when the flag is set.
std::shared_ptr<platform::SheetAnimationAffector> ParticleNode::AddAnimationAffector(
    const glm::vec2& tiles, float cycles, int animMode, std::optional<float> minRow, std::optional<float> maxRow,
    bool bConstantFrame, std::optional<float> minConstantFrame, std::optional<float> maxConstantFrame,
    std::optional<float> minStartFrame, std::optional<float> maxStartFrame) {
  if (!emitter) return nullptr;
  auto a = std::static_pointer_cast<platform::SheetAnimationAffector>(
      emitter->CreateAffector(platform::affectors::kSheetAnimation));
  a->SetTiles(tiles);
  a->SetAnimationMode(animMode);
  a->SetCycles(cycles);
  // All ranges here have one component, hence type 0 with the number in x.
  auto range = [](float lo, float hi) { return platform::ParticleRange{0, glm::vec4(lo, 0, 0, 0), glm::vec4(hi, 0, 0, 0)}; };
  // Both ends are needed; a range with only its minimum or maximum given is left unset.
  if (animMode != 0 && minRow && maxRow) a->SetRow(range(*minRow, *maxRow));
  if (bConstantFrame && minConstantFrame && maxConstantFrame) a->SetConstantFrame(range(*minConstantFrame, *maxConstantFrame));
  if (minStartFrame && maxStartFrame) a->SetStartFrame(range(*minStartFrame, *maxStartFrame));
  return a;
}

std::shared_ptr<platform::SphereShapeAffector> ParticleNode::AddSphereShapeAffector(const glm::vec3& center, float radius,
                                                                                    bool emittfromshell) {
  if (!emitter) return nullptr;
  auto a = std::static_pointer_cast<platform::SphereShapeAffector>(emitter->CreateAffector(platform::affectors::kSphere));
  a->SetCenter(center);
  a->SetRadius(radius);
  a->SetEmitFromShell(emittfromshell);
  return a;
}

// Also takes an arc angle, which ParseConeAffector does not read from a configuration.
std::shared_ptr<platform::ConeShapeAffector> ParticleNode::AddConeShapeAffector(const glm::vec3& center, float radius,
                                                                                float angle, float length, float arcangle,
                                                                                int emitmode) {
  if (!emitter) return nullptr;
  auto a = std::static_pointer_cast<platform::ConeShapeAffector>(emitter->CreateAffector(platform::affectors::kCone));
  a->SetCenter(center);
  a->SetRadius(radius);
  a->SetLength(length);
  a->SetAngle(angle);
  a->SetArcAngle(arcangle);
  a->SetEmitFrom(emitmode);
  return a;
}

// x, y and z are the box's width, height and depth, not a position.
std::shared_ptr<platform::BoxShapeAffector> ParticleNode::AddBoxShapeAffector(const glm::vec3& center, float x, float y,
                                                                              float z, int emitmode) {
  if (!emitter) return nullptr;
  auto a = std::static_pointer_cast<platform::BoxShapeAffector>(emitter->CreateAffector(platform::affectors::kBox));
  a->SetCenter(center);
  a->SetWidth(x);
  a->SetHeight(y);
  a->SetDepth(z);
  a->SetEmitFrom(emitmode);
  return a;
}

std::shared_ptr<platform::HemisphereShapeAffector> ParticleNode::AddHemiSphereShapeAffector(const glm::vec3& center,
                                                                                            float radius,
                                                                                            bool emitfromshell) {
  if (!emitter) return nullptr;
  auto a =
      std::static_pointer_cast<platform::HemisphereShapeAffector>(emitter->CreateAffector(platform::affectors::kHemisphere));
  a->SetCenter(center);
  a->SetRadius(radius);
  a->SetEmitFromShell(emitfromshell);
  return a;
}

// A circle is made as a hemisphere affector and carries that affector's type code.
std::shared_ptr<platform::HemisphereShapeAffector> ParticleNode::AddCircleShapeAffector(const glm::vec3& center,
                                                                                        float radius, bool emitfromshell) {
  return AddHemiSphereShapeAffector(center, radius, emitfromshell);
}

void ParticleNode::SetGravity(const glm::vec3& gravity) {
  if (particlemodifier) particlemodifier->SetGravity(gravity);
}
void ParticleNode::AddCurve(std::string_view paramName) {
  if (particlemodifier) particlemodifier->AddCurve(paramOf(paramName));
}
// The curve getters return a neutral value when there is no modifier, that is on the GPU or before
// an emitter is made: 0 here, nullopt for modes. Names are looked up at each call, and an unknown
// one reaches the modifier as nullopt.
int ParticleNode::GetCurvePointCount(std::string_view paramname) const {
  return particlemodifier ? particlemodifier->GetCurvePointCount(paramOf(paramname)) : 0;
}
std::optional<platform::TangentMode> ParticleNode::GetCurveLeftTangentMode(std::string_view paramname, int index) const {
  return particlemodifier ? particlemodifier->GetCurveLeftTangentMode(paramOf(paramname), index) : std::nullopt;
}
void ParticleNode::SetCurveLeftTangentMode(std::string_view paramname, int index, std::string_view mode) {
  if (particlemodifier) particlemodifier->SetCurveLeftTangentMode(paramOf(paramname), index, modeOf(mode));
}
std::optional<platform::TangentMode> ParticleNode::GetCurveRightTangentMode(std::string_view paramname, int index) const {
  return particlemodifier ? particlemodifier->GetCurveRightTangentMode(paramOf(paramname), index) : std::nullopt;
}
void ParticleNode::SetCurveRightTangentMode(std::string_view paramname, int index, std::string_view mode) {
  if (particlemodifier) particlemodifier->SetCurveRightTangentMode(paramOf(paramname), index, modeOf(mode));
}
float ParticleNode::GetCurveLeftTangentValue(std::string_view paramname, int index) const {
  return particlemodifier ? particlemodifier->GetCurveLeftTangentValue(paramOf(paramname), index) : 0.0f;
}
void ParticleNode::SetCurveLeftTangentValue(std::string_view paramname, int index, float value) {
  if (particlemodifier) particlemodifier->SetCurveLeftTangentValue(paramOf(paramname), index, value);
}
void ParticleNode::SetRandomBetween(std::string_view paramname, float min, float max) {
  if (particlemodifier) particlemodifier->SetRandomBetween(paramOf(paramname), min, max);
}
float ParticleNode::GetCurveRightTangentValue(std::string_view paramname, int index) const {
  return particlemodifier ? particlemodifier->GetCurveRightTangentValue(paramOf(paramname), index) : 0.0f;
}
void ParticleNode::SetCurveRightTangentValue(std::string_view paramname, int index, float value) {
  if (particlemodifier) particlemodifier->SetCurveRightTangentValue(paramOf(paramname), index, value);
}
glm::vec2 ParticleNode::GetCurvePosition(std::string_view paramname, int index) const {
  return particlemodifier ? particlemodifier->GetCurvePosition(paramOf(paramname), index) : glm::vec2(0.0f);
}
void ParticleNode::SetCurvePointOffset(std::string_view paramname, int index, float offset) {
  if (particlemodifier) particlemodifier->SetCurvePointOffset(paramOf(paramname), index, offset);
}
void ParticleNode::SetCurvePointValue(std::string_view paramname, int index, float value) {
  if (particlemodifier) particlemodifier->SetCurvePointValue(paramOf(paramname), index, value);
}
// Without a modifier the answer is -1 rather than 0, because 0 would be a valid index.
int ParticleNode::GetCurvePointIndex(std::string_view paramname, float offset) const {
  return particlemodifier ? particlemodifier->GetCurvePointIndex(paramOf(paramname), offset) : -1;
}
float ParticleNode::Interpolate(std::string_view paramname, float offset) const {
  return particlemodifier ? particlemodifier->Interpolate(paramOf(paramname), offset) : 0.0f;
}
void ParticleNode::RemoveCurve(std::string_view paramname) {
  if (particlemodifier) particlemodifier->RemoveCurve(paramOf(paramname));
}
void ParticleNode::RemoveCurvePoint(std::string_view paramname, int index) {
  if (particlemodifier) particlemodifier->RemoveCurvePoint(paramOf(paramname), index);
}
// Points go to the modifier one at a time in the order of the calls; there is no sorting
// beforehand as there is for a configuration's list.
void ParticleNode::AddCurvePoint(std::string_view paramName, std::string_view left_mode, float left_tangent,
                                 std::string_view right_mode, float right_tangent, const glm::vec2& point) {
  if (!particlemodifier) return;
  platform::ParticleModifier::CurvePoint c;
  c.position = point;
  c.leftTangent = left_tangent;
  c.rightTangent = right_tangent;
  c.leftMode = modeOf(left_mode);
  c.rightMode = modeOf(right_mode);
  particlemodifier->AddCurvePoint(paramOf(paramName), c);
}
void ParticleNode::AddColorGradient() {
  if (particlemodifier) particlemodifier->AddColorGradient();
}
void ParticleNode::RemoveColorGradient() {
  if (particlemodifier) particlemodifier->RemoveColorGradient();
}
int ParticleNode::GetColorPointCount() const { return particlemodifier ? particlemodifier->GetColorPointCount() : 0; }
// Black stands for "no modifier" but can also be a real colour, so GetColorPointCount is the way
// to tell whether points exist.
glm::vec3 ParticleNode::GetColorPoint(int index) const {
  return particlemodifier ? particlemodifier->GetColorPoint(index) : glm::vec3(0.0f);
}
float ParticleNode::GetColorOffset(int index) const {
  return particlemodifier ? particlemodifier->GetColorOffset(index) : 0.0f;
}
void ParticleNode::RemoveColorPoint(int index) {
  if (particlemodifier) particlemodifier->RemoveColorPoint(index);
}
glm::vec3 ParticleNode::InterpolateColor(float offset) const {
  return particlemodifier ? particlemodifier->InterpolateColor(offset) : glm::vec3(0.0f);
}
void ParticleNode::AddColorPoint(float offset, const glm::vec3& color) {
  if (particlemodifier) particlemodifier->AddColorPoint(offset, color);
}
// Unlike the curve methods, this drops an unknown name here instead of passing nullopt on.
// SetRandomParam does the same.
void ParticleNode::SetBaseParam(std::string_view paramName, std::optional<double> baseValue) {
  const std::optional<ParticleParam> p = paramOf(paramName);
  if (particlemodifier && p && baseValue) particlemodifier->SetBaseValue(p, static_cast<float>(*baseValue));
}
void ParticleNode::SetRandomParam(std::string_view paramName, std::optional<double> randomValue) {
  const std::optional<ParticleParam> p = paramOf(paramName);
  if (particlemodifier && p && randomValue) particlemodifier->SetRandomValue(p, static_cast<float>(*randomValue));
}

void ParticleNode::SetShaderParts(const std::vector<std::string>& vertexShaderParts,
                                  const std::vector<std::string>& fragmentShaderParts,
                                  const std::optional<std::string>& alphamode) {
  // The same refusals as a configuration's, so a caller's text cannot end the definition either.
  auto fits = [](const std::vector<std::string>& parts) { return std::all_of(parts.begin(), parts.end(), fitsMaterialText); };
  // All or nothing: one part that does not fit keeps the whole material from being pushed.
  if (!fits(vertexShaderParts) || !fits(fragmentShaderParts) || (alphamode && !fitsMaterialText(*alphamode))) {
    WARNING("SetShaderParts: a shader part or the alpha mode holds a line break or a double quote; no material made");
    return;
  }
  PushMaterialMetadata(MaterialText(vertexShaderParts, fragmentShaderParts, alphamode));
}

// Sets the diffuse texture. The path is used exactly as given, with no folder put in front as for
// a configuration's textures.
void ParticleNode::SetTexture(const std::string& texturepath) { PushTextureMetadata(0, texturepath); }

// The last step when building from code. Emitter, textures and shader parts should be in place by
// then, since this call makes the resource.
void ParticleNode::SetUp() { SetupUniforms(); }
