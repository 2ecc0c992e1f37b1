#pragma once
// The effect registry: the 29 effect node classes by name, handed to BehaviorTree::load. The
// classes are not among the library's own. Loading the registry also loads the detector (whose
// first load picks the platform's detector) and the face-effect module with its posture estimator.
#include "common/solvane/core.h"

namespace ostrelbehavior {

// One per script state.
const slv::NodeRegistry& registry();

}  // namespace ostrelbehavior
