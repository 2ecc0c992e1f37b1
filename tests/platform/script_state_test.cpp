/*
 * Checks the state that belongs to a World, the log and number formatting. A World makes its state
 * current while it lives and gives way to the earlier one when destroyed, so tests that use
 * currentState() or the log macros declare one first. The Engine test builds its own engine
 * instead, since it must destroy it before the test ends.
 */
#include <gtest/gtest.h>

#include "common/core/utility.h"
#include "tests/support/world.h"

namespace {

struct Counter {
  int value = 0;
};

TEST(ScriptState, ServicesAreSingletonsPerState) {
  testsupport::World a;
  platform::currentState().get<Counter>().value = 5;
  EXPECT_EQ(a.state().get<Counter>().value, 5);
  {
    testsupport::World b;
    // The inner World is current here, so get() yields a fresh Counter at 0, not the outer one
    // holding 5.
    EXPECT_EQ(platform::currentState().get<Counter>().value, 0);
  }
  EXPECT_EQ(&platform::currentState(), &a.state());
}

TEST(ScriptState, NoStateOutsideAScope) {
  EXPECT_FALSE(platform::hasCurrentState());
  EXPECT_THROW(platform::currentState(), std::logic_error);
}

TEST(Log, LinesCarryTimeStampAndLevel) {
  testsupport::World w;
  LOG("hello");
  WARNING("careful");
  ERROR("broken");
  LOG(1.5);
  auto lines = w.log().lines();
  // An assert, because the indexing below would run past a shorter list.
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0].level, platform::LogLevel::Info);
  EXPECT_EQ(lines[1].level, platform::LogLevel::Warning);
  EXPECT_EQ(lines[2].level, platform::LogLevel::Error);
  // "YYYY-MM-DD  HH:MM:SS  " is 22 bytes.
  ASSERT_GE(lines[0].text.size(), 22u);
  EXPECT_EQ(lines[0].text.substr(4, 1), "-");
  EXPECT_EQ(lines[0].text.substr(10, 2), "  ");
  EXPECT_EQ(lines[0].text.substr(20, 2), "  ");
  EXPECT_EQ(lines[0].text.substr(22), "hello");
  EXPECT_EQ(lines[3].text.substr(22), "1.5");
}

// An engine service that writes a line as it goes, and reads it back.
struct Farewell {
  Farewell(platform::Engine* engine, bool* logged) : engine(engine), logged(logged) {}
  // Runs while the engine is being torn down, so the log must outlive the services. The flag
  // belongs to the test and can still be read after the engine is gone.
  ~Farewell() {
    engine->log().write(platform::LogLevel::Info, "farewell");
    *logged = engine->log().contains("farewell");
  }
  platform::Engine* engine;
  bool* logged;
};

TEST(Engine, AServiceThatLogsAsItGoesWritesToTheLogStillStanding) {
  bool logged = false;
  auto engine = std::make_unique<platform::Engine>();
  engine->log().write(platform::LogLevel::Info, "running");
  engine->emplace<Farewell>(engine.get(), &logged);
  engine.reset();
  EXPECT_TRUE(logged);
}

// Fourteen significant digits hide the rounding in 0.1 + 0.2. 1e14 needs fifteen digits and turns
// to exponent form, while 12345678901234 just fits; on the small side the switch comes between
// 0.0001 and 0.00001.
TEST(NumberText, FollowsTheFourteenDigitForm) {
  struct Case { double v; const char* text; };
  for (const Case& c : {Case{720, "720"}, {1.5, "1.5"}, {0.25, "0.25"}, {-3, "-3"}, {0.1 + 0.2, "0.3"},
                        {1e14, "1e+14"}, {12345678901234.0, "12345678901234"}, {0.0001, "0.0001"},
                        {0.00001, "1e-05"}}) {
    EXPECT_EQ(numberText(c.v), c.text) << c.v;
  }
}

}  // namespace
