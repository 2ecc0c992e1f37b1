// Runs a harness over files instead of fuzzing: every file under the folders given (and every file
// given), in name order, once each. The test build links each harness with this, so CI replays the
// seeds and every input that ever failed without a fuzzer. An input fails the run when the harness
// crashes (the sanitizers abort), takes longer than QM_FUZZ_INPUT_SECONDS (10) or leaves the
// process's peak memory above QM_FUZZ_RSS_MB (2048; sanitizer shadow included).
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);
extern "C" __attribute__((weak)) int LLVMFuzzerInitialize(int* argc, char*** argv);

namespace {

namespace fs = std::filesystem;

long envNumber(const char* name, long fallback) {
  const char* v = std::getenv(name);
  if (!v || !*v) return fallback;
  char* end = nullptr;
  const long n = std::strtol(v, &end, 10);
  return (end && *end == 0 && n > 0) ? n : fallback;
}

long peakRssMb() {
  rusage use{};
  getrusage(RUSAGE_SELF, &use);
  return use.ru_maxrss / 1024;
}

std::atomic<std::int64_t> g_startedMs{-1};
std::atomic<std::size_t> g_current{0};  // index of the input running

std::int64_t nowMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace

int main(int argc, char** argv) {
  if (LLVMFuzzerInitialize) LLVMFuzzerInitialize(&argc, &argv);
  const long limitSeconds = envNumber("QM_FUZZ_INPUT_SECONDS", 10);
  const long limitMb = envNumber("QM_FUZZ_RSS_MB", 2048);

  std::vector<fs::path> inputs;
  for (int i = 1; i < argc; ++i) {
    const fs::path p(argv[i]);
    std::error_code ec;
    if (fs::is_directory(p, ec)) {
      for (const auto& e : fs::recursive_directory_iterator(p))
        if (e.is_regular_file()) inputs.push_back(e.path());
    } else if (fs::is_regular_file(p, ec)) {
      inputs.push_back(p);
    } else if (!fs::exists(p, ec)) {
      // A harness with no regressions yet has no folder for them.
      continue;
    }
  }
  std::sort(inputs.begin(), inputs.end());
  if (inputs.empty()) {
    std::fprintf(stderr, "replay: no inputs found\n");
    return 1;
  }

  // A hang never returns to the loop, so a watchdog ends the run and names the input.
  std::thread watchdog([limitSeconds, &inputs] {
    for (;;) {
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
      const std::int64_t started = g_startedMs.load();
      if (started == -2) return;
      if (started >= 0 && nowMs() - started > limitSeconds * 1000) {
        std::fprintf(stderr, "replay: %s took more than %ld s\n", inputs[g_current.load()].c_str(),
                     limitSeconds);
        std::fflush(stderr);
        _exit(1);
      }
    }
  });

  int failures = 0;
  for (std::size_t i = 0; i < inputs.size(); ++i) {
    std::ifstream in(inputs[i], std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    g_current.store(i);
    g_startedMs.store(nowMs());
    LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    g_startedMs.store(-1);
    if (peakRssMb() > limitMb) {
      std::fprintf(stderr, "replay: %s raised peak memory to %ld MB (limit %ld)\n", inputs[i].c_str(),
                   peakRssMb(), limitMb);
      ++failures;
      break;
    }
  }
  g_startedMs.store(-2);
  watchdog.join();
  std::printf("replay: %zu inputs, %d failed\n", inputs.size(), failures);
  return failures ? 1 : 0;
}
