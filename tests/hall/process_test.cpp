// The server as a program of its own: killed in the middle of taking
// games, and two of them on one PostgreSQL.
#include <httplib.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <map>
#include <mutex>
#include <regex>
#include <thread>

#include "tests/hall/hall_support.h"

namespace qeb::hall {
namespace {

using testing::Field;

// qeb-tolvan-hall started with args, on a free port it reports.
class HallProcess {
 public:
  // Returns only after the server has printed its first line or closed its output. port_ stays 0
  // if the program could not be run or named no port, so the tests check it first.
  explicit HallProcess(std::vector<std::string> args) {
    args.insert(args.begin(), QEB_HALL_BINARY);
    for (const char* a : {"--port", "0", "--rate", "0", "--workers", "2"}) args.push_back(a);
    int out[2];
    if (::pipe(out) != 0) throw std::runtime_error("pipe");
    pid_ = ::fork();
    if (pid_ == 0) {
      ::dup2(out[1], 1);
      ::close(out[0]);
      // The pointers borrow the strings in args, which stay alive until execv replaces the
      // process. execv needs the closing null pointer.
      std::vector<char*> argv;
      for (std::string& a : args) argv.push_back(a.data());
      argv.push_back(nullptr);
      ::execv(argv[0], argv.data());
      ::_exit(127);
    }
    ::close(out[1]);
    // The parent has closed its own write end, so a child that dies early ends this loop instead
    // of blocking it.
    std::string line;
    char ch;
    while (::read(out[0], &ch, 1) == 1 && ch != '\n') line += ch;
    ::close(out[0]);
    std::smatch m;
    if (std::regex_search(line, m, std::regex(":([0-9]+)/"))) port_ = std::stoi(m[1]);
  }
  ~HallProcess() { Kill(SIGTERM); }
  // Waits for the process to be gone, so a new server can open the same folder. Setting pid_ to -1
  // makes the destructor's later call do nothing after a test has killed the server itself.
  void Kill(int sig) {
    if (pid_ <= 0) return;
    ::kill(pid_, sig);
    int status = 0;
    ::waitpid(pid_, &status, 0);
    pid_ = -1;
  }
  int port() const { return port_; }
  httplib::Client Client() const {
    httplib::Client c("127.0.0.1", port_);
    c.set_read_timeout(60, 0);
    c.set_connection_timeout(5, 0);
    return c;
  }

 private:
  pid_t pid_ = -1;
  int port_ = 0;
};

TEST(HallProcess, KilledWhileTakingGamesItKeepsEveryGameItAcknowledged) {
  test::TempDir dir;
  // Games 0 to 39 are for the clients; game 40 is kept for the restarted server. DistinctGames
  // names each game "P" plus its index, which is how the name can be checked later.
  const std::vector<std::string>& games = testing::DistinctGames(41);
  std::atomic<std::size_t> next{0};
  std::mutex mutex;
  std::map<std::int64_t, std::string> acknowledged;
  {
    HallProcess hall({"--data", dir.path()});
    ASSERT_GT(hall.port(), 0);
    std::atomic<bool> stop{false};
    std::vector<std::thread> clients;
    for (int t = 0; t < 4; ++t) {
      clients.emplace_back([&] {
        httplib::Client c = hall.Client();
        for (std::size_t n = next++; !stop && n < 40; n = next++) {
          const std::string name = "P" + std::to_string(n);
          auto res = c.Post("/api/games", games[n], "text/plain");
          // A request cut off by the kill has no result and is not counted, whether or not its
          // game was stored.
          if (res && res->status == 201) {
            std::lock_guard lock(mutex);
            acknowledged[Field(res->body, "id")] = name;
          }
        }
      });
    }
    // Waits at most 2000 times 5 ms, about 10 seconds, for 20 of the 40 games. The sleep is
    // outside the lock so that clients can record their answers.
    for (int i = 0; i < 2000; ++i) {
      {
        std::lock_guard lock(mutex);
        if (acknowledged.size() >= 20) break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // The kill comes before stop is set, so the server is not given a quiet moment first.
    hall.Kill(SIGKILL);
    stop = true;
    for (std::thread& t : clients) t.join();
  }
  ASSERT_GE(acknowledged.size(), 20u);
  HallProcess again({"--data", dir.path()});
  ASSERT_GT(again.port(), 0);
  httplib::Client c = again.Client();
  for (const auto& [id, name] : acknowledged) {
    auto res = c.Get(("/api/games/" + std::to_string(id)).c_str());
    ASSERT_TRUE(res);
    ASSERT_EQ(res->status, 200) << "game " << id << " was acknowledged and is gone";
    EXPECT_NE(res->body.find("\"name\":\"" + name + "\""), std::string::npos) << res->body;
  }
  // And it takes games again.
  auto res = c.Post("/api/games", games[40], "text/plain");
  ASSERT_TRUE(res);
  EXPECT_EQ(res->status, 201) << res->body;
}

TEST(HallProcess, TwoServersOnOnePostgresTakeTheSameGameOnce) {
  testing::PgCluster& pg = testing::Postgres();
  if (pg.missing()) GTEST_SKIP() << pg.error();
  ASSERT_FALSE(pg.conninfo().empty()) << pg.error();
  const std::string db = pg.Database("twoservers");
  ASSERT_FALSE(db.empty());
  HallProcess a({"--database", db});
  // The second starts once the first has made the schema, and also takes
  // its steps as none are left.
  HallProcess b({"--database", db});
  ASSERT_GT(a.port(), 0);
  ASSERT_GT(b.port(), 0);
  const std::vector<std::string>& games = testing::DistinctGames(10);
  for (int round = 0; round < 10; ++round) {
    const std::string& recording = games[static_cast<std::size_t>(round)];
    int statuses[2] = {0, 0};
    // Each thread writes its own element, and both are read only after the joins. No answer counts
    // as -1, which fails the check for 201.
    std::thread ta([&] {
      auto res = a.Client().Post("/api/games", recording, "text/plain");
      statuses[0] = res ? res->status : -1;
    });
    std::thread tb([&] {
      auto res = b.Client().Post("/api/games", recording, "text/plain");
      statuses[1] = res ? res->status : -1;
    });
    ta.join();
    tb.join();
    // Either server may win the race, so the smaller status must be 201 and the larger 409.
    EXPECT_EQ(std::min(statuses[0], statuses[1]), 201) << round;
    EXPECT_EQ(std::max(statuses[0], statuses[1]), 409) << round;
  }
  auto top = b.Client().Get("/api/top?limit=100");
  ASSERT_TRUE(top);
  // Ten rounds leave ten games, counted through b whichever server took them.
  EXPECT_EQ(Field(top->body, "total"), 10);
}

}  // namespace
}  // namespace qeb::hall
