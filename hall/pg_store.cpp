// The hall for several servers: one PostgreSQL database that every server
// process shares, each with a small pool of connections.
#include <libpq-fe.h>

#include <condition_variable>
#include <mutex>

#include "hall/migrations.h"
#include "hall/store.h"

namespace qeb::hall {
namespace {

// Owns one PGresult and clears it once, also when an exception leaves the scope; a copy would
// clear it twice, hence the deleted copies.
class Result {
 public:
  explicit Result(PGresult* r) : r_(r) {}
  ~Result() { PQclear(r_); }
  Result(const Result&) = delete;
  Result& operator=(const Result&) = delete;
  int Rows() const { return PQntuples(r_); }
  std::string Text(int row, int col) const {
    // Built from the length and not up to the first zero byte, so a recording fetched in binary
    // form comes back whole.
    return std::string(PQgetvalue(r_, row, col), static_cast<std::size_t>(PQgetlength(r_, row, col)));
  }
  std::int64_t Int(int row, int col) const { return std::stoll(Text(row, col)); }

 private:
  PGresult* r_;
};

// Row reads these by position, 0 to 6, and Get adds the rank as column 7, so a change of order
// here needs one in both.
constexpr const char* kColumns = "id, name, score, boards, ticks, played, received";

StoredGame Row(const Result& r, int i) {
  StoredGame g;
  g.id = r.Int(i, 0);
  g.name = r.Text(i, 1);
  g.score = static_cast<std::int32_t>(r.Int(i, 2));
  g.boards = static_cast<int>(r.Int(i, 3));
  g.ticks = static_cast<std::uint64_t>(r.Int(i, 4));
  g.date = r.Text(i, 5);
  g.received = r.Text(i, 6);
  return g;
}

class PgStore : public Store {
 public:
  PgStore(std::string conninfo, int pool_size) : conninfo_(std::move(conninfo)) {
    for (int i = 0; i < std::max(pool_size, 1); ++i) free_.push_back(Connect());
    Lease c(*this);
    Migrate(c.conn);
  }
  ~PgStore() override {
    for (PGconn* c : free_) PQfinish(c);
  }

  Added Add(const PlayedGame& game, const std::string& received, const std::string& recording) override {
    Lease c(*this);
    const std::string score = std::to_string(game.score), boards = std::to_string(game.boards),
                      ticks = std::to_string(game.ticks);
    const char* values[] = {game.key.c_str(), game.name.c_str(), score.c_str(), boards.c_str(), ticks.c_str(),
                            game.date.c_str(), received.c_str(), recording.data()};
    // Only the recording goes in binary form, with its length. The seven others have format 0, for
    // which libpq ignores the length and reads up to the terminating zero.
    const int lengths[] = {0, 0, 0, 0, 0, 0, 0, static_cast<int>(recording.size())};
    const int formats[] = {0, 0, 0, 0, 0, 0, 0, 1};
    // One row comes back for a new game and none when the key is there already. Each statement is
    // a transaction of its own, so the SELECT below sees what another server has committed since.
    const Result added(Check(c.conn, PQexecParams(c.conn,
        "INSERT INTO games (key, name, score, boards, ticks, played, received, recording)"
        " VALUES ($1, $2, $3, $4, $5, $6, $7, $8) ON CONFLICT (key) DO NOTHING RETURNING id",
        8, nullptr, values, lengths, formats, 0)));
    if (added.Rows() == 1) return {added.Int(0, 0), true};
    // Another server (or an earlier answer) has it: the insert waited for
    // that transaction, so the row is there to be found.
    const char* key[] = {game.key.c_str()};
    const Result found(Check(c.conn, PQexecParams(c.conn, "SELECT id FROM games WHERE key = $1", 1, nullptr, key,
                                                    nullptr, nullptr, 0)));
    if (found.Rows() != 1) throw StoreError("PostgreSQL: a game neither added nor found");
    return {found.Int(0, 0), false};
  }

  std::vector<StoredGame> Top(std::int64_t offset, int limit) override {
    Lease c(*this);
    const std::string o = std::to_string(offset), l = std::to_string(limit);
    const char* values[] = {l.c_str(), o.c_str()};
    const Result r(Check(c.conn, PQexecParams(c.conn,
        (std::string("SELECT ") + kColumns + " FROM games ORDER BY score DESC, id LIMIT $1 OFFSET $2").c_str(), 2,
        nullptr, values, nullptr, nullptr, 0)));
    std::vector<StoredGame> games;
    for (int i = 0; i < r.Rows(); ++i) {
      games.push_back(Row(r, i));
      // The rank follows from the place in the order: with offset 20 the first row, i = 0, has
      // rank 21.
      games.back().rank = offset + i + 1;
    }
    return games;
  }

  std::optional<StoredGame> Get(std::int64_t id) override {
    Lease c(*this);
    const std::string i = std::to_string(id);
    const char* values[] = {i.c_str()};
    // The rank is one more than the number of games ahead, in the same order as Top's. With scores
    // 900, 700 and 700 under ids 5, 2 and 8, game 8 has two ahead of it and rank 3.
    const Result r(Check(c.conn, PQexecParams(c.conn,
        (std::string("SELECT ") + kColumns + ", (SELECT COUNT(*) FROM games o WHERE o.score > g.score"
                                             " OR (o.score = g.score AND o.id < g.id)) FROM games g WHERE id = $1").c_str(),
        1, nullptr, values, nullptr, nullptr, 0)));
    if (r.Rows() != 1) return std::nullopt;
    StoredGame g = Row(r, 0);
    g.rank = r.Int(0, 7) + 1;
    return g;
  }

