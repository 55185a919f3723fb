// The window's loop does not wake for Timer1 while Timer1WouldIdle() says
// a tick would change nothing. These lock that promise: in every state where
// it is true, ticks leave the state, the three images and the output as
// they were; where play goes on, it is false and a tick does change things.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/form.h"
#include "frontends/headless/headless.h"
#include "scores/score_file.h"
#include "tests/unit/temp_dir.h"
#include "replay/executor.h"
#include "replay/script.h"

namespace qeb::replay {
namespace {

// Everything a tick could change that the player or a test could see.
struct Snapshot {
  std::string state;
  std::vector<TColor> pad, ind, zzas;
  std::size_t lines = 0;
  int presents = 0;
  bool operator==(const Snapshot&) const = default;
};

// Seven best players, 89000 down to 83000: a short game earns no place.
std::vector<std::uint8_t> FullTable() {
  ScoreFileData d;
  d.Count = 7;
  for (int i = 1; i <= 7; ++i) {
    d.Values[i] = 90000 - 1000 * i;
    d.Levels[i] = 20;
    d.Names[i] = "Player " + std::to_string(i);
  }
  d.SoundOn = true;
  return EncodeScoreFile(d, {1, 2, 3, 4, 5, 6});
}

// A form on the headless platform, brought into a state by a script.
class Game {
 public:
  explicit Game(bool full_table) {
    if (full_table) {
      const std::vector<std::uint8_t> bytes = FullTable();
      std::ofstream(dir_ / "qtolv_e.dat", std::ios::binary)
          .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    form_ = std::make_unique<TForm1>(platform_);
    executor_ = std::make_unique<Executor>(*form_, out_, err_);
  }

  void Run(const std::string& script) {
    const Script s = ParseScript(script);
    ASSERT_TRUE(s.errors.empty()) << s.errors.front().reason;
    for (const Command& c : s.commands) ASSERT_TRUE(executor_->Run(c));
  }

  TForm1& form() { return *form_; }

  Snapshot Take() const {
    return {StateJson(*form_), form_->Pad.Picture.Pixels(), form_->Ind.Picture.Pixels(),
            form_->Zzas.Picture.Pixels(), platform_.lines.size(), platform_.presents};
  }

 private:
  test::TempDir dir_;
  HeadlessPlatform platform_{dir_.path()};
  std::unique_ptr<TForm1> form_;
  std::ostringstream out_, err_;
  std::unique_ptr<Executor> executor_;
};

struct State {
  const char* what;
  bool idle;  // what Timer1WouldIdle() must say
  bool full_table;
  const char* script;
  // Set after the script: a state the game reaches only after long play.
  std::function<void(TForm1&)> then = [](TForm1&) {};
};

std::unique_ptr<Game> Reach(const State& s) {
  auto game = std::make_unique<Game>(s.full_table);
  game->Run(s.script);
  s.then(game->form());
  return game;
}

// A board in play on its last board: the next tick shows the closing screen.
void OnTheLastBoard(TForm1& f) {
  f.Board.Level = 20;
  f.Board.Cells = LevelTable[20];
}

TEST(Timer1Idle, TrueExactlyWhereATickChangesNothing) {
  constexpr bool kIdle = true, kActive = false;
  const State states[] = {
      {"the title page at start-up", kIdle, false, ""},
      {"the title page showing the table", kIdle, true, "click SCORES\n"},
      {"paused in play", kIdle, false, "key 13\nkey 32\ntick 20\nkey 19\n"},
      {"paused with every board transition due", kIdle, false, "key 13\nkey 32\ntick 20\nkey 19\n",
       [](TForm1& f) {
         // Each one would run at the next tick that is not idle.
         f.BossActive = true;
         f.BossPending = true;
         f.AdvancePending = true;
         f.NextLevelDelay = 1;
         f.BallY = 160;
         f.PaddleMove = moveRight;
       }},
      {"the game over picture", kIdle, true, "key 13\nkey 32\ntick 288\n"},
      {"the title page after a game over", kIdle, true, "key 13\nkey 32\ntick 288\nkey 32\n"},
      {"the name box open", kIdle, false, "key 13\nkey 32\ntick 288\n"},
      {"a name being typed, an arrow held", kIdle, false, "key 13\nkey 32\ntick 288\ntype Zo\ndown 39\n"},
      {"the title page after a name was entered", kIdle, false,
       "key 13\nkey 32\ntick 288\ntype Zoe\nchar 13\n"},
      {"the closing screen", kIdle, false, "key 13\nkey 32\n",
       [](TForm1& f) {
         OnTheLastBoard(f);
         f.Timer1Timer();
       }},
      {"the name box over the closing screen", kIdle, false, "key 13\nkey 32\n",
       [](TForm1& f) {
         OnTheLastBoard(f);
         f.Score = 500;
         f.Timer1Timer();
       }},

      {"a board start with the paddle moving", kActive, false, "key 13\ndown 37\n"},
      {"the ball in play", kActive, false, "key 13\nkey 32\n"},
      {"play after a pause", kActive, false, "key 13\nkey 32\ntick 20\nkey 19\nkey 32\n"},
      {"a lost life, the ball bouncing on", kActive, false, "key 13\nkey 32\ntick 100\n",
       [](TForm1& f) { ASSERT_EQ(f.Board.Lives, 2); }},
      {"play resumed after a game over with more lives", kActive, true,
       "key 13\nkey 32\ntick 288\nkey 81\nkey 84\nkey 76\nkey 32\n"},
      {"the countdown to board 15, ball held", kActive, false, "key 13\n",
       [](TForm1& f) { f.NextLevelDelay = 3; }},
  };
  for (const State& s : states) {
    SCOPED_TRACE(s.what);
    const std::unique_ptr<Game> game = Reach(s);
    ASSERT_EQ(game->form().Timer1WouldIdle(), s.idle);
    const Snapshot before = game->Take();
    game->Run("tick 5\n");
    if (s.idle) {
      EXPECT_TRUE(game->Take() == before) << StateJson(game->form());
      EXPECT_TRUE(game->form().Timer1WouldIdle());
    } else {
      EXPECT_FALSE(game->Take() == before);
    }
  }
}

}  // namespace
}  // namespace qeb::replay
