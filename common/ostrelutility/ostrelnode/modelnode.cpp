/*
 * Turns a model folder's config.json into MeshNode children and then treats them as one object.
 * CreateResource reads each entry into a plain MeshEntry, picks its material, makes and loads the
 * child, and merges its box into the model's. The map nodes owns the children, while animated_
 * holds plain pointers to those with an animation. The flag isSkined, set by the first animated
 * entry, opens the animation calls, which otherwise do nothing; parameter and sequence calls reach
 * the children regardless.
 */
#include "common/ostrelutility/ostrelnode/modelnode.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <nlohmann/json.hpp>

#include "common/core/norvajson.h"
#include "common/core/utility.h"
#include "common/ostrelutility/defiend.h"
#include "common/ostrelutility/ostrelnode/errors.h"
#include "common/ostrelutility/pbrlighting.h"

namespace {

using nlohmann::json;

// One mesh entry of the configuration, checked whole before any child is made.
struct MeshEntry {
  std::string name;
  // Stays opaque when the entry has no "alphamode"; the value is only ever compared with
  // MT_TRANSPARENT, so other numbers act as opaque too.
  int alphamode = MaterialType::MT_OPAQUE;
  std::optional<std::string> normal;
  std::optional<std::string> basecolor;
  std::optional<std::string> metallicroughness;
  std::optional<std::string> skeleton;
  std::optional<std::string> animation;
  // This and framecount are read only for entries with an animation and stay 0 for the rest.
  int maxbonecnt = 0;
  int framecount = 0;
  bool hasscale = false;
  platform::AABB box;
};

// Thrown by the readers below to give up one entry; CreateResource catches it and puts the reason
// in its warning.
struct Bad {
  std::string why;
};

// The pointer refers into the parsed document, so it is good only while that lives. A key present
// with a null value is not treated as missing: the typed readers then reject it.
const json* member(const json& obj, const char* key) {
  auto it = obj.find(key);
  return it == obj.end() ? nullptr : &*it;
}

std::optional<std::string> optionalString(const json& obj, const char* key) {
  const json* v = member(obj, key);
  if (!v) return std::nullopt;
  if (!v->is_string()) throw Bad{std::string("\"") + key + "\" is not a text"};
  return v->get<std::string>();
}

// A whole number; JSON writers may give 60 as 60.0.
std::optional<int> optionalInt(const json& obj, const char* key) {
  const json* v = member(obj, key);
  if (!v) return std::nullopt;
  if (v->is_number_integer()) {
    const auto n = v->get<std::int64_t>();
    // A number outside this range, such as 3000000000, falls through to the throw instead of being
    // cut down to an int.
    if (n >= -1000000000 && n <= 1000000000) return static_cast<int>(n);
  } else if (v->is_number_float()) {
    const double d = v->get<double>();
    // 60.0 is accepted as 60, while 60.5 is refused; the size limit keeps the cast to int defined.
    if (std::isfinite(d) && d == std::floor(d) && std::abs(d) <= 1e9) return static_cast<int>(d);
  }
  throw Bad{std::string("\"") + key + "\" is not a whole number"};
}

// {"path": "..."} under `key`.
std::optional<std::string> texturePath(const json& obj, const char* key) {
  const json* v = member(obj, key);
  if (!v) return std::nullopt;
  if (!v->is_object()) throw Bad{std::string("\"") + key + "\" is not an object"};
  auto path = optionalString(*v, "path");
  if (!path) throw Bad{std::string("\"") + key + "\" has no \"path\""};
  return path;
}

// Reads one corner of the box, requiring exactly three numbers that fit in a float.
glm::vec3 corner(const json& box, const char* key) {
  const json* v = member(box, key);
  if (!v || !v->is_array() || v->size() != 3) throw Bad{std::string("\"boundingbox\" \"") + key + "\" is not three numbers"};
  glm::vec3 p;
  for (int i = 0; i < 3; ++i) {
    const json& c = (*v)[static_cast<std::size_t>(i)];
    // Stored as floats: a finite double beyond their range would turn infinite (and a box from
    // -inf to inf has no centre).
    if (!c.is_number() || !std::isfinite(c.get<double>()) ||
        std::abs(c.get<double>()) > static_cast<double>(std::numeric_limits<float>::max()))
      throw Bad{std::string("\"boundingbox\" \"") + key + "\" is not three numbers"};
    p[i] = c.get<float>();
  }
  return p;
}

// Checks run in a fixed order and stop at the first failure, so the warning gives one reason even
// when an entry has several. Optional parts may be missing, but if present they must have the
// right type.
MeshEntry readEntry(const json& e) {
  if (!e.is_object()) throw Bad{"not an object"};
  MeshEntry m;
  auto name = optionalString(e, "name");
  // The name serves as both the key in nodes and the mesh file's path within the folder, so an
  // empty one is useless.
  if (!name || name->empty()) throw Bad{"no \"name\""};
  m.name = *name;

  const json* material = member(e, "material");
  if (!material || !material->is_object()) throw Bad{"no \"material\" object"};
  if (auto a = optionalInt(*material, "alphamode")) m.alphamode = *a;
  m.normal = texturePath(*material, "normaltexture");
  const json* pbr = member(*material, "pbrmetallicroughness");
  if (!pbr || !pbr->is_object()) throw Bad{"no \"pbrmetallicroughness\" object in \"material\""};
  m.basecolor = texturePath(*pbr, "basecolortexture");
  m.metallicroughness = texturePath(*pbr, "metallicroughnesstexture");

  const json* box = member(e, "boundingbox");
  if (!box || !box->is_object()) throw Bad{"no \"boundingbox\" object"};
  const glm::vec3 lo = corner(*box, "min");  // min first: the warning names the first bad corner
  const glm::vec3 hi = corner(*box, "max");
  m.box = platform::AABB(lo, hi);

  m.animation = optionalString(e, "animation");
  if (const json* s = member(e, "hasscale")) {
    if (!s->is_boolean()) throw Bad{"\"hasscale\" is not true or false"};
    m.hasscale = s->get<bool>();
  }
  // The skeleton, bone count and frame count are demanded only alongside an animation; in a static
  // entry they are not even looked at. A frame count of 0 passes, a bone count of 0 does not.
  if (m.animation) {
    m.skeleton = optionalString(e, "skeleton");
    if (!m.skeleton) throw Bad{"an \"animation\" without \"skeleton\""};
    auto bones = optionalInt(e, "maxbonecnt");
    if (!bones || *bones <= 0) throw Bad{"an \"animation\" without a positive \"maxbonecnt\""};
    m.maxbonecnt = *bones;
    auto frames = optionalInt(e, "framecount");
    if (!frames || *frames < 0) throw Bad{"an \"animation\" without \"framecount\""};
    m.framecount = *frames;
  }
  return m;
}

std::string joined(const std::string& folder, const std::string& rel) { return folder + "/" + rel; }

}  // namespace

