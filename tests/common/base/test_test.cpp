/*
 * Runs the widget harness and checks the widgets it makes, the tasks they send and the lines it
 * logs. A call for a text or a network image creates the widget, files it in a map under a running
 * number that starts at 1, and places it below root_node with a fixed layer. A host that stays
 * silent shows the state before an answer; the scriptable host shows what is drawn at once or a
 * frame later. The simulated desktop host reports success without writing files. testMath stands
 * apart and logs the results of the host's bit operations.
 */
#include "common/base/test.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "common/base/baseConstants.h"
#include "tests/support/hostwidget_world.h"
#include "tests/support/log_messages.h"
#include "tests/support/recording_host.h"

namespace {

using testsupport::HostWidgetWorld;
using testsupport::kAvatarUrl;
using testsupport::kDefaultImage;
// Inside a test body "Test" names the framework's base class.
using Harness = ::Test;

// Keeps the messages that begin with the prefix, in the order logged.
std::vector<std::string> debugLines(const platform::LogSink& log, const std::string& prefix) {
  std::vector<std::string> out;
  for (const auto& m : testsupport::messages(log))
    if (m.rfind(prefix, 0) == 0) out.push_back(m);
  return out;
}

// A host that takes the tasks and never answers: the widgets stay as CreateResource left them.
class SilentHostWorld : public testsupport::WidgetWorld {
 public:
  SilentHostWorld() {
    // The default picture has to be on disk before an image widget is made, so that it loads at 60
    // x 40.
    writePng(kDefaultImage, 60, 40, {9, 9, 9, 255});
    camera();
  }
  // The base class is built before this member, so engine() is ready when the host is installed.
  std::shared_ptr<testsupport::RecordingHost> host = testsupport::installDesktopHost(engine());
  testsupport::FakeCallbackHandle registry;
};

TEST(WidgetHarness, FilesTextsAndImagesUnderTheirOwnNumbersAndLayersBelowTheRoot) {
  SilentHostWorld w;
  Harness t;
  // Texts and images count separately, both from 1, and the counters hold the next free number.
  EXPECT_EQ(t.text_id, 1);
  EXPECT_EQ(t.net_image_id, 1);

  // Without further arguments the image gets size 100, radius 50 and position (100, 100), as the
  // checks below show.
  t.testNetImage(kDefaultImage, kAvatarUrl);
  t.testAppTextNode();
  // The z of 7 is dropped by the widget; depth comes from the layer, so the position reads (-40,
  // 30, 0).
  t.testAppTextNode("Bob", glm::vec3(-40, 30, 7));
  t.testNetImage(kDefaultImage, "https://cdn/b.png", 92, 46, glm::vec3(0, 0, 0));

  ASSERT_EQ(t.text.size(), 2u);
  ASSERT_EQ(t.net_image.size(), 2u);
  EXPECT_TRUE(t.text.count(1) && t.text.count(2));
  EXPECT_TRUE(t.net_image.count(1) && t.net_image.count(2));
  EXPECT_EQ(t.text_id, 3);
  EXPECT_EQ(t.net_image_id, 3);

  for (const auto& [id, node] : t.text) {
    EXPECT_EQ(node->node->parent(), t.root_node.node) << id;
    ASSERT_TRUE(node->image->layermin) << id;
    // Texts get layer 100 and images 101. The smaller layer lies in front, so a text covers an
    // image at the same place.
    EXPECT_EQ(*node->image->layermin, -100 * NodeUtils::kDefaultScreenHeight) << id;
  }
  for (const auto& [id, node] : t.net_image) {
    EXPECT_EQ(node->node->parent(), t.root_node.node) << id;
    ASSERT_TRUE(node->image->layermin) << id;
    EXPECT_EQ(*node->image->layermin, -101 * NodeUtils::kDefaultScreenHeight) << id;
    EXPECT_TRUE(node->_cur_show) << id;
  }
  // Local positions are relative to root_node and hold exactly what was passed in, or the
  // defaults.
  EXPECT_EQ(t.text.at(1)->image->GetLocalPosition(), glm::vec3(100, -100, 0));
  EXPECT_EQ(t.text.at(2)->image->GetLocalPosition(), glm::vec3(-40, 30, 0));
  EXPECT_EQ(t.net_image.at(1)->image->GetLocalPosition(), glm::vec3(100, 100, 0));

  // The tasks in the order made, with the harness's fixed arguments.
  ASSERT_EQ(w.host->tasks.size(), 4u);
  std::vector<nlohmann::json> tasks;
  // The recording host keeps the raw text of a task, so it is parsed here. Texts and images share
  // one sequence, in the order of the four calls above.
  for (const auto& task : w.host->tasks) tasks.push_back(nlohmann::json::parse(task.json));
  EXPECT_EQ(tasks[0].at("opType"), 100);
  EXPECT_EQ(tasks[0].at("url"), kAvatarUrl);
  EXPECT_EQ(tasks[0].at("size"), 100);
  EXPECT_EQ(tasks[0].at("radius"), 50);
  EXPECT_EQ(tasks[0].at("dest"), "avatar/-939109178.png");  // docs:d.png-https://cdn/a.png-100-50
  // Compared as a whole, so an additional or missing field fails as well as a wrong value.
  const nlohmann::json text = {{"opType", 1},      {"str", Harness::kDefaultText}, {"width", 250},
                               {"height", 0},      {"fontName", ""},            {"fontSize", 12},
                               {"alignment", 1},   {"single_line", true},       {"color_r", 85},
                               {"color_g", 184},   {"color_b", 61},             {"color_a", 255},
                               // The key's UTF-8 bytes: <text>-12-85-184-61-255--250-1-true.
                               {"dest", "text/-202564756.png"}};
  EXPECT_EQ(tasks[1], text);
  EXPECT_EQ(tasks[2].at("str"), "Bob");
  // The size given explicitly replaces the default of 100.
  EXPECT_EQ(tasks[3].at("size"), 92);
}

TEST(WidgetHarness, MovingTheRootMovesEveryNodeMadeSoFarAndThoseMadeLater) {
  SilentHostWorld w;
  Harness t;
  t.testAppTextNode();
  t.testNetImage(kDefaultImage, kAvatarUrl);
  t.setRootLocation(glm::vec3(10, 20, 0));
  // World position is root plus local: 10 + 100 = 110 and 20 - 100 = -80.
  EXPECT_EQ(t.text.at(1)->image->GetWorldPosition(), glm::vec3(110, -80, 0));
  EXPECT_EQ(t.net_image.at(1)->image->GetWorldPosition(), glm::vec3(110, 120, 0));

  // Without an argument the root goes to (100, 100). The location is set, not added to the earlier
  // one, so the first text ends at x 200 and not 210.
  t.setRootLocation();
  t.testAppTextNode("later", glm::vec3(0, 0, 0));
  EXPECT_EQ(t.root_node.GetLocalPosition(), glm::vec3(100, 100, 0));
  EXPECT_EQ(t.text.at(1)->image->GetWorldPosition(), glm::vec3(200, 0, 0));
  EXPECT_EQ(t.net_image.at(1)->image->GetWorldPosition(), glm::vec3(200, 200, 0));
  // A widget made after the move inherits the root's place too: local (0, 0) lands on the root
  // itself.
  EXPECT_EQ(t.text.at(2)->image->GetWorldPosition(), glm::vec3(100, 100, 0));
}

TEST(WidgetHarness, WithTheScriptableHostTheTextAndTheDownloadAreDrawnInTheirLayers) {
  HostWidgetWorld w;
  basedefine().is_debug = true;
  // Set before the widgets are made, since they take the global scale when their pictures are
  // created.
  basedefine().globalscale = 0.5;
  Harness t;
  t.testAppTextNode();
  t.testNetImage(kDefaultImage, kAvatarUrl);

  const BaseAppTextNode& text = *t.text.at(1);
  const BaseNetImageNode& net = *t.net_image.at(1);
  EXPECT_TRUE(w.isDrawn(text.node));
  EXPECT_TRUE(w.isDrawn(net.node));
  EXPECT_EQ(w.drawnCount(), 2u);  // the default picture was replaced, not left beside
  // As wide as asked; the download square at its size; both at natural size x global scale.
  EXPECT_EQ(HostWidgetWorld::pictureSize(*text.image).x, 250);
  // 250 pixels wide times the global scale of 0.5.
  EXPECT_EQ(text.image->GetLocalScale().x, 125);
  EXPECT_EQ(HostWidgetWorld::pictureSize(*net.image), glm::ivec2(100, 100));
  EXPECT_EQ(net.image->GetLocalScale(), glm::vec3(50, 50, 0.5));
  EXPECT_EQ(net.image->GetLocalPosition(), glm::vec3(100, 100, 0));
  EXPECT_EQ(*net.image->layermin, -101 * NodeUtils::kDefaultScreenHeight);
  // The text is drawn over the image: layer 100 is in front of 101.
  const auto drawn = platform::drawnObjects(w.scene());
  // Drawn objects are listed from back to front, so the first one is the farthest away.
  EXPECT_EQ(drawn.front().node, net.node);
  EXPECT_EQ(drawn.back().node, text.node);

  // Comparing whole lists also shows that the line was logged once and not repeated.
  EXPECT_EQ(debugLines(w.log(), "_appTextNodeCallback"), std::vector<std::string>{"_appTextNodeCallback called"});
  EXPECT_EQ(debugLines(w.log(), "do test"), std::vector<std::string>{"do test net image"});
}

TEST(WidgetHarness, ALateDownloadKeepsTheHarnessPositionLayerAndVisibility) {
  HostWidgetWorld w;
  // The answer comes a frame later, so the harness has finished placing and showing the widget
  // while it still holds the default picture.
  w.host->scenario().image.when = platform::host::When::afterFrames(1);
  Harness t;
  t.setRootLocation(glm::vec3(-50, 0, 0));
  t.testNetImage(kDefaultImage, kAvatarUrl, 64, 32, glm::vec3(5, 6, 0));
  const BaseNetImageNode& net = *t.net_image.at(1);
  EXPECT_EQ(HostWidgetWorld::pictureSize(*net.image), glm::ivec2(60, 40));
  EXPECT_TRUE(w.isDrawn(net.node));

  w.nextFrame();
  // The download has replaced the 60 x 40 default with a square of the requested size, 64.
  EXPECT_EQ(HostWidgetWorld::pictureSize(*net.image), glm::ivec2(64, 64));
  EXPECT_EQ(net.node->parent(), t.root_node.node);
  // Root x -50 plus local x 5 gives -45, so the new picture took over the position given to the
  // old one.
  EXPECT_EQ(net.image->GetWorldPosition(), glm::vec3(-45, 6, 0));
  EXPECT_EQ(*net.image->layermin, -101 * NodeUtils::kDefaultScreenHeight);
  EXPECT_TRUE(w.isDrawn(net.node));
  // A count of 1 shows that the default picture is no longer drawn beside the download.
  EXPECT_EQ(w.drawnCount(), 1u);
}

TEST(WidgetHarness, TheSimulatedDesktopHostAnswersWithoutFilesAndNothingBreaks) {
  // No host override: the desktop build's simulated host reports success inside the send but
  // writes nothing, so both widgets swap to pictures of files that are not there.
  testsupport::WidgetWorld w;
  w.writePng(kDefaultImage, 60, 40, {9, 9, 9, 255});
  testsupport::FakeCallbackHandle registry;
  basedefine().is_debug = true;
  Harness t;
  t.testAppTextNode();
  t.testNetImage(kDefaultImage, kAvatarUrl);
  // Both tasks were answered inside the harness calls, so no frame has to pass before the checks.
  EXPECT_EQ(registry.answers.size(), 2u);
  EXPECT_EQ(debugLines(w.log(), "_appTextNodeCallback").size(), 1u);
  const BaseNetImageNode& net = *t.net_image.at(1);
  // Parent, position and visibility are carried over to the new picture even though its file does
  // not exist.
  EXPECT_EQ(net.node->parent(), t.root_node.node);
  EXPECT_EQ(net.image->GetLocalPosition(), glm::vec3(100, 100, 0));
  EXPECT_TRUE(net._cur_show);
  EXPECT_EQ(t.text.at(1)->node->parent(), t.root_node.node);
}

TEST(WidgetHarness, TestMathLogsEachHostResultInOrder) {
  struct Case {
    const char* name;
    platform::PlatformSwitches platform;
    bool recordingHost;
    std::vector<std::string> results;
  };
  const std::vector<Case> cases = {
      {"host computes", platform::PlatformSwitches::android(), true, {"64", "236", "172", "-101", "400", "25", "0x64"}},
      {"no host bridge", platform::PlatformSwitches::none(), false, {"0", "0", "0", "0", "0", "0", "0x"}},
      {"simulated desktop host", platform::PlatformSwitches::desktop(), false, {"0", "0", "0", "0", "0", "0", "0x"}},
  };
  // Matched with the results by index, so both lists must keep the order in which testMath makes
  // its calls.
  const std::vector<std::string> texts = {
      "math cand for 100&200 result:",   "math cor for 100|200 result:",  "math cxor for 100^200 result:",
      "math cnot for 100 result:",       "math clshift for 100<<2 result:", "math crshift for 100>>2 result:",
      "math ctohex for 100 result:"};
  for (const auto& c : cases) {
    // Built anew for each case, so the log holds this case's messages alone and can be compared in
    // full.
    testsupport::World w(c.platform);
    if (c.recordingHost) testsupport::installNativeBridge(w.engine());
    basedefine().is_debug = true;
    Harness t;
    t.testMath();
    std::vector<std::string> expected = {"test math function"};
    for (size_t i = 0; i < texts.size(); ++i) expected.push_back(texts[i] + c.results[i]);
    // The whole log is compared, so an extra message from any source would fail the case.
    EXPECT_EQ(testsupport::messages(w.log()), expected) << c.name;
  }
}

TEST(WidgetHarness, DebugLinesNeedTheDebugSwitch) {
  // The debug switch is left as the world sets it up, which is off; the other tests turn it on
  // when they need the lines.
  HostWidgetWorld w;
  Harness t;
  t.testMath();
  t.testNetImage(kDefaultImage, kAvatarUrl);
  t.testAppTextNode();
  EXPECT_TRUE(debugLines(w.log(), "math").empty());
  EXPECT_TRUE(debugLines(w.log(), "test math").empty());
  EXPECT_TRUE(debugLines(w.log(), "do test").empty());
  EXPECT_TRUE(debugLines(w.log(), "_appTextNodeCallback").empty());
  EXPECT_TRUE(w.isDrawn(t.text.at(1)->node));  // the callback ran all the same
}

}  // namespace
