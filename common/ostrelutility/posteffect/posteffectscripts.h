#pragma once
// Registers every post-effect script module of the common platform (bloom, pdenoise,
// pfacelifting, mirror, thresholding) with the engine's post-effect host under its script path,
// so a PostEffect can load it by that path.
void registerPostEffectScripts();
