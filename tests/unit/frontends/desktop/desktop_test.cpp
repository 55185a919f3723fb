// The text of a message box, wrapped to lines that fit a screen.
#include <gtest/gtest.h>

#include <sstream>

#include "frontends/desktop/desktop.h"

namespace qeb {
namespace {

TEST(MessageWrap, LongLinesBreakAtBlanksAndLongWordsAfterASlash) {
  const struct {
    std::string text, want;
  } cases[] = {
      {"Short enough.", "Short enough."},
      {"", ""},
      {"QEB Tolvan is already running: another copy", "QEB Tolvan is\nalready running:\nanother copy"},
      // A path longer than a line is cut after a slash, else anywhere.
      {"in /home/someone/.local/share/qeb-tolvan.", "in /home/someone/\n.local/share/\nqeb-tolvan."},
      {"abcdefghijklmnopqrstuvwxyz", "abcdefghijklmnopqrst\nuvwxyz"},
      // Line breaks already there stay; a UTF-8 letter is one character.
      {"First line.\n\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9 and more words",
       "First line.\n\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9 and more\nwords"},
  };
  for (const auto& c : cases) EXPECT_EQ(WrapMessage(c.text, 20), c.want) << c.text;

  // The longest message the game gives: every line fits.
  const std::string refusal =
      "Cannot keep the game as /home/a-rather-long-user-name/.local/share/qeb-tolvan/replays/"
      "1868785010-Someone_with_a_long_name-2024-05-01.replay: cannot write: No space left on device";
  std::istringstream lines(WrapMessage(refusal, 60));
  std::string line, joined;
  while (std::getline(lines, line)) {
    EXPECT_LE(line.size(), 60u) << line;
    joined += line;
  }
  std::string squeezed;
  for (char ch : refusal) if (ch != ' ') squeezed += ch;
  std::string squeezed_joined;
  for (char ch : joined) if (ch != ' ') squeezed_joined += ch;
  EXPECT_EQ(squeezed_joined, squeezed) << "nothing lost";
}

}  // namespace
}  // namespace qeb
