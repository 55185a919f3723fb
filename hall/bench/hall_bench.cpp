// The hall's figures, measured in one run and printed as a Markdown table:
// the CPU one replay takes for the golden game's length, games taken a
// second by one worker with their replay, and reads of the top 100 at
// 100 000 games, in SQLite and (given a connection string) PostgreSQL.
//
// usage: qeb_hall_bench SOURCE_DIR [POSTGRES_CONNINFO]
#include <httplib.h>
#include <libpq-fe.h>
#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <thread>

#include "hall/server.h"
#include "hall/store.h"
#include "hall/verify.h"
#include "tests/hall/fair_game.h"
#include "tests/unit/temp_dir.h"

namespace {

using namespace qeb::hall;
using Clock = std::chrono::steady_clock;

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

void Row(const std::string& what, const std::string& figure) { std::printf("| %s | %s |\n", what.c_str(), figure.c_str()); }

std::string Fmt(const char* f, double v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, f, v);
  return buf;
}

// Games a second that one worker takes over HTTP, each replayed and stored.
double Throughput(Store& store, const std::vector<std::string>& games, double seconds) {
  ServerConfig config;
  config.port = 0;
  config.workers = 1;
  config.queue = 16;
  config.submissions_per_minute = 0;
  HallServer server(store, config);
  std::string why;
  if (!server.Bind(why)) return 0;
  std::thread serving([&] { server.Serve(); });
  std::atomic<int> accepted{0}, next{0};
  const auto end = Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
  const auto start = Clock::now();
  std::vector<std::thread> clients;
  for (int t = 0; t < 4; ++t) {
    clients.emplace_back([&] {
      httplib::Client c("127.0.0.1", server.port());
      while (Clock::now() < end) {
        const std::size_t n = static_cast<std::size_t>(next++);
        if (n >= games.size()) break;
        auto res = c.Post("/api/games", games[n], "text/plain");
        if (res && res->status == 201) ++accepted;
      }
    });
  }
  for (std::thread& t : clients) t.join();
  const double took = std::chrono::duration<double>(Clock::now() - start).count();
  server.Stop();
  serving.join();
  return accepted / took;
}

// The top 100 read through the store, and through HTTP.
void Reads(const std::string& name, Store& store) {
  std::vector<double> direct, http;
  for (int i = 0; i < 200; ++i) {
    const auto t0 = Clock::now();
    const auto top = store.Top(0, 100);
    direct.push_back(Ms(Clock::now() - t0));
    if (top.size() != 100) std::fprintf(stderr, "only %zu games in the top\n", top.size());
  }
  ServerConfig config;
  config.port = 0;
  HallServer server(store, config);
  std::string why;
  if (server.Bind(why)) {
    std::thread serving([&] { server.Serve(); });
    httplib::Client c("127.0.0.1", server.port());
    for (int i = 0; i < 200; ++i) {
      const auto t0 = Clock::now();
      auto res = c.Get("/api/top?limit=100");
      http.push_back(Ms(Clock::now() - t0));
      if (!res || res->status != 200) std::fprintf(stderr, "a read failed\n");
    }
    server.Stop();
    serving.join();
  }
  Row("top 100 of " + std::to_string(store.Count()) + " games, " + name + ", from the store (median)",
      Fmt("%.2f ms", Median(direct)));
  Row("top 100 of " + std::to_string(store.Count()) + " games, " + name + ", GET /api/top (median)",
      Fmt("%.2f ms", Median(http)));
}

// 100 000 games, made straight in the database in one transaction.
constexpr int kGames = 100000;

void FillSqlite(const std::string& path) {
  sqlite3* db = nullptr;
  sqlite3_open(path.c_str(), &db);
  sqlite3_exec(db,
               "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 100000)"
               " INSERT INTO games (key, name, score, boards, ticks, played, received, recording)"
               " SELECT 'k' || i, 'Player ' || i, (i * 7919) % 70000, 1 + i % 20, 1000 + i, '2027-01-02',"
               " '2027-01-02T00:00:00Z', 'tick' FROM n",
               nullptr, nullptr, nullptr);
  sqlite3_close(db);
}

void FillPostgres(const std::string& conninfo) {
  PGconn* c = PQconnectdb(conninfo.c_str());
  PQclear(PQexec(c,
                 "INSERT INTO games (key, name, score, boards, ticks, played, received, recording)"
                 " SELECT 'k' || i, 'Player ' || i, (i * 7919) % 70000, 1 + i % 20, 1000 + i, '2027-01-02',"
                 " '2027-01-02T00:00:00Z', 'tick' FROM generate_series(1, 100000) AS i; ANALYZE games"));
  PQfinish(c);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: qeb_hall_bench SOURCE_DIR [POSTGRES_CONNINFO]\n");
    return 2;
  }
  std::ifstream in(std::string(argv[1]) + "/tests/replay/golden/whole_game.replay");
  std::stringstream golden;
  golden << in.rdbuf();

  std::printf("| Hall | |\n|---|---|\n");
  // The golden game uses the hidden mode's lives command and is refused at
  // its first use; played to its end it is the length of a whole game.
  Limits whole;
  whole.whole_replay = true;
  std::vector<double> cpu;
  Check check;
  for (int i = 0; i < 5; ++i) {
    check = VerifyRecording(golden.str(), whole);
    cpu.push_back(check.cpu_seconds);
  }
  Row("replay of the golden game, " + std::to_string(check.timer_events) + " timer events (median CPU)",
      Fmt("%.3f s", Median(cpu)));
  const qeb::hall::testing::FairGame fair = qeb::hall::testing::PlayFairGame(1'000'000, "Bot");
  const Check fair_check = VerifyRecording(fair.recording, Limits{});
  Row("replay of a fair bot game, " + std::to_string(fair.ticks) + " ticks, board " + std::to_string(fair.boards) +
          " (CPU)",
      Fmt("%.3f s", fair_check.cpu_seconds));

  // Plays of their own, for the table takes one play once: the bot follows
  // the ball for a longer stretch in each.
  std::vector<std::string> games;
  std::uint64_t ticks = 0;
  for (int i = 0; i < 200; ++i) {
    const qeb::hall::testing::FairGame g = qeb::hall::testing::PlayFairGame(3000 + 37 * i, "B" + std::to_string(i));
    ticks += g.ticks;
    games.push_back(g.recording);
  }
  const std::string what = "games of " + std::to_string(ticks / games.size()) + " ticks on average";
  {
    qeb::test::TempDir dir;
    auto store = OpenSqlite(dir / "hall.sqlite");
    Row(what + " taken a second by one worker, SQLite", Fmt("%.1f", Throughput(*store, games, 3)));
  }
  {
    qeb::test::TempDir dir;
    { OpenSqlite(dir / "hall.sqlite"); }
    FillSqlite(dir / "hall.sqlite");
    auto store = OpenSqlite(dir / "hall.sqlite");
    Reads("SQLite", *store);
  }
  if (argc > 2) {
    {
      auto store = OpenPostgres(argv[2], 4);
      Row(what + " taken a second by one worker, PostgreSQL", Fmt("%.1f", Throughput(*store, games, 3)));
    }
    PGconn* c = PQconnectdb(argv[2]);
    PQclear(PQexec(c, "TRUNCATE games"));
    PQfinish(c);
    FillPostgres(argv[2]);
    auto store = OpenPostgres(argv[2], 4);
    Reads("PostgreSQL", *store);
  }
  return 0;
}
