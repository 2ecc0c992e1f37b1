/*
 * Forwards two requests to callbacks held in the script state, and falls back to a single warning
 * for each that is unset.
 */
#include "common/imageeffect/sequenceloading.h"

#include "common/core/utility.h"
#include "platform/engine/script_state.h"

namespace imageeffect {

SequenceLoading& sequenceLoading() { return platform::currentState().get<SequenceLoading>(); }

void initializeTextureLoader() {
  SequenceLoading& s = sequenceLoading();
  if (s.initializeTextureLoader) return s.initializeTextureLoader();
  // The flag sits beside the callbacks in the script state, so the warning is given once per
  // state.
  if (s.warnedLoader) return;
  s.warnedLoader = true;
  WARNING("denoise_test: no texture loader is registered; image sequences do not load");
}

void setSequenceMaxfps(int fps) {
  SequenceLoading& s = sequenceLoading();
  if (s.setMaxfps) return s.setMaxfps(fps);
  if (s.warnedMaxfps) return;
  s.warnedMaxfps = true;
  WARNING("denoise_test: no image-sequence module is registered; the frame-rate cap is not set");
}

}  // namespace imageeffect
