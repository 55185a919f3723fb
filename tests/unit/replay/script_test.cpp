// The replay driver's script parser and its state line.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <streambuf>
#include <regex>
#include <sstream>

#include "app/form.h"
#include "frontends/headless/headless.h"
#include "tests/unit/temp_dir.h"
#include "frontends/headless/driver.h"
#include "replay/executor.h"
#include "replay/script.h"

namespace qeb::replay {
namespace {

struct BadLine {
  const char* line;
  const char* reason;
};

TEST(ReplayScript, RefusesMalformedLinesWithTheirReason) {
  // A number's form is judged before its range. Twenty nines are all digits, so they are out of
  // range and not a bad number, though they would overflow 64 bits; a sign, a hex prefix or a
  // decimal point makes a number bad. Names of commands, labels and images match by exact case, so
  // "Key", "start" and "pad" are unknown.
  const BadLine cases[] = {
      {"jump 3", "unknown command 'jump'"},
      {"Key 13", "unknown command 'Key'"},
      {"key", "missing number"},
      {"down x1", "bad number 'x1'"},
      {"up -1", "bad number '-1'"},
      {"char 0x41", "bad number '0x41'"},
      {"key 256", "number 256 out of range 0 to 255"},
      {"char 99999999999999999999", "number 99999999999999999999 out of range 0 to 255"},
      {"tick 1000000001", "number 1000000001 out of range 0 to 1000000000"},
      {"second 2.5", "bad number '2.5'"},
      {"tick 3 4", "unexpected '4' after the command"},
      {"state now", "unexpected 'now' after the command"},
      {"close 1", "unexpected '1' after the command"},
      {"shot pad a.png", "unknown image 'pad' (Pad, Ind, Zzas or Window)"},
      {"shot Pad", "missing file name"},
      {"shot", "missing image (Pad, Ind, Zzas or Window)"},
      {"click start", "unknown label 'start' (START, SCORES, WEB or MAIL)"},
      {"click", "missing label (START, SCORES, WEB or MAIL)"},
      {"click WEB MAIL", "unexpected 'MAIL' after the command"},
      {"type snow\xE2\x98\x83man", "type: character U+2603 is not in code page 1252"},
      {"type \xF0\x9F\x99\x82", "type: character U+1F642 is not in code page 1252"},
      {"type \xC5\x81", "type: character U+0141 is not in code page 1252"},
      {"type ab\xFF", "type: the text is not valid UTF-8"},
      {"type \xC3", "type: the text is not valid UTF-8"},
      {"type \x80", "type: the text is not valid UTF-8"},
      // Overlong forms of 'A', '/' and the euro sign, which a lax decoder
      // would type as those characters; a surrogate; beyond U+10FFFF.
      {"type \xC1\x81", "type: the text is not valid UTF-8"},
      {"type \xE0\x80\xAF", "type: the text is not valid UTF-8"},
      {"type \xF0\x82\x82\xAC", "type: the text is not valid UTF-8"},
      {"type \xED\xA0\x80", "type: the text is not valid UTF-8"},
      {"type \xF4\x90\x80\x80", "type: the text is not valid UTF-8"},
  };
  for (const BadLine& c : cases) {
    SCOPED_TRACE(c.line);
    Command cmd;
    std::string error;
    // ParseLine returns true here although the line is refused. Only a non-empty error tells a
    // malformed line from a good one, so a caller must look at the error before it uses cmd.
    EXPECT_TRUE(ParseLine(c.line, 7, cmd, error));
    EXPECT_EQ(error, c.reason);
  }
}

TEST(ReplayScript, ALineIsAtMost4096BytesAndErrorsQuoteAtMost80Characters) {
  // "tick " is 5 bytes and the digits 4091, which makes 4096: just inside the limit, so this line
  // is parsed and fails on its range, not its length.
  const std::string ticks = "tick " + std::string(4091, '1');  // 4096 bytes, a number out of range
  // The length is checked before a comment is skipped, so even a comment of 1 + 4096 bytes is an
  // error.
  const std::string comment = "#" + std::string(4096, 'x');    // 4097 bytes
  // 79 characters of two bytes, then the one that makes 80, then more.
  std::string accented;
  for (int i = 0; i < 79; ++i) accented += "\xC3\xA9";
  const Script s = ParseScript(ticks + "\n" + comment + "\r\nkey 13\n" + ticks + "1\n" + "jump" + accented + "xyz\n");
  ASSERT_EQ(s.errors.size(), 4u);
  EXPECT_EQ(s.errors[0].line, 1);
  // Only the quoted part is cut: 80 of the 4091 digits, then three dots, with the rest of the
  // message kept whole.
  EXPECT_EQ(s.errors[0].reason, "number " + std::string(80, '1') + "... out of range 0 to 1000000000");
  EXPECT_EQ(s.errors[1].line, 2);
  EXPECT_EQ(s.errors[1].reason, "longer than 4096 bytes: '#" + std::string(79, 'x') + "...'");
  EXPECT_EQ(s.errors[2].line, 4);
  EXPECT_EQ(s.errors[2].reason, "longer than 4096 bytes: 'tick " + std::string(75, '1') + "...'");
  // The cut counts characters, not bytes: "jump" is 4, so 76 accented letters follow, which are
  // 152 bytes. Cutting by bytes would quote fewer letters, and could split one in two.
  EXPECT_EQ(s.errors[3].reason, "unknown command 'jump" + accented.substr(0, 76 * 2) + "...'");
  // Errors on the lines around it do not stop a good line from being parsed; it is for the caller
  // to refuse the script when errors is not empty.
  ASSERT_EQ(s.commands.size(), 1u);
  EXPECT_EQ(s.commands[0].line, 3);

  Command cmd;
  std::string error;
  // 5 + 4091 bytes again, at the limit and this time a valid command, so the whole text must come
  // through uncut.
  EXPECT_TRUE(ParseLine("type " + std::string(4091, 'a'), 1, cmd, error));
  EXPECT_EQ(error, "");
  EXPECT_EQ(cmd.text.size(), 4091u);

  // A scorefile line holds as large a score file as the game reads, and
  // no larger.
  const std::string largest = "scorefile " + std::string(2 * kScoreFileReadLimit, 'a');
  // Each byte of the score file takes two hex digits, so this line has its own limit: the 10
  // characters of "scorefile " and twice kScoreFileReadLimit. The parsed text is half as long as
  // the digits, since it holds the decoded bytes.
  EXPECT_TRUE(ParseLine(largest, 1, cmd, error));
  EXPECT_EQ(error, "");
  EXPECT_EQ(cmd.text.size(), kScoreFileReadLimit);
  EXPECT_TRUE(ParseLine(largest + "aa", 1, cmd, error));
  // Two more digits are one byte too many. The quote holds 10 + 70 = 80 characters, as for other
  // long lines, while the limit named is that of a scorefile line.
  EXPECT_EQ(error, "longer than " + std::to_string(largest.size()) + " bytes: 'scorefile " + std::string(70, 'a') + "...'");
}

TEST(ReplayScript, ReadsEachCommand) {
  // A good line and what it must parse to. Commands that take no number leave it 0, and those
  // without text leave it empty. For scorefile the number tells whether there is a file: 1 for
  // given bytes and for "empty", 0 for "none", since the text is empty in both of the last two.
  struct Good {
    const char* line;
    CommandKind kind;
    std::uint32_t number;
    std::string text;
  };
  // Numbers are decimal even with a leading zero, so "char 013" is 13 and not octal 11, and a bare
  // "tick" counts 1 while "tick 0" stays 0. A shot's file name keeps its inner blanks but loses
  // the trailing one, unlike typed text. The scorefile bytes begin with a NUL, so the expected
  // string needs its length of 3, and its literal is split to keep 'A' from being read as another
  // hex digit.
  const Good cases[] = {
      {"down 37", CommandKind::Down, 37, ""},
      {"  up 0  ", CommandKind::Up, 0, ""},
      {"key\t255", CommandKind::Key, 255, ""},
      {"char 013", CommandKind::Char, 13, ""},
      {"tick", CommandKind::Tick, 1, ""},
      {"tick 0", CommandKind::Tick, 0, ""},
      {"second 1000000000", CommandKind::Second, 1000000000, ""},
      {"state", CommandKind::State, 0, ""},
      {"close", CommandKind::Close, 0, ""},
      // The text is everything after the first blank: inner, leading and
      // trailing blanks are typed too, and UTF-8 becomes code page 1252.
      {"type  Ann B ", CommandKind::Type, 0, " Ann B "},
      {"type J\xC3\xBCrgen \xE2\x82\xAC", CommandKind::Type, 0, "J\xFCrgen \x80"},
      {"type", CommandKind::Type, 0, ""},
      {"shot Window my shots/a.png ", CommandKind::Shot, 0, "my shots/a.png"},
      {"seed 4294967295", CommandKind::Seed, 4294967295u, ""},
      {"scorefile 00fF41", CommandKind::ScoreFile, 1, std::string("\x00\xff" "A", 3)},
      {"scorefile empty", CommandKind::ScoreFile, 1, ""},
      {"scorefile none", CommandKind::ScoreFile, 0, ""},
      {"watch-from-here", CommandKind::WatchFromHere, 0, ""},
  };
  for (const Good& c : cases) {
    SCOPED_TRACE(c.line);
    // A new Command for each case, so that no field left over from the line before can make a
    // comparison pass.
    Command cmd;
    std::string error;
    ASSERT_TRUE(ParseLine(c.line, 1, cmd, error));
    EXPECT_EQ(error, "");
    EXPECT_EQ(cmd.kind, c.kind);
    EXPECT_EQ(cmd.number, c.number);
    EXPECT_EQ(cmd.text, c.text);
  }
}

TEST(ReplayScript, SkipsBlankAndCommentLinesAndCountsEveryLine) {
  const Script s = ParseScript("# start\n\n   \t\n  # indented comment\r\nkey 13\r\nbogus\ntick 2\nkey 999");
  ASSERT_EQ(s.commands.size(), 2u);
  EXPECT_EQ(s.commands[0].line, 5);
  EXPECT_EQ(s.commands[0].kind, CommandKind::Key);
  EXPECT_EQ(s.commands[1].line, 7);
  EXPECT_EQ(s.commands[1].number, 2u);
  ASSERT_EQ(s.errors.size(), 2u);
  EXPECT_EQ(s.errors[0].line, 6);
  EXPECT_EQ(s.errors[1].line, 8);
}

TEST(ReplayScript, ErrorsShowControlCharactersByTheirNumbers) {
  const struct {
    std::string line;
    std::string reason;
  } cases[] = {
      {"key \x1b]0;PWNED\x07\x1b[2J", "bad number '\\x1b]0;PWNED\\x07\\x1b[2J'"},
      {"fly\x7f\x01", "unknown command 'fly\\x7f\\x01'"},
      {"fly\xc2\x9b" "2J", "unknown command 'fly\\u009b2J'"},
      {"fly\xff\xc3", "unknown command 'fly\\xff\\xc3'"},
      {"state J\xc3\xbcrgen\tx", "unexpected 'J\xc3\xbcrgen\tx' after the command"},
  };
  for (const auto& c : cases) {
    const Script s = ParseScript(c.line);
    ASSERT_EQ(s.errors.size(), 1u) << c.reason;
    EXPECT_EQ(s.errors[0].reason, c.reason);
  }
}

TEST(ReplayScript, TicksAndSecondsOnLinesInARowAreOneCommand) {
  // Fifty megabytes of ticks are a count, not a million commands.
  std::string text;
  // 200,000 single ticks and four times 1,000,000,000 make 4,000,200,000, which still fits in 32
  // bits (at most 4,294,967,295). The fifth thousand million would make 5,000,200,000, so it
  // becomes the second command.
  for (int i = 0; i < 200000; ++i) text += "tick\n";
  text += "tick 1000000000\ntick 1000000000\ntick 1000000000\ntick 1000000000\ntick 1000000000\n";
  // A bare second and "second 3" fold to 4. The key stands between the ticks before and after it,
  // so the last tick is a command of its own: folding across it would change when the key is
  // pressed.
  text += "second\nsecond 3\nkey 13\ntick\n";
  const Script s = ParseScript(text);
  ASSERT_TRUE(s.errors.empty());
  ASSERT_EQ(s.commands.size(), 5u);
  EXPECT_EQ(s.commands[0].number, 4000200000u);
  EXPECT_EQ(s.commands[1].number, 1000000000u) << "a count that would not fit starts a command of its own";
  EXPECT_EQ(s.commands[2].kind, CommandKind::Second);
  EXPECT_EQ(s.commands[2].number, 4u);
  EXPECT_EQ(s.commands[4].number, 1u);
}

TEST(ReplayScript, TheStartIsSetApartFromTheCommands) {
  // The seed and scorefile lines fill s.start and leave no command behind, so indexes into
  // commands count only what is played. The hex digits 41 42 decode to "AB".
  Script s = ParseScript("# recorded\nseed 9\n\nscorefile 4142\nkey 13\n");
  ASSERT_TRUE(s.errors.empty());
  EXPECT_EQ(s.start.seed, 9u);
  EXPECT_EQ(s.start.score_file, Start::ScoreFile::Bytes);
  EXPECT_EQ(s.start.score_bytes, "AB");
  ASSERT_EQ(s.commands.size(), 1u);
  EXPECT_EQ(s.commands[0].kind, CommandKind::Key);

  // Without them a script starts as it always did: the folder as it is.
  s = ParseScript("key 13\n");
  EXPECT_FALSE(s.start.seed);
  EXPECT_EQ(s.start.score_file, Start::ScoreFile::AsFound);
  // None is not AsFound: the first asks for a start without a score file, the second leaves
  // whatever the folder holds.
  EXPECT_EQ(ParseScript("scorefile none\n").start.score_file, Start::ScoreFile::None);
}

TEST(ReplayScript, LabelsAndImagesMapToTheirTargets) {
  // Each name is checked against its own value, since two names swapped in the parser would still
  // parse without an error.
  const Script s = ParseScript("click START\nclick SCORES\nclick WEB\nclick MAIL\n"
                               "shot Pad a\nshot Ind b\nshot Zzas c\nshot Window d\n");
  ASSERT_TRUE(s.errors.empty());
  ASSERT_EQ(s.commands.size(), 8u);
  EXPECT_EQ(s.commands[0].label, LabelName::Start);
  EXPECT_EQ(s.commands[1].label, LabelName::Scores);
  EXPECT_EQ(s.commands[2].label, LabelName::Web);
  EXPECT_EQ(s.commands[3].label, LabelName::Mail);
  EXPECT_EQ(s.commands[4].image, ImageName::Pad);
  EXPECT_EQ(s.commands[5].image, ImageName::Ind);
  EXPECT_EQ(s.commands[6].image, ImageName::Zzas);
  EXPECT_EQ(s.commands[7].image, ImageName::Window);
}

TEST(ReplayJson, EscapesStrings) {
  EXPECT_EQ(JsonString(""), "\"\"");
  EXPECT_EQ(JsonString("a\"b\\c/"), "\"a\\\"b\\\\c/\"");
  EXPECT_EQ(JsonString("\n\r\t\b\f"), "\"\\n\\r\\t\\b\\f\"");
  // DEL (7F) is passed through, as JSON requires escapes only below 0x20. The explicit lengths
  // here and below make the NUL a character of the string instead of its end.
  EXPECT_EQ(JsonString(std::string("\x01\x1f\x7f", 3)), "\"\\u0001\\u001f\x7f\"");
  EXPECT_EQ(JsonString(std::string(1, '\0')), "\"\\u0000\"");
  EXPECT_EQ(JsonString("\xE2\x82\xAC"), "\"\xE2\x82\xAC\"");
}


TEST(ReplayJson, StateLineHasEveryKeyInOrderAndConvertsText) {
  qeb::test::TempDir dir;
  HeadlessPlatform platform(dir.path());
  TForm1 form(platform);
  form.TypedName = "Z\xE9" "\"\\\x01";  // code page 1252: e acute
  // In code page 1252 the byte 80 is the euro sign, so it must come out as the three bytes E2 82
  // AC. Names count from 1: this one is first in the JSON list, and ScoreNames[7] is last.
  form.ScoreNames[1] = "\x80uro";
  form.ScoreNames[7] = "last";
  form.Caption = "QEB-Tolvan 1.41";
  // Both values have the top bit set, so they would print as negative numbers if they were written
  // as signed.
  form.StoredWord = 0xFFFFFFFFu;
  form.Random.Seed = 0x80000000u;
  // Cell 87 and capsule 10 are the last of their lists: the searches below look for them right
  // before the closing bracket, which shows that each list is written to its end.
  form.Board.Cells[87] = 44;
  form.Capsules[10] = {11, -4, 6, true};
  const std::string json = StateJson(form);

  const char* keys[] = {"Page", "Level", "Lives", "Cells", "BallX", "BallY", "BallDirX", "BallDirY",
                        "BallStep", "PrevBallX", "PrevBallY", "PaddleX", "PaddleMove", "PaddleStep",
                        "PaddleSize", "PaddleWidth", "PaddleSpriteX", "AutoMove", "Waiting", "BallHeld",
                        "NameEntry", "Capsules", "Score", "NetSeconds", "FlashTicks", "BossActive",
                        "BossFrame", "BossPending", "AdvancePending", "NextLevelDelay", "RedrawColumn",
                        "EmblemX", "EmblemY", "CheatState", "SoundOn", "ShowScores", "ScoreCount",
                        "ScoreNames", "ScoreValues", "ScoreLevels", "TypedName", "StoredWord", "Seed",
                        "Caption", "ScoresLabel", "AddressLabelsVisible"};
  // The top-level keys, in the order they appear (capsule fields skipped).
  std::vector<std::string> found;
  // Each capsule object becomes a plain C, or its Column, Y, Kind and Active would be found as
  // keys too. The pattern stops at the first closing brace, which is enough while a capsule holds
  // no object of its own.
  std::string stripped = std::regex_replace(json, std::regex("\\{\"Column\"[^}]*\\}"), "C");
  // A key follows a brace or comma and has a colon after it; strings in the lists of names have no
  // colon after them, so they are not taken for keys.
  std::regex key("[{,]\"([A-Za-z]+)\":");
  for (auto it = std::sregex_iterator(stripped.begin(), stripped.end(), key); it != std::sregex_iterator(); ++it) {
    found.push_back((*it)[1]);
  }
  EXPECT_EQ(found, std::vector<std::string>(std::begin(keys), std::end(keys)));

  EXPECT_NE(json.find("\"TypedName\":\"Z\xC3\xA9\\\"\\\\\\u0001\""), std::string::npos) << json;
  EXPECT_NE(json.find("\"ScoreNames\":[\"\xE2\x82\xACuro\",\"\",\"\",\"\",\"\",\"\",\"last\"]"), std::string::npos);
  EXPECT_NE(json.find("\"StoredWord\":4294967295,"), std::string::npos);
  EXPECT_NE(json.find("\"Seed\":2147483648,"), std::string::npos);
  EXPECT_NE(json.find(",44],\"BallX\""), std::string::npos);
  EXPECT_NE(json.find("{\"Column\":11,\"Y\":-4,\"Kind\":6,\"Active\":true}],\"Score\""), std::string::npos);
  EXPECT_EQ(json.front(), '{');
  EXPECT_EQ(json.back(), '}');
  // The first blank in the whole line must be the one at offset 10 of the caption, after the ten
  // characters of "QEB-Tolvan".
  EXPECT_EQ(json.find(' '), json.find("QEB-Tolvan 1.41") + 10) << "no blanks but inside strings";
}

TEST(ReplayDriver, MalformedScriptRunsNothing) {
  std::istringstream in("key 13\ntick 5\nshot Pad x.png\nfly\n");
  std::ostringstream out, err;
  const std::string dir = (std::filesystem::temp_directory_path() / "qeb-replay-never-made").string();
  // A folder left by an earlier run would make the last check fail, so it is removed first.
  std::filesystem::remove_all(dir);
  // Three good lines come before the bad one, yet there is no output and no folder: the whole
  // script is parsed before anything is set up or run.
  EXPECT_EQ(ReplayMain({"--dir", dir}, in, out, err), 2);
  EXPECT_EQ(out.str(), "");
  EXPECT_EQ(err.str(), "line 4: unknown command 'fly'\n");
  EXPECT_FALSE(std::filesystem::exists(dir));
}

TEST(ReplayDriver, RefusesBadArguments) {
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--dir"}, {"--frobnicate"}, {"a.replay", "b.replay"}, {"--dir", ""},
        {"/no/such/script.replay"}, {"--replace"}, {"--shots"}, {"--shots="}}) {
    // The input holds a valid script, so status 2 can only come from the arguments.
    std::istringstream in("state\n");
    std::ostringstream out, err;
    EXPECT_EQ(ReplayMain(args, in, out, err), 2) << args[0];
    EXPECT_EQ(out.str(), "");
    EXPECT_NE(err.str(), "");
  }
}

