#pragma once
// One post effect of the engine: a script module that the engine's post-effect host loads by path
// and runs on the picture of the camera it is attached to (CameraNode::AttachPostEffect). Setters
// made by RegisterParameter are held under the names of their slots:
//
//   PostEffect post;
//   post.CreateResource("comm:script/ostrelutility/posteffect/facelift/pfacelifting");
//   camera.AttachPostEffect(post);
//   post.RegisterParameter("UNIFORM_COEF", "comm:documents/material/biggereyes.material");
//   post.setters.at("UNIFORM_COEF")(glm::vec4(0.5f));
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "platform/engine/material.h"
#include "platform/engine/post_effect.h"

class PostEffect {
 public:
  using Setter = std::function<void(platform::ParameterValue)>;

  PostEffect();
  virtual ~PostEffect() = default;
  PostEffect(const PostEffect&) = delete;
  PostEffect& operator=(const PostEffect&) = delete;

  std::shared_ptr<platform::PostEffectEntity> GetPostEffect() const { return post; }
  // Queues the script path on `post` and creates it: the host loads the module (failures are
  // logged by the host).
  void CreateResource(const std::string& path);
  // Makes the setter named after the slot: it sets its value on that slot of the render object the
  // script made for `material`. The slot is looked up, not registered (the script registers its
  // slots). Registering a name again replaces its setter. Without such a slot or render object the
  // setter sets nothing, and the registration logs a warning.
  void RegisterParameter(const std::string& name, const std::string& material);
  void Enable();
  void Disable();

  std::shared_ptr<platform::PostEffectEntity> post;
  std::map<std::string, Setter> setters;
};
