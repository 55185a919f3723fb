// Writes whole_game.replay: one whole game from the title page to the
// closing screen, played by steering the paddle under the ball.
//
// A script cannot look at the game, so this program plays the game itself
// (the very form the replay driver runs, on the headless platform) and
// writes down the keys it pressed and the ticks between them. Replaying the
// script then gives exactly the same game. To choose where to take the
// ball, it looks ahead on a copy of the game state: taking the ball one or
// two ticks later on its way down shifts its path, and the choice that
// reaches the next brick soonest is taken. Lives are topped up with the
// hidden L command; a board that makes no progress for a long time is
// started again (or, up to board 12, skipped) through the hidden mode.
//
// Built with the tests; the script and its expected output are written anew,
// both, by
//   cmake --build build-test --target golden-game
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/form.h"
#include "frontends/headless/headless.h"

using namespace qeb;

namespace {

constexpr int kTicksPerSecond = 33;  // Timer2 fires once for every 33 ticks of 30 ms
constexpr int kNoProgressLimit = 4000;
constexpr int kFar = -1000;  // a paddle position that takes nothing

std::string NewDir() {
  std::string tmpl = (std::filesystem::temp_directory_path() / "qeb-golden-XXXXXX").string();
  if (!::mkdtemp(tmpl.data())) std::abort();
  return tmpl;
}

struct Game {
  std::string dir = NewDir();
  HeadlessPlatform platform{dir};
  TForm1 form{platform};
  ~Game() {
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
};

GameState& St(TForm1& f) { return f; }

// One tick as the script runs it: Timer1, and Timer2 after every 33rd.
void Step(TForm1& f, long& tick) {
  f.Timer1Timer();
  if (++tick % kTicksPerSecond == 0) f.Timer2Timer();
}

int PaddleMax(const GameState& s) { return 224 - 2 - s.Paddle.Width; }

struct Progress {
  BoardCells cells;
  int level;
  bool boss, pending, advance;
  explicit Progress(const GameState& s)
      : cells(s.Board.Cells), level(s.Board.Level), boss(s.BossActive), pending(s.BossPending),
        advance(s.AdvancePending) {}
  bool operator!=(const Progress& o) const {
    return cells != o.cells || level != o.level || boss != o.boss || pending != o.pending ||
           advance != o.advance;
  }
};

// A copy of the game to look ahead on.
class Lookahead {
 public:
  void Load(const TForm1& real) {
    St(g_.form) = static_cast<const GameState&>(real);
    g_.form.Notebook1 = real.Notebook1;
    g_.platform.lines.clear();
    g_.form.Board.Lives = 100;
  }
  TForm1& f() { return g_.form; }

