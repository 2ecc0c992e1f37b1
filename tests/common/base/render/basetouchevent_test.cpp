/*
 * Feeds touch events to the dispatcher and checks which targets react. A target joins a bound
 * rectangle, a layer and callbacks, and is registered in the list of one or more touch types. A
 * press compares the hits of the lists by layer: a winning press target is called back, while a
 * winning move or release target is marked pressed and kept in pressObj. Moves then go to the
 * pressed target of the move list, and a release ends the press. The dispatcher is reached through
 * a global function and needs Initialize before targets can be registered.
 */
#include "common/base/render/basetouchevent.h"

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/base/baseConstants.h"
#include "common/base/render/bindrectnode.h"
#include "common/ostrelutility/ostrelnode/errors.h"
#include "common/ostrelutility/ostrelnode/trasnnode.h"
#include "platform/engine/bind.h"
#include "tests/support/world.h"

namespace {

using platform::TouchEvent;
using platform::TouchType;

// The engine's view is 720 x 1280: a touch at (u, v) is the screen point (360 u, 640 v).
TouchEvent at(TouchType type, float px, float py) { return TouchEvent(type, {px / 360.0f, py / 640.0f}); }

// A target with a rectangle of 100 x 100 around a node at (x, y), counting its callbacks.
struct Target {
  // The rectangle is built on the node and then handed to the touch object, so the steps must keep
  // this order. It is centred: a target at (0, 0) covers -50 to 50 on both axes.
  Target(float x, float y, double layer) {
    node.SetLocalPosition({x, y, 0});
    rect.emplace(node, glm::vec2(100, 100));
    t.bindrectnode(*rect);
    t.setLayer(layer);
    // The callbacks capture this, so a Target must stay at its address while it is registered. The
    // 7 comes back as the args of each press, and any_cast throws if its type is changed without
    // changing the cast.
    t.setPressCallBack([this](BaseTouchClass& self, const std::any& args) {
      EXPECT_EQ(&self, &t);
      pressArgs = std::any_cast<int>(args);
      ++presses;
    }, 7);
    t.setMoveCallBack([this](BaseTouchClass&, std::optional<glm::vec2> from, const glm::vec2& to, const std::any&) {
      // A move without a start point is recorded as (-1, -1), which keeps it apart from the starts
      // used in these tests.
      moves.push_back({from.value_or(glm::vec2(-1)), to});
    });
  }
  // Declared before rect, which is built on it, so that it is destroyed after it.
  TransNode node;
  std::optional<BindRectNode> rect;
  BaseTouchClass t;
  int presses = 0;
  int pressArgs = 0;
  std::vector<std::pair<glm::vec2, glm::vec2>> moves;
};

class TouchDispatch : public ::testing::Test {
 protected:
  TouchDispatch() { d.Initialize(); }
  // Must be declared before d: members are initialised in this order, and the world has to exist
  // when the dispatcher is fetched.
  testsupport::World w;
  BaseTouchEvent& d = g_touchEventManage_interface();
};

TEST_F(TouchDispatch, TheTopmostPressTargetWinsAndTiesGoToTheFirstRegistered) {
  Target first(0, 0, 3), second(10, 10, 3), low(0, 0, 2), zero(200, 200, 0);
  // The point (5, 5) lies in low, first and second. low is registered first but loses with layer 2
  // against 3, and first precedes second in the list, which settles their tie.
  for (Target* t : {&low, &first, &second, &zero}) d.AddListenEvent(TouchType::Press, t->t);
  d.OnTouch(at(TouchType::Press, 5, 5));
  EXPECT_EQ(first.presses, 1);
  EXPECT_EQ(first.pressArgs, 7);
  EXPECT_EQ(second.presses, 0);
  EXPECT_EQ(low.presses, 0);
  // Press targets are never pressed.
  EXPECT_FALSE(first.t.getPressStat());
  EXPECT_EQ(d.pressObj, nullptr);

  // A hit of layer 0 wins nothing, even alone.
  d.OnTouch(at(TouchType::Press, 200, 200));
  EXPECT_EQ(zero.presses, 0);
  // This pair means that nothing was hit. A target has to exceed layer 0 to replace it, so the hit
  // on zero leaves it unchanged.
  EXPECT_EQ(BaseTouchEvent::GetMaxLayerOnTouch({200, 200}, &d.eventArrays->at(TouchType::Press)),
            (std::pair<double, TouchTarget*>{0, nullptr}));
  EXPECT_EQ(BaseTouchEvent::GetMaxLayerOnTouch({5, 5}, nullptr), (std::pair<double, TouchTarget*>{0, nullptr}));
  // A miss hits nothing.
  d.OnTouch(at(TouchType::Press, -300, 0));
  // The sum is still the single press from the start of the test.
  EXPECT_EQ(first.presses + second.presses + low.presses, 1);
}

TEST_F(TouchDispatch, ATargetInTwoListsTiesWithItself) {
  Target both(0, 0, 2);
  d.AddListenEvent(TouchType::Press, both.t);
  d.AddListenEvent(TouchType::Move, both.t);
  // The target scores layer 2 in the press list and 2 in the move list. Between lists a winner
  // needs a strictly greater layer, so neither wins and the touch is dropped, unlike a tie inside
  // one list.
  d.OnTouch(at(TouchType::Press, 0, 0));
  EXPECT_EQ(both.presses, 0);
  EXPECT_FALSE(both.t.getPressStat());
  EXPECT_EQ(d.pressObj, nullptr);

  // Across lists the greater layer decides: a move target above the press target is pressed.
  Target above(0, 0, 5);
  d.AddListenEvent(TouchType::Release, above.t);
  // Now 5 from the release list beats the two 2s. A winner from that list is marked pressed and
  // remembered, and touchPixel takes the point of the press.
  d.OnTouch(at(TouchType::Press, 0, 0));
  EXPECT_EQ(both.presses, 0);
  EXPECT_TRUE(above.t.getPressStat());
  EXPECT_EQ(d.pressObj, &above.t);
  EXPECT_EQ(above.t.touchPixel, glm::vec2(0, 0));

  // A press and a release target of one layer tie as well.
  Target pair(200, 200, 2);
  d.AddListenEvent(TouchType::Press, pair.t);
  d.AddListenEvent(TouchType::Release, pair.t);
  d.OnTouch(at(TouchType::Press, 200, 200));
  EXPECT_EQ(pair.presses, 0);
  EXPECT_FALSE(pair.t.getPressStat());
  // Only pair is ruled out here, since no release has come since above was pressed.
  EXPECT_NE(d.pressObj, &pair.t);
}

TEST_F(TouchDispatch, ShowChecksAndMissingRectangles) {
  Target hidden(0, 0, 4), unsure(0, 0, 3), plain(0, 0, 1);
  hidden.t.checkShowFunction = [](const std::any& a) -> std::optional<bool> { return std::any_cast<bool>(a); };
  hidden.t.checkShowFunctionArgs = false;
  // An empty answer counts as shown; it takes an explicit false to hide a target.
  unsure.t.checkShowFunction = [](const std::any&) -> std::optional<bool> { return std::nullopt; };
  BaseTouchClass norect;
  // Layer 9 would beat the others if a target without a rectangle could be hit.
  norect.setLayer(9);
  EXPECT_FALSE(hidden.t.isTouch({0, 0}));
  EXPECT_TRUE(unsure.t.isTouch({0, 0}));
  EXPECT_FALSE(norect.isTouch({0, 0}));
  for (TouchTarget* t : std::initializer_list<TouchTarget*>{&norect, &hidden.t, &unsure.t, &plain.t})
    d.AddListenEvent(TouchType::Press, *t);
  d.OnTouch(at(TouchType::Press, 0, 0));
  EXPECT_EQ(hidden.presses, 0);
  // hidden has the higher layer, 4, but is passed over, so unsure wins with 3 against 1.
  EXPECT_EQ(unsure.presses, 1);
  // The argument is read again at each touch, so a change takes effect without registering the
  // target anew.
  hidden.t.checkShowFunctionArgs = true;
  d.OnTouch(at(TouchType::Press, 0, 0));
  EXPECT_EQ(hidden.presses, 1);
}

TEST_F(TouchDispatch, PressMoveAndReleaseOfAMoveTarget) {
  // other covers x from 250 to 350, so the press at (36, 32) reaches drag alone.
  Target drag(0, 0, 2), other(300, 0, 1);
  d.AddListenEvent(TouchType::Move, drag.t);
  d.AddListenEvent(TouchType::Move, other.t);

  // A move with nothing pressed calls nothing.
  d.OnTouch(at(TouchType::Move, 10, 10));
  EXPECT_TRUE(drag.moves.empty());

  d.OnTouch(at(TouchType::Press, 36, 32));
  EXPECT_TRUE(drag.t.getPressStat());
  EXPECT_EQ(d.pressObj, &drag.t);
  // This point is far outside drag's rectangle and still reaches it: a move follows the pressed
  // state, not the position. The callback receives the press point as its start.
  d.OnTouch(at(TouchType::Move, 180, -320));
  ASSERT_EQ(drag.moves.size(), 1u);
  EXPECT_NEAR(drag.moves[0].first.x, 36, 1e-3);
  EXPECT_NEAR(drag.moves[0].first.y, 32, 1e-3);
  EXPECT_NEAR(drag.moves[0].second.x, 180, 1e-3);
  EXPECT_NEAR(drag.moves[0].second.y, -320, 1e-3);
  EXPECT_TRUE(other.moves.empty());

  // A pressed target of layer 0 is never chosen.
  other.t.setPressStat(true);
  drag.t.setPressStat(false);
  other.t.setLayer(0);
  // The pair reads: something is pressed, but nothing was chosen. other is pressed with layer 0,
  // which does not exceed the starting layer of 0.
  EXPECT_EQ(BaseTouchEvent::GetNodePressState(&d.eventArrays->at(TouchType::Move)),
            (std::pair<bool, TouchTarget*>{true, nullptr}));
  d.OnTouch(at(TouchType::Move, 0, 0));
  EXPECT_TRUE(other.moves.empty());

  // A release of any point clears every move-list target and pressObj.
  drag.t.setPressStat(true);
  d.OnTouch(at(TouchType::Release, 350, 0));
  EXPECT_FALSE(drag.t.getPressStat());
  EXPECT_FALSE(other.t.getPressStat());
  EXPECT_EQ(d.pressObj, nullptr);
  d.OnTouch(at(TouchType::Move, 0, 0));
  EXPECT_EQ(drag.moves.size(), 1u);
}

TEST_F(TouchDispatch, ReleaseTargetsAndSeveralPointsInOneEvent) {
  Target button(0, 0, 1), drag(200, 0, 1);
  d.AddListenEvent(TouchType::Release, button.t);
  d.AddListenEvent(TouchType::Move, drag.t);
  TouchEvent e = at(TouchType::Press, 0, 0);
  // Both points are handled within one OnTouch call, in the order added. 200 / 360 turns back into
  // screen x 200, the centre of drag.
  e.addPoint(TouchType::Press, {200 / 360.0f, 0});
  d.OnTouch(e);
  EXPECT_TRUE(button.t.getPressStat());
  EXPECT_TRUE(drag.t.getPressStat());
  EXPECT_EQ(d.pressObj, &drag.t);  // the last press
  d.OnTouch(at(TouchType::Release, 0, 0));
  EXPECT_FALSE(drag.t.getPressStat());
  // The release target pressed first is no longer pressObj and not in the move list: it stays
  // pressed until it is chosen again; there is no release callback.
  EXPECT_TRUE(button.t.getPressStat());
}

TEST_F(TouchDispatch, RegistrationOncePerListAndRemoval) {
  Target a(0, 0, 1);
  d.AddListenEvent(TouchType::Press, a.t);
  d.AddListenEvent(TouchType::Press, a.t);
  // A second registration in the same list is ignored, so one removal is enough to take the target
  // out.
  EXPECT_EQ(d.eventArrays->at(TouchType::Press).size(), 1u);
  d.RemoveListenEvent(TouchType::Press, a.t);
  EXPECT_TRUE(d.eventArrays->at(TouchType::Press).empty());
  d.OnTouch(at(TouchType::Press, 0, 0));
  EXPECT_EQ(a.presses, 0);
  // Removing a target that is no longer listed, or never was in that list, does nothing.
  d.RemoveListenEvent(TouchType::Press, a.t);
  d.RemoveListenEvent(TouchType::Move, a.t);

  // A pressed target removed from every list is forgotten, so it may go.
  auto gone = std::make_unique<Target>(0, 0, 1);
  d.AddListenEvent(TouchType::Move, gone->t);
  d.OnTouch(at(TouchType::Press, 0, 0));
  EXPECT_EQ(d.pressObj, &gone->t);
  // Has to come before the target is destroyed, because pressObj holds its bare address and the
  // release below would otherwise reach a dead object.
  d.RemoveListenEvent(TouchType::Move, gone->t);
  EXPECT_EQ(d.pressObj, nullptr);
  gone.reset();
  d.OnTouch(at(TouchType::Release, 0, 0));
}

// Does without the TouchDispatch fixture, whose constructor would call Initialize.
TEST(TouchDispatcher, BeforeInitialize) {
  testsupport::World w;
  BaseTouchEvent& d = g_touchEventManage_interface();
  EXPECT_EQ(&d, &g_touchEventManage_interface());
  EXPECT_FALSE(d.eventArrays.has_value());
  // Touches, releaseAllObj and removals are ignored before Initialize; registering a target is
  // what raises the error.
  d.OnTouch(at(TouchType::Press, 0, 0));
  d.OnTouch(at(TouchType::Move, 0, 0));
  d.OnTouch(at(TouchType::Release, 0, 0));
  d.releaseAllObj();
  BaseTouchClass t;
  try {
    d.AddListenEvent(TouchType::Press, t);
    FAIL() << "no error";
  } catch (const OstrelError& e) {
    EXPECT_STREQ(e.what(), kTouchDispatcherNotInitialized);
  }
  d.RemoveListenEvent(TouchType::Press, t);
}

TEST(BindRect, RectangleWithOffsetAndReplacementOnTheSameNode) {
  testsupport::World w;
  TransNode node;
  node.SetLocalPosition({100, 0, 0});
  BindRectNode first(node, {20, 10});
  // The rectangle is centred on the node at x 100, so it spans 90 to 110 and -5 to 5: 105 lies
  // inside and 115 outside.
  EXPECT_TRUE(first.isInBound({105, 4}));
  EXPECT_FALSE(first.isInBound({115, 0}));
  BindRectNode second(node, {20, 10}, glm::vec2(100, 0));
  // Both test the second rectangle now; the first component stays attached.
  EXPECT_FALSE(first.isInBound({105, 4}));
  // The offset of 100 shifts the tested range to 190 to 210, and the first object follows because
  // both consult the node's current rectangle.
  EXPECT_TRUE(first.isInBound({205, 4}));
  EXPECT_TRUE(second.isInBound({205, 4}));
  EXPECT_EQ(node.node->findComponents<platform::BindRectComponent>().size(), 2u);
  // The bind rectangle is reported without the offset, as 100 ± 10 by 0 ± 5.
  EXPECT_EQ(node._bindbox->GetBindRect(), platform::Rect({90, -5}, {110, 5}));
}

TEST(TouchDebugLines, PressMoveAndPressState) {
  testsupport::World w;
  basedefine().is_debug = true;
  basedefine().screenwidth = 720;
  basedefine().screenhight = 1280;
  BaseTouchEvent& d = g_touchEventManage_interface();
  d.Initialize();
  Target drag(0, 0, 1);
  d.AddListenEvent(TouchType::Move, drag.t);
  d.OnTouch(at(TouchType::Press, 36, 32));
  d.OnTouch(at(TouchType::Move, 36, 32));
  // The logged pixels count from the upper left corner of the 720 x 1280 screen: x is 360 + 36 =
  // 396 and y is 640 - 32 = 608.
  for (const char* line : {"TOUCH tt:0", "NorvaTouchEvent game ontouch 396 608", "press x:396 y:608",
                           "self.pressState:true", "TOUCH tt:1", "move111 x:128 y:64", "move222 x:396 y:608"})
    EXPECT_TRUE(w.log().contains(line)) << line;
}

}  // namespace
