/*
 * Loads the face warp script alone and checks the two ways its render object gets values: the
 * aspect ratio, which the script sets from the view size, and the face slots, which are set from
 * outside through the wrapper's setters.
 */
#include "common/ostrelutility/posteffect/facelift/pfacelifting.h"

#include <gtest/gtest.h>

#include "tests/support/post_world.h"

using testsupport::parameterOf;

TEST(PfaceliftingTest, AspectRatioFollowsTheViewSize) {
  testsupport::PostWorld w;  // 720 x 1280
  pfacelifting& f = w.load<pfacelifting>(pfacelifting::kPath);
  EXPECT_EQ(w.effects.back()->post->queue(), 200);
  ASSERT_TRUE(f.BigEve);
  // Height over width, about 1.78 for the upright view; the resize below swaps the sides and gives
  // 0.5625.
  EXPECT_FLOAT_EQ(parameterOf<float>(*f.BigEve, w.slot("UNIFORM_RATIOASPECT")), 1280.0f / 720.0f);
  w.host().Resizeview({1280.0f, 720.0f});
  EXPECT_FLOAT_EQ(parameterOf<float>(*f.BigEve, w.slot("UNIFORM_RATIOASPECT")), 720.0f / 1280.0f);
}

TEST(PfaceliftingTest, RegistersTheFaceSlotsThatTheFaceLiftSetsThroughTheWrapper) {
  testsupport::PostWorld w;
  pfacelifting& f = w.load<pfacelifting>(pfacelifting::kPath);
  PostEffect& post = *w.effects.back();
  for (const char* name : {"UNIFORM_RATIOASPECT", "UNIFORM_LEFT_EYE", "UNIFORM_RIGHT_EYE", "UNIFORM_RADIUS",
                           "UNIFORM_LEFT_PTS", "UNIFORM_RIGHT_PTS", "UNIFORM_COEF", "UNIFORM_NOSE", "UNIFORM_FACESNUM"}) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(w.materials().isRegisteredParameter(name));
    post.RegisterParameter(name, pfacelifting::kBiggerEyes);
    const std::vector<glm::vec2> points{{0.25f, -0.5f}};
    // The same point list goes into every slot, even those the face lift fills with a float: only
    // the route from name to render object is tested.
    post.setters.at(name)(points);
    EXPECT_EQ(parameterOf<std::vector<glm::vec2>>(*f.BigEve, w.slot(name)), points);
  }
}
