// The check of a sent game: what is accepted, what is refused and why.
#include <regex>
#include <sstream>

#include "hall/verify.h"
#include "tests/hall/hall_support.h"
#include "frontends/headless/driver.h"

namespace qeb::hall {
namespace {

using testing::FairGame;
using testing::InsertAfter;
using testing::PlayFairGame;
using testing::ShortGame;

// The score the game itself makes of a recording, through the replay
// driver: the last state line's.
std::int32_t DriverScore(const std::string& recording) {
  std::istringstream in(recording);
  std::ostringstream out, err;
  replay::ReplayMain({}, in, out, err);
  const std::string text = out.str();
  std::smatch m;
  // Cutting the text at the last state line keeps the search below from finding an earlier score.
  // Output with no state line at all makes substr throw, which fails the test; a state line
  // without a score gives -1.
  const std::string last = text.substr(text.rfind("state {"));
  if (!std::regex_search(last, m, std::regex("\"Score\":(-?[0-9]+)"))) return -1;
  return std::stoi(m[1]);
}

TEST(HallVerify, ALongFairGameIsAcceptedWithWhatItsReplayMakes) {
  const FairGame game = PlayFairGame(1'000'000, "Steady Bot");
  ASSERT_GT(game.boards, 2) << "the bot is meant to get past a few boards";
  const Check c = VerifyRecording(game.recording, Limits{});
  ASSERT_EQ(c.verdict, Verdict::Accepted) << c.reason;
  EXPECT_EQ(c.game.name, "Steady Bot");
  EXPECT_EQ(c.game.score, game.score);
  // The score is checked against two sources: the bot's own count while playing, and the replay
  // driver's output for the same recording.
  EXPECT_EQ(c.game.score, DriverScore(game.recording));
  EXPECT_EQ(c.game.boards, game.boards);
  EXPECT_EQ(c.game.ticks, game.ticks);
  EXPECT_EQ(c.game.date, "2027-01-02");
  EXPECT_EQ(c.game.key.size(), 64u);
}

TEST(HallVerify, TheGoldenGameIsRefusedForItsHiddenModeLives) {
  const Check c = VerifyRecording(testing::Golden(), Limits{});
  EXPECT_EQ(c.verdict, Verdict::NotAGame);
  EXPECT_NE(c.reason.find("the hidden mode's lives command"), std::string::npos) << c.reason;
}

TEST(HallVerify, OneKeyChangedIsRefusedOrScoredAsItReallyPlays) {
  const std::string original = ShortGame().recording;
  const Check before = VerifyRecording(original, Limits{});
  ASSERT_EQ(before.verdict, Verdict::Accepted) << before.reason;
  // Every tenth arrow key of the game pressed the other way, one at a time.
  std::size_t changed = 0;
  // The search text is 7 characters long with its newline, so at + 7 is the digit after the 3:
  // "down 37" becomes "down 39" and the other way round. The leading newline ties the match to the
  // start of a line.
  for (std::size_t at = original.find("\ndown 3"); at != std::string::npos; at = original.find("\ndown 3", at + 1)) {
    if (++changed % 10 != 0) continue;
    // Starts from the original each time, so that changes do not add up and each trial differs
    // from it by one byte.
    std::string text = original;
    text[at + 7] = text[at + 7] == '7' ? '9' : '7';
    const Check c = VerifyRecording(text, Limits{});
    if (c.verdict != Verdict::Accepted) {
      // The changed line is still well formed, so the only refusal allowed is one about the play
      // itself, not Malformed or OverBudget.
      EXPECT_EQ(c.verdict, Verdict::NotAGame) << c.reason;
      continue;
    }
    EXPECT_EQ(c.game.score, DriverScore(text)) << "changed at byte " << at;
    EXPECT_NE(c.game.key, before.game.key);
  }
  // Only every tenth match is tried, so more than ten matches prove that the loop checked at least
  // one changed game.
  EXPECT_GT(changed, 10u);
}

TEST(HallVerify, WhatIsNotThePlayLeavesTheGameAsItIs) {
  const std::string original = ShortGame().recording;
  const Check base = VerifyRecording(original, Limits{});
  ASSERT_EQ(base.verdict, Verdict::Accepted) << base.reason;
  // Comments, state lines, what follows the name, keys and ticks on the
  // title page, a pause and another name change nothing of the play, and
  // so not its key: a forged figure in a comment is never read.
  std::string dressed = InsertAfter(original, "scorefile", "# score 999999\nstate\nkey 65\ntick 40\nsecond\n");
  dressed = InsertAfter(dressed, "up 32", "down 19\nup 19\ntick 20\nsecond\ntick 30\nkey 32\n") +
            "tick 500\nkey 32\nsecond\nstate\n";
  // Replaces the first line up to its newline. The date expected below, 2027-01-03, comes from
  // this header, while the score beside it must have no effect.
  dressed.replace(0, dressed.find('\n'), "# QEB Tolvan 1.41, recorded 2027-01-03 08:00:00, score 999999");
  dressed = testing::Renamed(dressed, "Zed");
  const Check same = VerifyRecording(dressed, Limits{});
  ASSERT_EQ(same.verdict, Verdict::Accepted) << same.reason;
  EXPECT_EQ(same.game.score, base.game.score);
  EXPECT_EQ(same.game.name, "Zed");
  EXPECT_EQ(same.game.date, "2027-01-03");
  EXPECT_EQ(same.game.key, base.game.key);
  // Another play is another game.
  const Check other = VerifyRecording(PlayFairGame(200, "Bot").recording, Limits{});
  ASSERT_EQ(other.verdict, Verdict::Accepted) << other.reason;
  // Guards against a key that is the same for every game, which the equality above would not
  // notice.
  EXPECT_NE(other.game.key, base.game.key);
}

TEST(HallVerify, AReasonIsOnePrintableLine) {
  // After the unknown command come a terminal escape, a byte that is never valid in UTF-8, the
  // control character U+0090 and the line separator U+2028. The reason quotes the command, so
  // these bytes could reach whoever reads it.
  const Check c = VerifyRecording("jump\x1b[31m\xff\xc2\x90\xe2\x80\xa8\n", Limits{});
  EXPECT_EQ(c.verdict, Verdict::Malformed);
  // No escape, stray byte, C1 control or line separator gets through.
  EXPECT_EQ(c.reason.rfind("line 1: unknown command 'jump", 0), 0u) << c.reason;
  for (const char* bad : {"\x1b", "\xff", "\xc2\x90", "\xe2\x80\xa8", "\n"}) {
    EXPECT_EQ(c.reason.find(bad), std::string::npos) << c.reason;
  }
}

TEST(HallVerify, RefusalsSayWhy) {
  const std::string game = ShortGame().recording;
  Limits small;
  small.max_bytes = 100;
  Limits slow;
  // Works together with the long script below, which has to use more than this much processor time
  // for its row to pass.
  slow.max_cpu_seconds = 0.05;
  std::string many_seconds = "seed 0\nscorefile none\nkey 13\n";
  // Adds 20000 times 33, or 660,000 ticks, each group followed by its second. The count must stay
  // within the default tick budget, or the row would be refused for its timer events and not for
  // its CPU time.
  for (int i = 0; i < 20000; ++i) many_seconds += "tick 33\nsecond\n";
  // Rows with {} use the default limits, so each is refused for its content alone. In the endless
  // ticks row the reason must name the sum of both lines, 2000000000, which shows that ticks are
  // added up over the recording. The row without a name cuts the game off at its last "char 66",
  // the letter B.
  const struct {
    const char* what;
    std::string recording;
    Limits limits;
    Verdict verdict;
    const char* reason;
  } cases[] = {
      {"too large", game, small, Verdict::TooLarge, "more than the 100"},
      {"an unknown line", game + "jump 3\n", {}, Verdict::Malformed, "line "},
      {"an overlong line", "# " + std::string(5000, 'x') + "\n", {}, Verdict::Malformed, "line 1: "},
      {"a name not in UTF-8", "type \xff\xfe\n", {}, Verdict::Malformed, "line 1: "},
      {"a shot", "shot Pad /tmp/x.png\n", {}, Verdict::Malformed, "no shots"},
      {"endless ticks", "tick 1000000000\ntick 1000000000\n", {}, Verdict::OverBudget, "2000000000 timer events"},
      {"the CPU it takes", many_seconds, slow, Verdict::OverBudget, "of CPU"},
      {"another seed", "seed 12345\n" + game.substr(game.find("scorefile")), {}, Verdict::NotAGame, "seed 12345"},
      {"no game", "seed 0\nscorefile none\ntick 10\n", {}, Verdict::NotAGame, "holds no game"},
      {"no name", game.substr(0, game.rfind("char 66")), {}, Verdict::NotAGame, "without a name"},
      {"ticks without seconds", "key 13\nkey 32\ntick 100\n", {}, Verdict::NotAGame, "without a second"},
      {"a click off the screen", "key 13\nclick WEB\n", {}, Verdict::NotAGame, "not on the screen"},
      {"the lives command", InsertAfter(game, "up 13", "key 81\nkey 84\nkey 76\n"), {}, Verdict::NotAGame, "lives"},
      {"a paddle class", InsertAfter(game, "up 13", "key 81\nkey 84\nkey 114\n"), {}, Verdict::NotAGame,
       "paddle-class"},
      {"a board chosen", InsertAfter(game, "up 13", "key 81\nkey 84\nkey 53\n"), {}, Verdict::NotAGame, "board"},
  };
  for (const auto& c : cases) {
    const Check r = VerifyRecording(c.recording, c.limits);
    EXPECT_EQ(r.verdict, c.verdict) << c.what << ": " << r.reason;
    // The reason is matched by a fragment, so the rest of its wording may change without breaking
    // the table; the verdict must match exactly.
    EXPECT_NE(r.reason.find(c.reason), std::string::npos) << c.what << ": " << r.reason;
    EXPECT_EQ(r.reason.find('\n'), std::string::npos) << c.what;
  }
}

}  // namespace
}  // namespace qeb::hall
