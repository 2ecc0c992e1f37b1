// The effects entry on the engine stand-in: its start-up in order, the frame step that runs only
// while a package is loaded, the frame-rate window, packages, the render target, the touch switch
// and the service callback registry.
#include "common/imageeffect/denoise_test.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "common/imageeffect/denoise.h"
#include "common/ostrelutility/asynctexture/asynctexture.h"
#include "common/ostrelutility/asynctexture/textureloader.h"
#include "common/ostrelutility/asynctexture/textureloadservice.h"
#include "common/ostrelutility/renderqueue.h"
#include "platform/engine/callbacks.h"
#include "platform/engine/face_effect.h"
#include "platform/engine/file_system.h"
#include "platform/engine/runloop.h"
#include "platform/engine/script_runtime.h"
#include "platform/engine/texture.h"
#include "platform/engine/worker_services.h"
#include "tests/support/scripted_detector.h"
#include "tests/support/source_tree.h"
#include "tests/support/world.h"

namespace {

using platform::ServiceArgs;
using platform::ServiceValue;

// Stands in for the face detector and records what the entry hands over, so the tests can check
// the arguments and the time steps.
class CountingDetector : public testsupport::ScriptedDetector {
 public:
  void Initialize(const std::string& doc, const std::string& file, const std::string& points) override {
    initialized = {doc, file, points};
  }
  bool Update(double def) override {
    updates.push_back(def);
    // Forwarding keeps the scripted behaviour; the test that waits for a new-frame callback
    // depends on it.
    return ScriptedDetector::Update(def);
  }
  void SetTexture(std::optional<glm::vec2> size, std::optional<int> texid) override {
    textureSize = size;
    textureId = texid;
  }
  std::vector<std::string> initialized;
  std::vector<double> updates;
  std::optional<glm::vec2> textureSize;
  std::optional<int> textureId;
};

// A service that answers its caller's index with the arguments after the agent and the index.
class EchoModule : public platform::ServiceModule {
 public:
  // The first two arguments must be the caller's agent and the index; with fewer, begin() + 2
  // would pass the end. The answer travels through the agent, and the call's own result is nil.
  EchoModule() {
    define("Echo", [](const ServiceArgs& args) {
      ServiceArgs rest(args.begin() + 2, args.end());
      args[0].asAgent().CallbackFunction(args[1].asInteger(), std::move(rest));
      return ServiceValue{};
    });
  }
};

// A whole application around the entry under test. The constructor registers the services and the
// detector, then loads the entry, and leaves initialize() to the test, so a test can look at the
// state before start-up.
struct EntryWorld {
  explicit EntryWorld(platform::PlatformSwitches switches = platform::PlatformSwitches::desktop(),
                      DebugSwitches debug = {}, bool withDetector = true,
                      platform::WorkerServices::Mode mode = platform::WorkerServices::Mode::Deterministic)
      : world(switches) {
    // The repository's assets, where the sample package lies; nothing is written under "root:".
    world.engine().get<platform::FileSystem>().setRoots(
        {testsupport::sourcePath("assets/docs"), testsupport::sourcePath("assets/comm"),
         std::filesystem::temp_directory_path()},
        &world.log());
    // The mode decides when service calls run: the deterministic default waits for RunQueued(), so
    // the tests choose the moment.
    world.engine().emplace<platform::WorkerServices>(
        platform::WorkerServices::Options{mode, 2});
    if (withDetector) {
      detector = std::make_shared<CountingDetector>();
      // The factory returns the same shared detector each time, so the test looks at the object
      // the entry uses.
      videodecet::registerDetectorChoice([d = detector] { return d; });
    }
    entry = &imageeffect::loadDenoiseTest(debug);
    loop = std::make_unique<platform::RunLoop>(world.state(), *entry);
  }
  platform::FaceEffectModule& faces() { return world.state().get<platform::FaceEffectModule>(); }
  int logged(const std::string& needle) { return static_cast<int>(world.log().find(needle).size()); }

