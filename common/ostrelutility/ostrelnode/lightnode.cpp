/*
 * Makes a light component of the requested type, attaches it to the inherited node and forwards
 * each setting to it. Range and angle are narrowed from double to float on the way; nothing is
 * checked or stored here.
 */
#include "common/ostrelutility/ostrelnode/lightnode.h"

LightNode::LightNode(platform::LightType type) : light(platform::LightComponent::create(type)) {
  node->AttachComponent(light);
}

void LightNode::SetColor(const glm::vec4& color) { light->SetColor(color); }
void LightNode::SetLocalDirection(const glm::vec3& direction) { light->SetLocalDirection(direction); }
void LightNode::SetRange(double range) { light->SetRange(static_cast<float>(range)); }
void LightNode::SetLightAngle(double angle) { light->SetLightAngle(static_cast<float>(angle)); }
void LightNode::EnableShadowCaster() { light->EnableShadowCaster(); }
void LightNode::DisableShadowCaster() { light->DisableShadowCaster(); }
