// qeb-tolvan --submit against a real hall: one line and one exit status for
// each thing that can become of a game.
#include <fstream>
#include <sstream>
#include <thread>

#include "hall/server.h"
#include "hall/submit.h"
#include "tests/hall/hall_support.h"

namespace qeb::hall {
namespace {

// Runs a hall server on its own thread over an empty SQLite store, then puts a table of files and
// addresses through SubmitGame, comparing the status, the start of each stream and the number of
// lines. The rows share one store and run in order: the duplicate row relies on the row before it
// having been accepted as game 1.
TEST(HallSubmit, EachOutcomeHasItsLineAndStatus) {
  test::TempDir dir;
  std::unique_ptr<Store> store = OpenSqlite(dir / "hall.sqlite");
  ServerConfig config;
  // Port 0 lets the system pick a free port, so the address can be built only after Bind, from
  // server.port().
  config.port = 0;
  config.submissions_per_minute = 0;
  HallServer server(*store, config);
  std::string why;
  ASSERT_TRUE(server.Bind(why)) << why;
  std::thread serving([&] { server.Serve(); });
  const std::string url = "http://127.0.0.1:" + std::to_string(server.port());

  auto file = [&](const std::string& name, const std::string& text) {
    std::ofstream(dir / name, std::ios::binary) << text;
    return dir / name;
  };
  const std::string game = file("game.replay", testing::ShortGame().recording);
  const struct {
    std::string file, url;
    int status;
    const char* out;
    const char* err;
  } cases[] = {
      {game, url, kSubmitAccepted, "Accepted: Bot, ", ""},
      {game, url + "/", kSubmitDuplicate, "Already in the world table: this game is in the table already, as game 1", ""},
      {file("golden.replay", testing::Golden()), url, kSubmitRefused,
       "Refused (not-a-game): line 1349: the hidden mode's lives command was used", ""},
      {file("junk.replay", "jump\n"), url, kSubmitRefused, "Refused (malformed): line 1: ", ""},
      {dir / "missing.replay", url, kSubmitFailed, "", "Cannot read "},
      {game, "http://127.0.0.1:1", kSubmitFailed, "", "Cannot reach the hall at http://127.0.0.1:1: "},
  };
  for (const auto& c : cases) {
    std::ostringstream out, err;
    EXPECT_EQ(SubmitGame(c.file, c.url, out, err), c.status) << c.out << c.err;
    const std::string o = out.str(), e = err.str();
    // Searching backwards from position 0 matches only at the start, so this tests a prefix; an
    // empty expectation matches whatever was written.
    EXPECT_EQ(o.rfind(c.out, 0), 0u) << o;
    EXPECT_EQ(e.rfind(c.err, 0), 0u) << e;
    EXPECT_EQ(std::count(o.begin(), o.end(), '\n') + std::count(e.begin(), e.end(), '\n'), 1) << o << e;
  }
  // Stop must come before join, which waits for Serve to return.
  server.Stop();
  serving.join();
}

}  // namespace
}  // namespace qeb::hall
