/*
 * Checks the widget that shows a default picture until the host has downloaded the real one.
 * CreateResource looks for the file named after the request; if it is absent, the default is
 * loaded and a download task is sent. A successful answer replaces the inner image node by a new
 * one, which must take over the parent, position, layer, scale and visibility set in the meantime.
 * A failed answer leaves the default in place. The tests play the host themselves, so they decide
 * when, and whether, the answer comes.
 */
#include "common/base/render/basenetimagenode.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "common/base/baseConstants.h"
#include "platform/engine/draw_query.h"
#include "platform/engine/scene.h"
#include "tests/support/fake_callbackhandle.h"
#include "tests/support/recording_host.h"
#include "tests/support/widgets.h"

namespace {

using testsupport::FakeCallbackHandle;
using testsupport::RecordingHost;
using testsupport::WidgetWorld;

// Holds the default picture, the recording host and the entry that receives answers. The helpers
// act on the latest task only, so a request has to be answered before the next one is sent.
class NetWorld : public WidgetWorld {
 public:
  NetWorld() {
    // The default is 60 x 40 and answers are square, so the picture size alone tells which of the
    // two a widget shows.
    writePng("docs:d.png", 60, 40, {9, 9, 9, 255});
    camera();
  }

  nlohmann::json lastTask() const { return nlohmann::json::parse(host->tasks.back().json); }
  int64_t lastOpid() const { return host->tasks.back().opid; }
  // The host writes the downloaded square and reports.
  void answer(bool ok = true, int size = 92) {
    // Written before the report, because the widget loads the file while the report runs. A failed
    // answer writes no file.
    if (ok) writePng("root:" + lastTask().at("dest").get<std::string>(), size, size, {200, 0, 0, 255});
    entry.onAppTaskFinish(lastOpid(), ok, std::nullopt);
  }
  std::vector<platform::DrawnObject> drawn() { return platform::drawnObjects(engine().get<platform::Scene>()); }
  bool isDrawn(const VirtualNode& n) {
    // Compares with the widget's current node, which changes when the download replaces the
    // default.
    for (const auto& o : drawn())
      if (o.node == n.node) return true;
    return false;
  }
  // The diffuse picture's size of what the widget shows.
  static glm::ivec2 pictureSize(const BaseNetImageNode& n) { return n.image->image->GetSize(); }

