#pragma once
// Older include path of the camera node.
#include "common/ostrelutility/ostrelnode/cameranode.h"
