#include "common/core/norvadebug.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/engine/debugtools.h"
#include "tests/support/world.h"

namespace {

using platform::PlatformSwitches;
using testsupport::World;

class TempFolder {
 public:
  TempFolder() {
    path_ = std::filesystem::temp_directory_path() /
            ("qm_profiler_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(path_);
  }
  ~TempFolder() { std::filesystem::remove_all(path_); }
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

TEST(NorvaDebug, ShippedSwitchesAreOffAndHooksDoNothing) {
  World w;
  // First use loads the module with the shipped switches.
  COROUTINES_ON();
  COROUTINES_OFF();
  PROFILER_START();
  for (int i = 0; i < 6001; ++i) PROFILER_UPDATE();
  const NorvaDebug& d = loadNorvadebug();
  EXPECT_TRUE(d.loaded);
  EXPECT_FALSE(d.DEBUG);
  EXPECT_FALSE(d.PROFILER);
  EXPECT_EQ(d.profilerUpdates, 0);
  EXPECT_EQ(w.engine().find<platform::RemoteDebugger>(), nullptr);
  EXPECT_EQ(w.engine().find<platform::Profiler>(), nullptr);
}

TEST(NorvaDebug, RemoteDebuggingOnTheDesktopBuild) {
  World w;
  const NorvaDebug& d = loadNorvadebug({.DEBUG = true, .PROFILER = true});
  auto& debugger = w.engine().get<platform::RemoteDebugger>();
  EXPECT_TRUE(debugger.started());
  EXPECT_EQ(debugger.connection(), platform::RemoteDebugger::kDefaultConnection);
  COROUTINES_ON();
  COROUTINES_ON();
  COROUTINES_OFF();
  EXPECT_EQ(debugger.onCalls(), 2);
  EXPECT_EQ(debugger.offCalls(), 1);
  // Debugging wins over profiling.
  EXPECT_TRUE(d.PROFILER);
  PROFILER_START();
  EXPECT_EQ(w.engine().find<platform::Profiler>(), nullptr);
  // Loading again changes nothing.
  EXPECT_EQ(&loadNorvadebug({}), &d);
  EXPECT_TRUE(loadNorvadebug().DEBUG);
}

TEST(NorvaDebug, SwitchesTakeNoEffectOffTheDesktopBuild) {
  for (auto sw : {PlatformSwitches::android(), PlatformSwitches::ios(), PlatformSwitches::none()}) {
    World w(sw);
    loadNorvadebug({.DEBUG = true, .PROFILER = false});
    COROUTINES_ON();
    EXPECT_EQ(w.engine().find<platform::RemoteDebugger>(), nullptr);
  }
  World w(PlatformSwitches::android());
  loadNorvadebug({.DEBUG = false, .PROFILER = true});
  PROFILER_START();
  PROFILER_UPDATE();
  EXPECT_EQ(w.engine().find<platform::Profiler>(), nullptr);
}

TEST(NorvaDebug, ProfilerReportsOnceAtTheSixThousandthUpdate) {
  World w;
  TempFolder folder;
  w.engine().get<platform::Profiler>().setReportFolder(folder.path());
  loadNorvadebug({.DEBUG = false, .PROFILER = true});
  auto& profiler = w.engine().get<platform::Profiler>();
  EXPECT_TRUE(profiler.loaded());
  EXPECT_FALSE(profiler.running());
  const auto began = std::chrono::steady_clock::now();
  PROFILER_START();
  EXPECT_TRUE(profiler.running());
  const auto report = folder.path() / "profiler.txt";
  for (int i = 0; i < 5999; ++i) PROFILER_UPDATE();
  EXPECT_FALSE(std::filesystem::exists(report));
  EXPECT_TRUE(profiler.running());
  PROFILER_UPDATE();
  EXPECT_TRUE(std::filesystem::exists(report));
  EXPECT_FALSE(profiler.running());
  EXPECT_EQ(profiler.reports(), 1);
  std::ifstream in(report);
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_NE(text.str().find("started: yes"), std::string::npos);
  // The time profiled is the span from the start to the report, not a time since some epoch.
  const double span = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
  const auto at = text.str().find("profiled seconds: ");
  ASSERT_NE(at, std::string::npos);
  const double profiled = std::stod(text.str().substr(at + 18));
  EXPECT_GE(profiled, 0.0);
  EXPECT_LE(profiled, span);

  std::filesystem::remove(report);
  for (int i = 0; i < 100; ++i) PROFILER_UPDATE();
  EXPECT_FALSE(std::filesystem::exists(report));
  EXPECT_EQ(profiler.reports(), 1);
  EXPECT_EQ(profiler.stopCalls(), 1);
  EXPECT_EQ(loadNorvadebug().profilerUpdates, 6100);
}

TEST(NorvaDebug, UnwritableReportIsAnError) {
  World w;
  TempFolder folder;
  std::filesystem::create_directories(folder.path());
  // A file where the report folder should be.
  const auto blocked = folder.path() / "file";
  std::ofstream(blocked) << "x";
  w.engine().get<platform::Profiler>().setReportFolder(blocked);
  loadNorvadebug({.DEBUG = false, .PROFILER = true});
  for (int i = 0; i < 6000; ++i) PROFILER_UPDATE();
  ASSERT_EQ(w.log().lines().size(), 1u);
  EXPECT_EQ(w.log().lines()[0].level, platform::LogLevel::Error);
  EXPECT_TRUE(w.log().contains("profiler report could not be written"));
}

}  // namespace