  std::shared_ptr<RecordingHost> host = testsupport::installDesktopHost(engine());
  FakeCallbackHandle entry;
};

TEST(BaseNetImageNode, KeyAndFileNameFollowTheRequest) {
  NetWorld w;
  EXPECT_EQ(BaseNetImageNode::getResourceKey("d.png", "u", 92, 46), "d.png-u-92-46");
  // Missing texts become empty and missing numbers become 0, so the key keeps its four fields.
  EXPECT_EQ(BaseNetImageNode::getResourceKey(std::nullopt, std::nullopt, std::nullopt, std::nullopt), "--0-0");
  EXPECT_EQ(BaseNetImageNode::getResourceKey("a", "b", 70.5, 35), "a-b-70.5-35");
  const std::string file = BaseNetImageNode::getResourceFile("d.png-u-92-46");
  // rfind with position 0 can only match at the start, which makes this a prefix test.
  EXPECT_EQ(file.rfind("avatar/", 0), 0u);
  EXPECT_EQ(file.substr(file.size() - 4), ".png");
}

TEST(BaseNetImageNode, ShowsTheDefaultThenTheDownloadWithWhatWasSetMeanwhile) {
  NetWorld w;
  TransNode root;
  BaseNetImageNode net;
  // The parent is given here as well as through AttachNode, and the replacement node has to end up
  // under it.
  net.CreateResource("docs:d.png", "https://x.invalid/a.png", 92, 46, &root);
  root.AttachNode(net);
  ASSERT_EQ(w.host->tasks.size(), 1u);
  const auto task = w.lastTask();
  EXPECT_EQ(task.at("opType"), 100);
  EXPECT_EQ(task.at("url"), "https://x.invalid/a.png");
  EXPECT_EQ(task.at("size"), 92);
  EXPECT_EQ(task.at("radius"), 46);
  // The key joins the default, the URL, the size and the radius, so a change in any of them leads
  // to a different key.
  EXPECT_EQ(task.at("dest"), BaseNetImageNode::getResourceFile("docs:d.png-https://x.invalid/a.png-92-46"));
  EXPECT_EQ(NetWorld::pictureSize(net), glm::ivec2(60, 40));
  EXPECT_FALSE(w.isDrawn(net));  // hidden until shown

  net.SetLocalPosition(glm::vec3(10, 20, 5));
  net.SetLayer(296);
  net.SetLocalScale(0.5);
  net.SetShow(true);
  EXPECT_TRUE(w.isDrawn(net));
  // Kept only to compare addresses; the old node is not used through this pointer after the
  // answer.
  BaseImageNode* before = net.image.get();

  w.answer();
  EXPECT_NE(net.image.get(), before);
  // The widget's own node must follow the swap, otherwise later calls would act on the replaced
  // picture.
  EXPECT_EQ(net.node, net.image->node);
  EXPECT_EQ(net.node->parent(), root.node);
  EXPECT_EQ(NetWorld::pictureSize(net), glm::ivec2(92, 92));
  EXPECT_EQ(net.image->GetLocalPosition(), glm::vec3(10, 20, 0));
  // The factor 0.5 is applied to the new picture's natural size, giving 92 * 0.5 = 46, and not to
  // the default's 60 x 40.
  EXPECT_EQ(net.image->GetLocalScale(), glm::vec3(46, 46, 0.5));
  ASSERT_TRUE(net.image->layermin);
  // Layer 296 maps to a depth of -296 * 10000 = -2960000, carried over from the call made on the
  // default.
  EXPECT_EQ(*net.image->layermin, -2960000);
  EXPECT_EQ(w.drawn().size(), 1u);  // the default's picture left the scene's drawing
  EXPECT_TRUE(w.isDrawn(net));

  // The same request again finds the file: no default, no task.
  BaseNetImageNode again;
  again.CreateResource("docs:d.png", "https://x.invalid/a.png", 92, 46, &root);
  EXPECT_EQ(w.host->tasks.size(), 1u);
  EXPECT_EQ(NetWorld::pictureSize(again), glm::ivec2(92, 92));
}

TEST(BaseNetImageNode, AFailedDownloadKeepsTheDefaultWhereItWasPut) {
  NetWorld w;
  TransNode root;
  BaseNetImageNode net;
  net.CreateResource("docs:d.png", "https://x.invalid/b.png", 70, 35, &root);
  root.AttachNode(net);
  net.SetLocalPosition(glm::vec3(-5, 6, 0));
  net.SetLayer(300);
  net.SetLocalScale(2);
  net.SetShow(true);
  BaseImageNode* before = net.image.get();
  w.answer(false);
  EXPECT_EQ(net.image.get(), before);
  EXPECT_EQ(NetWorld::pictureSize(net), glm::ivec2(60, 40));
  // Still the default's size times the factor: 60 * 2 = 120 and 40 * 2 = 80.
  EXPECT_EQ(net.image->GetLocalScale(), glm::vec3(120, 80, 2));
  EXPECT_TRUE(w.isDrawn(net));
}

TEST(BaseNetImageNode, ADownloadAfterAHideStaysHiddenAndOneForAGoneWidgetDoesNothing) {
  NetWorld w;
  TransNode root;
  BaseNetImageNode net;
  net.CreateResource("docs:d.png", "https://x.invalid/c.png", 70, 35, &root);
  root.AttachNode(net);
  net.SetShow(true);
  // The later call wins, so the answer must not bring the widget back.
  net.SetShow(false);
  w.answer();
  EXPECT_FALSE(w.isDrawn(net));
  // The node stays under its parent although it is hidden; hiding and detaching are separate.
  EXPECT_EQ(net.node->parent(), root.node);

  auto gone = std::make_unique<BaseNetImageNode>();
  gone->CreateResource("docs:d.png", "https://x.invalid/gone.png", 70, 35, &root);
  gone->SetShow(true);
  root.AttachNode(*gone);
  gone->SetShow(false);
  // Detached before it is destroyed, so the child count taken next covers only what should remain.
  root.DetachNode(*gone);
  const size_t children = root.node->children().size();
  gone.reset();
  // The answer succeeds and its file exists, yet no picture node may be added for a widget that
  // has been destroyed.
  w.answer();
  EXPECT_EQ(root.node->children().size(), children);
  EXPECT_TRUE(w.drawn().empty());
}

// A widget starts hidden: its download does not show it unless SetShow(true) came first.
TEST(BaseNetImageNode, ADownloadForAWidgetNeverShownStaysHidden) {
  NetWorld w;
  TransNode root;
  BaseNetImageNode net;
  net.CreateResource("docs:d.png", "https://x.invalid/never.png", 70, 35, &root);
  root.AttachNode(net);
  w.answer();
  // The swap itself does not depend on visibility: the hidden widget already holds the 92 x 92
  // download.
  EXPECT_EQ(NetWorld::pictureSize(net), glm::ivec2(92, 92));
  EXPECT_FALSE(w.isDrawn(net));
  EXPECT_TRUE(w.drawn().empty());
}

TEST(BaseNetImageNode, AHostThatAnswersInsideTheSendLeavesTheDownloadShown) {
  NetWorld w;
  // The desktop host's way: the answer runs within the send.
  w.host->onTask = [&](int64_t opid, const std::string& json) {
    const auto task = nlohmann::json::parse(json);
    w.writePng("root:" + task.at("dest").get<std::string>(), 70, 70, {0, 200, 0, 255});
    // Finishes the task while the send is still running, so the callback has to be registered
    // before the task goes out.
    w.entry.onAppTaskFinish(opid, true, std::nullopt);
  };
  TransNode root;
  BaseNetImageNode net;
  // The answer has already arrived when this returns. Code that loaded the default after sending
  // would cover the download with it again.
  net.CreateResource("docs:d.png", "https://x.invalid/now.png", 70, 35, &root);
  root.AttachNode(net);
  net.SetLayer(296);
  net.SetShow(true);
  EXPECT_EQ(NetWorld::pictureSize(net), glm::ivec2(70, 70));
  EXPECT_TRUE(w.isDrawn(net));
  // Exactly one picture is drawn, so the default is not left behind it.
  EXPECT_EQ(w.drawn().size(), 1u);
}

// The widget's scale, given before the request, holds for every picture it shows: the default, the
// download, and a file that already exists, which shows as the download did.
TEST(BaseNetImageNode, EveryPictureTakesTheScaleGivenBeforeTheRequest) {
  NetWorld w;
  basedefine().globalscale = 1.5;
  TransNode root;
  BaseNetImageNode downloaded;
  downloaded.SetLocalScale(0.5);
  downloaded.CreateResource("docs:d.png", "https://x.invalid/early.png", 92, 46, &root);
  root.AttachNode(downloaded);
  // The factors combine to 1.5 * 0.5 = 0.75, so the default shows at 45 x 30.
  EXPECT_EQ(downloaded.image->GetLocalScale(), glm::vec3(60 * 0.75, 40 * 0.75, 0.75));
  w.answer();
  // The same 0.75 on the larger download gives 69 x 69.
  EXPECT_EQ(downloaded.image->GetLocalScale(), glm::vec3(92 * 0.75, 92 * 0.75, 0.75));

  BaseNetImageNode cached;
  cached.SetLocalScale(0.5);
  cached.CreateResource("docs:d.png", "https://x.invalid/early.png", 92, 46, &root);
  // The file from the first widget is found, so no second task goes out and the scale goes
  // straight to the existing picture.
  EXPECT_EQ(w.host->tasks.size(), 1u);
  EXPECT_EQ(cached.image->GetLocalScale(), glm::vec3(92 * 0.75, 92 * 0.75, 0.75));
}

TEST(BaseNetImageNode, ScaleFactorsAccumulate) {
  NetWorld w;
  basedefine().globalscale = 1.5;
  BaseNetImageNode net;
  net.CreateResource("docs:d.png", "https://x.invalid/s.png", 70, 35);
  net.SetLocalScale(2);
  net.SetLocalScale(2);
  // Two calls with 2 give a factor of 4, so x is 60 * 1.5 * 4 = 360. BaseImageNode differs: there
  // the second call replaces the first.
  EXPECT_EQ(net.image->GetLocalScale(), glm::vec3(60 * 1.5 * 4, 40 * 1.5 * 4, 1.5 * 4));
}

}  // namespace
