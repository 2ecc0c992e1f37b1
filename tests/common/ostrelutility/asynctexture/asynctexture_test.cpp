// Image sequences: the frame clock, loads requested ahead on the workers and shown when complete,
// the frames held, the loader's repeats, sequences dropped with loads pending. Most suites run the
// worker services deterministically; AsyncTextureThreaded runs real workers.
#include "common/ostrelutility/asynctexture/asynctexture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>
#include <thread>

#include "common/ostrelutility/asynctexture/textureloader.h"
#include "common/ostrelutility/ostrelnode/errors.h"
#include "platform/engine/script_runtime.h"
#include "tests/support/sequence_world.h"

namespace {

using platform::WorkerServices;
using testsupport::SequenceWorld;

std::shared_ptr<AsyncTexture> load(SequenceWorld& w, int count, double fps = 30, bool loop = true,
                                   const std::string& folder = "seq") {
  if (count > 0) w.frames(folder, count);
  auto s = AsyncTexture::create();
  s->SequentialLoad(fps, loop, 1, "docs:" + folder + "/output%04d.png");
  return s;
}

TEST(AsyncTextureClock, FrameRateIsCappedAtLoadTime) {
  SequenceWorld w;
  auto a = load(w, 3, 60);
  EXPECT_DOUBLE_EQ(a->fps, 30);
  EXPECT_DOUBLE_EQ(a->fixedtimespan, 1.0 / 30);
  AsyncTexture::SetMaxfps(15);
  auto b = load(w, 0, 60);
  EXPECT_DOUBLE_EQ(b->fps, 15);
  EXPECT_DOUBLE_EQ(b->GetTotalTime(), 3.0 / 15);
  EXPECT_DOUBLE_EQ(a->fps, 30);  // loaded before the change
  auto c = load(w, 0, 10);
  EXPECT_DOUBLE_EQ(c->fps, 10);  // below the cap stays
}

TEST(AsyncTextureClock, ThreeHundredFramesNumberedFromOne) {
  SequenceWorld w;
  auto s = load(w, 300);
  EXPECT_EQ(s->texCnt, 300);
  EXPECT_TRUE(s->isPlaying());
  EXPECT_DOUBLE_EQ(s->GetTotalTime(), 10.0);
  EXPECT_EQ(s->rootPath, "docs:seq/");
  EXPECT_EQ(s->pathFormat, "output%04d.png");
  EXPECT_EQ(s->wildcard, "output????.png");
  EXPECT_EQ(s->_GetNextIndex(299), 300);
  EXPECT_EQ(s->_GetNextIndex(300), 1);
  EXPECT_EQ(s->_GetFileName(7).first, "docs:seq/output0007.png");
  EXPECT_FALSE(s->_GetFileName(7).second);

  auto o = AsyncTexture::create();
  o->SequentialLoad(30, true, 1, "docs:seq/output%04d.png", "docs:mask/a_%03d.png");
  EXPECT_EQ(o->loadcount, 2);
  EXPECT_EQ(o->_GetFileName(12).second, "docs:mask/a_012.png");
}

// Whole frame periods at 30 and at 15 frames a second: every call shows the next frame, frame 300
// last, and the loop ends after exactly 300 calls (sums of 1/30 fall a hair short of the boundary).
TEST(AsyncTextureClock, StepsOfOneFramePeriodAdvanceOneFrameEach) {
  for (double rate : {30.0, 15.0}) {
    SequenceWorld w;
    AsyncTexture::SetMaxfps(rate);
    auto s = load(w, 300, 60);
    ASSERT_DOUBLE_EQ(s->fps, rate);
    EXPECT_EQ(s->Update(0).frame, 1);
    for (int n = 2; n <= 300; ++n) {
      ASSERT_EQ(s->Update(1.0 / rate).frame, n) << rate;
      ASSERT_EQ(s->GetLoopCount(), 0);
    }
    EXPECT_EQ(s->GetNextLoopCount(1.0 / rate), 1);
    EXPECT_EQ(s->Update(1.0 / rate).frame, 1);
    EXPECT_EQ(s->GetLoopCount(), 1);
  }
}

TEST(AsyncTextureClock, SlowFramesMoveOneFrameUnlessAutoSkip) {
  SequenceWorld w;
  auto s = load(w, 300);
  s->Preloading();
  EXPECT_EQ(s->Update(0.5).frame, 2);  // one frame period, not 15
  EXPECT_NEAR(s->accTime, 1.0 / 30, 1e-12);
  EXPECT_EQ(s->Update(0.02).frame, 2);  // shorter than a period: moved by it
  EXPECT_NEAR(s->accTime, 1.0 / 30 + 0.02, 1e-12);
  EXPECT_EQ(s->Update(-5).frame, 2);  // a negative step counts as 0
  EXPECT_NEAR(s->accTime, 1.0 / 30 + 0.02, 1e-12);
  EXPECT_EQ(s->GetNextLoopCount(-100), 0);

  auto a = load(w, 0);
  a->AutoSkip();
  a->Preloading();
  EXPECT_EQ(a->Update(0.5).frame, 16);
  EXPECT_FALSE(a->IsNewStart());
  a->ReStart();
  EXPECT_TRUE(a->IsNewStart());
  EXPECT_EQ(a->currentOrder, 1);  // frames 1 and 2 are still loading: the due frame waits
}

// A rate that is no frame rate: 0, negative, NaN, infinite, or so small that its period is
// infinite. Refused with one ERROR at the call, by the load and by the cap.
TEST(AsyncTextureBounds, RatesThatAreNoFrameRatesAreRefused) {
  const double inf = std::numeric_limits<double>::infinity();
  for (double rate : {0.0, -30.0, std::nan(""), inf, -inf, 1e-320}) {
    SequenceWorld w;
    w.frames("seq", 4);
    auto s = AsyncTexture::create();
    EXPECT_FALSE(s->SequentialLoad(rate, true, 1, "docs:seq/output%04d.png")) << rate;
    EXPECT_EQ(w.errors("docs:seq/output%04d.png: frame rate"), 1u) << rate;
    EXPECT_FALSE(s->isPlaying());
    // Nothing plays: no load is asked for, every Update ends at once.
    s->Preloading();
    auto r = s->Update(1.0 / 30);
    EXPECT_EQ(r.frame, -1);
    EXPECT_FALSE(r.playing);
    EXPECT_EQ(w.ws.outstandingCalls(), 0u) << rate;

    AsyncTexture::SetMaxfps(rate);
    EXPECT_EQ(w.errors("SetMaxfps"), 1u) << rate;
    EXPECT_DOUBLE_EQ(AsyncTexture::GetMaxfps(), 30);
    auto capped = AsyncTexture::create();
    EXPECT_TRUE(capped->SequentialLoad(60, true, 1, "docs:seq/output%04d.png"));
    EXPECT_DOUBLE_EQ(capped->fps, 30);
  }
  // The smallest rates that are frame rates still play.
  SequenceWorld w;
  w.frames("seq", 2);
  auto slow = AsyncTexture::create();
  EXPECT_TRUE(slow->SequentialLoad(1e-300, false, 1, "docs:seq/output%04d.png"));
  slow->Preloading();
  EXPECT_EQ(slow->Update(1e9).frame, 1);
  AsyncTexture::SetMaxfps(0.5);
  EXPECT_DOUBLE_EQ(AsyncTexture::GetMaxfps(), 0.5);
}

// The clock never runs before the first frame: a time set below 0 or as NaN counts as 0.
TEST(AsyncTextureBounds, ClockTimesBelowZeroOrNaNCountAsZero) {
  for (double t : {-3.0, std::nan(""), -std::numeric_limits<double>::infinity()}) {
    SequenceWorld w;
    auto s = load(w, 10);
    s->SetAccTime(t);
    EXPECT_EQ(s->accTime, 0.0) << t;
    EXPECT_EQ(s->Update(0).frame, 1) << t;
  }
  SequenceWorld w;
  auto s = load(w, 10);
  s->SetAccTime(0.1);
  EXPECT_EQ(s->Update(0).frame, 4);
}

// Frame numbers are ints from 0: the last frame of a sequence may be INT_MAX, and the frame after
// it is the first again; a first frame that would push the last past it, or lies below 0 (-1 marks
// "no frame"), is refused with one ERROR.
TEST(AsyncTextureBounds, FirstFramesMustKeepEveryFrameWithinTheIntRange) {
  constexpr int kMax = std::numeric_limits<int>::max();
  SequenceWorld w;
  std::filesystem::create_directories(w.world.docs() / "seq");
  for (long long k = kMax - 3LL; k <= kMax; ++k) {
    const int frame = static_cast<int>(k);
    platform::RgbaImage image{4, 4, std::vector<std::uint8_t>(64, 1)};
    platform::writePng(w.world.docs() / "seq" / SequenceWorld::name(frame, "f", 10), image);
  }
  auto s = AsyncTexture::create();
  ASSERT_TRUE(s->SequentialLoad(30, true, kMax - 3, "docs:seq/f%010d.png"));
  EXPECT_EQ(s->texCnt, 4);
  EXPECT_EQ(s->_GetNextIndex(kMax), kMax - 3);
  EXPECT_EQ(s->_GetNextIndex(kMax - 1), kMax);
  s->Preloading();
  for (int n = 0; n < 6; ++n) {
    if (n > 0) s->Update(1.0 / 30);
    w.serve();
    auto r = s->Update(0);
    const int due = kMax - 3 + n % 4;
    ASSERT_EQ(r.frame, due) << n;
    ASSERT_EQ(SequenceWorld::frameOf(r.rgb), due) << n;
  }
  struct Case {
    int first;
    const char* pattern;
  };
  for (Case c : {Case{kMax - 2, "docs:seq/f%010d.png"}, Case{kMax, "docs:seq/f%010d.png"},
                 Case{-1, "docs:seq/f%010d.png"}, Case{std::numeric_limits<int>::min(), "docs:none/f%010d.png"}}) {
    const auto before = w.errors(": first frame ");
    auto refused = AsyncTexture::create();
    EXPECT_FALSE(refused->SequentialLoad(30, true, c.first, c.pattern)) << c.first;
    EXPECT_EQ(w.errors(": first frame " + std::to_string(c.first) + " refused"), 1u) << c.first;
    EXPECT_EQ(w.errors(": first frame "), before + 1);
    EXPECT_FALSE(refused->isPlaying());
    refused->Preloading();
    EXPECT_EQ(refused->Update(1.0 / 30).frame, -1);
    EXPECT_EQ(w.ws.outstandingCalls(), 0u) << c.first;
  }
}

TEST(AsyncTextureLoading, FramesAreShownWhenTheirLoadCompletes) {
  SequenceWorld w;
  auto s = load(w, 10);
  EXPECT_EQ(s->GetSize(), glm::vec2(128, 128));  // no frame current yet
  s->Preloading();
  // Before any answer: no colour texture, the clock's frame all the same.
  auto r = s->Update(0);
  EXPECT_FALSE(r.rgb);
  EXPECT_EQ(r.frame, 1);
  EXPECT_TRUE(r.playing);
  EXPECT_TRUE(s->isLoading);
  EXPECT_EQ(w.ws.outstandingCalls(), 2u);  // frames 1 and 2
  EXPECT_EQ(s->GetSize(), glm::vec2(4, 4));
  w.serve();
  EXPECT_FALSE(s->isLoading);
  r = s->Update(0);
  EXPECT_EQ(SequenceWorld::frameOf(r.rgb), 1);
  EXPECT_FALSE(r.alpha);
  // Frame 2 was loaded ahead: when it becomes due, frame 3 is asked for and, while that is pending,
  // frame 1 is still shown with the new frame number.
  r = s->Update(1.0 / 30);
  EXPECT_EQ(r.frame, 2);
  EXPECT_EQ(SequenceWorld::frameOf(r.rgb), 1);
  EXPECT_EQ(w.ws.outstandingCalls(), 1u);
  w.serve();
  r = s->Update(0);
  EXPECT_EQ(SequenceWorld::frameOf(r.rgb), 2);
  // Previous, current and next are held, nothing else.
  std::vector<int> held;
  for (auto& [k, list] : s->textures) held.push_back(k);
  EXPECT_EQ(held, (std::vector<int>{1, 2, 3}));
  r = s->Update(1.0 / 30);
  w.serve();
  held.clear();
  for (auto& [k, list] : s->textures) held.push_back(k);
  EXPECT_EQ(held, (std::vector<int>{2, 3, 4}));
  // Options reach the service.
  EXPECT_FALSE(s->textures[3][0]->premultipliedAlpha());
}

// While a load is pending the due frame waits: it is not taken, nothing more is asked for, and the
// frame shown stays the one shown before.
TEST(AsyncTextureLoading, AFrameFallingDueWhileALoadIsPendingWaitsForIt) {
  SequenceWorld w;
  auto s = load(w, 10);
  s->Preloading();
  w.serve();
  s->Update(1.0 / 30);  // frame 2, loaded ahead, becomes due: frame 3 is asked for
  ASSERT_EQ(w.ws.outstandingCalls(), 1u);
  auto r = s->Update(1.0 / 30);
  EXPECT_EQ(r.frame, 3);
  EXPECT_EQ(s->currentOrder, 2);
  EXPECT_EQ(w.ws.outstandingCalls(), 1u);
  EXPECT_EQ(SequenceWorld::frameOf(r.rgb), 1);
  // Once frame 3 is in, the sequence takes it and asks for frame 4.
  w.serve();
  s->Update(0);
  EXPECT_EQ(s->currentOrder, 3);
  EXPECT_EQ(w.ws.outstandingCalls(), 1u);
  w.serve();
  EXPECT_EQ(SequenceWorld::frameOf(s->Update(0).rgb), 3);
}

// A loop of frames 0 to 2 whose clock jumps from 0 to 2 while frame 1 loads: frame 2 is held, so
// taking it would ask for nothing; the sequence still waits for frame 1, showing what it showed.
TEST(AsyncTextureLoading, AJumpPastAFrameStillLoadingToAHeldFrameWaitsAllTheSame) {
  SequenceWorld w;
  w.frames("loop", 3, 0);
  auto s = AsyncTexture::create();
  ASSERT_TRUE(s->SequentialLoad(30, true, 0, "docs:loop/output%04d.png"));
  s->AutoSkip();
  s->Preloading();  // frames 0 and 1
  w.serve();
  s->Update(2.0 / 30);  // frame 2 is asked for
  w.serve();            // and held; frame 1 is neither previous, current nor next: dropped
  std::vector<int> held;
  for (auto& [k, list] : s->textures) held.push_back(k);
  ASSERT_EQ(held, (std::vector<int>{0, 2}));
  auto r = s->Update(1.0 / 30);  // round to frame 0: frame 1 is asked for again
  ASSERT_EQ(r.frame, 0);
  ASSERT_TRUE(s->isLoading);
  ASSERT_EQ(SequenceWorld::frameOf(r.rgb), 2);
  ASSERT_EQ(w.ws.outstandingCalls(), 1u);

  r = s->Update(2.0 / 30);
  EXPECT_EQ(r.frame, 2);
  EXPECT_EQ(s->currentOrder, 0);
  EXPECT_EQ(SequenceWorld::frameOf(r.rgb), 2);
  EXPECT_EQ(w.ws.outstandingCalls(), 1u);
  w.serve();
  r = s->Update(0);
  EXPECT_EQ(s->currentOrder, 2);
  EXPECT_EQ(SequenceWorld::frameOf(r.rgb), 2);
}

TEST(AsyncTextureLoading, PremultipliedAndKeptSourceReachTheTexture) {
  SequenceWorld w;
  auto s = load(w, 3);
  s->UsingPremultiplyAlphaMode();
  s->SetKeepSource(true);
  s->Preloading();
  w.serve();
  auto t = s->Update(0).rgb;
  ASSERT_TRUE(t && t->isCreated());
  EXPECT_TRUE(t->premultipliedAlpha());
  EXPECT_FALSE(t->pixels().empty());
  EXPECT_EQ(t->settings().wrapS, platform::TextureWrap::ClampToBorder);
  EXPECT_EQ(t->settings().wrapT, platform::TextureWrap::ClampToBorder);
  auto plain = load(w, 0);
  plain->Preloading();
  w.serve();
  EXPECT_TRUE(plain->Update(0).rgb->pixels().empty());
}

TEST(AsyncTextureLoading, NonLoopingFourFramesEndAtTheFourthStep) {
  SequenceWorld w;
  auto s = load(w, 4, 4, false);
  auto r = s->Update(0);  // the preload
  EXPECT_TRUE(r.playing);
  w.serve();
  for (int n = 2; n <= 4; ++n) {
    r = s->Update(0.25);
    EXPECT_TRUE(r.playing) << n;
    EXPECT_EQ(r.frame, n);
    w.serve();
  }
  r = s->Update(0.25);
  EXPECT_FALSE(r.playing);
  EXPECT_EQ(r.frame, 4);
  EXPECT_EQ(SequenceWorld::frameOf(r.rgb), 4);
  EXPECT_FALSE(s->isPlaying());
  EXPECT_TRUE(s->textures.empty());
  for (int i = 0; i < 3; ++i) {
    r = s->Update(0.25);
    EXPECT_FALSE(r.playing);
    EXPECT_FALSE(r.rgb);
    EXPECT_EQ(r.frame, -1);
  }
  EXPECT_EQ(s->GetLoopCount(), 4);
}

TEST(AsyncTextureLoading, KeepingWholeSequencesOfAtMostFiveFrames) {
  struct Case {
    int count;
    bool kept;
  };
  for (Case c : {Case{5, true}, Case{6, false}}) {
    SequenceWorld w;
    auto s = load(w, c.count);
    s->TryKeepTexture();
    EXPECT_EQ(s->keeptexture, c.kept);
    EXPECT_EQ(w.world.log().find("path docs:seq/ have to many texture to keep").size(), c.kept ? 0u : 1u);
    std::size_t most = 0;
    s->Preloading();
    for (int i = 0; i < 2 * c.count; ++i) {
      w.serve();
      s->Update(1.0 / 30);
      most = std::max(most, s->textures.size());
    }
    EXPECT_EQ(most, c.kept ? 5u : 3u) << c.count;
  }
  SequenceWorld w;
  auto empty = load(w, 0);
  try {
    empty->TryKeepTexture();
    FAIL();
  } catch (const OstrelError& e) {
    EXPECT_STREQ(e.what(), "call this function after loaded!");
  }
  EXPECT_EQ(w.world.log().find("no texture in folder: docs:seq/").size(), 1u);
}

TEST(AsyncTextureLoading, AnswersOutOfOrderAreBothHeld) {
  SequenceWorld w;
  w.frames("mask", 4);
  auto s = load(w, 4);
  s->Preloading();
  w.ws.RunQueued();
  auto answers = w.ws.takeAnswers([](platform::EntryHandle) { return true; });
  ASSERT_EQ(answers.size(), 2u);
  // The next frame answers first: it completes, so the pending state ends.
  w.entry.CallbackFunction(answers[1].index, answers[1].results);
  EXPECT_FALSE(s->isLoading);
  EXPECT_EQ(s->textures.count(2), 1u);
  w.entry.CallbackFunction(answers[0].index, answers[0].results);
  EXPECT_EQ(s->textures.size(), 2u);
  EXPECT_EQ(SequenceWorld::frameOf(s->Update(0).rgb), 1);

  // With an opacity sequence a frame completes with both channels.
  auto o = AsyncTexture::create();
  o->SequentialLoad(30, true, 1, "docs:seq/output%04d.png", "docs:mask/output%04d.png");
  o->Preloading();
  w.ws.RunQueued();
  answers = w.ws.takeAnswers([](platform::EntryHandle) { return true; });
  ASSERT_EQ(answers.size(), 4u);  // frame 1 colour, opacity; frame 2 colour, opacity
  w.entry.CallbackFunction(answers[2].index, answers[2].results);
  w.entry.CallbackFunction(answers[0].index, answers[0].results);
  EXPECT_TRUE(o->isLoading);
  auto r = o->Update(0);
  EXPECT_EQ(SequenceWorld::frameOf(r.rgb), 1);
  EXPECT_FALSE(r.alpha);
  w.entry.CallbackFunction(answers[1].index, answers[1].results);
  EXPECT_FALSE(o->isLoading);
  r = o->Update(0);
  ASSERT_TRUE(r.alpha);
  EXPECT_NE(r.alpha->sourceFile()->find("docs:mask/output0001.png"), std::string::npos);
}

TEST(AsyncTextureLoader, OneFrameAsksOnceAndTwoSequencesOfOneFolderBothPlay) {
  SequenceWorld w;
  // One frame: current and next are the same file, asked for once (once per channel).
  auto one = load(w, 1, 30, true, "one");
  one->Preloading();
  EXPECT_EQ(w.ws.outstandingCalls(), 1u);
  w.serve();
  EXPECT_FALSE(one->isLoading);
  EXPECT_EQ(SequenceWorld::frameOf(one->Update(1.0 / 30).rgb), 1);
  auto masked = AsyncTexture::create();
  masked->SequentialLoad(30, true, 1, "docs:one/output%04d.png", "docs:one/output%04d.png");
  masked->Preloading();
  EXPECT_EQ(w.ws.outstandingCalls(), 2u);
  w.serve();
  EXPECT_FALSE(masked->isLoading);

  // Two sequences of one folder in step both advance.
  auto a = load(w, 6, 30, true, "two");
  auto b = load(w, 0, 30, true, "two");
  a->Preloading();
  b->Preloading();
  for (int n = 1; n <= 12; ++n) {
    w.serve();
    auto ra = a->Update(n == 1 ? 0 : 1.0 / 30);
    auto rb = b->Update(n == 1 ? 0 : 1.0 / 30);
    w.serve();
    ra = a->Update(0);
    rb = b->Update(0);
    const int due = (n - 1) % 6 + 1;
    ASSERT_EQ(SequenceWorld::frameOf(ra.rgb), due) << n;
    ASSERT_EQ(SequenceWorld::frameOf(rb.rgb), due) << n;
  }
}

// Sequences that ask for one path twice in a row: every request is answered, so no frame waits
// for good and the clock's frames are shown in turn.
TEST(AsyncTextureLoader, OnePathAskedTwiceInARowIsAnsweredBothTimes) {
  struct Case {
    const char* name;
    const char* colour;
    std::optional<std::string> opacity;
    int texCnt;
  };
  for (const Case& c : {Case{"opacity files are the colour files", "docs:seq/output%04d.png", "docs:seq/output%04d.png", 4},
                        Case{"no number placeholder, four files match", "docs:seq/output000?.png", std::nullopt, 4}}) {
    SequenceWorld w;
    w.frames("seq", 4);
    auto s = AsyncTexture::create();
    ASSERT_TRUE(s->SequentialLoad(30, true, 1, c.colour, c.opacity)) << c.name;
    ASSERT_EQ(s->texCnt, c.texCnt);
    s->Preloading();
    for (int n = 1; n <= 9; ++n) {
      if (n > 1) s->Update(1.0 / 30);
      w.serve();
      ASSERT_FALSE(s->isLoading) << c.name << ", step " << n;
      auto r = s->Update(0);
      const int due = (n - 1) % 4 + 1;
      ASSERT_EQ(r.frame, due) << c.name;
      ASSERT_TRUE(r.rgb) << c.name << ", step " << n;
      if (c.opacity) {
        EXPECT_EQ(SequenceWorld::frameOf(r.rgb), due);
        ASSERT_TRUE(r.alpha) << n;
        EXPECT_EQ(SequenceWorld::frameOf(r.alpha), due);
      }
    }
  }
}

TEST(AsyncTextureLoader, OneServicePerWorkerTakesTheRequestsInTurn) {
  SequenceWorld w(WorkerServices::Mode::Deterministic, 2);
  auto& loader = textureloader();
  ASSERT_EQ(loader.services.size(), 2u);
  EXPECT_EQ(loader.service, loader.services[0]);
  auto s = load(w, 4);
  s->Preloading();  // frames 1 and 2: one each
  loader.services[1]->Invoke("Wait");
  EXPECT_EQ(w.ws.outstandingCalls(), 1u);
  // Wait runs every service's earlier calls first.
  EXPECT_TRUE(AsyncTexture::Wait());
  EXPECT_EQ(w.ws.outstandingCalls(), 0u);
  w.loop.deliverAnswers();
  EXPECT_EQ(s->textures.size(), 2u);
  const int before = w.world.engine().get<platform::ScriptRuntime>().fullCollections();
  EXPECT_TRUE(AsyncTexture::Clear());
  EXPECT_EQ(w.world.engine().get<platform::ScriptRuntime>().fullCollections(), before + 2);
}

TEST(AsyncTextureLoader, RequestsBeforeInitializeAreDroppedWithOneError) {
  testsupport::FolderWorld world;
  world.engine().emplace<WorkerServices>(WorkerServices::Options{WorkerServices::Mode::Deterministic, 1});
  textureloader().CreateTexture({1}, 1, 1, 1, "docs:a.png");
  textureloader().CreateTexture({1}, 1, 2, 1, "docs:b.png");
  EXPECT_EQ(world.log().find("CreateTexture before Initialize").size(), 1u);
  EXPECT_FALSE(textureloader().Wait());
}

TEST(AsyncTextureLifetime, ADroppedSequenceIsFreedAndItsLateAnswersDoNothing) {
  SequenceWorld w;
  auto s = load(w, 8);
  s->Preloading();
  std::weak_ptr<AsyncTexture> gone = s;
  s.reset();
  EXPECT_TRUE(gone.expired());  // the registry does not keep it
  w.ws.RunQueued();
  auto answers = w.ws.takeAnswers([](platform::EntryHandle) { return true; });
  ASSERT_EQ(answers.size(), 2u);
  std::vector<std::weak_ptr<platform::Texture>> textures;
  for (auto& a : answers) textures.push_back(a.results.at(2).asObject<platform::Texture>());
  for (auto& a : answers) EXPECT_TRUE(w.entry.CallbackFunction(a.index, a.results).isNil());
  answers.clear();
  for (auto& t : textures) EXPECT_TRUE(t.expired());
  // A sequence made afterwards gets a fresh index and plays.
  auto next = load(w, 0);
  EXPECT_EQ(next->callbackindex, 2);
  next->Preloading();
  w.serve();
  EXPECT_EQ(SequenceWorld::frameOf(next->Update(0).rgb), 1);
}

TEST(AsyncTextureThreaded, AnswersArriveBetweenCallsAndFramesPlayInOrder) {
  SequenceWorld w(WorkerServices::Mode::Threaded, 2);
  w.frames("seq", 30);
  auto a = AsyncTexture::create();
  auto b = AsyncTexture::create();
  a->SequentialLoad(30, true, 1, "docs:seq/output%04d.png");
  b->SequentialLoad(30, true, 1, "docs:seq/output%04d.png");
  a->Preloading();
  b->Preloading();
  ASSERT_TRUE(AsyncTexture::Wait());  // every load ran on the workers
  // Never inside the call: nothing reached the sequence until the run loop hands the answers over.
  EXPECT_TRUE(a->textures.empty());
  EXPECT_TRUE(a->isLoading);
  w.loop.deliverAnswers();
  EXPECT_FALSE(a->isLoading);
  // Both sequences of the one folder play every frame in order, each shown once its load is in.
  auto settle = [&] {
    for (int i = 0; i < 5000 && (a->isLoading || b->isLoading); ++i) {
      std::this_thread::sleep_for(std::chrono::microseconds(200));
      w.loop.deliverAnswers();
    }
  };
  for (int n = 1; n <= 40; ++n) {
    a->Update(1.0 / 30);
    b->Update(1.0 / 30);
    settle();
    const int due = n % 30 + 1;
    ASSERT_EQ(SequenceWorld::frameOf(a->Update(0).rgb), due) << n;
    ASSERT_EQ(SequenceWorld::frameOf(b->Update(0).rgb), due) << n;
  }
  a.reset();
  b.reset();
}

}  // namespace