 private:
  Game g_;
};

struct ZoneTick {
  long at;     // tick number
  int middle;  // BallX + 4
};

struct Plan {
  std::vector<std::uint8_t> moves;  // PaddleMove for the coming ticks
  long until = 0;                   // the tick of the catch
  std::vector<std::pair<int, int>> ball;  // predicted ball after each tick
  long from = 0;
  bool valid = false;
};

// Ball positions in the paddle's zone on the ball's next way down, with no
// paddle anywhere.
std::vector<ZoneTick> FindZone(Lookahead& la, const TForm1& real, long tick) {
  la.Load(real);
  TForm1& s = la.f();
  s.PaddleX = kFar;
  s.PaddleMove = 0;
  std::vector<ZoneTick> zone;
  long t = tick;
  for (int i = 0; i < 500; ++i) {
    const int level = s.Board.Level;
    Step(s, t);
    if (s.Board.Level != level || s.Waiting || s.NameEntry) break;
    if (s.BallDirY == dirDown && s.BallY > 181 && s.BallY <= 200) {
      zone.push_back({t, s.BallX + 4});
    } else if (!zone.empty()) {
      break;
    }
  }
  return zone;
}

// Ticks from now to the next change of the board, playing with a paddle
// parked at p until the catch, then always under the ball.
long Evaluate(Lookahead& la, const TForm1& real, long tick, int p, long catchAt, long cap,
              std::vector<std::pair<int, int>>* ball) {
  la.Load(real);
  TForm1& s = la.f();
  s.PaddleMove = 0;
  s.PaddleX = p;
  const Progress start(s);
  long t = tick;
  while (t - tick < cap) {
    if (t >= catchAt && s.BallDirY == dirDown) {
      const int next = s.BallX + 4 + (s.BallDirX == dirRight ? s.BallStep : -s.BallStep);
      s.PaddleX = std::clamp(next - s.Paddle.Width / 2, 0, PaddleMax(s));
    }
    Step(s, t);
    if (ball && t <= catchAt) ball->push_back({s.BallX, s.BallY});
    if (Progress(s) != start || s.Waiting) return t - tick;
  }
  return cap + 1;
}

// The moves that bring the paddle from p into [lo, hi] in at most n ticks,
// fewest first; empty with ok false when it cannot be done.
std::vector<std::uint8_t> Route(int p, int step, int max, int lo, int hi, long n, bool& ok) {
  ok = false;
  std::vector<std::uint8_t> best;
  long bestLen = n + 1;
  const int reach = max / step + 2;
  for (std::uint8_t d1 : {moveRight, moveLeft}) {
    for (int k1 = 0; k1 <= reach; ++k1) {
      int q = p;
      for (int i = 0; i < k1; ++i) q = std::clamp(q + (d1 == moveRight ? step : -step), 0, max);
      for (int k2 = 0; k2 <= reach; ++k2) {
        int r = q;
        const std::uint8_t d2 = d1 == moveRight ? moveLeft : moveRight;
        for (int i = 0; i < k2; ++i) r = std::clamp(r + (d2 == moveRight ? step : -step), 0, max);
        if (r >= lo && r <= hi && k1 + k2 < bestLen) {
          bestLen = k1 + k2;
          best.assign(k1, d1);
          best.insert(best.end(), k2, d2);
          ok = true;
        }
        if (k1 == 0) break;  // without a first leg the second is the first
      }
    }
  }
  return best;
}

class Writer {
 public:
  void Tick() { ++pending_; }
  void Line(const std::string& s) {
    Flush();
    lines_.push_back(s);
  }
  void Flush() {
    if (pending_ == 1) lines_.push_back("tick");
    if (pending_ > 1) lines_.push_back("tick " + std::to_string(pending_));
    pending_ = 0;
  }
  void Write() {
    Flush();
    for (const auto& l : lines_) std::printf("%s\n", l.c_str());
  }

