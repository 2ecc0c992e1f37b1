/*
 * Starts the camera pipeline and drives it frame by frame. loadDenoiseTest makes the one table of
 * a script state and picks the detector; Initialize then builds the camera, the render queue and
 * the modules that depend on them, and registers the engine callbacks. Update and Ontime both lead
 * to _Running, which steps the detector and the face effects while isloaded is true. Loading and
 * unloading a package set that flag, and touches reach only the denoise pass.
 */
#include "common/imageeffect/denoise_test.h"

#include <string>

#include "common/core/utility.h"
#include "common/imageeffect/denoise.h"
#include "common/ostrelutility/asynctexture/asynctexture.h"
#include "common/ostrelutility/asynctexture/textureloader.h"
#include "common/ostrelutility/renderqueue.h"
#include "common/videodecet/videodecet.h"
#include "platform/engine/application.h"
#include "platform/engine/callbacks.h"
#include "platform/engine/display.h"
#include "platform/engine/face_effect.h"
#include "platform/engine/script_runtime.h"
#include "platform/engine/timer_service.h"

namespace imageeffect {

namespace {

// This list answers hasOperation only. The two call methods below compare names on their own, so
// an operation to be called by name needs an entry here and a branch there.
constexpr std::string_view kOperations[] = {
    "Initialize",           "OnResizeView",     "AttachRenderTarget", "SetVideoTexture",
    "BrisvelLoadResource",  "BrisvelUnloadResource", "RegisterCallback", "CallbackFunction",
    "Update",               "Ontime",           "Abort",              "OnTouch"};

double engineTime() { return platform::currentEngine().get<platform::TimerService>().GetTimeValue(); }

platform::FaceEffectModule& faceEffect() { return platform::currentState().get<platform::FaceEffectModule>(); }

glm::ivec2 engineResolution() { return glm::ivec2(platform::currentEngine().get<platform::Display>().GetResolution()); }

// Held by the script state, so each state has its own table; null until loadDenoiseTest fills it.
struct DenoiseTestModule {
  std::unique_ptr<main> table;
};

}  // namespace

bool main::hasOperation(std::string_view name) const {
  for (auto op : kOperations)
    if (op == name) return true;
  return false;
}

// Each match returns at once, so missing is reached only by a name that no branch handles.
void main::callOperation(std::string_view name) {
  if (name == "Update") return Update();
  if (name == "Ontime") return Ontime();
  missing(name);
}

void main::callTouchOperation(std::string_view name, const platform::TouchEvent& touch) {
  if (name == "OnTouch") return OnTouch(touch);
  missing(name);
}

// ---- start-up -----------------------------------------------------------------------------------

bool main::Initialize() {
  auto& engine = platform::currentEngine();
  {
    CoroutinesScope hooks;
    // Frames do nothing from here until a package loads, which on Windows happens further down in
    // this method.
    isloaded = false;

    if (engine.switches().PLATFORM_IOS) {
      auto& runtime = engine.get<platform::ScriptRuntime>();
      runtime.SetGarbageCollectorPause(100);
      runtime.SetGarbageCollectorStepMultiplier(2000);
    }

    // Every registration comes after this: the texture loader's service is the first user.
    servicecallbacks.clear();

    textureloader().Initialize();

    // The camera stands at the origin and looks along -z. It must exist before the next steps, as
    // the render queue and the face-effect module both take it.
    _CreateCameras(0.1, 10, glm::vec3(0, 0, 0), glm::vec3(0, 0, -1), glm::vec3(0, 1, 0));
    renderqueue().Initialize(*maincamera);

    if (detector_) detector_->Initialize(kImageDoc, kImageFile, kPointFile);

    faceEffect().Initialize(maincamera->camera);

    if (engine.switches().PLATFORM_WINDOWS)
      BrisvelLoadResource(kSamplePackage);
    else
      AsyncTexture::SetMaxfps(kSequenceMaxfps);

    // Comes after the render queue's start, because the denoise quad is queued on one of its
    // layers.
    denoise().Initialize();

    const NorvaDebug& debug = loadNorvadebug();
    auto& callbacks = engine.get<platform::EngineCallbacks>();
    // Updates are synchronous only on Windows with PROFILER or DEBUG on; DEBUG on another platform
    // still takes the asynchronous branch.
    if ((debug.PROFILER || debug.DEBUG) && engine.switches().PLATFORM_WINDOWS) {
      LOG("AddSynchronizeUpdateCallback");
      callbacks.RegisterUpdateCallback(Agent, "Update", true);
    } else {
      LOG("AddAsynchronousUpdateCallback");
      callbacks.RegisterUpdateCallback(Agent, "Update", false);
    }
    callbacks.RegisterTouchCallback(Agent, "OnTouch");

    // Taken near the end, so the first frame step is measured from here and not from the start of
    // loading.
    begintime = engineTime();
    cumtime = 0;
    fps = 0;

    LOG("initialize done");
    PROFILER_START();
  }
  return true;
}

void main::_CreateCameras(double near, double far, const glm::vec3& pos, const glm::vec3& lookat,
                          const glm::vec3& up) {
  maincamera = std::make_unique<CameraNode>();
  maincamera->CreateRealCameraProjection(near, far);
  maincamera->LookAt(pos, lookat, up);
  maincamera->Recalculate();
  maincamera->Activate();
}

void main::OnResizeView(int /*x*/, int /*y*/, int width, int height) {
  // Passed on as given: the face-effect module takes zero and negative sizes too.
  faceEffect().Resize(width, height);
}

// Wraps a frame buffer and a texture that the host already made, both at the resolution the engine
// has at this moment. The members keep the target and its colour texture alive after the call.
void main::AttachRenderTarget(int fbo, int texture) {
  LOG("platform android, fbo:" + std::to_string(fbo));
  const glm::ivec2 resolution = engineResolution();
  auto target = std::make_shared<platform::RenderTarget>(platform::RenderTargetKind::Target2D,
                                                         platform::HostFrameBufferId{fbo},
                                                         glm::vec4(0.0f, 1.0f, 1.0f, 1.0f), resolution);
  auto colour = std::make_shared<platform::RenderTargetTexture>(platform::HostTextureId{texture}, resolution);
  // The colour texture is attached before CreateResource, so the target is complete when its
  // resource is made.
  target->SetAttachment(platform::RenderTargetAttachment::Color0, colour);
  target->CreateResource();
  rendertarget = target;
  outputtexture = colour;
  if (maincamera) maincamera->AttachRenderTarget(rendertarget);
}

void main::SetVideoTexture(std::optional<glm::vec2> size, std::optional<int> video) {
  if (detector_) detector_->SetTexture(size, video);
}

// ---- effect packages ----------------------------------------------------------------------------

bool main::BrisvelLoadResource(const std::string& path) {
  CoroutinesScope hooks;
  // A failed load also clears the flag, so frames stop even if an earlier package was running. The
  // collection below runs either way.
  isloaded = faceEffect().LoadResource(path);
  platform::currentEngine().get<platform::ScriptRuntime>().FullGarbageCollection();
  return isloaded;
}

bool main::BrisvelUnloadResource() {
  CoroutinesScope hooks;
  // The flag goes down first, then the effects and queue layers are released, and the collection
  // comes last so that it can reclaim what they let go. The result is true even when no package
  // was loaded.
  isloaded = false;
  faceEffect().ReleaseResource();
  renderqueue().Clear();
  platform::currentEngine().get<platform::ScriptRuntime>().FullGarbageCollection();
  return true;
}

// ---- service callback registry ------------------------------------------------------------------

std::pair<platform::ServiceAgent, std::int64_t> main::RegisterCallback(ServiceCallback func) {
  // Indexes start at 1: the size after the push is the new entry's index. Entries are not removed
  // one by one, so an index stays valid until Initialize clears the list.
  servicecallbacks.push_back(std::move(func));
  return {platform::ServiceAgent{Agent}, static_cast<std::int64_t>(servicecallbacks.size())};
}

platform::ServiceValue main::CallbackFunction(std::int64_t index, const platform::ServiceArgs& results) {
  CoroutinesScope hooks;
  // Index 1 reads element 0; with three entries, 0 and 4 are both refused here.
  if (index < 1 || index > static_cast<std::int64_t>(servicecallbacks.size())) {
    ERROR("CallbackFunction: no service callback is registered under index " + std::to_string(index));
    return {};
  }
  // A copy: the callback may register more and so move the list.
  const ServiceCallback func = servicecallbacks[static_cast<std::size_t>(index - 1)];
  // An empty function is allowed in the list and gives an empty value.
  return func ? func(results) : platform::ServiceValue{};
}

// ---- the frame ----------------------------------------------------------------------------------

double main::Timespan() {
  const double now = engineTime();
  const double def = now - begintime;
  begintime = now;
  cumtime += def;
  fps += 1;
  // The test is strict: with steps of 0.5 s, ten frames sum to exactly 5 and log nothing, and the
  // eleventh logs 11 / 5.5 = 2. Both sums then restart together.
  if (cumtime > kFpsWindow) {
    LOG("logic fps " + numberText(fps / cumtime));
    fps = 0;
    cumtime = 0;
  }
  return def;
}

void main::_Running() {
  CoroutinesScope hooks;
  // Returning before Timespan leaves begintime unchanged, which is how the desktop runner tells
  // that a frame was skipped. The first step after a load therefore counts from the last running
  // frame.
  if (!isloaded) return;
  const double def = Timespan();
  // The detector goes first, so the face effects run after this frame's detection step.
  if (detector_) detector_->Update(def);
  faceEffect().Update(def, maincamera ? maincamera->camera : nullptr);
  PROFILER_UPDATE();
}

void main::Update() { _Running(); }

void main::Ontime() { _Running(); }

void main::OnTouch(const platform::TouchEvent& touchinfo) {
  CoroutinesScope hooks;
  // Every pressed point toggles once, so two presses in one event leave the pass as it was. Other
  // touch types are ignored.
  for (std::size_t i = 0; i < touchinfo.GetPointCount(); ++i)
    if (touchinfo.GetTouchType(i) == platform::TouchType::Press) denoise().Switch();
}

// The update callback is withdrawn before the application is told to stop.
void main::Abort() {
  auto& engine = platform::currentEngine();
  engine.get<platform::EngineCallbacks>().UnregisterUpdateCallback(Agent, "Update");
  engine.get<platform::Application>().Stop();
}

// ---- loading ------------------------------------------------------------------------------------

main& loadDenoiseTest(DebugSwitches switches) {
  DenoiseTestModule& module = platform::currentState().get<DenoiseTestModule>();
  // The early return means the switches of a later call are not read.
  if (module.table) return *module.table;

  NorvaDebug& debug = loadNorvadebug(switches);
  if (turnOffJitWhereNeeded(debug)) LOG("turn off jit");

  // The constructor is private and this function is a friend, so it calls new itself;
  // std::make_unique could not reach the constructor.
  module.table = std::unique_ptr<main>(new main());
  // The handle is set before the detector loads, so code run by that load already finds this entry
  // there.
  commonGlobals().g_callbackhandle = module.table.get();
  // The detector's platform choice runs as its module loads.
  module.table->detector_ = videodecet::videodecet();
  if (!module.table->detector_) WARNING("denoise_test: no detector is registered; the entry skips its calls");
  return *module.table;
}

// Gives null both when the state holds no module record and when the record has no table yet.
main* findDenoiseTest() {
  auto* module = platform::currentState().find<DenoiseTestModule>();
  return module ? module->table.get() : nullptr;
}

}  // namespace imageeffect
