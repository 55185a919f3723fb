#include <gtest/gtest.h>

#include <cstring>

#include "platform/sdl/events.h"
#include "render/window.h"
#include "tests/unit/test_support.h"

namespace qeb {
namespace {

// The window's events as SDL hands them over, made by hand; the form runs
// on the headless platform, the window is taken to be at scale 3.
class ShellEvents : public test::FormFixture {
 protected:
  void SetUp() override {
    FormFixture::SetUp();
    pointer = std::make_unique<LabelPointer>(f());
    router = std::make_unique<EventRouter>(
        f(), *pointer,
        EventRouter::Hooks{.after_handler = [this](bool) { ++handlers; },
                           .redraw = [this] { ++redraws; },
                           .to_client = [](int x, int y) { return ToClient(x, y, Placement{3, 0, 0}); }});
  }

  void Key(Uint32 type, SDL_Keycode sym, SDL_Scancode sc) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = sym;
    e.key.keysym.scancode = sc;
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

  std::unique_ptr<LabelPointer> pointer;
  std::unique_ptr<EventRouter> router;
  int handlers = 0;
  int redraws = 0;
};

TEST_F(ShellEvents, EnterStartsAGameAndArrowsMoveUntilAKeyComesUp) {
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

TEST_F(ShellEvents, PPausesLikeThePauseKey) {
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

TEST_F(ShellEvents, ANameIsTypedCorrectedAndAcceptedWithEnter) {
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

TEST_F(ShellEvents, KeysWithoutACodeReachNoHandler) {
  Press(SDLK_UNKNOWN, SDL_SCANCODE_UNKNOWN);
  EXPECT_EQ(handlers, 0);
}

TEST_F(ShellEvents, MouseOverStartAtScaleThreeLightsItAndAClickStartsAGame) {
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

TEST_F(ShellEvents, UncoveredWindowIsRedrawnWithoutAHandler) {
  Window(SDL_WINDOWEVENT_EXPOSED);
  EXPECT_EQ(redraws, 1);
  EXPECT_EQ(handlers, 0);
}

TEST_F(ShellEvents, CloseRequestRunsTheShutdownOnce) {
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

}  // namespace
}  // namespace qeb
