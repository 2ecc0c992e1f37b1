// The recorded-detection parser against a plain number loop over the same file (format A, 300 lines
// of 3 faces, in bytes a second), and the host detector's per-frame rebuild of 3 faces and their
// actions from the host arrays.
#include <benchmark/benchmark.h>

#include <charconv>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "common/ostrelutility/ostrelnode/cameranode.h"
#include "common/ostrelutility/renderqueue.h"
#include "common/videodecet/androidvideodetect.h"
#include "common/videodecet/paserservice.h"
#include "platform/engine/display.h"
#include "platform/engine/engine.h"
#include "platform/engine/file_system.h"
#include "platform/engine/script_state.h"
#include "platform/engine/worker_services.h"
#include "platform/host/scripted_detection.h"
#include "tests/support/recorded_lines.h"

namespace fs = std::filesystem;

namespace {

std::string recordedFile() {
  std::string text;
  for (int n = 1; n <= 300; ++n) {
    std::vector<testsupport::RecordedFace> faces(3);
    for (std::size_t f = 0; f < 3; ++f) {
      faces[f].base = {100.0f + 0.37f * n + 90.0f * f, 200.5f + 0.21f * n};
      faces[f].angles = {1.25f, -3.5f, 12.75f};
      faces[f].faceCode = n % 2 ? 4 : 0;
      if (n % 3 == 0) {
        faces[f].hand = {400.5f, 500.25f, 560.75f, 700.5f};
        faces[f].palm = {480.25f, 610.5f};
        faces[f].handCode = 4096;
      }
    }
    // The last line ends in a newline too, so a loop that steps past each newline finishes exactly
    // at the end of the text.
    text += testsupport::actionLine(faces, n) + "\n";
  }
  return text;
}

// The text is a member initialiser, so it is ready when the constructor body writes it to disk.
// The engine is declared before the state and the scope and therefore outlives both.
struct Bench {
  fs::path base;
  platform::Engine engine{platform::PlatformSwitches::android()};
  std::unique_ptr<platform::ScriptState> state;
  std::unique_ptr<platform::StateScope> scope;
  std::string text = recordedFile();

