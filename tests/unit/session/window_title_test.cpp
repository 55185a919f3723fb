#include <gtest/gtest.h>

#include "app/virtual_keys.h"
#include "session/window_title.h"
#include "tests/unit/test_support.h"

namespace qeb {
namespace {

// The window's title beside the caption, through a game as the keys play
// it: only a pause the player made says "paused".
class SessionTitle : public test::FormFixture {
 protected:
  void Key(std::uint16_t vk) {
    f().FormKeyDown(vk);
    f().FormKeyUp(vk);
  }
};

TEST_F(SessionTitle, SaysPausedAndAutoMoveOnlyWhereTheyMeanSomething) {
  EXPECT_EQ(TitleStatus(f()), "");
  f().AutoMove = true;
  EXPECT_EQ(TitleStatus(f()), "") << "auto-move is not shown on the title page";
  f().AutoMove = false;

  Key(vkReturn);  // the ball waits on the paddle
  EXPECT_EQ(TitleStatus(f()), "");
  Key(vkPause);  // with the ball still held: nothing changes
  EXPECT_EQ(TitleStatus(f()), "");
  Key(vkSpace);  // in play
  EXPECT_EQ(TitleStatus(f()), "");
  Key(vkPause);
  EXPECT_EQ(TitleStatus(f()), " \u2014 paused");
  Key(vkM);
  EXPECT_EQ(TitleStatus(f()), " \u2014 paused \u2014 auto-move");
  Key(vkSpace);
  EXPECT_EQ(TitleStatus(f()), " \u2014 auto-move");
  Key(vkM);
  EXPECT_EQ(TitleStatus(f()), "");

  // A game that is over stands still too, and is no pause.
  f().Board.Lives = 1;
  f().LoseLife();
  ASSERT_TRUE(f().Waiting);
  EXPECT_EQ(TitleStatus(f()), "");
  // Neither is the name box of a best player.
  f().Board.Lives = 2;
  f().NameEntry = true;
  EXPECT_EQ(TitleStatus(f()), "");
}

}  // namespace
}  // namespace qeb