ModelNode::ModelNode() : bindbox(platform::BindBoxComponent::create()) { node->AttachComponent(bindbox); }

void ModelNode::CreateResource(const std::string& folder, const std::optional<std::string>& defmaterial,
                               platform::MemoryUsage memory) {
  const std::optional<json> config = norvajson::LaodJsonFile(joined(folder, "config.json"));
  if (!config) return;  // the cache has logged it
  const std::string where = "model " + folder + ": ";
  if (!config->is_object() && !config->is_array()) {
    WARNING(where + "config.json holds no groups of meshes");
    return;
  }
  const Defined& d = defined();
  platform::AABB modelBox;
  // Iterating a JSON object yields its values in key order and the keys themselves are ignored.
  // That order also decides which of two entries with the same name comes first and is kept.
  for (const json& group : *config) {
    if (!group.is_object() && !group.is_array()) {
      WARNING(where + "a group that is neither an object nor a list is skipped");
      continue;
    }
    for (const json& e : group) {
      MeshEntry m;
      // The entry is read completely before a child exists, so a bad one leaves nothing half made
      // and the loop moves on to the next.
      try {
        m = readEntry(e);
      } catch (const Bad& bad) {
        WARNING(where + "mesh entry dropped: " + bad.why);
        continue;
      }
      if (nodes.count(m.name) != 0) {
        // A second child of one name would be drawn but unreachable.
        WARNING(where + "mesh " + m.name + " is named twice; only the first is kept");
        continue;
      }

      std::optional<std::string> normal, diffuse, amr;
      if (m.normal) normal = joined(folder, *m.normal);
      if (m.basecolor) diffuse = joined(folder, *m.basecolor);
      // The choice is made in steps, each overriding the last: default or simple material, then
      // PBR, then a skinning pattern. An animated mesh therefore uses neither defmaterial nor the
      // static PBR material.
      std::string material = defmaterial ? *defmaterial : d.model_simple_material_path;
      const bool pbr = m.metallicroughness.has_value();
      if (pbr) {
        material = d.model_pbr_material_path;
        amr = joined(folder, *m.metallicroughness);
      }
      std::optional<std::string> skeleton, animation;
      if (m.animation) {
        // Transparency affects the material path only for skinned meshes, through this suffix.
        const std::string suffix = m.alphamode == MaterialType::MT_TRANSPARENT ? "_t" : "";
        // Two yes-or-no answers select one of four patterns: a PBR mesh without "hasscale" takes
        // the PBR dual one, and a plain mesh with it takes the matrix one.
        const std::string& pattern = pbr ? (m.hasscale ? d.model_pbr_matrix_material_path : d.model_pbr_dual_material_path)
                                         : (m.hasscale ? d.model_matrix_material_path : d.model_dual_material_path);
        material = formatMaterialPath(pattern, m.maxbonecnt, suffix);
        // Set before anything is loaded, so the model counts as skinned even if this mesh's files
        // then fail.
        isSkined = true;
        animation = joined(folder, *m.animation);
        skeleton = joined(folder, *m.skeleton);
      }

      auto child = std::make_unique<MeshNode>();
      // The keep-source flag and the textures are handed over before the child's CreateResource,
      // which builds the render resource from what has been queued.
      if (keepsource) child->SetKeepSource(true);
      if (diffuse) child->PushTextureMetadata(platform::slots::TEXTURE_DIFFUSE, *diffuse);
      if (normal) child->PushTextureMetadata(platform::slots::TEXTURE_BUMP, *normal);
      if (pbr) {
        // PBR meshes get their base colour and normal map in these slots in addition to the
        // diffuse and bump slots filled above.
        child->PushTextureMetadata(pbrlighting().slot("TEXTURE_AMR"), *amr);
        if (normal) child->PushTextureMetadata(pbrlighting().slot("TEXTURE_NORMAL"), *normal);
        if (diffuse) child->PushTextureMetadata(pbrlighting().slot("TEXTURE_ALDEBO"), *diffuse);
      }
      // Taken before the move, which empties child. The map owns the node through a unique_ptr, so
      // its address stays fixed and the pointer put in animated_ holds as long as the map entry
      // does.
      MeshNode& mesh = *child;
      nodes.emplace(m.name, std::move(child));
      if (animation) animated_.push_back(&mesh);
      // A file that fails to load leaves this child without a drawable resource; the model goes on.
      mesh.CreateResource(joined(folder, m.name), material, skeleton, animation, m.framecount, m.hasscale ? 0 : 1,
                          memory);
      mesh.SetBindBox(m.box);
      // The box comes from the configuration, not the mesh file, so it counts towards the model's
      // box even when loading failed.
      modelBox.merge(m.box);
      AttachNode(mesh);
    }
  }
  // Also reached when every entry was dropped; the model then gets a default-constructed box.
  bindbox->SetBindBox(modelBox);
}

