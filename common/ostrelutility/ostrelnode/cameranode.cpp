/*
 * Hands every camera call to one engine camera component, which the constructor makes and attaches
 * to the inherited node. No camera state is cached here, so the getters read back what the
 * component holds at that moment. The work done on this side is narrowing double arguments to the
 * engine's floats and picking between the two forms of each projection call.
 */
#include "common/ostrelutility/ostrelnode/cameranode.h"

namespace {
// The engine calls below take floats, so precision is lost here: 0.1 arrives as about
// 0.10000000149.
float f(double v) { return static_cast<float>(v); }
}  // namespace

// The base class is constructed before the camera member, so node is already usable when the
// component is attached to it.
CameraNode::CameraNode() : camera(platform::CameraComponent::create()) { node->AttachComponent(camera); }

void CameraNode::AttachRenderTarget(std::shared_ptr<platform::RenderTarget> target) {
  camera->AttachRenderTarget(std::move(target));
}
void CameraNode::Activate() { camera->Activate(); }
void CameraNode::Deactivate() { camera->Deactivate(); }
void CameraNode::SetSequence(int sequence) { camera->SetSequence(sequence); }
int CameraNode::GetSequence() const { return camera->GetSequence(); }
void CameraNode::AddLayerMask(std::uint64_t mask) { camera->AddLayerMask(mask); }
void CameraNode::EraseLayerMask(std::uint64_t mask) { camera->EraseLayerMask(mask); }
void CameraNode::CreateRealCameraProjection(double near, double far) { camera->CreateRealCameraProjection(f(near), f(far)); }

void CameraNode::CreatePerspectiveProjection(double r, double a, std::optional<double> n, std::optional<double> fa) {
  // Tests whether both values are present, not what they are: n = 0.0 counts as given, while n
  // without fa is ignored and the short form runs.
  if (n && fa) camera->CreatePerspectiveProjection(f(r), f(a), f(*n), f(*fa));
  else camera->CreatePerspectiveProjection(f(r), f(a));
}

void CameraNode::CreateOrthographiProjection(double w, double h, std::optional<double> n, std::optional<double> fa) {
  // Again n and fa count only as a pair; one alone leads to the two-argument form.
  if (n && fa) camera->CreateOrthographicProjection(f(w), f(h), f(*n), f(*fa));
  else camera->CreateOrthographicProjection(f(w), f(h));
}

void CameraNode::LookAt(const glm::vec3& pos, const glm::vec3& lookat, const glm::vec3& up) {
  camera->LookAt(pos, lookat, up);
}
void CameraNode::SetPosition(const glm::vec3& pos) { camera->SetPosition(pos); }
void CameraNode::SetForward(const glm::vec3& forward) { camera->SetForward(forward); }
double CameraNode::GetNear() const { return camera->GetNear(); }
double CameraNode::GetFar() const { return camera->GetFar(); }
platform::Ray CameraNode::PickRay(const glm::vec2& point) const { return camera->PickRay(point); }
glm::mat4 CameraNode::GetView() const { return camera->GetView(); }
glm::mat4 CameraNode::GetProject() const { return camera->GetProject(); }
glm::mat4 CameraNode::GetViewProj() const { return camera->GetViewProj(); }
bool CameraNode::isVisible(const platform::AABB& box) const { return camera->isVisible(box); }
glm::vec3 CameraNode::GetForward() const { return camera->GetForward(); }
glm::vec3 CameraNode::GetUp() const { return camera->GetUp(); }
glm::vec3 CameraNode::GetPosition() const { return camera->GetPosition(); }
bool CameraNode::Recalculate() { return camera->Recalculate(); }
