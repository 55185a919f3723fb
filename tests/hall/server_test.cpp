// The hall over HTTP on the loopback: what a client sees, and the limits
// that keep the server serving.
#include <httplib.h>

#include <atomic>
#include <condition_variable>
#include <fstream>
#include <mutex>
#include <regex>
#include <set>
#include <thread>

#include "hall/server.h"
#include "tests/hall/hall_support.h"

namespace qeb::hall {
namespace {

using testing::Field;
using testing::Renamed;
using testing::ShortGame;

// A hall on a free loopback port, over SQLite in a temporary folder.
class Hall {
 public:
  // dir_ is declared before store_, so the folder exists when the database is opened and is
  // removed only after it is closed.
  explicit Hall(ServerConfig config = Fast()) : store_(OpenSqlite(dir_ / "hall.sqlite")) {
    config.port = 0;
    server_ = std::make_unique<HallServer>(*store_, config);
    server_->Log = [this](const std::string& line) {
      std::lock_guard lock(mutex_);
      log_.push_back(line);
    };
    std::string why;
    // Binding here, before the thread starts, means port() is known when the constructor returns.
    // A failure throws while there is no thread yet to join.
    if (!server_->Bind(why)) throw std::runtime_error(why);
    thread_ = std::thread([this] { server_->Serve(); });
  }
  // Serve runs on server_ in thread_, so it has to end and be joined before the members are
  // destroyed. Destroying a joinable std::thread would end the program.
  ~Hall() {
    server_->Stop();
    thread_.join();
  }
  // Zero submissions per minute stands for no rate limit: the load test sends 200 recordings from
  // one address and expects none to be lost to it.
  static ServerConfig Fast() {
    ServerConfig c;
    c.workers = 4;
    c.queue = 64;
    c.submissions_per_minute = 0;
    return c;
  }
  httplib::Client Client() const {
    httplib::Client c("127.0.0.1", server_->port());
    c.set_read_timeout(60, 0);
    return c;
  }
  Store& store() { return *store_; }

