#pragma once
// The engine's post-effect host. A post effect is a script module that the host loads by path and
// runs on a camera's picture through a fixed protocol:
//
//   Queue                       the script's place among the post effects of one camera
//   Initialize(host, size)      once after loading: registers its slots, makes its render objects
//                               and targets through `host`, sets fixed parameters; answers Queue
//   Resizeview(size)            when the view size changes
//   Process(pipeline, Original, Scene, Output)
//                               every frame of its camera: its passes, the last one into Output
//
// Here a script module is a PostEffectScript that C++ code registers under its path; loading a
// path makes a fresh instance of that module. Each frame the host runs the enabled post effects of
// a camera in ascending Queue order (attach order among equals): the first reads the camera's
// picture, each next one the output of the one before, and the last writes into the camera's own
// target (or the screen). Original is the camera's picture throughout. Every push, clear and draw
// is recorded, with the render object's parameters as they were at the draw.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "platform/engine/material.h"
#include "platform/engine/render_target.h"
#include "platform/engine/scene.h"

namespace platform {

class PostEffectEntity;
class PostPipeline;

// A full-screen render object of a post effect: one material, parameters by slot, drawn with the
// pipeline into the pipeline's current target.
class PostRenderObject : public std::enable_shared_from_this<PostRenderObject> {
 public:
  PostRenderObject(std::string material, bool created) : material_(std::move(material)), created_(created) {}

  const std::string& material() const { return material_; }
  // False when the material file was missing: such an object takes parameters but draws nothing.
  bool isCreated() const { return created_; }
  void SetParameter(ParameterSlot slot, ParameterValue value) {
    parameters_[slot] = std::move(value);
    lastSet_[slot] = ++setCount_;
  }
  const ParameterValue* GetParameter(ParameterSlot slot) const;
  // Where the slot's latest set stands among all sets on this object (from 1; 0 when never set),
  // so the order in which slots were set can be read back.
  std::uint64_t parameterSetOrder(ParameterSlot slot) const {
    auto it = lastSet_.find(slot);
    return it == lastSet_.end() ? 0 : it->second;
  }
  const std::map<ParameterSlot, ParameterValue>& parameters() const { return parameters_; }
  void Draw(PostPipeline& pipeline);

 private:
  std::string material_;
  bool created_;
  std::map<ParameterSlot, ParameterValue> parameters_;
  std::map<ParameterSlot, std::uint64_t> lastSet_;
  std::uint64_t setCount_ = 0;
};

// What a script asks of the host in Initialize: its render objects and render targets.
class PostEffectScriptHost {
 public:
  virtual ~PostEffectScriptHost() = default;
  // A render object over the material (a missing material file is logged).
  virtual std::shared_ptr<PostRenderObject> CreateRenderObject(const std::string& material) = 0;
  // A created 2D target of that size with a colour texture (attachment 0) of the same swap id and
  // size and a depth-stencil buffer; clears to opaque black.
  virtual std::shared_ptr<RenderTarget> CreateRenderTarget(const std::string& swapId, glm::ivec2 size) = 0;
};

// A post-effect script module.
class PostEffectScript {
 public:
  virtual ~PostEffectScript() = default;
  virtual int Initialize(PostEffectScriptHost& host, glm::vec2 size) = 0;
  virtual void Resizeview(glm::vec2 size) = 0;
  virtual void Process(PostPipeline& pipeline, const std::shared_ptr<RenderTarget>& Original,
                       const std::shared_ptr<RenderTarget>& Scene, const std::shared_ptr<RenderTarget>& Output) = 0;

  int Queue = 0;
};

// What the host records of the scripts' passes.
struct PostEvent {
  enum class Kind { Push, Clear, Draw };
  Kind kind = Kind::Push;
  const CameraComponent* camera = nullptr;
  std::string script;                    // the script's path
  std::shared_ptr<RenderTarget> target;  // pushed, cleared or drawn into
  std::shared_ptr<PostRenderObject> object;  // a draw's object (null for one not held by a shared_ptr)
  std::string material;
  std::map<ParameterSlot, ParameterValue> parameters;  // a draw's parameters at the draw
};

// One script's run in a frame: what the host handed it.
struct PostRun {
  const CameraComponent* camera = nullptr;
  std::string script;
  int queue = 0;
  std::shared_ptr<RenderTarget> Original, Scene, Output;
};

// The pipeline given to Process: the current render target and the draws into it.
class PostPipeline {
 public:
  // Makes the target current.
  void PushRenderTarget(const std::shared_ptr<RenderTarget>& target);
  // Clears the colour of the current target (a warning without one).
  void ClearColor();

 private:
  friend class PostEffectHost;
  friend class PostRenderObject;
  PostPipeline(class PostEffectHost& host, const CameraComponent* camera, std::string script)
      : host_(host), camera_(camera), script_(std::move(script)) {}
  void draw(PostRenderObject& object);
  void record(PostEvent::Kind kind, const std::shared_ptr<RenderTarget>& target, PostRenderObject* object = nullptr);

