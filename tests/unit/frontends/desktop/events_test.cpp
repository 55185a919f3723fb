#include <gtest/gtest.h>

#include <cstring>

#include "frontends/desktop/events.h"
#include "render/window.h"
#include "tests/unit/test_support.h"

namespace qeb {
namespace {

// The window's events as SDL hands them over, made by hand; the session
// runs on the headless platform, the window is taken to be at scale 3.
class DesktopEvents : public test::SessionFixture {
 protected:
  void SetUp() override {
    SessionFixture::SetUp();
    router = std::make_unique<EventRouter>(
        *session, EventRouter::Hooks{.redraw = [this] { ++redraws; },
                                     .to_client = [](int x, int y) { return ToClient(x, y, Placement{3, 0, 0}); },
                                     .window_command = [this](WindowCommand c) { commands.push_back(c); }});
  }

  void Key(Uint32 type, SDL_Keycode sym, SDL_Scancode sc, Uint16 mod = KMOD_NONE, bool repeat = false) {
    SDL_Event e{};
    e.type = type;
    e.key.type = type;
    e.key.keysym.sym = sym;
    e.key.keysym.scancode = sc;
    e.key.keysym.mod = mod;
    e.key.repeat = repeat;
    router->Handle(e);
  }
  void Text(const char* utf8) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    std::strncpy(e.text.text, utf8, sizeof e.text.text - 1);
    router->Handle(e);
  }
  // One press as SDL reports it: the key, its text (if any), the release.
  void Press(SDL_Keycode sym, SDL_Scancode sc, const char* text = nullptr) {
    Key(SDL_KEYDOWN, sym, sc);
    if (text) Text(text);
    Key(SDL_KEYUP, sym, sc);
  }
  void Window(Uint8 event) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = event;
    router->Handle(e);
  }
  void Mouse(Uint32 type, int x, int y, Uint8 button = 0) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
      e.motion.x = x;
      e.motion.y = y;
    } else {
      e.button.x = x;
      e.button.y = y;
      e.button.button = button;
    }
    router->Handle(e);
  }

  std::unique_ptr<EventRouter> router;
  // Enter, then Space: a game with the ball in play.
  void StartPlaying() {
    Press(SDLK_RETURN, SDL_SCANCODE_RETURN);
    Press(SDLK_SPACE, SDL_SCANCODE_SPACE, " ");
    ASSERT_FALSE(f().Timer1WouldIdle());
  }

  int& handlers = view.handlers;
  int redraws = 0;
  std::vector<WindowCommand> commands;
};

TEST_F(DesktopEvents, EnterStartsAGameAndArrowsMoveUntilAKeyComesUp) {
  Press(SDLK_RETURN, SDL_SCANCODE_RETURN);
  ASSERT_EQ(f().Notebook1.PageIndex, 0);
  EXPECT_EQ(handlers, 3) << "key-down, its Enter character, key-up: each shown when done";
  Key(SDL_KEYDOWN, SDLK_RIGHT, SDL_SCANCODE_RIGHT);
  EXPECT_EQ(f().PaddleMove, 2);
  Key(SDL_KEYDOWN, SDLK_RIGHT, SDL_SCANCODE_RIGHT);  // auto-repeat
  EXPECT_EQ(f().PaddleMove, 2);
  Key(SDL_KEYUP, SDLK_RIGHT, SDL_SCANCODE_RIGHT);
  EXPECT_EQ(f().PaddleMove, 0);
}

TEST_F(DesktopEvents, PPausesLikeThePauseKey) {
  Press(SDLK_RETURN, SDL_SCANCODE_RETURN);
  Press(SDLK_SPACE, SDL_SCANCODE_SPACE, " ");
  ASSERT_FALSE(f().Waiting);
  Press(SDLK_p, SDL_SCANCODE_P, "p");
  EXPECT_TRUE(f().Waiting);
  Press(SDLK_SPACE, SDL_SCANCODE_SPACE, " ");
  EXPECT_FALSE(f().Waiting);
  Press(SDLK_PAUSE, SDL_SCANCODE_PAUSE);
  EXPECT_TRUE(f().Waiting);
}