// A stream whose reading fails the way a file stream's does.
class FailingBuffer : public std::streambuf {
 protected:
  // The buffer has no characters to give, so the first read already comes here. Returning end of
  // file instead would look like an empty script; the EIO in the exception is where the expected
  // "Input/output error" comes from.
  int_type underflow() override {
    throw std::ios_base::failure("underflow", std::error_code(EIO, std::generic_category()));
  }
};

TEST(ReplayDriver, AScriptThatCannotBeReadIsOneLineAndStatus2) {
  qeb::test::TempDir dir;
  FailingBuffer failing;
  std::istream broken(&failing);
  std::istringstream unused("state\n");
  // The stream is held by reference because streams cannot be copied. Where a path is given, the
  // input holds a runnable script, so a driver that fell back to it would give a state line and
  // not status 2.
  struct Case {
    std::vector<std::string> args;
    std::istream& in;
    std::string line;
  } cases[] = {
      {{dir.path()}, unused, "qeb-tolvan-replay: cannot read " + dir.path() + ": Is a directory\n"},
      {{dir.path() + "/none"}, unused, "qeb-tolvan-replay: cannot read " + dir.path() + "/none: No such file or directory\n"},
      {{}, broken, "qeb-tolvan-replay: cannot read the script from standard input: Input/output error\n"},
      {{"-"}, broken, "qeb-tolvan-replay: cannot read the script from standard input: Input/output error\n"},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.line);
    std::ostringstream out, err;
    EXPECT_EQ(ReplayMain(c.args, c.in, out, err), 2);
    EXPECT_EQ(out.str(), "");
    EXPECT_EQ(err.str(), c.line);
  }
}