  testsupport::World world;
  std::shared_ptr<CountingDetector> detector;
  imageeffect::main* entry = nullptr;
  // Declared last and so destroyed first, since it was made from the world's state and the entry.
  std::unique_ptr<platform::RunLoop> loop;
};

TEST(EffectsEntry, StartsUpInOrderAndTheDesktopBuildRunsTheSamplePackage) {
  EntryWorld w;
  w.entry->RegisterCallback([](const ServiceArgs&) { return ServiceValue(1); });  // before start-up: cleared

  ASSERT_TRUE(w.loop->initialize());
  // The early registration is gone, so indices start at 1 again for the callbacks made after
  // start-up.
  EXPECT_TRUE(w.entry->servicecallbacks.empty());
  ASSERT_NE(textureloader().service, nullptr);
  EXPECT_EQ(textureloader().service->modulePath(), textureloadservice::kPath);
  EXPECT_EQ(AsyncTexture::GetMaxfps(), 30);  // the desktop build caps nothing
  // The first image sequence gets index 1.
  const auto sequence = AsyncTexture::create();
  EXPECT_EQ(w.entry->servicecallbacks.size(), 1u);

  EXPECT_EQ(w.detector->initialized,
            (std::vector<std::string>{"comm:documents/noise/", "output%04d.png", "point.txt"}));
  ASSERT_NE(w.entry->maincamera, nullptr);
  EXPECT_EQ(w.faces().camera(), w.entry->maincamera->camera);
  EXPECT_TRUE(renderqueue().initialized());
  EXPECT_EQ(renderqueue().aftercamera, w.entry->maincamera.get());
  EXPECT_TRUE(w.entry->isloaded);
  ASSERT_TRUE(w.faces().package().has_value());
  EXPECT_EQ(w.faces().package()->configPath, "docs:brisvel/sample/sample.json");
  EXPECT_EQ(renderqueue().maxqueuelayer, 1);  // the denoise quad
  EXPECT_EQ(denoise().turnUp, 1);

  const auto* update = w.world.engine().get<platform::EngineCallbacks>().findFrameCallback(w.entry->Agent, "Update");
  ASSERT_NE(update, nullptr);
  EXPECT_FALSE(update->synchronous);
  EXPECT_NE(w.world.engine().get<platform::EngineCallbacks>().findTouchCallback(w.entry->Agent, "OnTouch"), nullptr);
  EXPECT_EQ(w.logged("AddAsynchronousUpdateCallback"), 1);
  EXPECT_EQ(w.logged("AddSynchronizeUpdateCallback"), 0);
  EXPECT_EQ(w.logged("initialize done"), 1);
  for (const auto& line : w.world.log().lines())
    EXPECT_EQ(line.level, platform::LogLevel::Info) << line.text;
  // The desktop start-up leaves the collector's pause unset; the iOS one sets it.
  EXPECT_FALSE(w.world.engine().get<platform::ScriptRuntime>().garbageCollectorPause().has_value());
  // The sample package's load asked for one full collection.
  EXPECT_EQ(w.world.engine().get<platform::ScriptRuntime>().fullCollections(), 1);

  // Frames run from the start.
  w.loop->step(0.5);
  EXPECT_EQ(w.detector->updates, (std::vector<double>{0.5}));
  EXPECT_EQ(w.faces().updates(), 1);
}

TEST(EffectsEntry, IosStartUpSetsTheCollectorAndCapsSequencesWithoutLoadingAPackage) {
  EntryWorld w(platform::PlatformSwitches::ios());
  ASSERT_TRUE(w.loop->initialize());
  auto& runtime = w.world.engine().get<platform::ScriptRuntime>();
  EXPECT_EQ(runtime.garbageCollectorPause(), 100);
  EXPECT_EQ(runtime.garbageCollectorStepMultiplier(), 2000);
  // The cap is 15, half of the 30 that the desktop start-up reports.
  EXPECT_EQ(AsyncTexture::GetMaxfps(), 15);
  // No package is loaded here, so frames stay idle until BrisvelLoadResource() succeeds.
  EXPECT_FALSE(w.entry->isloaded);
  EXPECT_TRUE(runtime.jitEnabled());
}

TEST(EffectsEntry, UpdateIsSynchronousOnlyInTheDesktopDebugOrProfilingBuild) {
  // Synchronous needs both the desktop platform and one of the two debug switches: the third row
  // has no switch, and the fourth has both but runs on Android.
  const struct {
    platform::PlatformSwitches platform;
    DebugSwitches debug;
    bool synchronous;
  } cases[] = {
      {platform::PlatformSwitches::desktop(), {true, false}, true},
      {platform::PlatformSwitches::desktop(), {false, true}, true},
      {platform::PlatformSwitches::desktop(), {false, false}, false},
      {platform::PlatformSwitches::android(), {true, true}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.debug.DEBUG) + std::to_string(c.debug.PROFILER) +
                 std::to_string(c.platform.PLATFORM_WINDOWS));
    EntryWorld w(c.platform, c.debug);
    ASSERT_TRUE(w.loop->initialize());
    const auto* update =
        w.world.engine().get<platform::EngineCallbacks>().findFrameCallback(w.entry->Agent, "Update");
    ASSERT_NE(update, nullptr);
    EXPECT_EQ(update->synchronous, c.synchronous);
    EXPECT_EQ(w.logged("AddSynchronizeUpdateCallback"), c.synchronous ? 1 : 0);
    EXPECT_EQ(w.logged("AddAsynchronousUpdateCallback"), c.synchronous ? 0 : 1);
  }
}