TEST_F(DesktopEvents, ANameIsTypedCorrectedAndAcceptedWithEnter) {
  f().NameEntry = true;
  f().Score = 500;
  Press(SDLK_j, SDL_SCANCODE_J, "J");
  Press(SDLK_o, SDL_SCANCODE_O, "o");
  Press(SDLK_x, SDL_SCANCODE_X, "x");
  EXPECT_EQ(f().TypedName, "Jox");
  // Backspace and Escape type their control codes although SDL sends no
  // text for them; Escape and Tab add nothing to a name.
  Press(SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE);
  Press(SDLK_ESCAPE, SDL_SCANCODE_ESCAPE);
  Press(SDLK_TAB, SDL_SCANCODE_TAB);
  EXPECT_EQ(f().TypedName, "Jo");
  // A letter of code page 1252 arrives as its byte; one outside it not at all.
  Text("\xC3\xA9");    // e acute
  Text("\xCE\xA9");    // Greek Omega
  Text("\xE2\x82\xAC");  // the euro sign, 0x80 in code page 1252
  Text("\xC1\xA9");    // not UTF-8: an overlong form of 'i'
  EXPECT_EQ(f().TypedName, "Jo\xE9\x80");
  // The keypad's Enter accepts the name as the main one does.
  Press(SDLK_KP_ENTER, SDL_SCANCODE_KP_ENTER);
  EXPECT_FALSE(f().NameEntry);
  EXPECT_EQ(f().Notebook1.PageIndex, 1);
  EXPECT_EQ(f().ScoreNames[1], "Jo\xE9\x80");
}

TEST_F(DesktopEvents, KeysWithoutACodeReachNoHandler) {
  Press(SDLK_UNKNOWN, SDL_SCANCODE_UNKNOWN);
  EXPECT_EQ(handlers, 0);
}

TEST_F(DesktopEvents, MouseOverStartAtScaleThreeLightsItAndAClickStartsAGame) {
  const TRect start = LabelBounds(f().SensorLabel1);
  const int x = (start.Left + 2) * 3 + 1, y = (start.Top + 2) * 3 + 1;
  Mouse(SDL_MOUSEMOTION, x, y);
  EXPECT_TRUE(f().SensorLabel1.Hover);
  Window(SDL_WINDOWEVENT_LEAVE);
  EXPECT_FALSE(f().SensorLabel1.Hover);
  Mouse(SDL_MOUSEBUTTONDOWN, x, y, SDL_BUTTON_LEFT);
  Mouse(SDL_MOUSEBUTTONUP, x, y, SDL_BUTTON_LEFT);
  EXPECT_EQ(f().Notebook1.PageIndex, 0);
  // Pixel (start.Left * 3 - 1) belongs to the client pixel left of START.
  Mouse(SDL_MOUSEMOTION, start.Left * 3 - 1, y);
  EXPECT_FALSE(f().SensorLabel1.Hover);
}

TEST_F(DesktopEvents, UncoveredWindowIsRedrawnWithoutAHandler) {
  Window(SDL_WINDOWEVENT_EXPOSED);
  EXPECT_EQ(redraws, 1);
  EXPECT_EQ(handlers, 0);
}

TEST_F(DesktopEvents, CloseRequestRunsTheShutdownOnce) {
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  Window(SDL_WINDOWEVENT_CLOSE);
  router->Handle(quit);
  EXPECT_TRUE(f().Closed());
  EXPECT_EQ(std::count(platform->lines.begin(), platform->lines.end(), "closed"), 1);
  // Nothing reaches a closed form, and nothing is shown for it.
  Press(SDLK_RETURN, SDL_SCANCODE_RETURN);
  EXPECT_EQ(f().Notebook1.PageIndex, 1);
  EXPECT_EQ(handlers, 0);
}

