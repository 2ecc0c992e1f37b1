/*
 * Hands out the script state's one wrapper if a supported platform switch is on; callers must
 * check for null.
 */
#include "common/videodecet/cnnseg.h"

#include "platform/engine/script_state.h"

namespace videodecet {

cnnsegg* loadCnnseg() {
  const auto& sw = platform::currentEngine().switches();
  if (sw.PLATFORM_WINDOWS || sw.PLATFORM_ANDROID || sw.PLATFORM_IOS) return &loadCnnsegg();
  return nullptr;
}

}  // namespace videodecet