TEST(EffectsEntry, AndroidTurnsTheCompilerOffAsTheModuleLoads) {
  EntryWorld w(platform::PlatformSwitches::android());
  // initialize() is not called in this test: loading the entry in the constructor is enough to
  // turn the compiler off and flush it once.
  auto& runtime = w.world.engine().get<platform::ScriptRuntime>();
  EXPECT_FALSE(runtime.jitEnabled());
  EXPECT_EQ(runtime.jitFlushes(), 1);
  EXPECT_EQ(w.logged("turn off jit"), 1);
  // Loading again returns the existing entry instead of making a second one.
  EXPECT_EQ(&imageeffect::loadDenoiseTest(), w.entry);
  // The active entry, offering its service callback registry and neither timers nor host tasks.
  EXPECT_EQ(g_callbackhandle(), w.entry);
  EXPECT_EQ(serviceCallbackHandle(), w.entry);
  EXPECT_EQ(appCallbackHandle(), nullptr);
}

TEST(EffectsEntry, FramesBeforeAPackageDoNothingAndTheFirstAfterALoadCountsTheIdleTime) {
  // Android is used because its start-up loads no package, while the desktop one loads the sample.
  EntryWorld w(platform::PlatformSwitches::android());
  ASSERT_TRUE(w.loop->initialize());
  bool newFrame = false;
  // The detector keeps weak references to its callbacks, so this shared pointer must live as long
  // as frames are stepped.
  auto callback = std::make_shared<std::function<void()>>([&] { newFrame = true; });
  w.detector->AddNewframeCallback(callback);
  for (int i = 0; i < 60; ++i) w.loop->step(0.1);  // 6 s: would log a frame rate if it counted
  EXPECT_TRUE(w.detector->updates.empty());
  EXPECT_FALSE(newFrame);
  EXPECT_EQ(w.faces().updates(), 0);
  EXPECT_EQ(w.logged("logic fps"), 0);

  // A package that does not load leaves the entry idle.
  EXPECT_FALSE(w.entry->BrisvelLoadResource("docs:brisvel/none/none.json"));
  // This half second is idle as well and still adds to the time the first counted frame will see.
  w.loop->step(0.5);
  EXPECT_TRUE(w.detector->updates.empty());

  EXPECT_TRUE(w.entry->BrisvelLoadResource("docs:brisvel/sample/sample.json"));
  w.loop->step(0.5);
  ASSERT_EQ(w.detector->updates.size(), 1u);
  // 60 steps of 0.1, the 0.5 after the failed load and the 0.5 of this frame make 7.0. The
  // tolerance covers rounding, as 0.1 has no exact binary form.
  EXPECT_NEAR(w.detector->updates[0], 7.0, 1e-9);  // measured from the end of Initialize
  EXPECT_TRUE(newFrame);
  EXPECT_EQ(w.faces().updates(), 1);
}

