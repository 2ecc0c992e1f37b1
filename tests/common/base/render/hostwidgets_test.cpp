// The text and image widgets against the scriptable host: the file names the host is asked to
// write, answers inside the send, failures, the debug trail, and files that hold no image.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "common/base/baseConstants.h"
#include "common/base/render/baseapptextnode.h"
#include "common/base/render/basenetimagenode.h"
#include "tests/support/hostwidget_world.h"
#include "tests/support/log_messages.h"

namespace {

using platform::host::FileTaskRule;
using platform::host::When;
using testsupport::HostWidgetWorld;
using testsupport::kAvatarUrl;
using testsupport::kDefaultImage;

const glm::vec4 kWhite(255, 255, 255, 255);

// Returns a copy, so later tasks do not alter it. At least one task must have been sent, as back()
// on an empty list is undefined.
nlohmann::json lastTask(const HostWidgetWorld& w) { return *w.host->tasks().back().json; }

std::vector<std::string> appTaskLines(const platform::LogSink& log) {
  std::vector<std::string> out;
  for (const auto& m : testsupport::messages(log))
    if (m.rfind("[app-task]", 0) == 0) out.push_back(m);
  return out;
}

TEST(HostWidgets, TheTextExamplesAreWrittenUnderTheirNamesAndShownWithinTheCall) {
  struct Case {
    double size, width;
    int alignment;
    const char* dest;
  };
  // The file names are written out as literals because a cached file is found again by its name; a
  // change in how the name is formed would fail here. The number in it may be negative.
  for (const Case& c : {Case{22, 128, 3, "text/407063914.png"}, Case{20, 58, 1, "text/-1329741398.png"}}) {
    HostWidgetWorld w;
    BaseAppTextNode text;
    int ready = 0;
    bool drawnWhenReady = false;
    text.CreateResource("Bob", c.size, kWhite, std::nullopt, c.width, c.alignment, true, [&] {
      ++ready;
      // Read inside the callback, since a check after the call could not tell whether the picture
      // was already in place when the callback ran.
      drawnWhenReady = w.isDrawn(text.node);
    });
    // The host answered inside the send: the completion was registered before it.
    EXPECT_EQ(ready, 1) << c.dest;
    EXPECT_TRUE(drawnWhenReady) << c.dest;
    ASSERT_EQ(w.host->tasks().size(), 1u);
    EXPECT_EQ(lastTask(w).at("dest"), c.dest);
    EXPECT_TRUE(std::filesystem::exists(w.base() / "root" / c.dest)) << c.dest;
    EXPECT_EQ(HostWidgetWorld::pictureSize(*text.image).x, c.width) << c.dest;
  }
}

TEST(HostWidgets, TheImageExamplesAskForTheirNames) {
  HostWidgetWorld w;
  // The key joins the four arguments with dashes, here d.png-u-92-46, and the file name is a
  // number computed from that key.
  EXPECT_EQ(BaseNetImageNode::getResourceFile(BaseNetImageNode::getResourceKey("d.png", "u", 92, 46)),
            "avatar/269642800.png");
  BaseNetImageNode example;
  example.CreateResource("d.png", "u", 92, 46);
  EXPECT_EQ(lastTask(w).at("dest"), "avatar/269642800.png");

  // Nothing given: the key --0-0; no default to show, and the host cannot fetch a missing address.
  BaseNetImageNode nothing;
  nothing.CreateResource(std::nullopt, std::nullopt, std::nullopt, std::nullopt);
  const auto task = lastTask(w);
  EXPECT_EQ(task.at("dest"), "avatar/42946611.png");
  // Absent arguments are left out of the task altogether, although the key writes the missing size
  // as 0.
  EXPECT_FALSE(task.contains("url"));
  EXPECT_FALSE(task.contains("size"));
  EXPECT_FALSE(nothing.image->GetSize());
  EXPECT_FALSE(w.host->answers().back().success);
}

TEST(HostWidgets, AFailingHostLeavesTheTextEmptyAndTheDefaultWhereItWasPut) {
  HostWidgetWorld w;
  w.host->scenario().text.outcome = FileTaskRule::Outcome::Fail;
  w.host->scenario().image.outcome = FileTaskRule::Outcome::Fail;
  // The image fails one frame later than the text, which leaves time to move, layer and scale the
  // default picture before the answer arrives.
  w.host->scenario().image.when = When::afterFrames(1);
  basedefine().globalscale = 0.5;

  BaseAppTextNode text;
  int ready = 0;
  text.CreateResource("Bob", 22, kWhite, std::nullopt, 128, 3, true, [&] { ++ready; });
  text.SetShow(true);

  TransNode root;
  BaseNetImageNode net;
  net.CreateResource(kDefaultImage, kAvatarUrl, 92, 46, &root);
  root.AttachNode(net);
  net.SetLocalPosition(glm::vec3(-30, 40, 2));
  net.SetLayer(296);
  net.SetLocalScale(3);
  net.SetShow(true);
  // Remembers the address of the default picture, so that the check below shows it is the same
  // object and not an equal replacement.
  const BaseImageNode* defaultPicture = net.image.get();
  w.nextFrame();

  ASSERT_EQ(w.host->answers().size(), 2u);
  // The ready function belongs to success alone; after a failure it is not run.
  EXPECT_EQ(ready, 0);
  EXPECT_FALSE(text.image->GetSize());
  EXPECT_FALSE(w.isDrawn(text.node));

  EXPECT_EQ(net.image.get(), defaultPicture);
  EXPECT_EQ(HostWidgetWorld::pictureSize(*net.image), glm::ivec2(60, 40));
  EXPECT_EQ(net.image->GetLocalPosition(), glm::vec3(-30, 40, 0));
  EXPECT_EQ(*net.image->layermin, -296 * NodeUtils::kDefaultScreenHeight);
  // The default picture is 60 x 40, so natural size times global scale times the requested 3 gives
  // 90, 60 and 1.5.
  EXPECT_EQ(net.image->GetLocalScale(), glm::vec3(60 * 0.5 * 3, 40 * 0.5 * 3, 0.5 * 3));
  EXPECT_EQ(net.node->parent(), root.node);
  EXPECT_TRUE(w.isDrawn(net.node));
  // One object is drawn, the default picture; the failed text adds nothing.
  EXPECT_EQ(w.drawnCount(), 1u);
}

TEST(HostWidgets, DebugLinesFollowEachStepWithTheTaskIdAndTheFile) {
  HostWidgetWorld w;
  basedefine().is_debug = true;
  // With both answers held back for a frame, the two creation steps are logged before either
  // callback, which fixes the order expected below.
  w.host->scenario().text.when = When::afterFrames(1);
  w.host->scenario().image.when = When::afterFrames(1);
  const std::string avatarFile =
      BaseNetImageNode::getResourceFile(BaseNetImageNode::getResourceKey(kDefaultImage, kAvatarUrl, 92, 46));

  BaseAppTextNode text;
  text.CreateResource("Bob", 22, kWhite, std::nullopt, 128, 3, true);
  TransNode root;
  BaseNetImageNode net;
  net.CreateResource(kDefaultImage, kAvatarUrl, 92, 46, &root);
  const int64_t textOpid = w.host->tasks()[0].opid;
  const int64_t imageOpid = w.host->tasks()[1].opid;
  w.nextFrame();
  // By now the first pair's files exist. These widgets have the same arguments, hence the same
  // file names, and take the files instead of sending tasks.
  BaseAppTextNode cachedText;
  cachedText.CreateResource("Bob", 22, kWhite, std::nullopt, 128, 3, true);
  BaseNetImageNode cachedNet;
  cachedNet.CreateResource(kDefaultImage, kAvatarUrl, 92, 46, &root);

  // Compares the whole list in order: six lines from the first pair of widgets, then four from the
  // pair that found its files.
  EXPECT_EQ(appTaskLines(w.log()),
            (std::vector<std::string>{
                "[app-task] BaseAppTextNode create resource",
                "[app-task] BaseAppTextNode will do text render task, opid:" + std::to_string(textOpid),
                "[app-task] BaseNetImageNode CreateResource",
                "[app-task] BaseNetImageNode will do download image task, opid:" + std::to_string(imageOpid),
                "[app-task] BaseAppTextNode callback will create image resource",
                "[app-task] BaseNetImageNode callback will create image resource, path:root:" + avatarFile,
                "[app-task] BaseAppTextNode create resource",
                "[app-task] BaseAppTextNode image resource file exist, will reuse",
                "[app-task] BaseNetImageNode CreateResource",
                "[app-task] BaseNetImageNode callback path exist, path:" + avatarFile,
            }));
  // Still the two tasks of the first pair.
  EXPECT_EQ(w.host->tasks().size(), 2u);
}

TEST(HostWidgets, AnImageWidgetGivenNoRootNodeHidesItsDefaultAndAttachesTheDownloadNowhere) {
  HostWidgetWorld w;
  w.host->scenario().image.when = When::afterFrames(1);
  TransNode parent;
  BaseNetImageNode net;
  // The root node argument is omitted. Attaching the widget afterwards moves its present node
  // under parent, but tells it nothing about where a later picture belongs.
  net.CreateResource(kDefaultImage, kAvatarUrl, 92, 46);
  parent.AttachNode(net);
  net.SetShow(true);
  // Kept because net.node refers to a different node once the download has been swapped in.
  platform::SceneNode* defaultNode = net.node;
  w.nextFrame();

  EXPECT_NE(net.node, defaultNode);
  EXPECT_EQ(net.node->parent(), nullptr);
  // The old node is hidden but stays a child of parent, so it can still be examined here.
  EXPECT_EQ(defaultNode->parent(), parent.node);
  EXPECT_FALSE(w.isDrawn(defaultNode));
  // The download is a square of the requested size, 92, and no longer the 60 x 40 default.
  EXPECT_EQ(HostWidgetWorld::pictureSize(*net.image), glm::ivec2(92, 92));
}

TEST(HostWidgets, FilesThatHoldNoImageAreUsedWithoutHarm) {
  HostWidgetWorld w;
  const auto junk = [&](const std::string& rel) {
    std::filesystem::create_directories((w.base() / "root" / rel).parent_path());
    // The stream is a temporary that closes at the end of this statement, so the file is complete
    // before a widget looks for it.
    std::ofstream(w.base() / "root" / rel, std::ios::binary) << "not a png";
  };
  // Cached files: taken as they are, no task; the text's ready function still runs.
  junk("text/407063914.png");
  junk(BaseNetImageNode::getResourceFile(BaseNetImageNode::getResourceKey(kDefaultImage, kAvatarUrl, 92, 46)));
  BaseAppTextNode text;
  int ready = 0;
  text.CreateResource("Bob", 22, kWhite, std::nullopt, 128, 3, true, [&] { ++ready; });
  // Scaling must also work on a picture that failed to decode; such a picture has a size of 0 x 0,
  // not a missing one.
  text.SetLocalScale(2);
  BaseNetImageNode net;
  net.CreateResource(kDefaultImage, kAvatarUrl, 92, 46);
  net.SetLocalScale(2);
  EXPECT_EQ(ready, 1);
  EXPECT_TRUE(w.host->tasks().empty());
  EXPECT_EQ(HostWidgetWorld::pictureSize(*net.image), glm::ivec2(0, 0));

  // A download reported as done whose file holds no image: the swap happens, nothing breaks.
  w.host->scenario().image.outcome = FileTaskRule::Outcome::Never;
  TransNode root;
  BaseNetImageNode late;
  late.CreateResource(kDefaultImage, "https://cdn/junk.png", 92, 46, &root);
  late.SetLocalScale(0.5);
  late.SetShow(true);
  // The path is taken from the task, so the file lies exactly where the widget will look for it.
  junk(lastTask(w).at("dest").get<std::string>());
  w.registry.onAppTaskFinish(w.host->tasks().back().opid, true, std::nullopt);
  EXPECT_EQ(HostWidgetWorld::pictureSize(*late.image), glm::ivec2(0, 0));
  // The swap is complete even though the new picture is empty: its node hangs under the root that
  // was passed in.
  EXPECT_EQ(late.node->parent(), root.node);
}

}  // namespace
