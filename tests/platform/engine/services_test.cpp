// The engine's small services: timer schedule, callback registrations, switches, touch events.
#include <gtest/gtest.h>

#include "platform/engine/action_system.h"
#include "platform/engine/callbacks.h"
#include "platform/engine/entry.h"
#include "platform/engine/timer_service.h"
#include "platform/engine/touch.h"

namespace {

using platform::TimerService;

std::vector<double> dueTimes(TimerService& t) {
  std::vector<double> out;
  for (const auto& f : t.takeDue()) out.push_back(f.due);
  return out;
}

TEST(TimerService, FiresOncePerIntervalPassedFromRegistration) {
  TimerService t;
  t.setTime(0.5);
  t.RegisterTimerCallback(7, "OnTimeCallback", 1.0);
  t.setTime(1.4);
  EXPECT_TRUE(t.takeDue().empty());
  t.setTime(1.5);
  EXPECT_EQ(dueTimes(t), (std::vector<double>{1.5}));
  t.setTime(4.6);  // a long frame: every second passed fires
  EXPECT_EQ(dueTimes(t), (std::vector<double>{2.5, 3.5, 4.5}));
  EXPECT_THROW(t.setTime(4.0), std::logic_error);
}

TEST(TimerService, AFrameFiresATimerAtMostFourTimesAndGoesOnOnItsBeat) {
  // Registered at 0.5 with an interval of 1 s, then one frame ending at `end`.
  struct Case {
    double end;
    std::vector<double> due;
    double next;  // the next firing after the frame
  } cases[] = {
      {4.6, {1.5, 2.5, 3.5, 4.5}, 5.5},
      {5.5, {1.5, 2.5, 3.5, 4.5}, 6.5},  // 5.5 is the fifth: dropped, the beat kept
      {8.2, {1.5, 2.5, 3.5, 4.5}, 8.5},
      {1e10, {1.5, 2.5, 3.5, 4.5}, 1e10 + 0.5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.end);
    TimerService t;
    t.setTime(0.5);
    t.RegisterTimerCallback(7, "OnTimeCallback", 1.0);
    t.setTime(c.end);
    EXPECT_EQ(dueTimes(t), c.due);
    EXPECT_EQ(t.registrations()[0].next_due, c.next);
    EXPECT_TRUE(t.takeDue().empty());
    t.setTime(c.next);
    EXPECT_EQ(dueTimes(t), (std::vector<double>{c.next}));
  }
}

TEST(TimerService, FarFromZeroTheNextFiringStillComesAfterTheTime) {
  // At 1e20 a step of 1 s is lost in rounding: the timer must still not be due again at once.
  TimerService t;
  t.RegisterTimerCallback(1, "a", 1.0);
  t.RegisterTimerCallback(2, "b", 1.0);
  t.setTime(1e20);
  EXPECT_EQ(t.takeDue().size(), 8u);
  EXPECT_TRUE(t.takeDue().empty());
  EXPECT_GT(t.registrations()[0].next_due, 1e20);
  // So too after a pause.
  t.Pause();
  t.setTime(1e21);
  t.Resume();
  EXPECT_TRUE(t.takeDue().empty());
  EXPECT_GT(t.registrations()[1].next_due, 1e21);
  // The intervals skipped by a tiny timer do not fit a double: it still fires on the next frame.
  t.RegisterTimerCallback(3, "tiny", 1e-300);
  t.setTime(1e22);
  EXPECT_EQ(t.takeDue().size(), 12u);
  t.setTime(2e22);
  EXPECT_EQ(t.takeDue().size(), 12u);
}

TEST(TimerService, PausedFiringsAreDroppedAndTheBeatKept) {
  TimerService t;
  t.RegisterTimerCallback(1, "a", 1.0);
  t.Pause();
  t.setTime(3.5);
  EXPECT_TRUE(t.takeDue().empty());
  EXPECT_DOUBLE_EQ(t.GetTimeValue(), 3.5);  // the time value runs on
  t.Resume();
  t.setTime(3.9);
  EXPECT_TRUE(t.takeDue().empty());
  t.setTime(4.0);
  EXPECT_EQ(dueTimes(t), (std::vector<double>{4.0}));
  EXPECT_EQ(t.pauseCount(), 1);
  EXPECT_EQ(t.resumeCount(), 1);
}

// The firings a pause skipped are counted in intervals, whatever the interval.
TEST(TimerService, APauseOverManyShortIntervalsKeepsTheirBeat) {
  TimerService t;
  t.RegisterTimerCallback(1, "b", 0.5);
  t.Pause();
  t.setTime(3.7);
  t.Resume();
  t.setTime(3.9);
  EXPECT_TRUE(t.takeDue().empty());
  t.setTime(4.0);
  EXPECT_EQ(dueTimes(t), (std::vector<double>{4.0}));
}

TEST(TimerService, RegistrationsByHandleAndName) {
  TimerService t;
  t.RegisterTimerCallback(1, "a", 1.0);
  t.RegisterTimerCallback(2, "a", 0.5);
  t.RegisterTimerCallback(1, "a", 2.0);  // replaces
  ASSERT_EQ(t.registrations().size(), 2u);
  EXPECT_DOUBLE_EQ(t.registrations()[0].interval, 2.0);
  t.setTime(2.0);
  auto due = t.takeDue();
  ASSERT_EQ(due.size(), 5u);  // handle 2 four times, handle 1 once, in time order
  EXPECT_EQ(due.back().agent, 2u);
  EXPECT_EQ(due[3].agent, 1u);
  EXPECT_TRUE(t.UnregisterTimerCallback(1, "a"));
  EXPECT_FALSE(t.UnregisterTimerCallback(1, "a"));
  for (auto bad : {std::pair<platform::EntryHandle, double>{0, 1.0}, {1, 0.0}, {1, -1.0}})
    EXPECT_THROW(t.RegisterTimerCallback(bad.first, "x", bad.second), std::invalid_argument);
  EXPECT_THROW(t.RegisterTimerCallback(1, "", 1.0), std::invalid_argument);
}

TEST(EngineCallbacks, FrameAndTouchRegistrations) {
  platform::EngineCallbacks cb;
  cb.RegisterUpdateCallback(3, "Update", false);
  cb.RegisterUpdateCallback(3, "Update", true);
  ASSERT_EQ(cb.frameCallbacks().size(), 1u);
  EXPECT_TRUE(cb.frameCallbacks()[0].synchronous);
  cb.RegisterTouchCallback(3, "OnTouch");
  cb.RegisterTouchCallback(3, "OnTouch");
  EXPECT_EQ(cb.touchCallbacks().size(), 1u);
  EXPECT_TRUE(cb.UnregisterUpdateCallback(3, "Update"));
  EXPECT_FALSE(cb.UnregisterUpdateCallback(3, "Update"));
  EXPECT_EQ(cb.touchCallbacks().size(), 1u);
  try {
    cb.RegisterUpdateCallback(0, "Update", true);
    FAIL();
  } catch (const std::invalid_argument& e) {
    EXPECT_STREQ(e.what(), "callback needs an entry handle and a name");
  }
}

TEST(TouchEvent, PointsWithTypeAndNormalisedPosition) {
  platform::TouchEvent e(platform::TouchType::Press, {-1.0f, 1.0f});
  e.addPoint(platform::TouchType::Release, {0.25f, -0.5f});
  ASSERT_EQ(e.GetPointCount(), 2u);
  EXPECT_EQ(e.GetTouchType(1), platform::TouchType::Release);
  EXPECT_EQ(e.GetTouchPosition(1), glm::vec2(0.25f, -0.5f));
  EXPECT_THROW(e.GetTouchType(2), std::out_of_range);
  EXPECT_THROW(e.addPoint(platform::TouchType::Move, {1.5f, 0.0f}), std::invalid_argument);
  EXPECT_THROW(e.addPoint(platform::TouchType::Move, {0.0f, NAN}), std::invalid_argument);
  EXPECT_EQ(e.GetPointCount(), 2u);
}

TEST(ActionSystem, AccuracyMustBePositive) {
  platform::ActionSystem a;
  EXPECT_FALSE(a.timingAccuracy());
  a.SetTimingAccuracy(0.001);
  EXPECT_DOUBLE_EQ(*a.timingAccuracy(), 0.001);
  EXPECT_THROW(a.SetTimingAccuracy(0), std::invalid_argument);
}

}  // namespace
