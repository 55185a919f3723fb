// The paddle steered by a finger through the arrow keys, on the real form:
// it goes toward the finger, stops within one step of it without passing
// it, turns when the finger crosses it, and lets go when the finger lifts.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

#include "app/virtual_keys.h"
#include "frontends/browser/steering.h"
#include "tests/unit/test_support.h"

namespace qeb {
namespace {

class WebSteering : public test::FormFixture {
 protected:
  void SetUp() override {
    FormFixture::SetUp();
    f().ZZasClick();  // board 1: the ball waits on the paddle
  }
  int Centre() { return f().PaddleX + f().Paddle.Width / 2; }
  PaddleView View() { return {f().PaddleX, f().Paddle.Width, f().PaddleStep, f().PaddleMove}; }
  // What the page does: the keys first, then the tick.
  PaddleSteering::Keys Steer(std::optional<int> finger) {
    const PaddleSteering::Keys keys = steering.Toward(finger, View());
    if (keys.up) f().FormKeyUp(keys.up);
    if (keys.down) f().FormKeyDown(keys.down);
    return keys;
  }
  // Ticks until the paddle has stood still for a few ticks. The arrow
  // that went down first, or 0 if none did; -1 if it never settles.
  int Settle(int finger) {
    int first = 0;
    for (int i = 0, still = 0; i < 200; ++i) {
      const PaddleSteering::Keys keys = Steer(finger);
      if (first == 0) first = keys.down;
      const int before = f().PaddleX;
      f().Timer1Timer();
      still = f().PaddleX == before ? still + 1 : 0;
      if (still == 5) return first;
    }
    return -1;
  }

  PaddleSteering steering;
};

TEST_F(WebSteering, FollowsTheFingerAndStopsWithinAStepOnItsNearSide) {
  const int step = f().PaddleStep;
  ASSERT_GT(step, 0);
  struct Case {
    int offset;  // the finger, from the paddle's centre
    std::uint16_t key;
    bool wall;  // beyond the paddle's reach
  };
  // Right, back left past where it started, less than a step (nothing
  // moves), then past each wall.
  const Case cases[] = {{118, vkRight, false}, {-100, vkLeft, false}, {step - 1, 0, false},
                        {-(step - 1), 0, false}, {400, vkRight, true}, {-400, vkLeft, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.offset);
    const int from = Centre(), finger = from + c.offset;
    EXPECT_EQ(Settle(finger), c.key);
    EXPECT_EQ(f().PaddleMove, c.wall ? (c.key == vkRight ? moveRight : moveLeft) : moveStill);
    if (c.wall) {
      // The paddle waits at the wall with the arrow held.
      EXPECT_EQ(f().PaddleX, c.key == vkRight ? f().Pad.Width() - 2 - f().Paddle.Width : 0);
      EXPECT_EQ(steering.held(), c.key);
    } else {
      EXPECT_LT(std::abs(finger - Centre()), step);
      EXPECT_EQ(finger >= from, finger >= Centre()) << "the paddle passed the finger";
      EXPECT_EQ(steering.held(), 0);
    }
    Steer(std::nullopt);
  }
}

TEST_F(WebSteering, TurnsWhenTheFingerCrossesAndLetsGoWhenItLifts) {
  const int right = Centre() + 60;
  EXPECT_EQ(Steer(right), (PaddleSteering::Keys{0, vkRight}));
  f().Timer1Timer();
  EXPECT_EQ(Steer(right), (PaddleSteering::Keys{}));  // held: no repeats
  EXPECT_EQ(Steer(Centre() - 60), (PaddleSteering::Keys{vkRight, vkLeft}));
  EXPECT_EQ(f().PaddleMove, moveLeft);
  EXPECT_EQ(Steer(std::nullopt), (PaddleSteering::Keys{vkLeft, 0}));
  EXPECT_EQ(f().PaddleMove, moveStill);
  EXPECT_EQ(Steer(std::nullopt), (PaddleSteering::Keys{}));
}

TEST_F(WebSteering, AnotherKeysReleaseIsMadeGoodAsAHeldKeyRepeats) {
  const int right = Centre() + 60;
  Steer(right);
  // S on the keyboard: its key-up stops the paddle, as any key-up does.
  f().FormKeyDown(vkS);
  f().FormKeyUp(vkS);
  ASSERT_EQ(f().PaddleMove, moveStill);
  EXPECT_EQ(Steer(right), (PaddleSteering::Keys{0, vkRight}));
  EXPECT_EQ(f().PaddleMove, moveRight);
}

TEST_F(WebSteering, AutoMoveKeepsThePaddleGoingAroundTheFinger) {
  f().FormKeyDown(vkM);
  f().FormKeyUp(vkM);
  ASSERT_TRUE(f().AutoMove);
  const int finger = Centre() + 60;
  // Released arrows do not stop the paddle with auto-move on: it swings
  // about the finger, a step to either side, turned by the other arrow.
  for (int i = 0; i < 40; ++i) {
    Steer(finger);
    f().Timer1Timer();
  }
  EXPECT_NE(f().PaddleMove, moveStill);
  EXPECT_LE(std::abs(finger - Centre()), 2 * f().PaddleStep);
}

}  // namespace
}  // namespace qeb
