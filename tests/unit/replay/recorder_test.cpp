// A game written down as the desktop hands it to the form, and played again
// by the replay driver to the same end.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>

#include "platform/files.h"
#include "replay/kept_games.h"
#include "replay/recorder.h"
#include "frontends/desktop/events.h"
#include "render/window.h"
#include "scores/score_file.h"
#include "tests/unit/test_support.h"
#include "frontends/headless/driver.h"
#include "replay/executor.h"
#include "replay/script.h"

namespace qeb {
namespace {

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

void WriteAll(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// The replay driver's whole output for a script, run in folder dir.
std::string Replay(const std::string& script, const std::string& dir, const test::TempDir& tmp) {
  const std::string path = tmp / "script.replay";
  WriteAll(path, script);
  std::istringstream in;
  std::ostringstream out, err;
  // The folders are the test's own: a start may replace their score file.
  EXPECT_EQ(replay::ReplayMain({"--dir", dir, "--replace", path}, in, out, err), 0) << err.str();
  return out.str();
}

std::string Lines(const std::vector<std::string>& lines) {
  std::string s;
  for (const std::string& l : lines) s += l + "\n";
  return s;
}

// A score file with one best player and sound off, found by the game at
// its start.
std::string OneBestPlayer() {
  ScoreFileData d;
  d.Count = 1;
  d.Values[1] = 3;
  d.Levels[1] = 1;
  d.Names[1] = "Old";
  d.SoundOn = false;
  d.StoredWord = 0xC0FFEE;
  const std::vector<std::uint8_t> bytes = EncodeScoreFile(d, {1, 2, 3, 4, 5, 6});
  return {bytes.begin(), bytes.end()};
}

// The real window's events, made by hand, into a session on the headless
// platform, through the desktop's router; the session writes them down.
class Recording : public test::SessionFixture {
 protected:
  void SetUp() override {
    WriteAll(game_dir / kScoreFileName, OneBestPlayer());
    SessionSetup setup;
    setup.record = true;
    setup.data_folder = game_dir.path();
    setup.comment = "a test";
    setup.kept_folder = game_dir / "replays";
    setup.closing = [this] { platform->lines.push_back("state " + replay::StateJson(*form)); };
    Create(std::move(setup));
    form = &f();
    recorder = session->recorder();
    session->keeper()->Date = [] { return std::string("2024-05-01"); };
    router = std::make_unique<EventRouter>(
        *session, EventRouter::Hooks{.redraw = [] {},
                                     .to_client = [](int x, int y) { return ToClient(x, y, Placement{1, 0, 0}); }});
  }

  void Key(Uint32 type, SDL_Keycode sym, SDL_Scancode sc) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = sym;
    e.key.keysym.scancode = sc;
    router->Handle(e);
  }
  void Press(SDL_Keycode sym, SDL_Scancode sc, const char* text = nullptr) {
    Key(SDL_KEYDOWN, sym, sc);
    if (text) Text(text);
    Key(SDL_KEYUP, sym, sc);
  }
  void Text(const char* utf8) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    std::strncpy(e.text.text, utf8, sizeof e.text.text - 1);
    router->Handle(e);
  }
  void ClickOn(const TSensorLabel& label, bool release = true) {
    const TRect r = LabelBounds(label);
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = r.Left + 2;
    e.motion.y = r.Top + 2;
    router->Handle(e);
    e = {};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.x = r.Left + 2;
    e.button.y = r.Top + 2;
    e.button.button = SDL_BUTTON_LEFT;
    router->Handle(e);
    if (!release) return;
    e.type = SDL_MOUSEBUTTONUP;
    router->Handle(e);
  }
  void Quit() {
    SDL_Event e{};
    e.type = SDL_QUIT;
    router->Handle(e);
  }

  // A game on board 1 with the paddle kept left, until the name box opens.
  void PlayUntilTheNameBox() {
    Ticks(10);
    Press(SDLK_SPACE, SDL_SCANCODE_SPACE, " ");
    Key(SDL_KEYDOWN, SDLK_LEFT, SDL_SCANCODE_LEFT);
    for (int i = 0; i < 3000 && !form->NameEntry; ++i) Ticks(1);
    Key(SDL_KEYUP, SDLK_LEFT, SDL_SCANCODE_LEFT);
    ASSERT_TRUE(form->NameEntry);
  }