  class PostEffectHost& host_;
  const CameraComponent* camera_;
  std::string script_;
  std::shared_ptr<RenderTarget> current_;
};

struct PostEffectPathDescriptor {
  std::string path;
};

// A post effect of the engine: a loaded script with its render objects and targets. Attached to a
// camera (CameraComponent::AttachPostEffect), it runs on that camera's picture while enabled.
class PostEffectEntity : public PostEffectScriptHost, public std::enable_shared_from_this<PostEffectEntity> {
 public:
  static std::shared_ptr<PostEffectEntity> create() { return std::shared_ptr<PostEffectEntity>(new PostEffectEntity()); }

  // The last path queued before CreateResource is the one it loads.
  void PushMetadata(PostEffectPathDescriptor descriptor) { pending_ = std::move(descriptor); }
  // Loads the module at the path and runs its Initialize with the engine's resolution; a success
  // replaces any script loaded before. False, with a warning and the entity unchanged, when nothing
  // was queued, for an unknown path, or when Initialize raised an error.
  bool CreateResource();
  bool isCreated() const { return script_ != nullptr; }
  const std::string& path() const { return path_; }
  PostEffectScript* script() const { return script_.get(); }
  // The Queue number Initialize answered.
  int queue() const { return queue_; }

  void Enable() { enabled_ = true; }
  void Disable() { enabled_ = false; }
  bool isEnabled() const { return enabled_; }

  // The render object the script made first for this material, or null.
  std::shared_ptr<PostRenderObject> GetRenderObject(const std::string& material) const;
  const std::vector<std::shared_ptr<PostRenderObject>>& renderObjects() const { return objects_; }
  const std::vector<std::shared_ptr<RenderTarget>>& renderTargets() const { return targets_; }

  std::shared_ptr<PostRenderObject> CreateRenderObject(const std::string& material) override;
  std::shared_ptr<RenderTarget> CreateRenderTarget(const std::string& swapId, glm::ivec2 size) override;

 private:
  PostEffectEntity() = default;

  std::optional<PostEffectPathDescriptor> pending_;
  std::string path_;
  std::unique_ptr<PostEffectScript> script_;
  int queue_ = 0;
  bool enabled_ = true;
  std::vector<std::shared_ptr<PostRenderObject>> objects_;
  std::vector<std::shared_ptr<RenderTarget>> targets_;
  // Objects and targets made while a load is under way; kept only when it succeeds.
  bool loading_ = false;
  std::vector<std::shared_ptr<PostRenderObject>> stagingObjects_;
  std::vector<std::shared_ptr<RenderTarget>> stagingTargets_;
};

// The engine service: the registry of script modules, the running of a camera's post effects and
// the record of their passes.
class PostEffectHost {
 public:
  using ModuleFactory = std::function<std::unique_ptr<PostEffectScript>()>;

  // Registers a module under its script path ("comm:script/..."); again replaces it.
  void RegisterModule(const std::string& path, ModuleFactory factory);
  // A fresh instance of the module, or null for an unknown path.
  std::unique_ptr<PostEffectScript> Load(const std::string& path) const;

  // Runs the camera's enabled, loaded post effects in ascending Queue order. An error raised by a
  // script is logged and the chain goes on with the next script reading what the failed one had.
  void ProcessCamera(CameraComponent& camera);
  // A new frame: the record restarts, then ProcessCamera for every active camera of the scene, in
  // drawing order. The run loop calls it after each frame's callbacks.
  void ProcessFrame(const Scene& scene);
  // Resizeview on every loaded post effect still alive; the host's own pictures follow the size.
  // The run loop calls it when the view size changes.
  void Resizeview(glm::vec2 size);

  // The passes since the last frame began (or clearRecord).
  const std::vector<PostEvent>& events() const { return events_; }
  const std::vector<PostRun>& runs() const { return runs_; }
  void clearRecord() {
    events_.clear();
    runs_.clear();
  }

  // The host's pictures for a camera: the camera's picture and two targets for the outputs between
  // scripts, at the camera target's resolution (the engine's without one); the screen when the
  // camera draws into no target of its own.
  struct CameraPictures {
    std::shared_ptr<RenderTarget> picture, ping, pong, screen;
  };
  const CameraPictures& pictures(const CameraComponent& camera);

 private:
  friend class PostEffectEntity;
  friend class PostPipeline;
  void loaded(const std::shared_ptr<PostEffectEntity>& entity);

  std::map<std::string, ModuleFactory> modules_;
  std::vector<std::weak_ptr<PostEffectEntity>> loaded_;
  std::map<const CameraComponent*, CameraPictures> pictures_;
  std::vector<PostEvent> events_;
  std::vector<PostRun> runs_;
};

// A created 2D target of that size, colour texture and depth-stencil buffer, with the clear colour.
std::shared_ptr<RenderTarget> makeColorTarget(const std::string& swapId, glm::ivec2 size, glm::vec4 clearColor);

}  // namespace platform