TEST(DesktopWindowKeys, WhichKeysAreTheWindows) {
  const struct {
    SDL_Keycode sym;
    SDL_Scancode sc;
    Uint16 mod;
    WindowCommand want;
  } cases[] = {
      {SDLK_F11, SDL_SCANCODE_F11, KMOD_NONE, WindowCommand::kFullscreen},
      {SDLK_F11, SDL_SCANCODE_F11, KMOD_LSHIFT, WindowCommand::kFullscreen},
      {SDLK_RETURN, SDL_SCANCODE_RETURN, KMOD_LALT, WindowCommand::kFullscreen},
      {SDLK_KP_ENTER, SDL_SCANCODE_KP_ENTER, KMOD_RALT, WindowCommand::kFullscreen},
      {SDLK_RETURN, SDL_SCANCODE_RETURN, KMOD_NONE, WindowCommand::kNone},
      {SDLK_RETURN, SDL_SCANCODE_RETURN, KMOD_LCTRL | KMOD_LALT, WindowCommand::kNone},
      {SDLK_q, SDL_SCANCODE_Q, KMOD_LCTRL, WindowCommand::kQuit},
      {SDLK_q, SDL_SCANCODE_Q, KMOD_RCTRL | KMOD_LSHIFT, WindowCommand::kQuit},
      // The key that types q wherever the layout puts it (AZERTY's is at A).
      {SDLK_q, SDL_SCANCODE_A, KMOD_LCTRL, WindowCommand::kQuit},
      {SDLK_a, SDL_SCANCODE_Q, KMOD_LCTRL, WindowCommand::kNone},
      {SDLK_q, SDL_SCANCODE_Q, KMOD_NONE, WindowCommand::kNone},
      {SDLK_q, SDL_SCANCODE_Q, KMOD_LALT, WindowCommand::kNone},
      // AltGr, as Ctrl+Alt, types signs rather than commands.
      {SDLK_q, SDL_SCANCODE_Q, KMOD_LCTRL | KMOD_RALT, WindowCommand::kNone},
      {SDLK_EQUALS, SDL_SCANCODE_EQUALS, KMOD_LCTRL, WindowCommand::kLarger},
      {SDLK_EQUALS, SDL_SCANCODE_EQUALS, KMOD_LCTRL | KMOD_LSHIFT, WindowCommand::kLarger},
      {SDLK_PLUS, SDL_SCANCODE_RIGHTBRACKET, KMOD_LCTRL, WindowCommand::kLarger},  // German
      {SDLK_KP_PLUS, SDL_SCANCODE_KP_PLUS, KMOD_LCTRL, WindowCommand::kLarger},
      {SDLK_MINUS, SDL_SCANCODE_MINUS, KMOD_LCTRL, WindowCommand::kSmaller},
      {SDLK_MINUS, SDL_SCANCODE_SLASH, KMOD_LCTRL, WindowCommand::kSmaller},  // German
      {SDLK_KP_MINUS, SDL_SCANCODE_KP_MINUS, KMOD_RCTRL, WindowCommand::kSmaller},
      {SDLK_MINUS, SDL_SCANCODE_MINUS, KMOD_NONE, WindowCommand::kNone},  // the hidden mode's board 11
      {SDLK_F10, SDL_SCANCODE_F10, KMOD_NONE, WindowCommand::kNone},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(WindowCommandFor(c.sym, c.sc, c.mod), c.want) << SDL_GetKeyName(c.sym) << " mod " << c.mod;
  }
}

