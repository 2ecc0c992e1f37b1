/*
 * Checks the mass before storing anything, so a rejected call leaves the body's earlier shape,
 * mass and call count unchanged.
 */
#include "platform/engine/physics.h"

#include <cmath>
#include <stdexcept>

namespace platform {

void RigidBodyComponent::Initialize(std::optional<CollisionShape> shape, float mass) {
  if (!std::isfinite(mass) || mass < 0.0f) throw std::invalid_argument("rigid body mass must be 0 or more");
  shape_ = std::move(shape);
  mass_ = mass;
  initialized_ = true;
  ++calls_;
}

}  // namespace platform