 private:
  test::TempDir dir_;
  std::unique_ptr<Store> store_;
  std::unique_ptr<HallServer> server_;
  std::thread thread_;
  std::mutex mutex_;
  std::vector<std::string> log_;
};

httplib::Result Send(httplib::Client& c, const std::string& recording, const std::string& path = "/api/games") {
  return c.Post(path.c_str(), recording, "text/plain");
}

TEST(HallServer, AGameIsAcceptedOnceAndCanBeReadAndWatched) {
  Hall hall;
  httplib::Client c = hall.Client();
  const std::string recording = ShortGame().recording;
  // Whatever the client claims goes unread.
  auto res = c.Post("/api/games?score=999999&name=Forger", {{"X-Score", "999999"}}, recording, "text/plain");
  ASSERT_TRUE(res);
  ASSERT_EQ(res->status, 201) << res->body;
  const std::int64_t id = Field(res->body, "id");
  EXPECT_EQ(Field(res->body, "score"), ShortGame().score);
  EXPECT_NE(res->body.find("\"name\":\"Bot\""), std::string::npos) << res->body;

  // The added comment line changes the bytes but not the play, so the hall must still know the
  // game and answer with the first one's id.
  auto again = Send(c, recording + "# once more\n");
  ASSERT_TRUE(again);
  EXPECT_EQ(again->status, 409) << again->body;
  EXPECT_NE(again->body.find("\"status\":\"duplicate\""), std::string::npos);
  EXPECT_EQ(Field(again->body, "id"), id);

  auto top = c.Get("/api/top?limit=5");
  ASSERT_TRUE(top);
  EXPECT_EQ(top->status, 200);
  EXPECT_EQ(Field(top->body, "total"), 1);
  // Field returns the first match in the text, so rank and score are those of the first entry
  // listed.
  EXPECT_EQ(Field(top->body, "rank"), 1);
  EXPECT_EQ(Field(top->body, "score"), ShortGame().score);
  auto facts = c.Get(("/api/games/" + std::to_string(id)).c_str());
  ASSERT_TRUE(facts);
  EXPECT_EQ(facts->status, 200);
  EXPECT_EQ(Field(facts->body, "ticks"), static_cast<std::int64_t>(ShortGame().ticks));
  auto replay = c.Get(("/api/games/" + std::to_string(id) + ".replay").c_str());
  ASSERT_TRUE(replay);
  EXPECT_EQ(replay->status, 200);
  // The first upload comes back byte for byte, without the line added in the second.
  EXPECT_EQ(replay->body, recording);
  EXPECT_EQ(replay->get_header_value("X-Content-Type-Options"), "nosniff");
}

TEST(HallServer, NamesComeBackAsTextNeverAsMarkup) {
  Hall hall;
  httplib::Client c = hall.Client();
  // Renamed swaps the typed "Bot" for this name and leaves the play alone. It finds its place by
  // those key events, so it depends on ShortGame using that name.
  auto res = Send(c, Renamed(ShortGame().recording, "<i>&\"x"));
  ASSERT_TRUE(res);
  ASSERT_EQ(res->status, 201) << res->body;
  auto top = c.Get("/api/top");
  ASSERT_TRUE(top);
  EXPECT_NE(top->body.find(R"("name":"\u003ci\u003e\u0026\"x")"), std::string::npos) << top->body;
  EXPECT_EQ(top->body.find('<'), std::string::npos);
  EXPECT_EQ(top->get_header_value("Content-Type"), "application/json");
}

TEST(HallJson, TextStaysTextWhereverItLands) {
  // U+0090 is a control character and gets escaped, while U+00A0 just past that range goes through
  // as it is. U+2028 and U+2029 are escaped because older JavaScript took them for line ends
  // inside a string. The literal is split before the b, which would otherwise be read as another
  // hex digit of \x90.
  const struct {
    std::string text, json;
  } cases[] = {
      {"Ann", R"("Ann")"},
      {"a\"b\\c", R"("a\"b\\c")"},
      {"</script><b>&'", R"("\u003c/script\u003e\u003cb\u003e\u0026\u0027")"},
      {std::string("\x01\n\x7f", 3), R"("\u0001\n\u007f")"},
      {"a\xc2\x90" "b\xc2\xa0", "\"a\\u0090b\xc2\xa0\""},
      {"x\xe2\x80\xa8y\xe2\x80\xa9z\xc3\xa9", "\"x\\u2028y\\u2029z\xc3\xa9\""},
  };
  for (const auto& c : cases) EXPECT_EQ(JsonText(c.text), c.json) << c.text;
}

TEST(HallServer, RefusalsHaveAStatusAndAReason) {
  ServerConfig config = Hall::Fast();
  // Below the 300,000 bytes of the second case, so that one is refused for its size.
  config.limits.max_bytes = 200'000;
  Hall hall(config);
  httplib::Client c = hall.Client();
  // 400 is for text that is no recording, 413 for too many bytes, and 422 for a recording that can
  // be read but is not accepted as a game.
  const struct {
    std::string recording;
    int status;
    const char* word;
  } cases[] = {
      {"jump\n", 400, "malformed"},
      {std::string(300'000, '#'), 413, "too-large"},
      {"tick 1000000000\ntick 1000000000\n", 422, "over-budget"},
      {"seed 0\nscorefile none\ntick 5\n", 422, "not-a-game"},
      {testing::Golden(), 422, "not-a-game"},
  };
  for (const auto& k : cases) {
    auto res = Send(c, k.recording);
    ASSERT_TRUE(res) << k.word;
    EXPECT_EQ(res->status, k.status) << k.word << ": " << res->body;
    EXPECT_NE(res->body.find(std::string("\"status\":\"") + k.word + "\""), std::string::npos) << res->body;
    EXPECT_NE(res->body.find("\"reason\":\""), std::string::npos) << res->body;
  }
  for (const char* path : {"/api/games/0", "/api/games/x", "/api/games/99", "/api/games/99.replay"}) {
    auto res = c.Get(path);
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 404) << path;
  }
  // A limit out of range is refused, not cut down to the largest one allowed.
  auto bad = c.Get("/api/top?limit=1000");
  ASSERT_TRUE(bad);
  EXPECT_EQ(bad->status, 400);
  EXPECT_EQ(hall.store().Count(), 0);
}

TEST(HallServer, ThePageComesFromTheSameOriginWithItsOwnRules) {
  test::TempDir web;
  // The unnamed stream is closed at the end of this statement, so the page is on disk before the
  // server starts.
  std::ofstream(web / "index.html") << "<!doctype html><title>QEB Tolvan</title>";
  ServerConfig config = Hall::Fast();
  config.web_dir = web.path();
  Hall hall(config);
  httplib::Client c = hall.Client();
  auto page = c.Get("/");
  ASSERT_TRUE(page);
  EXPECT_EQ(page->status, 200);
  EXPECT_NE(page->body.find("QEB Tolvan"), std::string::npos);
  // The API's policy, default-src 'none', would keep the page from loading its own scripts and
  // styles, so it must not be sent here.
  EXPECT_FALSE(page->has_header("Content-Security-Policy"));
  auto api = c.Get("/api/top");
  ASSERT_TRUE(api);
  EXPECT_EQ(api->get_header_value("Content-Security-Policy"), "default-src 'none'; frame-ancestors 'none'");
  auto outside = c.Get("/../hall.sqlite");
  ASSERT_TRUE(outside);
  EXPECT_NE(outside->status, 200);
}

TEST(HallServer, OneAddressSendsNoMoreThanItsRate) {
  ServerConfig config = Hall::Fast();
  config.submissions_per_minute = 1;
  config.submission_burst = 2;
  Hall hall(config);
  httplib::Client c = hall.Client();
  std::vector<int> statuses;
  for (int i = 0; i < 3; ++i) {
    auto res = Send(c, "jump\n");
    ASSERT_TRUE(res);
    statuses.push_back(res->status);
  }
  // The burst of 2 is used up by two malformed recordings, so refused ones count too. The third
  // gets 429 rather than 400, which shows the rate is checked before the text is read.
  EXPECT_EQ(statuses, (std::vector<int>{400, 400, 429}));
}

TEST(HallServer, BehindAProxyTheSenderIsTheAddressTheProxySaw) {
  ServerConfig config = Hall::Fast();
  config.submissions_per_minute = 1;
  config.submission_burst = 1;
  config.behind_proxy = true;
  Hall hall(config);
  httplib::Client c = hall.Client();
  auto from = [&](const char* forwarded) {
    auto res = c.Post("/api/games", {{"X-Forwarded-For", forwarded}}, "jump\n", "text/plain");
    return res ? res->status : -1;
  };
  EXPECT_EQ(from("203.0.113.7"), 400);
  EXPECT_EQ(from("203.0.113.7"), 429);
  // What the sender wrote before the proxy's own entry does not count.
  EXPECT_EQ(from("203.0.113.7, 198.51.100.2"), 400);
  // The last entry is the same as in the call before, whose single allowance is spent. Neither the
  // changed first entry nor the missing space after the comma makes it a new sender.
  EXPECT_EQ(from("203.0.113.9,198.51.100.2"), 429);
}

TEST(HallServer, AGameTheQueueCannotTakeIsTurnedAwayNotDropped) {
  // The one worker is held until the test lets it go, and the queue holds
  // nothing beside it.
  std::mutex mutex;
  std::condition_variable cv;
  bool started = false, go = false;
  ServerConfig config = Hall::Fast();
  config.workers = 1;
  config.queue = 0;
  // Runs in place of the plain check: it reports that the worker is busy, then sleeps until go is
  // set. Waiting releases the mutex, so the test can take it to set go.
  config.verify = [&](std::string_view text, const Limits& limits) {
    std::unique_lock lock(mutex);
    started = true;
    cv.notify_all();
    cv.wait(lock, [&] { return go; });
    return VerifyRecording(text, limits);
  };
  Hall hall(config);
  int held = 0;
  std::thread sender([&] {
    httplib::Client c = hall.Client();
    auto res = Send(c, ShortGame().recording);
    held = res ? res->status : -1;
  });
  {
    // Without this wait the second game could reach the worker first, and the wrong one would be
    // turned away.
    std::unique_lock lock(mutex);
    cv.wait(lock, [&] { return started; });
  }
  httplib::Client c = hall.Client();
  // Another name makes this a game of its own, so the refusal cannot be for a duplicate.
  auto turned = Send(c, Renamed(ShortGame().recording, "Later"));
  ASSERT_TRUE(turned);
  EXPECT_EQ(turned->status, 503);
  EXPECT_NE(turned->body.find("\"status\":\"busy\""), std::string::npos) << turned->body;
  EXPECT_EQ(turned->get_header_value("Retry-After"), "5");
  {
    // go is changed under the mutex so that the worker cannot miss the wake-up between testing it
    // and falling asleep.
    std::lock_guard lock(mutex);
    go = true;
  }
  cv.notify_all();
  sender.join();
  // The game the queue took in was answered, and is in the table.
  EXPECT_EQ(held, 201);
  EXPECT_EQ(hall.store().Count(), 1);
}

// Eight clients at once, some of them hostile, while others read the
// table: every game acknowledged is in it, and nothing else is.
TEST(HallServer, UnderLoadNothingAcknowledgedIsLost) {
  Hall hall;
  // 8 clients times 25 sends make 200. In every five, three are real games and two are bad, which
  // gives 120 accepted and 80 refused.
  constexpr int kClients = 8, kEach = 25;
  // Endless ticks, within the size of a recording.
  std::string endless;
  // 1000 lines of 16 bytes are only 16,000 bytes, yet ask for 10^12 ticks.
  for (int i = 0; i < 1000; ++i) endless += "tick 1000000000\n";
  std::atomic<int> over_budget{0};
  const std::vector<std::string>& games = testing::DistinctGames(kClients * kEach * 3 / 5);
  std::atomic<std::size_t> next{0};
  std::mutex mutex;
  std::map<std::int64_t, std::string> acknowledged;
  std::atomic<int> reads{0}, refused{0}, failures{0};
  std::atomic<bool> done{false};
  std::vector<std::thread> clients;
  for (int t = 0; t < kClients; ++t) {
    clients.emplace_back([&] {
      httplib::Client c = hall.Client();
      for (int i = 0; i < kEach; ++i) {
        std::string recording, name;
        // Send 9 would otherwise be one of the i % 5 == 4 cases, so the endless recording replaces
        // a bad one and the totals stay the same.
        if (i == 9) {
          recording = endless;
        } else if (i % 5 == 3) {
          recording = "tick 4294967295\n";
        } else if (i % 5 == 4) {
          recording = std::string(10'000, 'x');
        } else {
          // The shared counter gives each game to one client only. The 8 times 15 real sends use
          // exactly the 120 games made, so n stays in range.
          const std::size_t n = next++;
          recording = games[n];
          name = "P" + std::to_string(n);
        }
        auto res = Send(c, recording);
        if (!res) {
          ++failures;
          continue;
        }
        if (res->status == 201) {
          std::lock_guard lock(mutex);
          // Two games answered with the same id would share one entry here, and the size check
          // below would fail.
          acknowledged[Field(res->body, "id")] = name;
        } else {
          ++refused;
          if (res->body.find("\"over-budget\"") != std::string::npos) ++over_budget;
        }
      }
    });
  }
  std::thread reader([&] {
    httplib::Client c = hall.Client();
    while (!done) {
      auto res = c.Get("/api/top?limit=100");
      if (res && res->status == 200) ++reads;
    }
  });
  for (std::thread& t : clients) t.join();
  // The reader loops until this is set, so it must come after the clients are joined and before
  // the reader is.
  done = true;
  reader.join();
  EXPECT_EQ(failures.load(), 0);
  EXPECT_EQ(acknowledged.size(), static_cast<std::size_t>(kClients * kEach * 3 / 5));
  EXPECT_EQ(refused.load(), kClients * kEach * 2 / 5);
  // One for each client's endless recording; the single huge tick line is expected to be refused
  // under another word.
  EXPECT_EQ(over_budget.load(), kClients);
  EXPECT_GT(reads.load(), 0);
  // Together with the lookups below, equal counts mean that the store holds the acknowledged games
  // and no others.
  EXPECT_EQ(hall.store().Count(), static_cast<std::int64_t>(acknowledged.size()));
  for (const auto& [id, name] : acknowledged) {
    const std::optional<StoredGame> g = hall.store().Get(id);
    ASSERT_TRUE(g) << id;
    EXPECT_EQ(g->name, name);
  }
}

}  // namespace
}  // namespace qeb::hall