  Bench() {
    // The process id keeps two runs at the same time out of each other's folder.
    base = fs::temp_directory_path() / ("qm_detect_bench_" + std::to_string(::getpid()));
    for (const char* d : {"docs", "comm/documents/material", "root"}) fs::create_directories(base / d);
    std::ofstream(base / "comm/documents/material/imageblit.material") << "material";
    // The file holds the same bytes as `text`, which is why the service benchmark may take its
    // byte count from `text.size()`.
    std::ofstream(base / "comm/point.txt", std::ios::binary) << text;
    engine.get<platform::FileSystem>().setRoots({base / "docs", base / "comm", base / "root"}, &engine.log());
    engine.get<platform::Display>().setResolution(720, 1280);
    state = std::make_unique<platform::ScriptState>(engine);
    scope = std::make_unique<platform::StateScope>(*state);
  }
  ~Bench() {
    // The scope refers to the state and the state to the engine, so they go in the reverse of the
    // order they were built.
    scope.reset();
    state.reset();
    // With an error code, remove_all reports a failure instead of throwing, and an exception
    // leaving a destructor would end the program.
    std::error_code ec;
    fs::remove_all(base, ec);
  }
};

// Only converts every number of the file, line by line.
void BM_FromCharsLoop(benchmark::State& st) {
  Bench b;
  std::vector<double> numbers;
  for (auto _ : st) {
    const char* p = b.text.data();
    const char* end = p + b.text.size();
    // clear() keeps the capacity, so after the first pass the vector no longer has to grow.
    numbers.clear();
    while (p < end) {
      while (p < end && (*p == ' ' || *p == '\n')) ++p;
      // After the final newline nothing is left to convert. Without this check from_chars would
      // get an empty range and an unset v would be stored.
      if (p == end) break;
      double v;
      // from_chars does not skip leading blanks, hence the loop above. It also leaves p where it
      // was when it finds no number, so the text may hold nothing but numbers, spaces and
      // newlines.
      p = std::from_chars(p, end, v).ptr;
      numbers.push_back(v);
    }
    benchmark::DoNotOptimize(numbers.data());
  }
  st.SetBytesProcessed(static_cast<int64_t>(st.iterations() * b.text.size()));
}
BENCHMARK(BM_FromCharsLoop);

// Every line into its records and the plain values that cross to the script thread.
void BM_ParseActionLines(benchmark::State& st) {
  Bench b;
  // Lent to the parser for each line and kept outside the loop, so its storage can be used again.
  std::vector<double> scratch;
  for (auto _ : st) {
    std::size_t start = 0;
    while (start < b.text.size()) {
      std::size_t end = b.text.find('\n', start);
      // A last line without a newline runs to the end of the text; start then becomes size + 1 and
      // the loop stops.
      if (end == std::string::npos) end = b.text.size();
      videodecet::ParsedLine line =
          videodecet::parseActionLine(std::string_view(b.text).substr(start, end - start), {720, 1280}, scratch);
      platform::ServiceArgs faces, actions;
      // The records are moved out, which is fine because `line` is made anew for the next line and
      // not read again.
      for (auto& f : line.faces) faces.push_back(videodecet::toServiceValue(std::move(f)));
      for (auto& a : line.actions) actions.push_back(videodecet::toServiceValue(std::move(a)));
      benchmark::DoNotOptimize(faces.data());
      benchmark::DoNotOptimize(actions.data());
      start = end + 1;
    }
  }
  st.SetBytesProcessed(static_cast<int64_t>(st.iterations() * b.text.size()));
}
BENCHMARK(BM_ParseActionLines);

// The whole service call: the file read, every line parsed and its answer queued (then taken).
void BM_PaserFileService(benchmark::State& st) {
  Bench b;
  auto& ws = b.engine.emplace<platform::WorkerServices>(
      platform::WorkerServices::Options{platform::WorkerServices::Mode::Deterministic, 1});
  // The services have to be registered before one can be created by its action name.
  videodecet::registerPaserServices(ws);
  auto service = ws.CreateService(videodecet::kPaserServiceAction);
  for (auto _ : st) {
    service->Call("PaserFile", {platform::ServiceAgent{1}, 1, platform::ServiceValue::list({720, 1280}),
                                std::string("comm:point.txt")});
    // The deterministic mode leaves the call queued until this point, so the parsing is done here,
    // inside the timed loop.
    ws.RunQueued();
    // The filter accepts any entry, so the queue is emptied and the next pass again counts just
    // its own 300 answers.
    auto answers = ws.takeAnswers([](platform::EntryHandle) { return true; });
    if (answers.size() != 300) st.SkipWithError("not 300 answers");
  }
  st.SetBytesProcessed(static_cast<int64_t>(st.iterations() * b.text.size()));
}
BENCHMARK(BM_PaserFileService);

// One host frame step: 3 faces and 3 person blocks (2, 1 and 1 actions) rebuilt from the arrays.
void BM_HostDetectorRebuild(benchmark::State& st) {
  Bench b;
  CameraNode main;
  main.CreatePerspectiveProjection(0.01, 10);
  main.LookAt({0, 0, 1}, {0, 0, 0}, {0, 1, 0});
  main.Recalculate();
  main.SetSequence(100);
  renderqueue().Initialize(main);
  auto host = std::make_shared<platform::host::ScriptedHostDetection>();
  // The host is set on the engine's bridge, not handed to the detector, so it has to be in place
  // before the detector starts.
  b.engine.get<platform::host::NativeBridge>().detection = host;
  std::vector<double> faces, actions;
  for (int f = 0; f < 3; ++f) {
    std::vector<glm::vec2> points;
    // 106 points a face; face 2 runs from (200, 300) to (305, 510).
    for (int k = 0; k < 106; ++k) points.emplace_back(100.0f + k + 50.0f * f, 300.0f + 2.0f * k);
    platform::host::appendHostFace(faces, points, {1, 2, 3});
  }
  platform::host::appendHostPerson(actions, {{4, {360, 640}, {300, 500, 420, 780}}, {2, {360, 600}, {300, 500, 420, 780}}});
  platform::host::appendHostPerson(actions, {{4096, {100, 200}, {50, 150, 150, 250}}});
  platform::host::appendHostPerson(actions, {{8, {500, 640}, {450, 500, 550, 780}}});
  host->setFaceArray(faces);
  host->setActionArray(actions);
  auto detector = videodecet::loadAndroidvideodetect();
  detector->Initialize("", "", "");
  detector->SetTexture(glm::vec2(720, 1280), 1);
  for (auto _ : st) {
    detector->Update(1.0 / 30);
    benchmark::DoNotOptimize(detector->GetFaces().get());
  }
  // Checked after many updates: 3 faces and 2 actions for the first person show that a frame
  // replaces the previous one's records and does not add to them.
  if (detector->GetFaces()->size() != 3 || detector->GetActions()->at(0).size() != 2) st.SkipWithError("wrong frame");
}
BENCHMARK(BM_HostDetectorRebuild);

}  // namespace