ModelAnimationResult ModelNode::UpdateAnimation(double dt) {
  // The bool alternative lets a caller tell a model without animations from one whose animation is
  // done.
  if (!isSkined) return true;
  // All children are advanced before any state is read, so the answer below describes this one
  // step for the whole model.
  for (auto& [name, child] : nodes) child->UpdateAnimation(dt);
  bool playing = false, stopped = false, error = false;
  // Only children with an animation vote, so static meshes in a mixed model cannot sway the
  // result. States of playing, stopped and done together give playing.
  for (MeshNode* child : animated_) {
    switch (child->skeleton->lastState()) {
      case platform::SkeletonState::Error: error = true; break;
      case platform::SkeletonState::Playing: playing = true; break;
      case platform::SkeletonState::Stopped: stopped = true; break;
      case platform::SkeletonState::Done: break;
    }
  }
  if (error) return platform::SkeletonState::Error;
  if (playing) return platform::SkeletonState::Playing;
  if (stopped) return platform::SkeletonState::Stopped;
  return platform::SkeletonState::Done;
}

void ModelNode::SetLoop(bool loop) {
  if (!isSkined) return;
  for (auto& [name, child] : nodes) child->SetLoop(loop);
}

void ModelNode::Play() {
  if (!isSkined) return;
  for (auto& [name, child] : nodes) child->Play();
}

