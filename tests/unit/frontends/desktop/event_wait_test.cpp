// The desktop loop's sleep on a real X display: it ends at the deadline,
// an event from the display ends it early, and the gamepads, which SDL no
// longer reads by itself, are still read. Needs a display: run by the
// window/event-wait test under Xvfb (QEB_REQUIRE_DISPLAY=1); skipped where
// there is none.
#include <gtest/gtest.h>

#include <SDL.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

#include "frontends/desktop/event_wait.h"

namespace qeb {
namespace {

using std::chrono::milliseconds;

class EventWaitOnX11 : public ::testing::Test {
 protected:
  // One connection to the display for the cases together: a display
  // opened and closed again for each case was now and then refused under
  // a loaded machine's Xvfb.
  static void SetUpTestSuite() {
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
    video_ = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    if (!video_) video_error_ = SDL_GetError();
  }
  static void TearDownTestSuite() {
    if (video_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    SDL_ResetHint(SDL_HINT_VIDEODRIVER);
  }

  void SetUp() override {
    const bool required = std::getenv("QEB_REQUIRE_DISPLAY") != nullptr;
    if (!video_) {
      if (required) FAIL() << "no X display: " << video_error_;
      GTEST_SKIP() << "no X display: " << video_error_;
    }
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER), 0) << SDL_GetError();
    window = SDL_CreateWindow("event-wait", 0, 0, 64, 64, SDL_WINDOW_HIDDEN);
    ASSERT_NE(window, nullptr) << SDL_GetError();
    wait = std::make_unique<EventWait>(window);
    Drain();
  }
  void TearDown() override {
    wait.reset();
    if (window) SDL_DestroyWindow(window);
    if (video_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    SDL_ResetHint(SDL_HINT_AUTO_UPDATE_JOYSTICKS);
    SDL_ResetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS);
  }

  // Takes events as the loop does, until one satisfies found or the time
  // runs out; each call sleeps at most step.
  bool TakeUntil(const std::function<bool(const SDL_Event&)>& found, milliseconds within, bool gamepad_open,
                 milliseconds step = milliseconds(50)) {
    const auto end = LoopClock::now() + within;
    while (LoopClock::now() < end) {
      SDL_Event events[64];
      const int n = wait->Take(events, 64, LoopClock::now() + step, gamepad_open);
      for (int i = 0; i < n; ++i) {
        if (found(events[i])) return true;
      }
    }
    return false;
  }
  void Drain() {
    TakeUntil([](const SDL_Event&) { return false; }, milliseconds(300), false);
  }

  static inline bool video_ = false;
  static inline std::string video_error_;
  SDL_Window* window = nullptr;
  std::unique_ptr<EventWait> wait;
};

TEST_F(EventWaitOnX11, SleepsToTheDeadlineWhenNothingComes) {
  for (const milliseconds span : {milliseconds(5), milliseconds(30), milliseconds(120)}) {
    SDL_Event events[64];
    const auto start = LoopClock::now();
    const auto deadline = start + span;
    int n;
    // An event of the display's own may still come; the sleep after it
    // goes on to the same deadline.
    do {
      n = wait->Take(events, 64, deadline, false);
    } while (n > 0 && LoopClock::now() < deadline);
    EXPECT_EQ(n, 0);
    EXPECT_GE(LoopClock::now(), deadline) << "woke early from a sleep of " << span.count() << " ms";
  }
}

TEST_F(EventWaitOnX11, AnEventFromTheDisplayEndsTheSleep) {
  // Showing the window makes the X server send its map and expose events
  // while the loop sleeps towards a deadline a long way off.
  SDL_ShowWindow(window);
  const auto start = LoopClock::now();
  const bool shown = TakeUntil([](const SDL_Event& e) { return e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_SHOWN; },
                               milliseconds(5000), false, milliseconds(5000));
  EXPECT_TRUE(shown);
  EXPECT_LT(LoopClock::now() - start, milliseconds(2000)) << "the sleep went on past the display's event";
}

TEST_F(EventWaitOnX11, GamepadsAreFoundAndReadWithoutSdlReadingThemByItself) {
  // The test's window has no keyboard focus, and SDL drops a gamepad's
  // presses for a program whose windows are all in the background.
  SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
  const int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                              SDL_CONTROLLER_BUTTON_MAX, 0);
  ASSERT_GE(index, 0) << SDL_GetError();
  // None is open yet: the new one is looked for on the loop's slower rhythm.
  const bool added = TakeUntil([](const SDL_Event& e) { return e.type == SDL_CONTROLLERDEVICEADDED; },
                               std::chrono::duration_cast<milliseconds>(EventWait::kGamepadLookout * 4), false);
  EXPECT_TRUE(added) << "a gamepad plugged in was not seen";
  SDL_GameController* pad = SDL_GameControllerOpen(index);
  ASSERT_NE(pad, nullptr) << SDL_GetError();

  // With one open, a press is read within a short sleep, though the
  // deadline is a second away.
  SDL_JoystickSetVirtualButton(SDL_GameControllerGetJoystick(pad), SDL_CONTROLLER_BUTTON_A, 1);
  const auto start = LoopClock::now();
  SDL_Event events[64];
  bool pressed = false;
  for (int i = 0; i < 20 && !pressed; ++i) {
    const int n = wait->Take(events, 64, LoopClock::now() + milliseconds(1000), true);
    for (int k = 0; k < n; ++k) {
      if (events[k].type == SDL_CONTROLLERBUTTONDOWN && events[k].cbutton.button == SDL_CONTROLLER_BUTTON_A) pressed = true;
    }
  }
  EXPECT_TRUE(pressed) << "a gamepad's button was not read";
  EXPECT_LT(LoopClock::now() - start, milliseconds(500)) << "the sleep with a gamepad open went on to the deadline";

  SDL_GameControllerClose(pad);
  SDL_JoystickDetachVirtual(index);
}

}  // namespace
}  // namespace qeb
