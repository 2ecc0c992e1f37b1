/*
 * Checks the text widget that has its picture drawn by the host. CreateResource turns the request
 * into a key and the key into a file name; if that file is missing it sends a task, and the
 * picture appears once the host reports success. Each test plays the host by hand: it inspects the
 * recorded task, writes the PNG and finishes the task through the entry. That gap between request
 * and answer lets the tests hide, clear or destroy the widget while the work is pending.
 */
#include "common/base/render/baseapptextnode.h"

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

const glm::vec4 kWhite(255, 255, 255, 255);

// Plays the host for one widget at a time: the helpers look at the most recent task, so a test
// must answer a request before it sends the next one it cares about.
class TextWorld : public WidgetWorld {
 public:
  TextWorld() {
    // Runs after the members below are built, so the host and the entry are already in place.
    camera();
  }

  nlohmann::json lastTask() const { return nlohmann::json::parse(host->tasks.back().json); }
  int64_t lastOpid() const { return host->tasks.back().opid; }
  // The host writes the picture and reports success.
  void answer(int width = 128, int height = 30) {
    // The file has to exist before success is reported, because the widget loads it during that
    // report.
    writePng("root:" + lastTask().at("dest").get<std::string>(), width, height, {255, 255, 255, 255});
    entry.onAppTaskFinish(lastOpid(), true, std::nullopt);
  }
  bool drawn(const BaseAppTextNode& text) {
    // Asks the scene what it would really draw, so a widget without a loaded picture counts as not
    // drawn even if its show flag is set.
    for (const auto& o : platform::drawnObjects(engine().get<platform::Scene>()))
      if (o.node == text.node) return true;
    return false;
  }
  bool shown(const BaseAppTextNode& text) { return text.image->isshow; }

  std::shared_ptr<RecordingHost> host = testsupport::installDesktopHost(engine());
  FakeCallbackHandle entry;
};

TEST(BaseAppTextNode, KeyAndFileNameFollowTheRequest) {
  TextWorld w;
  // The missing font leaves an empty field, which gives the two dashes in a row before 128.
  EXPECT_EQ(BaseAppTextNode::getResourceKey("Bob", 22, kWhite, std::nullopt, 128, 3, true),
            "Bob-22-255-255-255-255--128-3-true");
  EXPECT_EQ(BaseAppTextNode::getResourceFile("Bob-22-255-255-255-255--128-3-true"), "text/407063914.png");
  EXPECT_EQ(BaseAppTextNode::getResourceKey("Bob", 20, kWhite, std::nullopt, 58, 1, true),
            "Bob-20-255-255-255-255--58-1-true");
  // The number in the name is signed, so a minus sign can follow the slash.
  EXPECT_EQ(BaseAppTextNode::getResourceFile("Bob-20-255-255-255-255--58-1-true"), "text/-1329741398.png");
  // Fractions stay in the key while whole values print without a decimal point: 1.5 next to 255.
  EXPECT_EQ(BaseAppTextNode::getResourceKey("60 30", 26, glm::vec4(255, 0, 1.5, 255), std::string("f.ttf"), 233, 2,
                                            false),
            "60 30-26-255-0-1.5-255-f.ttf-233-2-false");
}

TEST(BaseAppTextNode, SendsTheTextTaskAndShowsThePictureWhenTheHostHasWrittenIt) {
  TextWorld w;
  BaseAppTextNode text;
  int ready = 0;
  text.CreateResource("Bob", 22, kWhite, std::nullopt, 128, BaseAppTextNode::ALIGNMENT_RIGHT, true, [&] { ++ready; });

  ASSERT_EQ(w.host->tasks.size(), 1u);
  const auto task = w.lastTask();
  EXPECT_EQ(task.at("opType"), 1);
  EXPECT_EQ(task.at("str"), "Bob");
  EXPECT_EQ(task.at("width"), 128);
  EXPECT_EQ(task.at("fontSize"), 22);
  // A missing font is sent as an empty string, so the field is there in either case.
  EXPECT_EQ(task.at("fontName"), "");
  EXPECT_EQ(task.at("alignment"), 3);
  EXPECT_EQ(task.at("single_line"), true);
  EXPECT_EQ(task.at("dest"), "text/407063914.png");
  EXPECT_EQ(task.at("color_a"), 255);
  // Nothing is ready or drawn yet: the recording host only stores the task until answer() is
  // called.
  EXPECT_EQ(ready, 0);
  EXPECT_FALSE(w.drawn(text));

  w.answer(128, 30);
  EXPECT_EQ(ready, 1);
  EXPECT_TRUE(w.drawn(text));
  ASSERT_TRUE(text.image->GetSize());
  EXPECT_EQ(*text.image->GetSize(), glm::vec3(128, 30, 1));

  // The same request again finds the file: no task, ready before CreateResource returns.
  BaseAppTextNode again;
  int readyAgain = 0;
  again.CreateResource("Bob", 22, kWhite, std::nullopt, 128, 3, true, [&] { ++readyAgain; });
  EXPECT_EQ(readyAgain, 1);
  EXPECT_EQ(w.host->tasks.size(), 1u);
  EXPECT_TRUE(w.drawn(again));
}