void ModelNode::Stop() {
  if (!isSkined) return;
  for (auto& [name, child] : nodes) child->Stop();
}

void ModelNode::Reset(std::optional<double> frame) {
  if (!isSkined) return;
  for (auto& [name, child] : nodes) child->Reset(frame);
}

void ModelNode::SetAnimationInterval(int from, int to) {
  if (!isSkined) return;
  // Each child clamps to its own length: 0 to 40 becomes 0 to 29 on a child of 30 frames and stays
  // 0 to 40 on one of 60.
  for (auto& [name, child] : nodes) child->SetAnimationInterval(from, to);
}

int ModelNode::GetFrameCount() const {
  if (!isSkined) return 0;
  int most = 0;
  // Static children hold a count of 0 and so never raise the maximum.
  for (const auto& [name, child] : nodes) most = std::max(most, child->GetFrameCount());
  return most;
}

void ModelNode::SetParameter(platform::ParameterSlot slot, std::optional<platform::ParameterValue> value) {
  for (auto& [name, child] : nodes) child->SetParameter(slot, value);
}

void ModelNode::SetShow(bool show) {
  // Compares with the model's own flag, not the children's, so repeating the current value does
  // not touch a child that was shown or hidden directly.
  if (show == isShow) return;
  isShow = show;
  for (auto& [name, child] : nodes) child->SetShow(show);
}

// Replaces the box gathered while loading, which also changes the shapes that a later
// RigidBodyComponent call derives from it.
void ModelNode::SetBindBox(const platform::AABB& box) { bindbox->SetBindBox(box); }
platform::AABB ModelNode::GetBindBox() const { return bindbox->GetBindBox(); }

void ModelNode::SetSequence(int sequence) {
  for (auto& [name, child] : nodes) child->SetSequence(sequence);
}

void ModelNode::RigidBodyComponent(ShapeKind kind, float mass) {
  // Checked before any shape is made, so the throw leaves the model as it was.
  if (kind == ShapeKind::Mesh && nodes.size() > 1) throw OstrelError(kPhysicOneMeshOnly);
  // A box from (-1, 0, -1) to (1, 2, 1) has half extents (1, 1, 1).
  const glm::vec3 half = bindbox->GetBindBox().halfExtents();
  // The loop supplies the child whose streams a mesh shape needs; a model without children gets no
  // body at all.
  for (auto& [name, child] : nodes) {
    std::optional<platform::CollisionShape> shape;
    switch (kind) {
      case ShapeKind::Box: shape = platform::BoxShape{half}; break;
      case ShapeKind::Mesh: shape = platform::MeshShape{child->GetVertexStream(), child->GetIndexStream()}; break;
      // The radius is the largest half extent: (1, 2, 0.5) gives 2.
      case ShapeKind::Sphere: shape = platform::SphereShape{std::max({half.x, half.y, half.z})}; break;
    }
    // The qualifier is needed because this class's method of the same name hides the inherited
    // one.
    TransNode::RigidBodyComponent(std::move(shape), mass);
  }
}

// The model keeps ownership; the caller must not delete the result or hold it longer than the
// model.
MeshNode* ModelNode::GetMeshNode(const std::string& name) const {
  auto it = nodes.find(name);
  return it == nodes.end() ? nullptr : it->second.get();
}
