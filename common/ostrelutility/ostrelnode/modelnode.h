#pragma once
// A whole model folder: its "config.json" names the meshes, each drawn by a MeshNode child with the
// material that fits it (static or skinned, opaque or transparent, plain or physically based). The
// model gathers the meshes' boxes into its bound box and passes show, sequence, parameter and
// animation calls on to its children.
//
// The configuration is one JSON object or list of groups, each an object or list of mesh entries:
//   {"name": "body.mesh", "material": {"alphamode": 1, "normaltexture": {"path": "n.png"},
//     "pbrmetallicroughness": {"basecolortexture": {"path": "c.png"},
//                              "metallicroughnesstexture": {"path": "mr.png"}}},
//    "skeleton": "body.skel", "animation": "run.anim", "maxbonecnt": 60, "framecount": 30,
//    "hasscale": false, "boundingbox": {"min": [-1, 0, -1], "max": [1, 2, 1]}}
// Paths are relative to the folder. An entry that does not fit this form is dropped with a warning;
// so is an entry whose "name" an earlier entry already took (one child per name).
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "common/ostrelutility/ostrelnode/meshnode.h"
#include "common/ostrelutility/ostrelnode/rendernode.h"
#include "common/ostrelutility/ostrelnode/trasnnode.h"
#include "platform/engine/bind.h"
#include "platform/engine/material.h"
#include "platform/engine/skeleton.h"
#include "platform/engine/streams.h"

// Values of a material's "alphamode".
struct MaterialType {
  static constexpr int MT_OPAQUE = 0;
  static constexpr int MT_TRANSPARENT = 1;
};
struct TextureSlot {
  static constexpr int TS_DIFFUSE = 0;
  static constexpr int TS_NORMAL = 1;
};

// UpdateAnimation of a model: true for a model without animations, else a skeleton state.
using ModelAnimationResult = std::variant<bool, platform::SkeletonState>;

class ModelNode : public TransNode {
 public:
  ModelNode();

  // Loads the folder's "config.json" through the JSON file cache and makes the children. Static
  // meshes take `defmaterial` when given, else the simple material; a mesh with a
  // metallic-roughness texture takes the PBR material; a skinned mesh takes its skinning pattern.
  // A missing or unreadable configuration leaves the model without children (the cache logs it).
  void CreateResource(const std::string& folder, const std::optional<std::string>& defmaterial = std::nullopt,
                      platform::MemoryUsage memory = platform::MemoryUsage::Static);
  // Not skinned: true, children untouched. Skinned: every child updates; the result is that of the
  // children with an animation: error when one answers error, else playing when one plays, else
  // stopped when one is stopped, else done.
  ModelAnimationResult UpdateAnimation(double dt);
  // These act on every child, and only while the model is skinned.
  void SetLoop(bool loop);
  void Play();
  void Stop();
  void Reset(std::optional<double> frame = std::nullopt);
  void SetAnimationInterval(int from, int to);
  // 0 when not skinned, else the children's largest.
  int GetFrameCount() const;
  void SetParameter(platform::ParameterSlot slot, std::optional<platform::ParameterValue> value);
  // Acts only on a change of isShow.
  void SetShow(bool show);
  void SetBindBox(const platform::AABB& box);
  platform::AABB GetBindBox() const;
  void SetSequence(int sequence);
  // Box and sphere from the model's bound box, mesh over the child's streams (only for a model of
  // one mesh: OstrelError "Physic component only support one mesh node model!" otherwise, nothing
  // changed); the model's own rigid body is made once.
  void RigidBodyComponent(ShapeKind kind, float mass);
  // The child made for the entry of that "name", or null.
  MeshNode* GetMeshNode(const std::string& name) const;
  // Children made by a later CreateResource keep their source data.
  void KeepSource(bool keep) { keepsource = keep; }

  bool isSkined = false;
  bool isShow = true;
  std::map<std::string, std::unique_ptr<MeshNode>> nodes;
  bool keepsource = false;
  std::shared_ptr<platform::BindBoxComponent> bindbox;

 private:
  // Children whose entry had an animation: they decide what UpdateAnimation answers.
  std::vector<MeshNode*> animated_;
};