TEST(ReplayDriver, AStartThatWouldReplaceTheFoldersTableRunsOnlyWhenAskedAndKeepsIt) {
  qeb::test::TempDir dir;
  auto write = [](const std::string& path, const std::string& text) { std::ofstream(path) << text; };
  auto read = [](const std::string& path) {
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  const std::string table = dir / "qtolv_e.dat";
  struct Run {
    std::string script;
    bool replace;
    int status;
    std::string err;
  };
  // The order matters: the two refused runs must leave the table alone and make no copy, and only
  // the last, with --replace, moves on to a start. The message says "remove" for none and
  // "replace" for empty.
  const Run runs[] = {
      {"scorefile none\nstate\n", false, 2,
       "qeb-tolvan-replay: " + dir.path() + " holds a score file, which the script's start would remove; "
       "--replace does so and keeps it as " + table + ".replaced\n"},
      {"scorefile empty\nstate\n", false, 2,
       "qeb-tolvan-replay: " + dir.path() + " holds a score file, which the script's start would replace; "
       "--replace does so and keeps it as " + table + ".replaced\n"},
      {"scorefile none\nstate\n", true, 0, ""},
  };
  for (const Run& r : runs) {
    SCOPED_TRACE(r.script);
    write(table, "the player's table");
    std::istringstream in(r.script);
    std::ostringstream out, err;
    std::vector<std::string> args = {"--dir", dir.path()};
    if (r.replace) args.push_back("--replace");
    EXPECT_EQ(ReplayMain(args, in, out, err), r.status);
    EXPECT_EQ(err.str(), r.err);
    if (r.status == 2) {
      EXPECT_EQ(out.str(), "");
      EXPECT_EQ(read(table), "the player's table");
    }
  }
  EXPECT_EQ(read(table + ".replaced"), "the player's table");
  // A second replacement keeps its own copy; a start that leaves the
  // table as it is needs no asking.
  write(table, "another table");
  std::istringstream again("scorefile none\n");
  std::ostringstream out, err;
  EXPECT_EQ(ReplayMain({"--dir", dir.path(), "--replace"}, again, out, err), 0);
  // The name ending in .replaced is taken by the first copy, so the second gets .1 added, and the
  // first must still hold the older table.
  EXPECT_EQ(read(table + ".replaced.1"), "another table");
  EXPECT_EQ(read(table + ".replaced"), "the player's table");
  std::istringstream as_found("state\n");
  EXPECT_EQ(ReplayMain({"--dir", dir.path()}, as_found, out, err), 0);
}

TEST(ReplayDriver, ClosesAfterTheLastLineOrAtClose) {
  qeb::test::TempDir dir;
  // The second script goes on after its close with another state and close; neither may run, so
  // both scripts must give the same shape of output.
  for (const char* script : {"state\n", "state\nclose\nstate\nclose\n"}) {
    std::istringstream in(script);
    std::ostringstream out, err;
    EXPECT_EQ(ReplayMain({"--dir", dir.path()}, in, out, err), 0);
    const std::string o = out.str();
    // One state line, then the window closes once.
    EXPECT_EQ(o.find("state {"), 0u) << o;
    EXPECT_EQ(o.find("state {", 1), std::string::npos) << o;
    EXPECT_EQ(o.substr(o.size() - 7), "closed\n");
    // "closed\n" is 7 characters. The first "closed" being the one at the very end proves there is
    // no other.
    EXPECT_EQ(o.find("closed"), o.size() - 7);
  }
}

TEST(ReplayDriver, ReportsAShotThatCannotBeWritten) {
  qeb::test::TempDir dir;
  std::istringstream in("shot Pad no/such/folder/p.png\nstate\n");
  std::ostringstream out, err;
  // Status 1 means that the script ran but a shot failed, while 2 is for a script or arguments
  // refused before anything ran. The message names the file as the script wrote it, then the part
  // of the path that failed, here the folder "no".
  EXPECT_EQ(ReplayMain({"--dir", dir.path(), "--shots", dir.path()}, in, out, err), 1);
  EXPECT_EQ(err.str(), "line 1: cannot write no/such/folder/p.png: no: No such file or directory\n");
  // The rest of the script still runs.
  EXPECT_EQ(out.str().find("state {"), 0u);
}

TEST(ReplayDriver, AShotIsWrittenInsideTheShotsFolderOnlyAndNeverThroughALink) {
  qeb::test::TempDir dir, elsewhere;
  const std::string shots = dir / "shots";
  std::filesystem::create_directories(shots + "/sub");
  auto write = [](const std::string& path, const std::string& text) { std::ofstream(path) << text; };
  auto read = [](const std::string& path) {
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  write(dir / "notes.txt", "notes");
  write(elsewhere / "target.txt", "target");
  std::filesystem::create_symlink(elsewhere / "target.txt", shots + "/link.png");
  std::filesystem::create_directory_symlink(elsewhere.path(), shots + "/linked");
  std::istringstream in("shot Pad ../notes.txt\nshot Pad " + dir / "notes.txt" + "\nshot Pad link.png\n" +
                        "shot Pad linked/x.png\nshot Pad sub/../../notes.txt\nshot Pad sub/pad.png\n" +
                        "shot Window ./w.png\n");
  std::ostringstream out, err;
  EXPECT_EQ(ReplayMain({"--dir", dir / "win", "--shots=" + shots}, in, out, err), 1);
  EXPECT_EQ(err.str(), "line 1: cannot write ../notes.txt: it leaves the shots folder\n"
                       "line 2: cannot write " + dir / "notes.txt" + ": it is outside the shots folder\n"
                       "line 3: cannot write link.png: it is a symbolic link\n"
                       "line 4: cannot write linked/x.png: linked: a symbolic link\n"
                       "line 5: cannot write sub/../../notes.txt: it leaves the shots folder\n");
  EXPECT_EQ(read(dir / "notes.txt"), "notes");
  EXPECT_EQ(read(elsewhere / "target.txt"), "target");
  EXPECT_FALSE(std::filesystem::exists(elsewhere / "x.png"));
  // A PNG file has the letters PNG as its second to fourth bytes, so this tells a real image from
  // an empty or partial file without decoding it.
  EXPECT_EQ(read(shots + "/sub/pad.png").substr(1, 3), "PNG");
  EXPECT_EQ(read(shots + "/w.png").substr(1, 3), "PNG");
}

}  // namespace
}  // namespace qeb::replay
