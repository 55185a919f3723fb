// The title page: its fixed parts, the info box in both modes, the label
// rule and the address labels.
#include <string>
#include <tuple>
#include <vector>

#include "render/glyphs.h"
#include "render/window.h"
#include "tests/unit/render_support.h"

namespace qeb::test {
namespace {

constexpr TColor kRed = 0xFF0000, kGreen = 0x00FF00, kLightGreen = 0x80FF80, kYellow = 0xFFFF00,
                 kMagenta = 0xFF00FF;

struct Line {
  int x, y;
  std::string text;
  TColor colour;
  bool bold;
};

const std::vector<Line> kHelp = {
    {50, 60, "Control:", kRed, true},
    {12, 80, "Arrows", kGreen, true},
    {12, 93, "Space", kGreen, true},
    {12, 106, "M", kGreen, true},
    {12, 119, "S", kGreen, true},
    {12, 132, "Pause", kGreen, true},
    {67, 80, "- Moving", kGreen, false},
    {67, 93, "- Release Ball", kGreen, false},
    {67, 106, "- On/Off Automoving", kGreen, false},
    {67, 119, "- On/Off Sound", kGreen, false},
    {67, 132, "- Pause", kGreen, false},
    {76, 159, "2000.09.04", kYellow, false},
};

class TitlePageTest : public PatternFixture {
 protected:
  void SetUp() override {
    PatternFixture::SetUp();
    f().DrawTitleBackground();
  }
  // The page as it should look: what lies outside the box unchanged, the box
  // black with exactly these lines (and the small logo with the help).
  Bitmap Expected(const Bitmap& before, const std::vector<Line>& lines, bool logo) {
    Bitmap b = before;
    b.FillRect({10, 60, 223, 197}, 0x000000);
    for (const Line& l : lines) GameGlyphs().Draw(b, l.x, l.y, l.text, l.colour, l.bold);
    if (logo) {
      TCanvas c(b);
      c.CopyRect({12, 159, 72, 172}, f().Pic.Picture, kMakerLogoSmall);
    }
    return b;
  }
  void SetPlayers(const std::vector<std::tuple<std::string, int, int>>& players) {
    f().ScoreCount = static_cast<std::uint8_t>(players.size());
    for (std::size_t i = 0; i < players.size(); ++i) {
      f().ScoreNames[i + 1] = std::get<0>(players[i]);
      f().ScoreValues[i + 1] = std::get<1>(players[i]);
      f().ScoreLevels[i + 1] = static_cast<std::uint8_t>(std::get<2>(players[i]));
    }
  }
  const Bitmap& zzas() { return f().Zzas.Picture; }
};

TEST_F(TitlePageTest, BackgroundIsLogoBlackAndFooter) {
  EXPECT_TRUE(ShowsAtlas(f().Zzas, f().Pic, kTitleLogo, 0, 0));
  EXPECT_TRUE(AllPixels(zzas(), {0, 60, 224, 199}, 0x000000));
  // All the footer but its last row, which falls below the page.
  EXPECT_TRUE(ShowsAtlas(f().Zzas, f().Pic, {0, kTitleFooter.Top, 224, kTitleFooter.Bottom - 1}, 0, 199));
}

TEST_F(TitlePageTest, HelpShowsEveryLineInItsColourAndStyle) {
  SetPlayers({{"Ann", 5000, 3}});
  f().ShowScores = true;
  f().DrawInfoBox();  // the other mode first: none of it may remain
  const Bitmap before = zzas();
  f().ShowScores = false;
  f().DrawInfoBox();
  EXPECT_TRUE(SamePixels(Expected(before, kHelp, true), zzas()));
  EXPECT_TRUE(f().Zzas.Canvas.Font.Bold);
}

TEST_F(TitlePageTest, BestPlayersListNamesScoresAndShownLevels) {
  // Scores: zero-padded to six digits, longer ones in full. Levels: the boss
  // board counts as 13, so 14 shows as 13 and later boards one lower.
  SetPlayers({{"J\xF6rg", 1000000, 20},
              {"Bea", 1234, 14},
              {"Cyd", 0, 15},
              {"Dov", 99999, 13},
              {"Eli", 500, 12},
              {"Fay", 70, 1},
              {"Gus", 7, 19}});
  const std::vector<std::pair<std::string, std::string>> shown = {
      {"1000000", "19"}, {"001234", "13"}, {"000000", "14"}, {"099999", "13"},
      {"000500", "12"},  {"000070", "1"},  {"000007", "18"},
  };
  f().ShowScores = false;
  f().DrawInfoBox();
  const Bitmap before = zzas();
  f().ShowScores = true;
  f().DrawInfoBox();

  std::vector<Line> lines = {{42, 70, "B e s t   P l a y e r s:", kRed, true}};
  for (int i = 1; i <= 7; ++i) {
    const int y = 77 + 13 * i;
    lines.push_back({12, y, f().ScoreNames[i], i == 1 ? kLightGreen : kGreen, true});
    lines.push_back({168, y, shown[i - 1].first, kYellow, true});
    lines.push_back({148, y, shown[i - 1].second, kMagenta, true});
  }
  EXPECT_TRUE(SamePixels(Expected(before, lines, false), zzas()));
}

TEST_F(TitlePageTest, BestPlayersModeWithAnEmptyTableLeavesTheBoxBlack) {
  f().ShowScores = false;
  f().DrawInfoBox();
  const Bitmap before = zzas();
  f().ScoreCount = 0;
  f().ShowScores = true;
  f().DrawInfoBox();
  EXPECT_TRUE(SamePixels(Expected(before, {}, false), zzas()));
}

struct SwitchCase {
  bool showScores;
  int scoreCount;
  bool showsScoresAfter;
};

TEST_F(TitlePageTest, ScoresLabelSwitchesModesAndAppliesTheLabelRule) {
  const SwitchCase cases[] = {
      {false, 0, false},  // nothing to show: the help stays
      {false, 3, true},
      {true, 3, false},
      {true, 0, false},
  };
  for (const SwitchCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "ShowScores " << c.showScores << ", " << c.scoreCount << " players");
    if (c.scoreCount > 0) {
      SetPlayers({{"Ann", 10, 2}, {"Bo", 9, 2}, {"Cy", 8, 1}});
    } else {
      SetPlayers({});
    }
    f().ShowScores = c.showScores;
    f().ApplyLabelRule();
    f().DrawInfoBox();
    f().SensorLabel2MouseDown();
    EXPECT_EQ(f().ShowScores, c.showsScoresAfter);
    EXPECT_EQ(f().SensorLabel2.Caption, c.showsScoresAfter ? "HELP" : "TOP-7");
    EXPECT_EQ(f().SensorLabel3.Visible, !c.showsScoresAfter);
    EXPECT_EQ(f().SensorLabel4.Visible, !c.showsScoresAfter);
    // The box shows the mode the flag names.
    EXPECT_GT(CountColour(zzas(), {10, 60, 223, 197}, kRed), 0);
    EXPECT_GT(CountColour(zzas(), {10, 60, 223, 197}, kYellow), 0);
    EXPECT_EQ(CountColour(zzas(), {10, 60, 223, 197}, kMagenta) > 0, c.showsScoresAfter);
  }
}

TEST_F(TitlePageTest, LabelRuleFollowsTheFlag) {
  for (bool scores : {true, false}) {
    f().ShowScores = scores;
    f().ApplyLabelRule();
    EXPECT_EQ(f().SensorLabel2.Caption, scores ? "HELP" : "TOP-7");
    EXPECT_EQ(f().SensorLabel3.Visible, !scores);
    EXPECT_EQ(f().SensorLabel4.Visible, !scores);
  }
}

TEST_F(TitlePageTest, AddressLabelsOpenTheBuildsAddresses) {
  platform->lines.clear();
  f().SensorLabel3Click();
  f().SensorLabel4Click();
  const std::vector<std::string> want = {std::string("open ") + QEB_WEB_ADDRESS,
                                         std::string("open mailto:") + QEB_MAIL_ADDRESS + "?subj=QEB-Tolvan 1.41"};
  EXPECT_EQ(platform->lines, want);
  EXPECT_EQ(f().SensorLabel3.Caption, QEB_WEB_ADDRESS);
  EXPECT_EQ(f().SensorLabel4.Caption, QEB_MAIL_ADDRESS);
}

TEST_F(TitlePageTest, AddressLabelsFitSideBySideOnThePage) {
  // In either font, hovered or not, the web address ends before the mail
  // address begins and the mail address ends on the page.
  for (bool hover : {false, true}) {
    f().SensorLabel3.Hover = f().SensorLabel4.Hover = hover;
    const TRect web = LabelBounds(f().SensorLabel3), mail = LabelBounds(f().SensorLabel4);
    EXPECT_LE(web.Right, mail.Left);
    EXPECT_LE(mail.Right, kZzasWidth);
  }
}

}  // namespace
}  // namespace qeb::test
