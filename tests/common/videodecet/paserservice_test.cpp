/*
 * Checks the parsing of recorded detection lines and the worker services that parse whole files.
 * Format A lines hold keypoints, angles, a face rectangle and actions; format B lines hold
 * keypoints, extended points and occlusion values. The first group of tests calls the line parsers
 * directly. The second follows a file through a service: the call is queued, the worker parses it,
 * and the run loop then delivers one answer per line to a registered callback. Line order has to
 * survive that path, because a frame finds its record by line number.
 */
#include "common/videodecet/paserservice.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/runloop.h"
#include "platform/engine/worker_services.h"
#include "tests/support/recorded_lines.h"
#include "tests/support/resources.h"
#include "tests/support/service_entry.h"

namespace {

using platform::ServiceArgs;
using platform::ServiceValue;
using platform::WorkerServices;
using testsupport::actionLine;
using testsupport::pointLine;
using testsupport::RecordedFace;
using videodecet::ParsedLine;

const glm::vec2 kSize{720.0f, 1280.0f};

// Expected values go through the module's own mapping, so they can be compared exactly, without a
// tolerance.
glm::vec2 mapped(double x, double y) { return videodecet::toVideoCoordinates(x, y, kSize); }

int warnings(const platform::LogSink& log) {
  int n = 0;
  for (const auto& l : log.lines())
    if (l.level == platform::LogLevel::Warning) ++n;
  return n;
}

// Calls the line parsers without a service. The scratch buffer is handed to successive calls, so a
// parse must not depend on what an earlier one left in it.
class PaserLine : public ::testing::Test {
 protected:
  ParsedLine action(const std::string& line) { return videodecet::parseActionLine(line, kSize, scratch); }
  ParsedLine point(const std::string& line) { return videodecet::parsePointLine(line, kSize, scratch); }
  testsupport::World world;
  std::vector<double> scratch;
};

TEST_F(PaserLine, FormatAFaceWithoutActionsMapsPointsAnglesAndRect) {
  RecordedFace f;
  // 77 goes into the header, where a parser that took it for data would shift all the points.
  const ParsedLine got = action(actionLine({f}, 77));
  EXPECT_TRUE(got.problem.empty());
  ASSERT_EQ(got.faces.size(), 1u);
  // A default recorded face carries neither a face action nor a hand, so no action record comes
  // out.
  EXPECT_TRUE(got.actions.empty());
  const videodecet::faceinfo& face = got.faces[0];
  ASSERT_EQ(face.Keypoint.size(), 106u);
  // The header is not read: point 0 is the second and third numbers.
  EXPECT_EQ(*face.GetKeypoint(0), mapped(100, 200));
  // Recorded point k lies at base + (k, 2k); with the base (100, 200) point 105 is at (205, 410).
  EXPECT_EQ(*face.GetKeypoint(105), mapped(205, 410));
  EXPECT_EQ(*face.GetRotation(), glm::vec3(1, 2, 3));
  // The rectangle stays left, top, right, bottom after mapping. As y is flipped, the mapped top is
  // the larger y.
  const glm::vec2 lt = mapped(100, 150), rb = mapped(300, 450);
  EXPECT_EQ(*face.GetRect(), glm::vec4(lt.x, lt.y, rb.x, rb.y));
  EXPECT_TRUE(face.Extended.empty());
  EXPECT_TRUE(face.blocking.empty());
}

TEST_F(PaserLine, FormatAFaceActionComesBeforeTheHandActionAndFacesKeepTheirOrder) {
  RecordedFace a;
  a.faceCode = 4;
  a.hand = {400, 500, 560, 700};
  a.palm = {480, 610};
  a.handCode = 4096;
  RecordedFace b;
  b.base = {10, 20};
  b.rect = {0, 0, 40, 80};
  b.hand = {0, 10, 20, 30};  // a hand whose left is 0 is a hand
  b.palm = {5, 6};
  b.handCode = 0;            // and its action goes in even with code 0
  const ParsedLine got = action(actionLine({a, b}));
  ASSERT_EQ(got.faces.size(), 2u);
  EXPECT_EQ(*got.faces[1].GetKeypoint(0), mapped(10, 20));
  // Face a gives a face action and a hand action, face b only a hand action: 2 + 1 = 3.
  ASSERT_EQ(got.actions.size(), 3u);
  const videodecet::actioninfo& mouth = got.actions[0];
  EXPECT_EQ(mouth.GetActionID(), 4);
  // A face action has no centre of its own in the line; it gets the middle of the face rectangle,
  // ((100 + 300) / 2, (150 + 450) / 2) = (200, 300).
  EXPECT_EQ(*mouth.GetCenter(), mapped(200, 300));
  EXPECT_EQ(*mouth.GetRect(), *got.faces[0].GetRect());
  const videodecet::actioninfo& palm = got.actions[1];
  EXPECT_EQ(palm.GetActionID(), 4096);
  // A hand action takes the recorded palm point, not the middle of the hand rectangle, which would
  // be (480, 600).
  EXPECT_EQ(*palm.GetCenter(), mapped(480, 610));
  const glm::vec2 lt = mapped(400, 500), rb = mapped(560, 700);
  EXPECT_EQ(*palm.GetRect(), glm::vec4(lt.x, lt.y, rb.x, rb.y));
  EXPECT_EQ(got.actions[2].GetActionID(), 0);
  EXPECT_EQ(*got.actions[2].GetCenter(), mapped(5, 6));
  EXPECT_EQ(got.actions[2].size, kSize);
}

TEST_F(PaserLine, FormatBGivesPointsExtendedAndOcclusionAndSkipsTheTrailingNumbers) {
  RecordedFace a, b;
  // A base different from the first face's shows where the parser starts reading the second one.
  b.base = {1, 2};
  const ParsedLine got = point(pointLine({a, b}));
  EXPECT_TRUE(got.problem.empty());
  ASSERT_EQ(got.faces.size(), 2u);
  for (const auto& face : got.faces) {
    EXPECT_EQ(face.Keypoint.size(), 106u);
    EXPECT_EQ(face.Extended.size(), 134u);
    EXPECT_EQ(face.blocking.size(), 106u);
  }
  const videodecet::faceinfo& face = got.faces[0];
  EXPECT_EQ(*face.GetKeypoint(1), mapped(101, 202));
  // Extended point k is recorded at (k, -k), so 133 is the last of the 134.
  EXPECT_EQ(*face.GetExtended(133), mapped(133, -133));
  EXPECT_EQ(*face.GetBlocking(0), 0.0f);
  EXPECT_EQ(*face.GetBlocking(105), 1.0f);
  EXPECT_EQ(*face.GetRotation(), glm::vec3(1, 2, 3));
  // Gender, score and age are passed over: the second face starts right behind them.
  EXPECT_EQ(*got.faces[1].GetKeypoint(0), mapped(1, 2));
  // Missing extended points map like any other number.
  const ParsedLine none = point(pointLine({a}, true));
  // (-1, -1) is not turned into an absent point: it lands just outside the picture and the list
  // keeps its full length.
  EXPECT_EQ(*none.faces[0].GetExtended(0), mapped(-1, -1));
}

// Two kinds of damage are told apart. A line that ends too early keeps the faces read completely
// before the cut, while a token that is no number drops the whole line, even when the faces before
// it are complete. Both leave a text in problem; an empty line, a blank one or a lone header gives
// no records and no problem.
TEST_F(PaserLine, ShortCutShortAndBadLinesGiveWholeBlocksOnly) {
  RecordedFace f;
  f.faceCode = 4;
  struct Case {
    std::string line;
    std::size_t faces, actions;
    bool problem;
  } cases[] = {
      {"", 0, 0, false},
      {"5", 0, 0, false},
      {"  \t ", 0, 0, false},
      // A second face cut short by the end of the line: the whole first one stays.
      {actionLine({f}) + " 1 2 3", 1, 1, true},
      {actionLine({f}).substr(0, 40), 0, 0, true},
      {actionLine({f, f}) + " x", 0, 0, true},
      {"0 1.5e 2", 0, 0, true},
      // Runs of blanks between numbers are accepted.
      {"0   " + actionLine({f}).substr(2), 1, 1, false},
  };
  for (const Case& c : cases) {
    // The fixture's scratch buffer is reused from case to case, so leftovers of a longer line
    // would show up in the shorter one after it.
    const ParsedLine got = action(c.line);
    EXPECT_EQ(got.faces.size(), c.faces) << c.line.substr(0, 60);
    EXPECT_EQ(got.actions.size(), c.actions) << c.line.substr(0, 60);
    EXPECT_EQ(!got.problem.empty(), c.problem) << c.line.substr(0, 60);
  }
  // An action code no integer holds drops the line.
  std::string bad = actionLine({f});
  // The last " 4 -1" is the face action code followed by the start of the absent hand. "nan" does
  // read as a floating point number, so it gets past the token check and fails only at the
  // conversion to an integer.
  bad.replace(bad.rfind(" 4 -1"), 5, " nan -1");
  EXPECT_TRUE(action(bad).faces.empty());
  // Format B the same way.
  EXPECT_EQ(point(pointLine({f}) + " 9").faces.size(), 1u);
  EXPECT_FALSE(point(pointLine({f}) + " 9").problem.empty());
}

// Records travel from the worker to the script as service values. They are mapped once, by the
// parser, so the way back has to copy the numbers as they are.
TEST_F(PaserLine, RecordsCrossWholeAndComeBackUnchanged) {
  RecordedFace f;
  f.faceCode = 2;
  const ParsedLine got = point(pointLine({f}));
  const ParsedLine acts = action(actionLine({f}));
  // Made on another size: taking a record back must not map again nor change the module's size.
  videodecet::faceinfo other({100, 100});
  // A value that is not a record gives an empty record instead of failing.
  EXPECT_TRUE(videodecet::faceinfoFromValue(ServiceValue(3)).Keypoint.empty());
  const videodecet::faceinfo back = videodecet::faceinfoFromValue(videodecet::toServiceValue(got.faces[0]));
  EXPECT_EQ(videodecet::faceinfoVideoSize(), glm::vec2(100, 100));
  EXPECT_EQ(back.Keypoint, got.faces[0].Keypoint);
  EXPECT_EQ(back.Extended, got.faces[0].Extended);
  EXPECT_EQ(back.blocking, got.faces[0].blocking);
  EXPECT_EQ(back.rect, got.faces[0].rect);
  EXPECT_EQ(back.picthrollyaw, got.faces[0].picthrollyaw);
  const videodecet::actioninfo a = videodecet::actioninfoFromValue(videodecet::toServiceValue(acts.actions[0]));
  EXPECT_EQ(a.actionid, 2);
  EXPECT_EQ(a.size, kSize);
  EXPECT_EQ(a.center, acts.actions[0].center);
  EXPECT_EQ(a.rect, acts.actions[0].rect);
  // Absent fields stay absent.
  const videodecet::faceinfo bare = videodecet::faceinfoFromValue(videodecet::toServiceValue(videodecet::faceinfo(kSize)));
  EXPECT_FALSE(bare.rect);
  EXPECT_FALSE(bare.picthrollyaw);
}

// The services through the run loop.
class PaserService : public ::testing::Test {
 protected:
  // The initialisers follow the order of the members: the services live in the world's engine, and
  // the loop needs both the world's state and the entry. The parser services are registered here,
  // before a test asks for one by name.
  explicit PaserService(WorkerServices::Mode mode = WorkerServices::Mode::Deterministic)
      : services(world.engine().emplace<WorkerServices>(WorkerServices::Options{mode, 2})), loop(world.state(), entry) {
    videodecet::registerPaserServices(services);
    loop.initialize();
  }
  // A file of `lines` lines; line n has n % 3 + 1 faces whose first point is (n, n).
  std::string writeFile(int lines, bool actions) {
    std::string text;
    for (int n = 1; n <= lines; ++n) {
      std::vector<RecordedFace> faces(static_cast<std::size_t>(n % 3 + 1));
      for (auto& f : faces) {
        // The line number is used as the pixel position of point 0, which lets the listener read
        // the line number back from an answer.
        f.base = {static_cast<float>(n), static_cast<float>(n)};
        f.faceCode = 4;
      }
      text += (actions ? actionLine(faces) : pointLine(faces)) + "\n";
    }
    world.writeFile("comm:documents/rec/point.txt", text);
    return "comm:documents/rec/point.txt";
  }
  // Registers a callback that notes each answer's first face's first x and the number of results.
  std::int64_t listen() {
    auto [agent, index] = entry.RegisterCallback([this](const ServiceArgs& r) {
      const auto& faces = r.at(0).asList();
      firstX.push_back(static_cast<int>(std::lround(
          (videodecet::faceinfoFromValue(faces.at(0)).Keypoint.at(0).x + 1.0) / 2.0 * 720.0)));
      counts.push_back(faces.size());
      results.push_back(r.size());
      return ServiceValue(true);
    });
    // Kept in the fixture because a PaserFile call needs the agent together with the returned
    // index.
    agent_ = agent;
    return index;
  }
  // Line n must be answer n - 1. resultsEach is 2 for format A, which sends faces and actions, and
  // 1 for format B, which sends faces only.
  void checkOrdered(int lines, std::size_t resultsEach) {
    ASSERT_EQ(static_cast<int>(firstX.size()), lines);
    for (int n = 1; n <= lines; ++n) {
      EXPECT_EQ(firstX[static_cast<std::size_t>(n - 1)], n);
      EXPECT_EQ(counts[static_cast<std::size_t>(n - 1)], static_cast<std::size_t>(n % 3 + 1));
      EXPECT_EQ(results[static_cast<std::size_t>(n - 1)], resultsEach);
    }
  }

