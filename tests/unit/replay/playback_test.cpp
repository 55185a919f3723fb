// A recording played again a tick at a time, as the watching plays it.
#include "replay/playback.h"

#include <gtest/gtest.h>

#include <sstream>

#include "tests/unit/test_support.h"

namespace qeb {
namespace {

class PlaybackTest : public test::FormFixture {
 protected:
  // How many steps the script takes to its end.
  int Steps(const char* text) {
    script = replay::ParseScript(text);
    EXPECT_TRUE(script.errors.empty());
    replay::Playback playback(f(), script.commands, err);
    int steps = 0;
    while (playback.Step()) ++steps;
    return steps;
  }

  replay::Script script;
  std::ostringstream err;
};

TEST_F(PlaybackTest, EachStepEndsOnATickAndTheCloseEndsThePlay) {
  const struct {
    const char* text;
    int steps;
  } cases[] = {
      {"tick 3\n", 3},
      {"key 13\ntick 2\nkey 32\ntick\n", 3},
      {"tick 2\nclose\ntick 5\n", 2},
      // What a script shows or writes is not played.
      {"state\nshot Window x.png\nwatch-from-here\ntick\n", 1},
      {"key 13\n", 0},
  };
  for (const auto& c : cases) {
    Create();
    EXPECT_EQ(Steps(c.text), c.steps) << c.text;
  }
  EXPECT_EQ(err.str(), "") << "no shot was written";
  EXPECT_FALSE(f().Closed()) << "a recording's close is not the watching's";
}

TEST_F(PlaybackTest, RunningToTheMarkPassesOverIdleTicksAndStopsThere) {
  script = replay::ParseScript("tick 1000000000\nkey 13\nwatch-from-here\nkey 32\ntick 2\n");
  ASSERT_TRUE(script.errors.empty());
  const std::size_t mark = replay::WatchStart(script.commands);
  EXPECT_EQ(mark, 2u);
  replay::Playback playback(f(), script.commands, err);
  playback.RunTo(mark);  // a billion idle ticks of the title page, at once
  EXPECT_EQ(f().Notebook1.PageIndex, 0) << "Enter before the mark ran";
  EXPECT_TRUE(f().BallHeld) << "Space after it did not";
  EXPECT_TRUE(playback.Step());
  EXPECT_FALSE(f().BallHeld);
  EXPECT_EQ(replay::WatchStart(replay::ParseScript("tick\n").commands), 0u);
}

}  // namespace
}  // namespace qeb
