#include "common/videodecet/basevideodetect.h"

#include <gtest/gtest.h>

#include "common/videodecet/defined.h"
#include "common/videodecet/videodecet.h"
#include "common/ostrelutility/defiend.h"
#include "tests/support/world.h"

using videodecet::actioninfo;
using videodecet::ActionList;

namespace {

// A detector whose current actions a test sets.
class ScriptedDetector : public videodecet::basedetect {
 public:
  void Initialize(const std::string&, const std::string&, const std::string&) override {}
  void AddNewframeCallback(const videodecet::NewframeFunction&) override {}
  bool Update(double) override { return false; }
  std::shared_ptr<videodecet::FaceList> GetFaces() override { return nullptr; }
  void SetTexture(std::optional<glm::vec2>, std::optional<int>) override {}
  void ActiveActions(const std::vector<int>&) override {}
  std::shared_ptr<ActionList> GetActions() override { return actions; }
  std::shared_ptr<platform::Texture> GetVideoTexture() override { return nullptr; }

  std::shared_ptr<ActionList> actions;
};

// An action with its code and, to tell records apart, its centre's pixel x.
actioninfo act(int code, double px) {
  actioninfo a({720, 1280});
  a.PushActionID(code);
  a.PushCenter(px, 0);
  return a;
}

struct IsActionCase {
  const char* name;
  std::shared_ptr<ActionList> actions;
  int id;
  bool found;
  double px;  // of the record found
};

}  // namespace

TEST(BasedetectTest, IsActionFindsTheFirstMatchByPersonThenByAction) {
  testsupport::World world;
  const int blink = 2, ok = 512, palm = 4096;
  const IsActionCase cases[] = {
      {"palm of person 2", std::make_shared<ActionList>(ActionList{{act(blink, 10)}, {act(palm, 20), act(ok, 30)}}),
       palm, true, 20},
      {"second action of a person", std::make_shared<ActionList>(ActionList{{act(blink, 10)}, {act(palm, 20), act(ok, 30)}}),
       ok, true, 30},
      {"person 1 before person 2",
       std::make_shared<ActionList>(ActionList{{act(blink, 10), act(palm, 11)}, {act(palm, 20)}}), palm, true, 11},
      {"person without actions passed over", std::make_shared<ActionList>(ActionList{{}, {}, {act(palm, 40)}}), palm,
       true, 40},
      {"no such code", std::make_shared<ActionList>(ActionList{{act(blink, 10)}, {act(ok, 30)}}), palm, false, 0},
      {"empty list", std::make_shared<ActionList>(), palm, false, 0},
      {"no actions at all", nullptr, palm, false, 0},
  };
  for (const IsActionCase& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptedDetector detector;
    detector.actions = c.actions;
    const auto [found, action] = detector.isAction(c.id);
    EXPECT_EQ(found, c.found);
    ASSERT_EQ(action.has_value(), c.found);
    if (!c.found) continue;
    EXPECT_EQ(action->GetActionID(), c.id);
    EXPECT_FLOAT_EQ(action->GetCenter()->x, static_cast<float>(c.px / 720.0 * 2.0 - 1.0));
  }
}

TEST(VideodecetTest, NoDetectorUntilAChoiceIsRegisteredThenOneForTheStatesLife) {
  testsupport::World world;
  EXPECT_EQ(videodecet::videodecet(), nullptr);

  int runs = 0;
  videodecet::registerDetectorChoice([&runs]() {
    ++runs;
    return std::make_shared<ScriptedDetector>();
  });
  videodecet::basedetect* chosen = videodecet::videodecet();
  ASSERT_NE(chosen, nullptr);
  EXPECT_EQ(videodecet::videodecet(), chosen);
  // The choice is made once: a later registration changes nothing.
  videodecet::registerDetectorChoice([&runs]() {
    ++runs;
    return std::make_shared<ScriptedDetector>();
  });
  EXPECT_EQ(videodecet::videodecet(), chosen);
  EXPECT_EQ(runs, 1);

  // Another script state has a choice of its own.
  platform::ScriptState other(world.engine());
  platform::StateScope scope(other);
  EXPECT_EQ(videodecet::videodecet(), nullptr);
}

TEST(VideodecetDefinedTest, ActionCodesAreSingleBitsFoundByKey) {
  testsupport::World world;
  const auto& trigger = videodecet::defined().triggerType;
  EXPECT_EQ(trigger["Blink"], 2);
  EXPECT_EQ(trigger["OpenMouth"], 4);
  EXPECT_EQ(trigger["ShakeHead"], 8);
  EXPECT_EQ(trigger["Palm"], 4096);
  EXPECT_EQ(trigger["IndexFinger"], 1048576);
  EXPECT_EQ(trigger["NULL"], 0);
  EXPECT_FALSE(trigger["palm"]);
  EXPECT_FALSE(trigger[""]);
  int seen = 0;
  for (const auto& e : trigger.entries()) {
    if (e.code == 0) continue;
    EXPECT_EQ(e.code & (e.code - 1), 0) << e.name;
    EXPECT_EQ(seen & e.code, 0) << e.name;
    seen |= e.code;
  }
  // Bits 0, 6 to 8, 16 and 19 have no name.
  EXPECT_EQ(seen & (1 | 64 | 128 | 256 | 65536 | 524288), 0);
}

TEST(VideodecetDefinedTest, SegmentationModelsAndStatusCodesBesideTheToolkitTable) {
  testsupport::World world;
  const videodecet::Defined& d = videodecet::defined();
  EXPECT_EQ(d.cnnseg_path, "comm:documents/cnnseg/model/");
  EXPECT_EQ(d.cnnseg_modle_use, d.cnnseg_modle.singleFrameFloat);
  EXPECT_EQ(d.cnnseg_modle.singleFrameFixCrypt, d.cnnseg_modle.singleFrameFix + "_crypt");
  EXPECT_EQ(d.cnnsegFlag.SUCCESS, 0);
  EXPECT_EQ(d.cnnsegFlag.IDLE, 2);
  EXPECT_EQ(d.cnnsegFlag.OUTPUT_PROCESS_FAILED, 8);
  // The toolkit's own table is still the toolkit's.
  EXPECT_EQ(defined().queue_camera_count, 30);
}
