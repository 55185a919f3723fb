#include <gtest/gtest.h>

#include <SDL.h>

#include "frontends/desktop/events.h"
#include "tests/unit/test_support.h"

namespace qeb {
namespace {

// A virtual gamepad plugged into SDL's game-controller layer; its events
// go through the window's router to a session on the headless platform.
class DesktopGamepad : public test::SessionFixture {
 protected:
  void SetUp() override {
    SessionFixture::SetUp();
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER), 0) << SDL_GetError();
    router = std::make_unique<EventRouter>(*session, EventRouter::Hooks{});
    Pump();  // whatever the machine has plugged in already
    Plug();
  }
  void TearDown() override {
    Unplug();
    router.reset();
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
  }

  void Plug() {
    index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                      SDL_CONTROLLER_BUTTON_MAX, 0);
    ASSERT_GE(index, 0) << SDL_GetError();
    ASSERT_TRUE(SDL_IsGameController(index));
    id = SDL_JoystickGetDeviceInstanceID(index);
    Pump();  // the router opens it
    pad = SDL_JoystickFromInstanceID(id);
    ASSERT_NE(pad, nullptr) << "the router took the gamepad";
  }
  void Unplug() {
    if (index < 0) return;
    SDL_JoystickDetachVirtual(index);
    index = -1;
    pad = nullptr;
    Pump();
  }
  // Hands every waiting event to the router, as the window's loop does.
  void Pump() {
    SDL_JoystickUpdate();
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
      if (e.type == SDL_CONTROLLERDEVICEADDED || e.type == SDL_CONTROLLERDEVICEREMOVED) ++device_events;
      router->Handle(e);
    }
  }
  void Button(SDL_GameControllerButton b, bool down) {
    SDL_JoystickSetVirtualButton(pad, b, down ? 1 : 0);
    Pump();
  }
  void Press(SDL_GameControllerButton b) {
    Button(b, true);
    Button(b, false);
  }
  void Stick(int x) {
    SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_LEFTX, static_cast<Sint16>(x));
    Pump();
  }
  // The last key the game page saw, as its hidden label writes it.
  std::string LastKey() { return f().Label1.Caption; }

  std::unique_ptr<EventRouter> router;
  int index = -1;
  SDL_JoystickID id = -1;
  SDL_Joystick* pad = nullptr;
  int device_events = 0;
};

TEST_F(DesktopGamepad, StartAPlaysAGameAsEnterAndSpaceDo) {
  Press(SDL_CONTROLLER_BUTTON_START);
  ASSERT_EQ(f().Notebook1.PageIndex, 0) << "Start is Enter on the title page";
  EXPECT_TRUE(f().BallHeld);
  Press(SDL_CONTROLLER_BUTTON_A);
  EXPECT_EQ(LastKey(), "32");
  EXPECT_FALSE(f().BallHeld) << "A is Space";
  Press(SDL_CONTROLLER_BUTTON_START);
  EXPECT_EQ(LastKey(), "19") << "Start is Pause in a game";
  EXPECT_TRUE(f().Waiting);
  Press(SDL_CONTROLLER_BUTTON_A);
  EXPECT_FALSE(f().Waiting);
  Press(SDL_CONTROLLER_BUTTON_Y);
  EXPECT_TRUE(f().AutoMove) << "Y is M";
  Press(SDL_CONTROLLER_BUTTON_BACK);
  EXPECT_FALSE(f().AutoMove) << "Back is M too";
  Press(SDL_CONTROLLER_BUTTON_B);
  Press(SDL_CONTROLLER_BUTTON_X);
  EXPECT_EQ(LastKey(), "77") << "the other buttons are no keys";
}

TEST_F(DesktopGamepad, DpadAndStickSteerWithADeadZone) {
  Press(SDL_CONTROLLER_BUTTON_START);
  Press(SDL_CONTROLLER_BUTTON_A);
  Button(SDL_CONTROLLER_BUTTON_DPAD_LEFT, true);
  EXPECT_EQ(f().PaddleMove, 1);
  Button(SDL_CONTROLLER_BUTTON_DPAD_LEFT, false);
  EXPECT_EQ(f().PaddleMove, 0) << "let go is a key-up";

  Stick(9000);
  EXPECT_EQ(f().PaddleMove, 0) << "within the dead zone";
  Stick(20000);
  EXPECT_EQ(f().PaddleMove, 2);
  EXPECT_EQ(LastKey(), "39");
  Stick(12000);
  EXPECT_EQ(f().PaddleMove, 2) << "coming back a little still holds";
  Stick(3000);
  EXPECT_EQ(f().PaddleMove, 0);
  Stick(-32768);
  EXPECT_EQ(f().PaddleMove, 1);
  Stick(0);
  EXPECT_EQ(f().PaddleMove, 0);

  // The stick and the d-pad both to the left: one let go leaves the arrow held.
  Stick(-30000);
  Button(SDL_CONTROLLER_BUTTON_DPAD_LEFT, true);
  Stick(0);
  EXPECT_EQ(f().PaddleMove, 1);
  Button(SDL_CONTROLLER_BUTTON_DPAD_LEFT, false);
  EXPECT_EQ(f().PaddleMove, 0);
}

// A gamepad repeats nothing, so the paddle goes on after another button's
// key-up only because the arrow held is pressed again.
TEST_F(DesktopGamepad, ADirectionStillHeldGoesOnAfterAnotherButton) {
  Press(SDL_CONTROLLER_BUTTON_START);
  Press(SDL_CONTROLLER_BUTTON_A);
  Button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, true);
  Press(SDL_CONTROLLER_BUTTON_A);
  EXPECT_EQ(f().PaddleMove, 2);
  const int x0 = f().PaddleX;
  f().Timer1Timer();
  EXPECT_EQ(f().PaddleX, x0 + f().PaddleStep);
}

TEST_F(DesktopGamepad, UnpluggedWhileSteeringLetsGoAndPlugsInAgain) {
  Press(SDL_CONTROLLER_BUTTON_START);
  Press(SDL_CONTROLLER_BUTTON_A);
  Button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, true);
  ASSERT_EQ(f().PaddleMove, 2);
  Unplug();
  EXPECT_EQ(f().PaddleMove, 0) << "what it held came up";
  Plug();
  Button(SDL_CONTROLLER_BUTTON_DPAD_LEFT, true);
  EXPECT_EQ(f().PaddleMove, 1) << "plugged in during the game";
  EXPECT_EQ(device_events, 3);
}

}  // namespace
}  // namespace qeb