TEST(EffectsEntry, TheFrameRateIsLoggedOnlyAfterMoreThanFiveSeconds) {
  // The steps of 0.5 add up without rounding, so the first row lands on exactly 5 s, which is not
  // yet more than 5. One more frame of 0.01 makes it 11 frames in 5.01 s. In the last row the
  // first frame alone logs 1 / 5.01 and restarts the count, and the following 5.0 s are again not
  // enough.
  const struct {
    std::vector<double> steps;
    const char* line;  // nothing when no line is due
  } cases[] = {
      {{0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5}, nullptr},           // exactly 5 s
      {{0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0.01}, "logic fps 2.1956087824351"},  // 11 / 5.01
      {{5.01}, "logic fps 0.19960079840319"},
      {{5.01, 5.0}, "logic fps 0.19960079840319"},  // the counters start again after a line
  };
  for (const auto& c : cases) {
    EntryWorld w;
    ASSERT_TRUE(w.loop->initialize());
    for (double s : c.steps) w.loop->step(s);
    const auto lines = w.world.log().find("logic fps");
    if (!c.line) {
      EXPECT_TRUE(lines.empty());
      continue;
    }
    ASSERT_EQ(lines.size(), 1u) << c.line;
    EXPECT_NE(lines[0].text.find(c.line), std::string::npos) << lines[0].text;
    // The line must end with the number, so digits beyond the expected ones would fail.
    EXPECT_EQ(lines[0].text.substr(lines[0].text.size() - std::string(c.line).size()), c.line);
    // Just the two-step row has a frame after its line, which leaves fps at 1; in the others the
    // line came with the last frame and left 0.
    EXPECT_EQ(w.entry->fps, static_cast<int>(c.steps.size() == 2 ? 1 : 0));
  }
}

TEST(EffectsEntry, UnloadingIdlesTheFramesAndClearsTheRenderQueue) {
  EntryWorld w;
  ASSERT_TRUE(w.loop->initialize());
  auto& runtime = w.world.engine().get<platform::ScriptRuntime>();
  // Start-up has already asked for a collection, so the count is compared with its value before
  // the unload.
  const int collections = runtime.fullCollections();
  EXPECT_TRUE(w.entry->BrisvelUnloadResource());
  EXPECT_FALSE(w.entry->isloaded);
  EXPECT_FALSE(w.faces().package().has_value());
  // The layer of the denoise quad, 1 after start-up, is taken out again.
  EXPECT_EQ(renderqueue().maxqueuelayer, 0);
  EXPECT_EQ(runtime.fullCollections(), collections + 1);
  w.loop->step(0.5);
  // No frame ran before the unload, so an empty list means the step after it did not reach the
  // detector.
  EXPECT_TRUE(w.detector->updates.empty());
  // The pass still switches, though nothing shows layer 1 any more.
  w.entry->OnTouch(platform::TouchEvent(platform::TouchType::Press, {0, 0}));
  EXPECT_EQ(denoise().turnUp, 0);
}

TEST(EffectsEntry, PressesToggleTheDenoisePassOtherTouchesDoNothing) {
  EntryWorld w;
  ASSERT_TRUE(w.loop->initialize());
  // Two presses in one event toggle twice: the first turns the pass off, the second on again, and
  // the move and the release change nothing. The end state equals the start, so the log lines are
  // counted too.
  platform::TouchEvent two;
  two.addPoint(platform::TouchType::Press, {0.1f, 0.1f});
  two.addPoint(platform::TouchType::Move, {0.2f, 0.2f});
  two.addPoint(platform::TouchType::Press, {-0.5f, 0.5f});
  two.addPoint(platform::TouchType::Release, {0.0f, 0.0f});
  w.loop->touch(two);
  EXPECT_EQ(denoise().turnUp, 1);
  EXPECT_TRUE(denoise().node->isshow);
  EXPECT_EQ(w.logged("turn off the denoise node: "), 1);
  EXPECT_EQ(w.logged("turn on the denoise node: "), 1);

  platform::TouchEvent others;
  others.addPoint(platform::TouchType::Move, {0, 0});
  others.addPoint(platform::TouchType::Release, {0, 0});
  others.addPoint(platform::TouchType::Cancel, {0, 0});
  w.loop->touch(others);
  EXPECT_EQ(denoise().turnUp, 1);

  w.loop->touch(platform::TouchEvent(platform::TouchType::Press, {0, 0}));
  EXPECT_EQ(denoise().turnUp, 0);
  EXPECT_FALSE(denoise().node->isshow);
  EXPECT_FALSE(denoise().node->render->HasRenderProperty(platform::RenderProperty::Show));
}