// Neither the key-down nor the key-up of a window key reaches the game,
// even when its modifier comes up first.
TEST_F(DesktopEvents, WindowKeysNeverReachTheGame) {
  Key(SDL_KEYDOWN, SDLK_F11, SDL_SCANCODE_F11);
  Key(SDL_KEYDOWN, SDLK_F11, SDL_SCANCODE_F11, KMOD_NONE, true);  // held: no second toggle
  Key(SDL_KEYUP, SDLK_F11, SDL_SCANCODE_F11);
  Key(SDL_KEYDOWN, SDLK_RETURN, SDL_SCANCODE_RETURN, KMOD_LALT);
  Key(SDL_KEYUP, SDLK_RETURN, SDL_SCANCODE_RETURN, KMOD_NONE);
  EXPECT_EQ(f().Notebook1.PageIndex, 1) << "Alt+Enter starts no game";
  EXPECT_EQ(handlers, 0);
  EXPECT_EQ(commands, (std::vector{WindowCommand::kFullscreen, WindowCommand::kFullscreen}));

  StartPlaying();
  Key(SDL_KEYDOWN, SDLK_RIGHT, SDL_SCANCODE_RIGHT);
  handlers = 0;
  Key(SDL_KEYDOWN, SDLK_EQUALS, SDL_SCANCODE_EQUALS, KMOD_LCTRL);
  Key(SDL_KEYUP, SDLK_EQUALS, SDL_SCANCODE_EQUALS, KMOD_LCTRL);
  Key(SDL_KEYDOWN, SDLK_MINUS, SDL_SCANCODE_MINUS, KMOD_LCTRL);
  Key(SDL_KEYUP, SDLK_MINUS, SDL_SCANCODE_MINUS, KMOD_LCTRL);
  EXPECT_EQ(handlers, 0);
  EXPECT_EQ(f().PaddleMove, 2) << "no key-up reached the game to stop the paddle";
  EXPECT_EQ(commands.size(), 4u);
  EXPECT_EQ(commands[2], WindowCommand::kLarger);
  EXPECT_EQ(commands[3], WindowCommand::kSmaller);
}

TEST_F(DesktopEvents, TheSignAWindowKeyTypesIsNoLetterOfAName) {
  f().NameEntry = true;
  Key(SDL_KEYDOWN, SDLK_EQUALS, SDL_SCANCODE_EQUALS, KMOD_LCTRL);
  Text("=");
  Key(SDL_KEYUP, SDLK_EQUALS, SDL_SCANCODE_EQUALS, KMOD_LCTRL);
  Press(SDLK_EQUALS, SDL_SCANCODE_EQUALS, "=");
  EXPECT_EQ(f().TypedName, "=") << "only the press without Ctrl typed";
}

TEST_F(DesktopEvents, CtrlQClosesAsTheCloseButtonDoesAndQAloneDoesNot) {
  StartPlaying();
  Press(SDLK_q, SDL_SCANCODE_Q, "q");
  EXPECT_FALSE(f().Closed());
  EXPECT_EQ(f().CheatState, 1) << "Q alone is the game's";
  Key(SDL_KEYDOWN, SDLK_q, SDL_SCANCODE_Q, KMOD_LCTRL);
  EXPECT_TRUE(f().Closed());
  EXPECT_EQ(std::count(platform->lines.begin(), platform->lines.end(), "closed"), 1);
  EXPECT_TRUE(commands.empty());
}

// Releasing one key while an arrow is still held presses that arrow again
// at once: the game's rule stops the paddle on the key-up, and the arrow
// sets it going before the next tick.
TEST_F(DesktopEvents, AnArrowStillHeldGoesOnAfterAnyKeyUp) {
  StartPlaying();
  const int x0 = f().PaddleX;
  Key(SDL_KEYDOWN, SDLK_LEFT, SDL_SCANCODE_LEFT);
  Key(SDL_KEYDOWN, SDLK_RIGHT, SDL_SCANCODE_RIGHT);
  Key(SDL_KEYUP, SDLK_LEFT, SDL_SCANCODE_LEFT);
  EXPECT_EQ(f().PaddleMove, 2);
  f().Timer1Timer();
  EXPECT_EQ(f().PaddleX, x0 + f().PaddleStep) << "moving right on the next tick";

  // Back to Left: the arrow held longer is pressed again when the later one
  // comes up.
  Key(SDL_KEYDOWN, SDLK_LEFT, SDL_SCANCODE_LEFT);
  Key(SDL_KEYUP, SDLK_LEFT, SDL_SCANCODE_LEFT);
  EXPECT_EQ(f().PaddleMove, 2);

  // Any other key too: S up leaves Right held.
  Press(SDLK_s, SDL_SCANCODE_S, "s");
  EXPECT_EQ(f().PaddleMove, 2);

  // With nothing held the rule is untouched: the paddle stops.
  Key(SDL_KEYUP, SDLK_RIGHT, SDL_SCANCODE_RIGHT);
  EXPECT_EQ(f().PaddleMove, 0);
  Press(SDLK_s, SDL_SCANCODE_S, "s");
  EXPECT_EQ(f().PaddleMove, 0);
}

}  // namespace
}  // namespace qeb
