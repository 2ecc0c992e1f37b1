// The fuzz script checks its options before it installs or builds anything: help is whole, a bad
// option or value and an unknown harness each end with a message and exit 2.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/support/run_command.h"
#include "tests/support/source_tree.h"

namespace {

testsupport::CommandRun runScript(const std::string& args) {
  return testsupport::runCommand("bash '" + testsupport::sourcePath("tools/run-fuzz.sh").string() + "' " + args +
                                 " 2>&1 </dev/null");
}

TEST(RunFuzzScript, HelpIsWholeAndBadOptionsAreRefusedBeforeAnyBuild) {
  const testsupport::CommandRun help = runScript("--help");
  EXPECT_EQ(help.code, 0);
  EXPECT_EQ(help.out.rfind("usage: tools/run-fuzz.sh [--time SECONDS]", 0), 0u) << help.out;
  EXPECT_NE(help.out.find("or asks for more than 512 MB at\nonce or 2 GB in all."), std::string::npos) << help.out;
  EXPECT_NE(help.out.find("2 for a bad option.\n"), std::string::npos) << help.out;

  const struct {
    const char* args;
    const char* message;
  } refused[] = {
      {"--time", "run-fuzz.sh: --time needs a value"},
      {"--time abc", "--time needs a whole number above 0, not 'abc'"},
      {"--time 0", "--time needs a whole number above 0, not '0'"},
      {"--time 1.5", "--time needs a whole number above 0, not '1.5'"},
      {"--runs -4", "--runs needs a whole number above 0, not '-4'"},
      {"--fork", "--fork needs a value"},
      {"--speed 2", "unknown option --speed"},
      {"--time 5 png nosuch", "unknown harness 'nosuch'; the harnesses are: "},
  };
  for (const auto& r : refused) {
    SCOPED_TRACE(r.args);
    const testsupport::CommandRun run = runScript(r.args);
    EXPECT_EQ(run.code, 2) << run.out;
    EXPECT_NE(run.out.find(r.message), std::string::npos) << run.out;
    // Nothing was built: the message is all it wrote.
    EXPECT_EQ(run.out.find("Building"), std::string::npos) << run.out;
  }
  // The unknown name's message lists every harness of fuzz/.
  const testsupport::CommandRun unknown = runScript("nosuch");
  for (const auto& entry : std::filesystem::directory_iterator(testsupport::sourcePath("fuzz"))) {
    const std::string file = entry.path().filename().string();
    if (!file.ends_with("_fuzz.cpp")) continue;
    EXPECT_NE(unknown.out.find(" " + file.substr(0, file.size() - 9)), std::string::npos) << file << unknown.out;
  }
}

}  // namespace
