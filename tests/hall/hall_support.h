#pragma once
// What the hall's tests share: games to send, and a private PostgreSQL.
#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <regex>
#include <set>
#include <vector>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "hall/verify.h"
#include "tests/hall/fair_game.h"
#include "tests/unit/temp_dir.h"

namespace qeb::hall::testing {

inline std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// A whole number field of a flat JSON answer, or -1.
inline std::int64_t Field(const std::string& json, const std::string& name) {
  std::smatch m;
  if (!std::regex_search(json, m, std::regex("\"" + name + "\":(-?[0-9]+)"))) return -1;
  return std::stoll(m[1]);
}

inline std::string Golden() { return ReadFile(std::string(QEB_SOURCE_DIR) + "/tests/replay/golden/whole_game.replay"); }

// A short fair game, made once.
inline const FairGame& ShortGame() {
  static const FairGame game = PlayFairGame(300, "Bot");
  return game;
}

// n short games of the bot, each a play of its own: the first ball leaves
// the paddle from another place, or the bot follows the ball for another
// stretch. Made once for the test program.
inline const std::vector<std::string>& DistinctGames(std::size_t n) {
  static std::vector<std::string> games;
  static std::set<std::string> keys;
  static int tried = 0;
  while (games.size() < n) {
    const int lead = tried % 12, follow = 30 * (tried / 12);
    ++tried;
    FairGame g = PlayFairGame(static_cast<std::uint64_t>(follow), "P" + std::to_string(games.size()), "2027-01-02", lead);
    const Check c = VerifyRecording(g.recording, Limits{});
    if (c.verdict == Verdict::Accepted && keys.insert(c.game.key).second) games.push_back(std::move(g.recording));
  }
  return games;
}

// The first line of text that starts with after, followed by insert.
inline std::string InsertAfter(const std::string& text, const std::string& after, const std::string& insert) {
  const std::size_t at = text.find("\n" + after);
  if (at == std::string::npos) return text;
  const std::size_t end = text.find('\n', at + 1);
  return text.substr(0, end + 1) + insert + text.substr(end + 1);
}

// A PostgreSQL cluster of its own, in a temporary folder, for as long as
// the object lives.
class PgCluster {
 public:
  PgCluster() {
    const std::string cmd = std::string(QEB_PG_CLUSTER) + " start " + dir_.path() + " 2>&1";
    FILE* p = ::popen(cmd.c_str(), "r");
    char buf[4096];
    std::string out;
    while (p && std::fgets(buf, sizeof buf, p)) out += buf;
    const int status = p ? ::pclose(p) : -1;
    if (status != 0) {
      error_ = out;
      missing_ = WIFEXITED(status) && WEXITSTATUS(status) == 77;
      return;
    }
    while (!out.empty() && out.back() == '\n') out.pop_back();
    conninfo_ = out.substr(out.rfind('\n') + 1);
  }
  ~PgCluster() {
    if (!conninfo_.empty() && std::system((std::string(QEB_PG_CLUSTER) + " stop " + dir_.path()).c_str()) != 0) {
      std::fprintf(stderr, "the test's PostgreSQL in %s did not stop\n", dir_.path().c_str());
    }
  }
  const std::string& conninfo() const { return conninfo_; }
  const std::string& error() const { return error_; }
  // PostgreSQL is not installed: the tests that need it are skipped.
  bool missing() const { return missing_; }
  // A fresh database on the cluster, for a test of its own.
  std::string Database(const std::string& name) {
    const std::string cmd = "psql '" + conninfo_ + "' -q -c 'CREATE DATABASE " + name + "' >/dev/null";
    if (std::system(cmd.c_str()) != 0) return {};
    return conninfo_.substr(0, conninfo_.rfind("dbname=")) + "dbname=" + name;
  }

 private:
  test::TempDir dir_;
  std::string conninfo_, error_;
  bool missing_ = false;
};

// The one cluster of the test program, started at its first use.
inline PgCluster& Postgres() {
  static PgCluster cluster;
  return cluster;
}

}  // namespace qeb::hall::testing
