#pragma once
// The one kind of pass every post-effect script draws: target <- render object (source).
#include <memory>

#include "platform/engine/post_effect.h"

// Makes `target` current, clears its colour, gives the object the source's colour attachment 0 as
// its diffuse texture and draws the object with the pipeline.
void drawPass(platform::PostPipeline& pipeline, const std::shared_ptr<platform::RenderTarget>& target,
              platform::PostRenderObject& object, const std::shared_ptr<platform::RenderTarget>& source);

// The colour attachment 0 of a target as a texture (null without a target).
std::shared_ptr<platform::RenderTargetTexture> colorOf(const std::shared_ptr<platform::RenderTarget>& target);

// The engine's material system, where the scripts register their slots by name.
platform::MaterialSystem& postMaterials();