  // The order of these members matters: services refers into world, and loop is built from world
  // and entry. They are destroyed in reverse, so the loop goes first.
  testsupport::ResourceWorld world;
  WorkerServices& services;
  testsupport::ServiceEntry entry;
  platform::RunLoop loop;
  platform::ServiceAgent agent_;
  std::vector<int> firstX;
  std::vector<std::size_t> counts, results;
};

TEST_F(PaserService, EveryLineAnswersInFileOrderAfterTheCallNeverInsideIt) {
  const std::string path = writeFile(300, true);
  auto service = services.CreateService(videodecet::kPaserServiceAction);
  ASSERT_TRUE(service);
  // Invoke gives its result straight back, while Call below only queues the work.
  EXPECT_EQ(service->Invoke("GetKeyPointCount"), ServiceValue(106));
  const std::int64_t index = listen();
  entry.RegisterCallback(nullptr);  // another registration: the answers keep their own index
  // The arguments are the agent and index to answer to, the picture size used for mapping, and the
  // file.
  service->Call("PaserFile", {agent_, index, ServiceValue::list({720, 1280}), path});
  // One queued call is run, however many lines the file has.
  EXPECT_EQ(services.RunQueued(), 1u);
  // The whole file is parsed, and nothing has reached the entry yet.
  EXPECT_TRUE(firstX.empty());
  // Each of the 300 lines is an answer of its own, and the listener runs during this delivery.
  EXPECT_EQ(loop.deliverAnswers(), 300u);
  checkOrdered(300, 2);
}

TEST_F(PaserService, FormatBAnswersFacesOnlyAndAMissingFileAnswersNothing) {
  const std::string path = writeFile(20, false);
  auto service = services.CreateService(videodecet::kPaserServicePoint);
  EXPECT_EQ(service->Invoke("GetKeyPointCount"), ServiceValue(106));
  const std::int64_t index = listen();
  service->Call("PaserFile", {agent_, index, ServiceValue::list({720, 1280}), path});
  // Queued behind the good file and sharing its callback, so an answer for the missing file would
  // raise the count above 20.
  service->Call("PaserFile", {agent_, index, ServiceValue::list({720, 1280}), std::string("comm:none.txt")});
  services.RunQueued();
  loop.deliverAnswers();
  checkOrdered(20, 1);
  EXPECT_TRUE(world.log().contains("recorded detections comm:none.txt not read"));
}

TEST_F(PaserService, ABadLineStillAnswersSoFrameNStaysLineN) {
  // Four lines: a good one, one with a bad token, an empty one, and a good one without a final
  // newline, which must still count.
  world.writeFile("comm:documents/rec/bad.txt", actionLine({RecordedFace{}}) + "\n0 x\n\n" + actionLine({RecordedFace{}}));
  auto service = services.CreateService(videodecet::kPaserServiceAction);
  std::vector<std::size_t> faces;
  // Counts faces instead of using listen, since two of the answers have an empty face list. The
  // list is captured by reference, so delivery has to happen before the test returns.
  auto [agent, index] = entry.RegisterCallback([&](const ServiceArgs& r) {
    faces.push_back(r.at(0).asList().size());
    return ServiceValue();
  });
  service->Call("PaserFile", {agent, index, ServiceValue::list({720, 1280}), std::string("comm:documents/rec/bad.txt")});
  services.RunQueued();
  loop.deliverAnswers();
  EXPECT_EQ(faces, (std::vector<std::size_t>{1, 0, 0, 1}));
  EXPECT_EQ(warnings(world.log()), 1);
  EXPECT_TRUE(world.log().contains("comm:documents/rec/bad.txt line 2: a token is not a number"));
}

// The same fixture with real worker threads, so parsing and delivery overlap instead of running as
// two separate steps.
class PaserServiceThreaded : public PaserService {
 protected:
  PaserServiceThreaded() : PaserService(WorkerServices::Mode::Threaded) {}
};

TEST_F(PaserServiceThreaded, AnswersArriveInOrderOnTheScriptThreadWhileFramesRun) {
  const std::string path = writeFile(300, true);
  auto service = services.CreateService(videodecet::kPaserServiceAction);
  const std::int64_t index = listen();
  service->Call("PaserFile", {agent_, index, ServiceValue::list({720, 1280}), path});
  // Frames go on while the worker parses; answers come in between them.
  for (int i = 0; i < 100000 && firstX.size() < 300; ++i) loop.step(1.0 / 30);
  checkOrdered(300, 2);
}

}  // namespace
