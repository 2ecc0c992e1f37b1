/*
 * Wraps a scene node that carries a transform and a camera, and passes projection, view and
 * activation requests on to the camera component. The constructor creates the node in the current
 * engine's scene, so an engine must be current by then.
 */
#include "common/ostrelutility/ostrelnode/CameraNode.h"

#include "platform/engine/script_state.h"

CameraNode::CameraNode()
    : node(&platform::currentEngine().get<platform::Scene>().createNode()),
      trans(platform::TransformComponent::create()),
      camera(platform::CameraComponent::create()) {
  node->AttachComponent(trans);
  node->AttachComponent(camera);
}

void CameraNode::CreatePerspectiveProjection(double r, double a, std::optional<double> n, std::optional<double> f) {
  // The planes count as a pair: with just one of them given, it is ignored and the two-argument
  // projection is used.
  if (n && f) {
    camera->CreatePerspectiveProjection(static_cast<float>(r), static_cast<float>(a), static_cast<float>(*n),
                                        static_cast<float>(*f));
  } else {
    camera->CreatePerspectiveProjection(static_cast<float>(r), static_cast<float>(a));
  }
}

void CameraNode::LookAt(const glm::vec3& pos, const glm::vec3& lookat, const glm::vec3& up) {
  camera->LookAt(pos, lookat, up);
}

bool CameraNode::Recalculate() { return camera->Recalculate(); }

void CameraNode::Activate() { camera->Activate(); }