  std::optional<std::string> Recording(std::int64_t id) override {
    Lease c(*this);
    const std::string i = std::to_string(id);
    const char* values[] = {i.c_str()};
    // The last argument, 1, asks for the result in binary; in text form a BYTEA would come back
    // escaped.
    const Result r(Check(c.conn, PQexecParams(c.conn, "SELECT recording FROM games WHERE id = $1", 1, nullptr,
                                                values, nullptr, nullptr, 1)));
    if (r.Rows() != 1) return std::nullopt;
    return r.Text(0, 0);
  }

  std::int64_t Count() override {
    Lease c(*this);
    const Result r(Check(c.conn, PQexec(c.conn, "SELECT COUNT(*) FROM games")));
    return r.Int(0, 0);
  }

  int SchemaVersion() override { return version_; }

 private:
  // A connection of the pool, for one call; one that the server lost is
  // made again before it is used.
  struct Lease {
    // Waits without a time limit for a free connection, so a call must not take a second lease
    // while it holds one: with no other free it would wait for itself.
    explicit Lease(PgStore& s) : store(s) {
      std::unique_lock lock(s.mutex_);
      s.cv_.wait(lock, [&] { return !s.free_.empty(); });
      conn = s.free_.back();
      s.free_.pop_back();
      // Reconnecting can take long, and under the lock it would hold up every other call. If it
      // fails, the query that follows fails too and Check throws.
      lock.unlock();
      if (PQstatus(conn) != CONNECTION_OK) PQreset(conn);
    }
    ~Lease() {
      std::lock_guard lock(store.mutex_);
      store.free_.push_back(conn);
      store.cv_.notify_one();
    }
    PgStore& store;
    PGconn* conn = nullptr;
  };

  PGconn* Connect() {
    PGconn* c = PQconnectdb(conninfo_.c_str());
    if (PQstatus(c) != CONNECTION_OK) {
      const std::string why = PQerrorMessage(c);
      PQfinish(c);
      // The destructor does not run when the constructor throws, so the connections made before
      // this one are closed here.
      for (PGconn* f : free_) PQfinish(f);
      free_.clear();
      throw StoreError("cannot connect to PostgreSQL: " + Trim(why));
    }
    // The server's notices (a table that is there already) are no news.
    PQsetNoticeProcessor(c, [](void*, const char*) {}, nullptr);
    return c;
  }

  static std::string Trim(std::string s) {
    while (!s.empty() && (s.back() == '\n' || s.back() == ' ')) s.pop_back();
    return s;
  }

  // Hands back a good result for the caller to own and clears a bad one before throwing. For a
  // null result PQresultStatus reports a fatal error, and the message then comes from the
  // connection.
  static PGresult* Check(PGconn* c, PGresult* r) {
    const ExecStatusType st = PQresultStatus(r);
    if (st != PGRES_COMMAND_OK && st != PGRES_TUPLES_OK) {
      const std::string why = r ? PQresultErrorMessage(r) : PQerrorMessage(c);
      PQclear(r);
      throw StoreError("PostgreSQL: " + Trim(why));
    }
    return r;
  }

  void Exec(PGconn* c, const std::string& sql) { PQclear(Check(c, PQexec(c, sql.c_str()))); }

  void Migrate(PGconn* c) {
    // The lock keeps two servers that start together from both taking the
    // steps; it ends with the transaction.
    Exec(c, "BEGIN");
    try {
      Exec(c, "SELECT pg_advisory_xact_lock(7152026)");
      Exec(c, "CREATE TABLE IF NOT EXISTS hall_schema (version INTEGER NOT NULL)");
      const Result v(Check(c, PQexec(c, "SELECT COALESCE(MAX(version), 0) FROM hall_schema")));
      int version = static_cast<int>(v.Int(0, 0));
      const std::vector<std::string> steps = Migrations(Dialect::Postgres);
      if (version > static_cast<int>(steps.size())) {
        throw StoreError("the database has schema version " + std::to_string(version) +
                         ", newer than this server's " + std::to_string(steps.size()));
      }
      for (; version < static_cast<int>(steps.size()); ++version) {
        // Step n - 1 of the list leads to version n: an empty hall_schema gives 0, so steps[0]
        // runs and 1 is recorded. A step may hold several statements, which PQexec allows and
        // PQexecParams does not.
        Exec(c, steps[static_cast<std::size_t>(version)]);
        Exec(c, "INSERT INTO hall_schema (version) VALUES (" + std::to_string(version + 1) + ")");
      }
      version_ = version;
      Exec(c, "COMMIT");
    } catch (...) {
      // Not passed through Check, which could throw in place of the error being handled.
      PQclear(PQexec(c, "ROLLBACK"));
      throw;
    }
  }

  std::string conninfo_;
  std::mutex mutex_;
  std::condition_variable cv_;
  // Guarded by mutex_. A connection is either here or in one Lease, and the destructor closes only
  // those here, so no call may still be running then.
  std::vector<PGconn*> free_;
  int version_ = 0;
};

}  // namespace

std::unique_ptr<Store> OpenPostgres(const std::string& conninfo, int pool_size) {
  return std::make_unique<PgStore>(conninfo, pool_size);
}

}  // namespace qeb::hall