TEST(EffectsEntry, ViewSizesGoToTheFaceEffectsUncheckedAndTheRenderTargetWrapsTheHostBuffers) {
  EntryWorld w;
  ASSERT_TRUE(w.loop->initialize());
  // The last two values become the view size; 0 and -20 pass through without being limited or
  // refused.
  w.entry->OnResizeView(3, 4, 0, -20);
  EXPECT_EQ(w.faces().viewSize(), (std::pair<double, double>{0, -20}));
  w.loop->resize(1080, 1920);
  EXPECT_EQ(w.faces().viewSize(), (std::pair<double, double>{1080, 1920}));

  // The first number ends up as the host frame buffer, the second as the host texture behind the
  // colour attachment.
  w.entry->AttachRenderTarget(7, 9);
  EXPECT_EQ(w.logged("platform android, fbo:7"), 1);
  ASSERT_NE(w.entry->rendertarget, nullptr);
  const auto& target = *w.entry->rendertarget;
  EXPECT_EQ(target.hostFrameBuffer(), 7);
  EXPECT_EQ(target.clearColor(), glm::vec4(0, 1, 1, 1));
  EXPECT_EQ(target.resolution(), glm::ivec2(1080, 1920));
  EXPECT_TRUE(target.isCreated());
  EXPECT_EQ(target.GetAttachment(platform::RenderTargetAttachment::Color0), w.entry->outputtexture);
  EXPECT_EQ(w.entry->outputtexture->hostTexture(), 9);
  EXPECT_EQ(w.entry->maincamera->camera->renderTarget(), w.entry->rendertarget);

  w.entry->AttachRenderTarget(8, 10);
  EXPECT_EQ(w.entry->maincamera->camera->renderTarget()->hostFrameBuffer(), 8);

  w.entry->SetVideoTexture(glm::vec2(640, 480), 33);
  EXPECT_EQ(w.detector->textureSize, glm::vec2(640, 480));
  EXPECT_EQ(w.detector->textureId, 33);
}

TEST(EffectsEntry, WithoutADetectorOneWarningAndFramesStillRunTheFaceEffects) {
  // The last argument leaves the detector out, so nothing is registered for the entry to choose.
  EntryWorld w(platform::PlatformSwitches::desktop(), {}, false);
  EXPECT_EQ(w.entry->detector(), nullptr);
  ASSERT_TRUE(w.loop->initialize());
  w.entry->SetVideoTexture(glm::vec2(640, 480), 1);
  w.loop->step(0.1);
  w.loop->step(0.1);
  EXPECT_EQ(w.faces().updates(), 2);
  // The lookup, the video texture and two frames all meet the missing detector, yet it is reported
  // once.
  EXPECT_EQ(w.logged("no detector is registered"), 1);
}

TEST(EffectsEntry, AbortRemovesTheFrameCallbackAndStopsTheApplication) {
  EntryWorld w;
  ASSERT_TRUE(w.loop->initialize());
  // Abort has to undo what start-up registered, so the callback that the other tests find after
  // initialize() must be gone.
  w.loop->abort();
  EXPECT_EQ(w.world.engine().get<platform::EngineCallbacks>().findFrameCallback(w.entry->Agent, "Update"), nullptr);
  EXPECT_TRUE(w.loop->stopped());
}

TEST(EffectsEntryRegistry, AThousandRegistrationsNumberedFromOneAndTheFirstStillAnswers) {
  EntryWorld w;
  ASSERT_TRUE(w.loop->initialize());
  std::vector<int> heard;
  // Start-up leaves the registry empty, so the indices follow n exactly. Each lambda copies n,
  // which lets heard show which registration ran.
  for (int n = 1; n <= 1000; ++n) {
    auto [agent, index] = serviceCallbackHandle()->RegisterCallback([&heard, n](const ServiceArgs&) {
      heard.push_back(n);
      return ServiceValue(n * 10);
    });
    EXPECT_EQ(agent, platform::ServiceAgent{w.entry->Agent});
    ASSERT_EQ(index, n);
  }
  EXPECT_EQ(serviceCallbackHandle()->CallbackFunction(1000, {}), ServiceValue(10000));

  // The first entry answers a real service's answer, handed over by the run loop.
  auto& workers = w.world.engine().get<platform::WorkerServices>();
  workers.RegisterModule("tests.echo", [] { return std::make_unique<EchoModule>(); });
  auto service = workers.CreateService("tests.echo");
  ASSERT_NE(service, nullptr);
  // The call just queues work. RunQueued() then runs the module, whose answer waits in a queue of
  // its own until deliverAnswers(), so the registered callback runs at a moment the run loop
  // picks.
  service->Call("Echo", {platform::ServiceAgent{w.entry->Agent}, 1});
  workers.RunQueued();
  EXPECT_EQ(heard, std::vector<int>{1000});  // nothing ran inside the call
  EXPECT_EQ(w.loop->deliverAnswers(), 1u);
  EXPECT_EQ(heard, (std::vector<int>{1000, 1}));
}