  const test::TempDir& game_dir = dir;
  test::TempDir replay_dir, tmp;
  TForm1* form = nullptr;
  Recorder* recorder = nullptr;
  std::unique_ptr<EventRouter> router;
};

TEST_F(Recording, ARunOfTheGamePlaysAgainToTheSameEndAndTheSameScoreFile) {
  Ticks(40);                                  // the title page, idle
  ClickOn(form->SensorLabel2);                // the help instead of the best players,
  ClickOn(form->SensorLabel3);                // with the web address
  ClickOn(form->SensorLabel1);                // START
  ASSERT_EQ(form->Notebook1.PageIndex, 0);
  PlayUntilTheNameBox();
  Ticks(20);                                  // the box waits
  Text("Zo\xC3\xA9x");                        // an accented letter
  Press(SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE);
  Press(SDLK_RETURN, SDL_SCANCODE_RETURN);
  ASSERT_EQ(form->Notebook1.PageIndex, 1);
  Ticks(50);
  Press(SDLK_RETURN, SDL_SCANCODE_RETURN);    // a second game, abandoned
  Ticks(15);
  Press(SDLK_s, SDL_SCANCODE_S, "s");
  Ticks(15);
  Quit();
  ASSERT_TRUE(form->Closed());

  const std::string text = recorder->Text();
  EXPECT_NE(text.find("\nscorefile "), std::string::npos);
  EXPECT_NE(text.find("\nclick SCORES\nclick WEB\nclick START\n"), std::string::npos);
  EXPECT_NE(text.find("\nchar 233\n"), std::string::npos);
  EXPECT_NE(text.find("\nchar 8\n"), std::string::npos);
  EXPECT_EQ(text.find("tick\ntick\n"), std::string::npos) << "consecutive ticks fold";
  EXPECT_TRUE(text.ends_with("state\nclose\n"));

  // The driver, in a folder holding another score file, says and writes
  // what the game said and wrote.
  WriteAll(replay_dir / kScoreFileName, "something else entirely");
  EXPECT_EQ(Replay(text, replay_dir.path(), tmp), Lines(platform->lines));
  EXPECT_EQ(ReadAll(replay_dir / kScoreFileName), ReadAll(game_dir / kScoreFileName));
  EXPECT_NE(Lines(platform->lines).find("open "), std::string::npos);
}

TEST_F(Recording, AGameThatEarnsAPlaceIsKeptAndWatchedFromItsOwnStart) {
  std::vector<std::string> states;  // right after each name went in
  for (const char* name : {"Ada", "Bob"}) {
    Ticks(5);
    Press(SDLK_RETURN, SDL_SCANCODE_RETURN);
    PlayUntilTheNameBox();
    Text(name);
    Press(SDLK_RETURN, SDL_SCANCODE_RETURN);
    ASSERT_EQ(form->Notebook1.PageIndex, 1);
    states.push_back("state " + replay::StateJson(*form));
  }
  const std::vector<std::string> kept = KeptGames(game_dir / "replays");
  ASSERT_EQ(kept.size(), 2u);
  ASSERT_EQ(form->ScoreValues[1], form->ScoreValues[2]) << "the same game twice, from the same start";
  // Of equal scores, the one kept earlier comes first.
  std::string score = std::to_string(form->ScoreValues[1]);
  score.insert(0, score.size() < 6 ? 6 - score.size() : 0, '0');
  EXPECT_EQ(kept[0], game_dir / "replays/" + score + "-Ada-2024-05-01.replay");
  EXPECT_EQ(kept[1], game_dir / "replays/" + score + "-Bob-2024-05-01.replay");

  for (std::size_t k = 0; k < kept.size(); ++k) {
    SCOPED_TRACE(kept[k]);
    // A kept file holds the whole run from the start (a game played
    // before shapes the next: the seed, the table), marked where its own
    // game began: just after the Enter that started it.
    const std::string script = ReadAll(kept[k]);
    const replay::Script parsed = replay::ParseScript(script);
    ASSERT_TRUE(parsed.errors.empty());
    std::size_t mark = 0, game_starts = 0;
    for (std::size_t i = 0; i < parsed.commands.size(); ++i) {
      const replay::Command& c = parsed.commands[i];
      if (c.kind == replay::CommandKind::WatchFromHere) mark = i;
      if (c.kind == replay::CommandKind::Down && c.number == 13 && !mark) ++game_starts;
    }
    EXPECT_EQ(game_starts, 2 * k + 1) << "the name's Enter of each game before, and this game's";
    ASSERT_GT(mark, 0u);
    EXPECT_EQ(parsed.commands[mark - 1].kind, replay::CommandKind::Down);
    EXPECT_EQ(parsed.commands[mark - 1].number, 13u);
    // It plays to the moment the name went in, and no further.
    test::TempDir dir;
    EXPECT_TRUE(Replay(script, dir.path(), tmp).ends_with(states[k] + "\nclosed\n"));
  }
}

TEST(RecorderText, TheStartComesFirstAndTheEventsFollowAsLines) {
  struct Case {
    RunStart start;
    const char* header;
  };
  const Case cases[] = {
      {{0, std::nullopt, ""}, "# t\nseed 0\nscorefile none\n"},
      {{4294967295u, std::string(), ""}, "# t\nseed 4294967295\nscorefile empty\n"},
      {{7, std::string("\x00\x7f\xff\x10", 4), ""}, "# t\nseed 7\nscorefile 007fff10\n"},
      {{0, std::nullopt, "why"}, "# t\n# why\nseed 0\nscorefile none\n"},
  };
  for (const Case& c : cases) {
    Recorder r(c.start, "t");
    EXPECT_EQ(r.Text(), c.header);
  }

  Recorder r({}, "t");
  r.Ticks(1);
  r.KeyDown(13);
  r.Char('\r');
  r.KeyUp(13);
  r.Ticks(2);
  r.Ticks(3);
  r.Second();
  r.Char('\xE9');
  r.Click(replay::LabelName::Scores);
  r.Click(replay::LabelName::Mail);
  r.Ticks(2'500'000'000ull);
  EXPECT_EQ(r.Text(), "# t\nseed 0\nscorefile none\n"
                      "tick\ndown 13\nchar 13\nup 13\ntick 5\nsecond\nchar 233\nclick SCORES\nclick MAIL\n"
                      "tick 1000000000\ntick 1000000000\ntick 500000000\n");
  // The driver reads every line the recorder writes.
  const replay::Script s = replay::ParseScript(r.Text());
  EXPECT_TRUE(s.errors.empty());
  // The three lines of ticks at the end run as one count.
  ASSERT_EQ(s.commands.size(), 10u);
  EXPECT_EQ(s.commands.back().number, 2'500'000'000u);
}

// Files that answer every read with one result.
class OneAnswer : public Files {
 public:
  explicit OneAnswer(FileRead answer) : answer_(std::move(answer)) {}
  FileRead Read(const std::string& path, FileAccess access, std::size_t limit) override {
    asked = path;
    access_ = access;
    limit_ = limit;
    return answer_;
  }
  std::unique_ptr<FileReplacement> BeginReplace(const std::string&, std::string&) override { return nullptr; }
  FileStep WriteFile(const std::string&, std::span<const std::uint8_t>, std::string&) override {
    return FileStep::Create;
  }
  void RemoveLeftovers(const std::string&) override {}
  FileCopy CopyToNew(const std::string&, const std::string&, std::string&) override { return FileCopy::Failed; }
  bool Delete(const std::string&, std::string&) override { return false; }

  std::string asked;
  FileAccess access_ = FileAccess::Read;
  std::size_t limit_ = 0;

 private:
  FileRead answer_;
};

TEST(RecorderStart, TheScoreFileIsReadAsTheGameReadsIt) {
  using R = FileRead::Result;
  const struct {
    FileRead read;
    std::optional<std::string> bytes;
    const char* note;
  } cases[] = {
      {{R::Read, {'a', 0, 'c'}, ""}, std::string("a\0c", 3), ""},
      {{R::Read, {}, ""}, std::string(), ""},
      {{R::Absent, {}, "Is a directory"}, std::nullopt, ""},
      {{R::Refused, {}, "Permission denied"}, std::nullopt,
       "the score file there could not be read (Permission denied), so the game started without it"},
      {{R::Failed, {}, "Input/output error"}, std::nullopt,
       "the score file there could not be read (Input/output error), so the game started without it"},
  };
  for (const auto& c : cases) {
    OneAnswer files(c.read);
    const RunStart start = FindStart(files, "/data", 9);
    EXPECT_EQ(files.asked, std::string("/data/") + kScoreFileName);
    EXPECT_EQ(files.access_, FileAccess::ReadWrite);
    EXPECT_EQ(files.limit_, kScoreFileReadLimit);
    EXPECT_EQ(start.seed, 9u);
    EXPECT_EQ(start.score_file, c.bytes);
    EXPECT_EQ(start.note, c.note);
  }
}

TEST(RecorderFile, FlushedLinesReachTheFileAndAFailureIsToldOnce) {
  test::TempDir dir;
  Recorder r({}, "t");
  std::string error;
  ASSERT_TRUE(r.StreamTo(dir / "game.replay", error)) << error;
  EXPECT_EQ(ReadAll(dir / "game.replay"), r.Text()) << "the start at once";
  r.KeyDown(39);
  r.Ticks(4);
  r.Flush();
  // Ticks still being counted are not a line yet: the file ends on the
  // last whole line, and a file cut there is a script.
  EXPECT_TRUE(ReadAll(dir / "game.replay").ends_with("\ndown 39\n"));
  r.Second();
  r.Flush();
  EXPECT_TRUE(ReadAll(dir / "game.replay").ends_with("\ndown 39\ntick 4\nsecond\n"));

  EXPECT_FALSE(r.StreamTo(dir / "no/such/folder/x.replay", error));
  EXPECT_EQ(error, "Cannot record to " + dir / "no/such/folder/x.replay" + ": No such file or directory");

  if (::access("/dev/full", W_OK) == 0) {
    std::vector<std::string> told;
    Recorder full({}, "t");
    full.OnFailure = [&](const std::string& why) { told.push_back(why); };
    ASSERT_TRUE(full.StreamTo("/dev/full", error));
    full.KeyDown(13);
    full.Flush();
    full.Second();
    full.Flush();
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0], "Cannot record to /dev/full: No space left on device");
    EXPECT_NE(full.Text().find("\nsecond\n"), std::string::npos) << "the recording goes on in memory";
  }
}

TEST(RecorderFile, ARecordingNeverWritesOverTheGamesFilesNorAFileThatIsThere) {
  test::TempDir dir;
  const std::string data = dir / "data";
  ASSERT_EQ(::mkdir(data.c_str(), 0700), 0);
  ASSERT_EQ(::mkdir((data + "/replays").c_str(), 0700), 0);
  WriteAll(data + "/qtolv_e.dat", "the table");
  WriteAll(data + "/replays/500-Ada-2024-05-01.replay", "a kept game");
  WriteAll(dir / "mine.txt", "the player's own");
  ASSERT_EQ(::symlink(data.c_str(), (dir / "also-data").c_str()), 0);
  ASSERT_EQ(::mkdir((dir / "folder").c_str(), 0700), 0);

  const struct {
    std::string path;
    bool replace;
    std::string why;  // after "Cannot record to PATH: "
  } refused[] = {
      {data + "/qtolv_e.dat", true, "it is in the game's data folder " + data + ", whose files only the game writes"},
      {data + "/replays/500-Ada-2024-05-01.replay", true,
       "it is in the game's data folder " + data + ", whose files only the game writes"},
      {dir / "also-data/qtolv_e.dat", true,
       "it is in the game's data folder " + data + ", whose files only the game writes"},
      {data + "/new.replay", false, "it is in the game's data folder " + data + ", whose files only the game writes"},
      {dir / "mine.txt", false, "a file of that name is there already (--replace writes over it)"},
      {dir / "folder", true, "Is a directory"},
  };
  for (const auto& c : refused) {
    SCOPED_TRACE(c.path);
    std::string error, looked;
    EXPECT_FALSE(CanRecordTo(c.path, c.replace, data, looked));
    Recorder r({}, "t");
    EXPECT_FALSE(r.StreamTo(c.path, error, c.replace, data));
    EXPECT_EQ(error, "Cannot record to " + c.path + ": " + c.why);
    EXPECT_EQ(looked, error);
  }
  EXPECT_EQ(ReadAll(data + "/qtolv_e.dat"), "the table");
  EXPECT_EQ(ReadAll(data + "/replays/500-Ada-2024-05-01.replay"), "a kept game");
  EXPECT_EQ(ReadAll(dir / "mine.txt"), "the player's own");
  EXPECT_EQ(::access((data + "/new.replay").c_str(), F_OK), -1);

  // Asked to, a new file takes the name; another name of the old file
  // keeps what it held.
  ASSERT_EQ(::link((dir / "mine.txt").c_str(), (dir / "other-name.txt").c_str()), 0);
  std::string error;
  Recorder r({}, "t");
  ASSERT_TRUE(r.StreamTo(dir / "mine.txt", error, true, data)) << error;
  EXPECT_EQ(ReadAll(dir / "mine.txt"), r.Text());
  EXPECT_EQ(ReadAll(dir / "other-name.txt"), "the player's own");
}

TEST(RecorderFile, APipeNobodyReadsFailsAtOnceAndOneThatIsReadGetsTheLines) {
  test::TempDir dir;
  const std::string fifo = dir / "pipe";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  std::string error;
  {
    Recorder r({}, "t");
    EXPECT_FALSE(r.StreamTo(fifo, error));
    EXPECT_EQ(error, "Cannot record to " + fifo + ": No such device or address (nobody reads from it)");
  }
  const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  Recorder r({}, "t");
  ASSERT_TRUE(r.StreamTo(fifo, error)) << error;
  char buf[256];
  const ssize_t n = ::read(reader, buf, sizeof buf);
  ASSERT_GT(n, 0);
  EXPECT_EQ(std::string(buf, static_cast<std::size_t>(n)), r.Text());
  // The reader goes away: the next write fails with the system's text
  // (the game ignores SIGPIPE, as this test does for the moment).
  ::close(reader);
  struct sigaction ignore {}, old {};
  ignore.sa_handler = SIG_IGN;
  ::sigaction(SIGPIPE, &ignore, &old);
  std::vector<std::string> told;
  r.OnFailure = [&](const std::string& why) { told.push_back(why); };
  r.Second();
  r.Flush();
  ::sigaction(SIGPIPE, &old, nullptr);
  ASSERT_EQ(told.size(), 1u);
  EXPECT_EQ(told[0], "Cannot record to " + fifo + ": Broken pipe");
}

TEST(RecorderFile, AFileThatFillsUpEndsOnItsLastWholeLine) {
  // The file may grow to limit bytes and no further, as on a full disk:
  // the write that crosses it is cut short, the next one fails.
  test::TempDir dir;
  Recorder r({}, "t");
  std::string error;
  ASSERT_TRUE(r.StreamTo(dir / "game.replay", error)) << error;
  for (int i = 0; i < 20; ++i) r.KeyDown(37);
  r.Flush();
  const std::size_t limit = r.Text().size() + 25;
  struct rlimit old {};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
  struct sigaction ignore {}, old_action {};
  ignore.sa_handler = SIG_IGN;
  ::sigaction(SIGXFSZ, &ignore, &old_action);
  struct rlimit small = old;
  small.rlim_cur = limit;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  std::vector<std::string> told;
  r.OnFailure = [&](const std::string& why) { told.push_back(why); };
  for (int i = 0; i < 20; ++i) r.KeyUp(37);
  r.Flush();
  ::setrlimit(RLIMIT_FSIZE, &old);
  ::sigaction(SIGXFSZ, &old_action, nullptr);

  ASSERT_EQ(told.size(), 1u);
  EXPECT_EQ(told[0], "Cannot record to " + dir / "game.replay" + ": File too large");
  const std::string file = ReadAll(dir / "game.replay");
  EXPECT_LT(file.size(), limit);
  EXPECT_TRUE(file.ends_with("\nup 37\n")) << file;
  EXPECT_EQ(r.Text().substr(0, file.size()), file);
  const replay::Script played = replay::ParseScript(file);
  EXPECT_TRUE(played.errors.empty());
}

}  // namespace
}  // namespace qeb