 private:
  int pending_ = 0;
  std::vector<std::string> lines_;
};

}  // namespace

int main() {
  Game game;
  TForm1& f = game.form;
  Lookahead la;
  Writer w;
  long tick = 0;

  auto key = [&](std::uint16_t code) {
    w.Line("key " + std::to_string(code));
    f.FormKeyDown(code);
    f.FormKeyUp(code);
  };
  auto down = [&](std::uint16_t code) {
    w.Line("down " + std::to_string(code));
    f.FormKeyDown(code);
  };
  auto up = [&](std::uint16_t code) {
    w.Line("up " + std::to_string(code));
    f.FormKeyUp(code);
  };
  auto tickOnce = [&] {
    const bool second = (tick + 1) % kTicksPerSecond == 0;
    w.Tick();
    f.Timer1Timer();
    ++tick;
    if (second) {
      w.Line("second");
      f.Timer2Timer();
    }
  };
  auto hidden = [&](std::uint16_t command) {
    if (f.CheatState != 2) {
      key(81);
      key(84);
    }
    key(command);
  };

  w.Line("# One whole game, written by make_whole_game.cpp beside this file.");
  w.Line("state");
  if (f.AutoMove) key(77);
  key(13);  // Enter on the title page
  w.Line("state");

  Plan plan;
  Progress last(f);
  long lastProgress = 0;
  int lastLevel = f.Board.Level;
  long guard = 0;
  int lastNet = 0;

  while (!f.NameEntry && f.Notebook1.PageIndex == 0 && ++guard < 400000) {
    const bool newBoard = f.Board.Level != lastLevel;
    if (newBoard) {
      lastLevel = f.Board.Level;
      w.Line("state");
      std::fprintf(stderr, "tick %ld: board %d, score %d\n", tick, lastLevel, f.Score);
    }
    // A state line at each turn of the road: the boss armed, begun and
    // beaten, the countdown's last tick, a bonus board finished.
    const bool turn = f.BossPending != last.pending || f.BossActive != last.boss ||
                      f.AdvancePending != last.advance || f.NextLevelDelay == 1;
    if (turn && !newBoard) {
      w.Line("state");
      std::fprintf(stderr, "tick %ld: board %d, pending %d, boss %d, advance %d, delay %d\n", tick,
                   f.Board.Level, f.BossPending, f.BossActive, f.AdvancePending, f.NextLevelDelay);
    }
    if (f.NetSeconds == 25 && lastNet != 25)
      std::fprintf(stderr, "tick %ld: net caught on board %d\n", tick, f.Board.Level);
    lastNet = f.NetSeconds;
    if (Progress(f) != last) {
      last = Progress(f);
      lastProgress = tick;
    }
    if (f.Board.Lives < 3) hidden(76);
    if (f.Waiting && f.BallHeld) {
      plan.valid = false;
      key(32);
      continue;
    }
    if (tick - lastProgress > kNoProgressLimit) {
      // Stuck in a loop that misses what is left: start the board again, or
      // go on to the next one where a key chooses it.
      const int lv = f.Board.Level;
      // The key of board n, for boards 1 to 13.
      const std::uint16_t keys[] = {0, 49, 50, 51, 52, 53, 54, 55, 56, 57, 48, 189, 187, 220};
      std::fprintf(stderr, "tick %ld: board %d stuck\n", tick, lv);
      hidden(lv <= 12 ? keys[lv + 1] : 65);
      lastProgress = tick;
      plan.valid = false;
      continue;
    }

    // Check the plan against what happened.
    if (plan.valid) {
      const long i = tick - plan.from - 1;
      if (i >= 0 && i < static_cast<long>(plan.ball.size()) &&
          plan.ball[i] != std::make_pair(f.BallX, f.BallY))
        plan.valid = false;
      if (tick >= plan.until) plan.valid = false;
    }
    if (!plan.valid) {
      plan = {};
      const std::vector<ZoneTick> zone = FindZone(la, f, tick);
      if (!zone.empty()) {
        const int W = f.Paddle.Width, max = PaddleMax(f);
        long bestScore = -1;
        for (std::size_t d = 0; d < zone.size() && d < 4; ++d) {
          // Paddle positions that let the ball pass on the first d zone
          // ticks and take it on tick d.
          int lo = 1 << 30, hi = -1;
          for (int p = 0; p <= max; ++p) {
            bool ok = p <= zone[d].middle && zone[d].middle <= p + W;
            for (std::size_t j = 0; j < d && ok; ++j)
              if (p <= zone[j].middle && zone[j].middle <= p + W) ok = false;
            if (ok) {
              lo = std::min(lo, p);
              hi = std::max(hi, p);
            }
          }
          if (hi < 0) continue;
          bool ok = false;
          const long n = zone[0].at - tick;
          std::vector<std::uint8_t> moves = Route(f.PaddleX, f.PaddleStep, max, lo, hi, n, ok);
          if (!ok) continue;
          int p = f.PaddleX;
          for (auto m : moves) p = std::clamp(p + (m == moveRight ? f.PaddleStep : -f.PaddleStep), 0, max);
          std::vector<std::pair<int, int>> ball;
          const long score = Evaluate(la, f, tick, p, zone[d].at, 1500, &ball);
          if (bestScore < 0 || score < bestScore) {
            bestScore = score;
            plan.moves = moves;
            plan.until = zone[d].at;
            plan.ball = ball;
            plan.from = tick;
            plan.valid = true;
          }
        }
      }
    }

    std::uint8_t want = moveStill;
    if (plan.valid) {
      const long i = tick - plan.from;
      if (i < static_cast<long>(plan.moves.size())) want = plan.moves[i];
    } else {
      // Nothing to plan for (the net is on): stay under the ball.
      const int target = std::clamp(f.BallX + 4 - f.Paddle.Width / 2, 0, PaddleMax(f));
      if (target > f.PaddleX + f.PaddleStep / 2) want = moveRight;
      if (target < f.PaddleX - f.PaddleStep / 2) want = moveLeft;
    }
    if (want != f.PaddleMove) {
      if (want == moveStill) up(f.PaddleMove == moveRight ? 39 : 37);
      if (want == moveRight) down(39);
      if (want == moveLeft) down(37);
    }
    tickOnce();
  }
  std::fprintf(stderr, "tick %ld: end, board %d, score %d, name entry %d\n", tick, f.Board.Level,
               f.Score, f.NameEntry);

  w.Line("state");
  if (f.NameEntry) {
    w.Line("type Golden");
    for (char c : std::string("Golden")) f.FormKeyPress(c);
    w.Line("char 13");
    f.FormKeyPress(13);
    w.Line("state");
  }
  w.Write();
  return f.Board.Level == 20 ? 0 : 1;
}