TEST(EffectsEntryRegistry, ArgumentsAfterTheIndexArriveUnchangedAndInOrder) {
  EntryWorld w;
  ASSERT_TRUE(w.loop->initialize());
  ServiceArgs got;
  auto [agent, index] = w.entry->RegisterCallback([&](const ServiceArgs& args) {
    got = args;
    return ServiceValue();  // a callback that gives nothing
  });
  auto texture = platform::Texture::create();
  platform::ServiceRecord face{{"id", 1}, {"points", ServiceValue::list({0.25, -0.5})}};
  // The list mixes plain values, an object and a nested record, and ends in nil, so an answer that
  // drops a trailing nil would come out one short.
  const ServiceArgs sent{12, 0, texture, face, "text", true, ServiceValue()};

  auto& workers = w.world.engine().get<platform::WorkerServices>();
  workers.RegisterModule("tests.echo", [] { return std::make_unique<EchoModule>(); });
  auto service = workers.CreateService("tests.echo");
  ServiceArgs call{agent, index};
  // Echo takes off the agent and the index, so what reaches the callback should be exactly the
  // list appended here.
  call.insert(call.end(), sent.begin(), sent.end());
  service->Call("Echo", call);
  workers.RunQueued();
  w.loop->deliverAnswers();
  EXPECT_EQ(got, sent);
  ASSERT_EQ(got.size(), sent.size());
  EXPECT_EQ(got[2].asObject<platform::Texture>(), texture);  // the same texture, not a copy
  // This call runs the callback again and replaces got with an empty list, so it stays behind the
  // comparisons.
  EXPECT_TRUE(w.entry->CallbackFunction(index, {}).isNil());
}

TEST(EffectsEntryRegistry, AnIndexNeverGivenOutLogsOneErrorNamingItAndGivesNothing) {
  EntryWorld w;
  ASSERT_TRUE(w.loop->initialize());
  int runs = 0;
  w.entry->RegisterCallback([&](const ServiceArgs&) { return ServiceValue(++runs); });
  // One callback is registered, under index 1. 0 and -1 lie below the range, 2 is the next index
  // to be given out and 1001 lies far above.
  for (std::int64_t index : {0, 2, -1, 1001}) {
    SCOPED_TRACE(index);
    w.world.log().clear();
    EXPECT_TRUE(w.entry->CallbackFunction(index, {1, 2}).isNil());
    const auto errors = w.world.log().find("no service callback is registered under index " + std::to_string(index));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].level, platform::LogLevel::Error);
  }
  // None of the bad indices ran the callback; the valid call after them is its first run and gives
  // 1.
  EXPECT_EQ(runs, 0);
  EXPECT_EQ(w.entry->CallbackFunction(1, {}), ServiceValue(1));
}

TEST(EffectsEntryThreaded, AnswersFromWorkerThreadsReachTheRegistryBetweenFramesInOrder) {
  EntryWorld w(platform::PlatformSwitches::desktop(), {}, true, platform::WorkerServices::Mode::Threaded);
  ASSERT_TRUE(w.loop->initialize());
  std::vector<double> heard;
  auto [agent, index] = w.entry->RegisterCallback([&](const ServiceArgs& args) {
    // The callback runs inside step() on the test's own thread, so heard needs no lock.
    heard.push_back(args.at(0).asNumber());
    return ServiceValue();
  });
  auto& workers = w.world.engine().get<platform::WorkerServices>();
  workers.RegisterModule("tests.echo", [] { return std::make_unique<EchoModule>(); });
  auto service = workers.CreateService("tests.echo");
  ASSERT_NE(service, nullptr);
  for (int k = 1; k <= 50; ++k) service->Call("Echo", {agent, index, k});
  // A result call queues behind the work calls: once it answers, every answer is queued.
  service->Invoke("Echo", {agent, index, 51});
  EXPECT_TRUE(heard.empty());  // never inside the calls
  // The one step delivers the 50 answers of the work calls and the one of the result call, 51 in
  // all.
  w.loop->step(0.1);
  ASSERT_EQ(heard.size(), 51u);
  // Answer k must stand at position k - 1, so the order of the calls is kept, not just their
  // number.
  for (int k = 1; k <= 51; ++k) EXPECT_EQ(heard[static_cast<std::size_t>(k - 1)], k);
}

}  // namespace
