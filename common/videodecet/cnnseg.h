#pragma once
// The segmentation switch of the platforms: the same wrapper on the desktop, Android and iOS.
#include "common/videodecet/cnnsegg.h"

namespace videodecet {

// The current script state's wrapper; null on a platform that is none of those.
cnnsegg* loadCnnseg();

}  // namespace videodecet