TEST(BaseAppTextNode, AFailedTaskLeavesThePictureEmpty) {
  TextWorld w;
  BaseAppTextNode text;
  int ready = 0;
  text.CreateResource("Bob", 22, kWhite, std::nullopt, 128, 3, true, [&] { ++ready; });
  w.entry.onAppTaskFinish(w.lastOpid(), false, std::nullopt);
  EXPECT_EQ(ready, 0);
  EXPECT_FALSE(w.drawn(text));
  // GetSize() stays without a value after a failure, since no picture was ever loaded.
  EXPECT_FALSE(text.image->GetSize());
}

TEST(BaseAppTextNode, AHideAskedForWhileTheHostWorksWins) {
  TextWorld w;
  BaseAppTextNode text;
  int ready = 0;
  text.CreateResource("late", 22, kWhite, std::nullopt, 128, 2, true, [&] { ++ready; });
  // The last call before the answer counts: the picture still loads and ready still fires, but the
  // widget stays hidden until a later SetShow(true).
  text.SetShow(true);
  text.SetShow(false);
  w.answer();
  EXPECT_EQ(ready, 1);
  EXPECT_FALSE(w.drawn(text));
  text.SetShow(true);
  EXPECT_TRUE(w.drawn(text));

  BaseAppTextNode cleared;
  cleared.CreateResource("later", 22, kWhite, std::nullopt, 128, 2, true);
  // Clear() also outlasts the pending answer, without any SetShow call.
  cleared.Clear();
  w.answer();
  EXPECT_FALSE(w.drawn(cleared));
}

TEST(BaseAppTextNode, AnAnswerForAWidgetThatIsGoneDoesNothing) {
  TextWorld w;
  int ready = 0;
  auto text = std::make_unique<BaseAppTextNode>();
  text->CreateResource("gone", 22, kWhite, std::nullopt, 128, 2, true, [&] { ++ready; });
  // The task is still pending when the widget dies, so its answer must neither touch the widget
  // nor run the caller's callback.
  text.reset();
  w.answer();
  EXPECT_EQ(ready, 0);
  EXPECT_TRUE(platform::drawnObjects(w.engine().get<platform::Scene>()).empty());
}

TEST(BaseAppTextNode, ScaleFactorsAccumulateOnTheNaturalSize) {
  TextWorld w;
  basedefine().globalscale = 1.5;
  BaseAppTextNode text;
  text.CreateResource("Bob", 22, kWhite, std::nullopt, 128, 3, true);
  w.answer(92, 46);
  text.SetLocalScale(2);
  text.SetLocalScale(2);
  // The two factors multiply to 4: x is 92 * 1.5 * 4 = 552, y is 46 * 1.5 * 4 = 276 and z is 6.
  // GetSize() keeps the unscaled 138 x 69.
  EXPECT_EQ(text.image->GetLocalScale(), glm::vec3(92 * 1.5 * 4, 46 * 1.5 * 4, 1.5 * 4));
  EXPECT_EQ(*text.image->GetSize(), glm::vec3(138, 69, 1.5));
}

TEST(BaseAppTextNode, TheWidgetsNodeIsItsPicture) {
  TextWorld w;
  BaseAppTextNode text;
  // Both names refer to one scene node, so attaching or moving the widget acts on the picture
  // itself.
  EXPECT_EQ(text.node, text.image->node);
  TransNode parent;
  parent.AttachNode(text);
  EXPECT_EQ(text.image->node->parent(), parent.node);
  text.SetLocalPosition(glm::vec3(-70, 5, 9));
  // The given z of 9 is dropped.
  EXPECT_EQ(text.image->GetLocalPosition(), glm::vec3(-70, 5, 0));
}

}  // namespace
