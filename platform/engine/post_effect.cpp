/*
 * Runs scripted post effects over cameras and records their pushes, clears and draws as events in
 * the host. An entity turns a queued script path into a loaded script together with the render
 * objects and targets that script asks for. For each camera the host sorts the enabled effects by
 * queue and hands each a pipeline, with one effect's output becoming the next one's scene. Script
 * exceptions are logged, so one failing effect does not stop the others.
 */
#include "platform/engine/post_effect.h"

#include <algorithm>
#include <exception>

#include "platform/engine/display.h"
#include "platform/engine/file_system.h"
#include "platform/engine/script_state.h"

namespace platform {

namespace {

// Without a current script state there is no engine to log to, and the message is dropped.
void log(LogLevel level, const std::string& text) {
  if (hasCurrentState()) currentEngine().log().write(level, text);
}

// Fractions are cut off, so 720.9 becomes 720; without a current script state the size is 0 x 0.
glm::ivec2 engineResolution() {
  const glm::vec2 r = hasCurrentState() ? currentEngine().get<Display>().GetResolution() : glm::vec2(0.0f);
  return glm::ivec2(r);
}

}  // namespace

std::shared_ptr<RenderTarget> makeColorTarget(const std::string& swapId, glm::ivec2 size, glm::vec4 clearColor) {
  auto target = std::make_shared<RenderTarget>(RenderTargetKind::Target2D, swapId, clearColor,
                                               glm::vec4(0.0f, 0.0f, size.x, size.y), size);
  target->SetAttachment(RenderTargetAttachment::DepthStencil);
  target->SetAttachment(RenderTargetAttachment::Color0, std::make_shared<RenderTargetTexture>(swapId, size));
  target->CreateResource();
  return target;
}

const ParameterValue* PostRenderObject::GetParameter(ParameterSlot slot) const {
  auto it = parameters_.find(slot);
  return it == parameters_.end() ? nullptr : &it->second;
}

void PostRenderObject::Draw(PostPipeline& pipeline) {
  pipeline.draw(*this);
}

void PostPipeline::record(PostEvent::Kind kind, const std::shared_ptr<RenderTarget>& target,
                          PostRenderObject* object) {
  PostEvent e;
  e.kind = kind;
  e.camera = camera_;
  e.script = script_;
  e.target = target;
  if (object) {
    // Gives null for an object that no shared_ptr owns, where shared_from_this would throw.
    e.object = object->weak_from_this().lock();
    e.material = object->material();
    e.parameters = object->parameters();
  }
  host_.events_.push_back(std::move(e));
}

// A push replaces the current target until the next one. A null target is refused and the earlier
// target stays current, so later clears and draws still go there.
void PostPipeline::PushRenderTarget(const std::shared_ptr<RenderTarget>& target) {
  if (!target) {
    log(LogLevel::Warning, "post effect " + script_ + ": no render target to push");
    return;
  }
  current_ = target;
  record(PostEvent::Kind::Push, target);
}

void PostPipeline::ClearColor() {
  if (!current_) {
    log(LogLevel::Warning, "post effect " + script_ + ": clear without a render target");
    return;
  }
  record(PostEvent::Kind::Clear, current_);
}

void PostPipeline::draw(PostRenderObject& object) {
  if (!object.isCreated()) return;  // its material is missing: nothing to draw with
  if (!current_) {
    log(LogLevel::Warning, "post effect " + script_ + ": draw without a render target");
    return;
  }
  record(PostEvent::Kind::Draw, current_, &object);
}

std::shared_ptr<PostRenderObject> PostEffectEntity::CreateRenderObject(const std::string& material) {
  const bool found = hasCurrentState() && currentEngine().get<FileSystem>().exists(material);
  if (!found) log(LogLevel::Warning, "post effect " + path_ + ": material file missing: " + material);
  // The script gets an object even when the file is missing, so it need not test for null; draw
  // skips it later.
  auto object = std::make_shared<PostRenderObject>(material, found);
  (loading_ ? stagingObjects_ : objects_).push_back(object);
  return object;
}

std::shared_ptr<RenderTarget> PostEffectEntity::CreateRenderTarget(const std::string& swapId, glm::ivec2 size) {
  auto target = makeColorTarget(swapId, size, glm::vec4(0.0f, 0.0f, 0.0f, 1.0f));
  if (!target->isCreated())
    log(LogLevel::Warning, "post effect " + path_ + ": render target " + swapId + " not created: empty size");
  (loading_ ? stagingTargets_ : targets_).push_back(target);
  return target;
}

// Loads the queued script in place of the present one. When loading or Initialize fails, the
// present script, objects and targets stay in use.
bool PostEffectEntity::CreateResource() {
  if (!pending_) {
    log(LogLevel::Warning, "post effect not created: no script path queued");
    return false;
  }
  const std::string path = std::move(pending_->path);
  // The queued path is used up before anything can fail, so another attempt needs a path queued
  // again.
  pending_.reset();
  if (!hasCurrentState()) return false;
  PostEffectHost& host = currentEngine().get<PostEffectHost>();
  std::unique_ptr<PostEffectScript> script = host.Load(path);
  if (!script) {
    log(LogLevel::Warning, "post effect not created: no script module at " + path);
    return false;
  }
  const std::string previous = path_;
  path_ = path;  // named in the script's own messages
  // While this is set, CreateRenderObject and CreateRenderTarget fill the staging lists, which
  // keeps the live lists intact if Initialize throws.
  loading_ = true;
  stagingObjects_.clear();
  stagingTargets_.clear();
  int queue = 0;
  try {
    queue = script->Initialize(*this, glm::vec2(engineResolution()));
  } catch (const std::exception& e) {
    loading_ = false;
    stagingObjects_.clear();
    stagingTargets_.clear();
    path_ = previous;
    log(LogLevel::Error, "post effect " + path + ": Initialize failed: " + e.what());
    return false;
  }
  loading_ = false;
  objects_ = std::move(stagingObjects_);
  targets_ = std::move(stagingTargets_);
  // A moved-from vector has no guaranteed content, so both are emptied explicitly.
  stagingObjects_.clear();
  stagingTargets_.clear();
  script_ = std::move(script);
  queue_ = queue;
  // Needs the entity to be owned by a shared_ptr; shared_from_this throws otherwise.
  host.loaded(shared_from_this());
  return true;
}

// Returns the first match when several objects share a material. Objects made during Initialize
// are found only after it has succeeded, since staging is not searched.
std::shared_ptr<PostRenderObject> PostEffectEntity::GetRenderObject(const std::string& material) const {
  for (const auto& o : objects_)
    if (o->material() == material) return o;
  return nullptr;
}

// Holds entities weakly and once each, so a reload does not make Resizeview reach the same entity
// twice.
void PostEffectHost::loaded(const std::shared_ptr<PostEffectEntity>& entity) {
  for (const auto& w : loaded_)
    if (w.lock() == entity) return;
  loaded_.push_back(entity);
}

void PostEffectHost::RegisterModule(const std::string& path, ModuleFactory factory) {
  modules_[path] = std::move(factory);
}

std::unique_ptr<PostEffectScript> PostEffectHost::Load(const std::string& path) const {
  auto it = modules_.find(path);
  if (it == modules_.end() || !it->second) return nullptr;
  return it->second();
}

const PostEffectHost::CameraPictures& PostEffectHost::pictures(const CameraComponent& camera) {
  const glm::ivec2 size = camera.renderTarget() ? camera.renderTarget()->resolution() : engineResolution();
  CameraPictures& p = pictures_[&camera];
  // All four targets are rebuilt together so their sizes stay equal, as when a camera goes from
  // 720 x 1280 to 720 x 1600.
  if (!p.picture || p.picture->resolution() != size) {
    const glm::vec4 black(0.0f, 0.0f, 0.0f, 1.0f);
    p.picture = makeColorTarget("post picture", size, black);
    p.ping = makeColorTarget("post ping", size, black);
    p.pong = makeColorTarget("post pong", size, black);
    p.screen = makeColorTarget("screen", size, black);
  }
  return p;
}

void PostEffectHost::ProcessCamera(CameraComponent& camera) {
  std::vector<std::shared_ptr<PostEffectEntity>> chain;
  for (const auto& e : camera.postEffects())
    if (e && e->isCreated() && e->isEnabled()) chain.push_back(e);
  if (chain.empty()) return;
  // Equal queues keep the camera's order: queues 5, 1, 5 run as second, first, third.
  std::stable_sort(chain.begin(), chain.end(), [](const auto& a, const auto& b) { return a->queue() < b->queue(); });
  const CameraPictures& p = pictures(camera);
  const std::shared_ptr<RenderTarget> final = camera.renderTarget() ? camera.renderTarget() : p.screen;
  std::shared_ptr<RenderTarget> scene = p.picture;
  for (std::size_t i = 0; i < chain.size(); ++i) {
    PostEffectEntity& effect = *chain[i];
    const bool last = i + 1 == chain.size();
    // Alternating targets keeps an intermediate effect from writing over the scene it reads. Three
    // effects go picture to ping, ping to pong, pong to final; a single effect goes straight from
    // picture to final.
    const std::shared_ptr<RenderTarget> output = last ? final : (i % 2 == 0 ? p.ping : p.pong);
    runs_.push_back({&camera, effect.path(), effect.queue(), p.picture, scene, output});
    // A new pipeline for each effect means a target pushed by one is not current for the next.
    PostPipeline pipeline(*this, &camera, effect.path());
    try {
      effect.script()->Process(pipeline, p.picture, scene, output);
    } catch (const std::exception& e) {
      log(LogLevel::Error, "post effect " + effect.path() + ": Process failed: " + e.what());
    }
    // Also reached after a failed Process, so the next effect reads this output and the
    // alternation stays in step.
    scene = output;
  }
}

void PostEffectHost::ProcessFrame(const Scene& scene) {
  clearRecord();
  for (CameraComponent* camera : scene.drawingOrder()) ProcessCamera(*camera);
}

void PostEffectHost::Resizeview(glm::vec2 size) {
  // Entities that have since been destroyed are dropped here, before the list is copied.
  std::erase_if(loaded_, [](const std::weak_ptr<PostEffectEntity>& w) { return w.expired(); });
  // A script may load further effects while it resizes; walk a copy.
  const auto alive = loaded_;
  for (const auto& weak : alive) {
    // The locked pointer keeps the entity alive while its script runs, even if the script releases
    // other references to it.
    auto entity = weak.lock();
    if (!entity || !entity->script()) continue;
    try {
      entity->script()->Resizeview(size);
    } catch (const std::exception& e) {
      log(LogLevel::Error, "post effect " + entity->path() + ": Resizeview failed: " + e.what());
    }
  }
}

}  // namespace platform
