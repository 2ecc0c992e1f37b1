/*
 * Calls each script's Register in turn. It needs a current engine, and must run before an effect
 * is loaded by path.
 */
#include "common/ostrelutility/posteffect/posteffectscripts.h"

#include "common/filter/mirror.h"
#include "common/filter/thresholding.h"
#include "common/ostrelutility/posteffect/bloom.h"
#include "common/ostrelutility/posteffect/facelift/pfacelifting.h"
#include "common/ostrelutility/posteffect/pdenoise.h"

void registerPostEffectScripts() {
  bloom::Register();
  pdenoise::Register();
  pfacelifting::Register();
  mirror::Register();
  thresholding::Register();
}
