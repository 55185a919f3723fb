#include "session/session.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/virtual_keys.h"
#include "render/window.h"
#include "tests/unit/test_support.h"

namespace qeb {
namespace {

// The headless platform that also writes down where each event's bracket
// opens ("[") and closes ("]"), among the sounds the handlers ask for.
class BracketPlatform : public HeadlessPlatform {
 public:
  using HeadlessPlatform::HeadlessPlatform;
  void HandlerBegins() override { lines.push_back("["); }
  void HandlerEnds() override { lines.push_back("]"); }
};

class SessionEvents : public ::testing::Test {
 protected:
  void SetUp() override {
    platform = std::make_unique<BracketPlatform>(dir.path());
    session = std::make_unique<Session>(*platform, view, SessionSetup{});
    session->Start(clock);
  }
  TForm1& f() { return session->form(); }
  void Ticks(int n) {
    for (int i = 0; i < n; ++i) session->Advance(clock += std::chrono::milliseconds(30));
  }
  // The lines since the last call: brackets only, or with the sounds.
  std::string Take(bool sounds = false) {
    std::string s;
    for (const std::string& l : platform->lines) {
      if (l == "[" || l == "]" || (sounds && l.starts_with("sound "))) s += (s.empty() ? "" : " ") + l;
    }
    platform->lines.clear();
    return s;
  }

  test::TempDir dir;
  test::CountingView view;
  LoopClock::time_point clock = LoopClock::now() + std::chrono::hours(24);
  std::unique_ptr<BracketPlatform> platform;
  std::unique_ptr<Session> session;
};

// Every event is one bracket at the platform however many handlers it
// runs: a key-down with its character, a key-up with the arrow it presses
// again, a gamepad's stick swinging from one arrow to the other.
TEST_F(SessionEvents, EachEventIsOneBracketAroundAllItsHandlers) {
  Take();
  session->Key({kKeyboard, 1}, vkReturn, true);  // key-down and its Enter character
  EXPECT_EQ(f().Notebook1.PageIndex, 0);
  EXPECT_EQ(Take(), "[ ]");
  session->Key({kKeyboard, 1}, vkReturn, false);
  session->Key({kKeyboard, 4}, vkSpace, true, " ");
  session->Key({kKeyboard, 4}, vkSpace, false);
  ASSERT_FALSE(f().BallHeld);
  Take();
  session->Key({kKeyboard, 2}, vkLeft, true);
  session->Key({kKeyboard, 3}, vkRight, true);
  session->Key({kKeyboard, 2}, vkLeft, false);  // the key-up, then Right again
  EXPECT_EQ(Take(), "[ ] [ ] [ ]");
  EXPECT_EQ(f().PaddleMove, 2);
  session->GamepadPlugged(0);
  session->GamepadStick(0, -30000);
  Take();
  session->GamepadStick(0, 30000);  // Left up, Right down
  EXPECT_EQ(Take(), "[ ]");
  // A tick that loses the ball plays its sounds inside the tick's bracket;
  // the paddle waits at the left wall.
  session->Key({kKeyboard, 3}, vkRight, false);
  session->GamepadUnplugged(0);
  session->Key({kKeyboard, 2}, vkLeft, true);
  Take();
  const int lives = f().Board.Lives;
  for (int i = 0; i < 3000 && f().Board.Lives == lives; ++i) Ticks(1);
  ASSERT_LT(f().Board.Lives, lives);
  const std::string last = Take(true);
  EXPECT_NE(last.find("sound"), std::string::npos) << "the life lost is heard";
  int depth = 0;
  for (std::size_t i = 0; i < last.size(); ++i) {
    if (last[i] == '[') {
      EXPECT_EQ(++depth, 1) << "brackets never nest at the platform: " << last;
    } else if (last[i] == ']') {
      --depth;
    } else if (last.compare(i, 5, "sound") == 0) {
      EXPECT_EQ(depth, 1) << "a sound outside a bracket: " << last;
    }
  }
}

// What the session hands back: the title with the game's state beside the
// caption, the changed part of the picture only, the hand over a label.
TEST_F(SessionEvents, TheTitleThePictureAndTheCursorFollowTheGame) {
  EXPECT_EQ(view.title, "QEB-Tolvan 1.41");
  EXPECT_EQ(view.pictures, 1) << "the first picture at the start";
  const TRect start = LabelBounds(f().SensorLabel1);
  session->PointerMoved({start.Left + 2, start.Top + 2});
  EXPECT_TRUE(view.hand);
  EXPECT_EQ(view.pictures, 2) << "START lit under the pointer";
  session->PointerMoved({start.Left + 3, start.Top + 2});
  EXPECT_EQ(view.pictures, 2) << "nothing changed, nothing shown";
  session->PointerButton(1, true);
  session->PointerButton(1, false);
  EXPECT_EQ(f().Notebook1.PageIndex, 0);
  EXPECT_FALSE(view.hand) << "no label on the game page";
  session->FormKeyDown(vkSpace);
  session->FormKeyDown(vkPause);
  EXPECT_EQ(view.title, "QEB-Tolvan 1.41 \u2014 paused");
  session->Close();
  EXPECT_TRUE(session->Closed());
}

// While a tick would change nothing the session sleeps to Timer2's next
// second; in play it wakes for every tick.
TEST_F(SessionEvents, AnIdleTitlePageSleepsASecondAndAGameATick) {
  const LoopClock::time_point t0 = clock;
  EXPECT_EQ(session->Advance(t0 + std::chrono::milliseconds(1)), t0 + std::chrono::seconds(1));
  session->FormKeyDown(vkReturn);
  session->FormKeyDown(vkSpace);
  EXPECT_EQ(session->Advance(t0 + std::chrono::milliseconds(2)), t0 + std::chrono::milliseconds(30));
}

}  // namespace
}  // namespace qeb
