// The hall on one machine: one SQLite file, written in WAL mode with full
// syncs, so a game is on the disk when its answer leaves, whatever happens
// to the process after.
#include <sqlite3.h>

#include <mutex>

#include "hall/migrations.h"
#include "hall/store.h"

namespace qeb::hall {
namespace {

// One prepared statement, finalized when it leaves scope, also when an exception unwinds.
// Parameters count from 1 and columns from 0, as in SQLite's own calls.
class Statement {
 public:
  Statement(sqlite3* db, const char* sql) : db_(db) {
    if (sqlite3_prepare_v2(db, sql, -1, &st_, nullptr) != SQLITE_OK) Fail();
  }
  ~Statement() { sqlite3_finalize(st_); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  Statement& Bind(int i, std::int64_t v) {
    sqlite3_bind_int64(st_, i, v);
    return *this;
  }
  Statement& Bind(int i, const std::string& v) {
    // SQLITE_TRANSIENT makes SQLite copy the bytes at once, so v may be gone or changed before
    // Step.
    sqlite3_bind_text(st_, i, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
    return *this;
  }
  Statement& Blob(int i, const std::string& v) {
    sqlite3_bind_blob(st_, i, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
    return *this;
  }
  // True while there is a row.
  bool Step() {
    const int rc = sqlite3_step(st_);
    if (rc == SQLITE_ROW) return true;
    // An INSERT ends in SQLITE_DONE, so its caller can ignore the false; a lock still held after
    // the busy timeout ends up here as a StoreError.
    if (rc != SQLITE_DONE) Fail();
    return false;
  }
  std::int64_t Int(int col) { return sqlite3_column_int64(st_, col); }
  std::string Text(int col) {
    // Read as a blob with its byte count, so zero bytes inside a recording survive. SQLite gives a
    // null pointer for NULL and for an empty blob, and both come back as an empty string.
    const auto* p = static_cast<const char*>(sqlite3_column_blob(st_, col));
    return p ? std::string(p, static_cast<std::size_t>(sqlite3_column_bytes(st_, col))) : std::string();
  }

 private:
  [[noreturn]] void Fail() { throw StoreError(std::string("SQLite: ") + sqlite3_errmsg(db_)); }
  sqlite3* db_;
  sqlite3_stmt* st_ = nullptr;
};

// Row reads these by position, so a change of order here must be made there too.
constexpr const char* kColumns = "id, name, score, boards, ticks, played, received";

StoredGame Row(Statement& s) {
  StoredGame g;
  g.id = s.Int(0);
  g.name = s.Text(1);
  g.score = static_cast<std::int32_t>(s.Int(2));
  g.boards = static_cast<int>(s.Int(3));
  g.ticks = static_cast<std::uint64_t>(s.Int(4));
  g.date = s.Text(5);
  g.received = s.Text(6);
  return g;
}

class SqliteStore : public Store {
 public:
  explicit SqliteStore(const std::string& path) {
    if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                        nullptr) != SQLITE_OK) {
      // The message belongs to the connection, so it is copied before the close. SQLite usually
      // hands out a handle even when the open fails, and that handle still has to be closed.
      const std::string why = db_ ? sqlite3_errmsg(db_) : "out of memory";
      sqlite3_close(db_);
      throw StoreError("cannot open " + path + ": " + why);
    }
    try {
      sqlite3_busy_timeout(db_, 10000);
      Exec("PRAGMA journal_mode=WAL");
      Exec("PRAGMA synchronous=FULL");
      Migrate();
    } catch (...) {
      // The destructor does not run for a constructor that throws, so the handle is closed here.
      sqlite3_close(db_);
      throw;
    }
  }
  ~SqliteStore() override { sqlite3_close(db_); }

  Added Add(const PlayedGame& game, const std::string& received, const std::string& recording) override {
    // The connection is opened with SQLITE_OPEN_NOMUTEX, so this lock is what keeps threads apart.
    // It also ties the change count and the last row id to this insert. Being declared first, it
    // is released after the statements are finalized.
    std::lock_guard lock(mutex_);
    Statement insert(db_,
                     "INSERT INTO games (key, name, score, boards, ticks, played, received, recording)"
                     " VALUES (?, ?, ?, ?, ?, ?, ?, ?) ON CONFLICT (key) DO NOTHING");
    insert.Bind(1, game.key).Bind(2, game.name).Bind(3, game.score).Bind(4, game.boards);
    insert.Bind(5, static_cast<std::int64_t>(game.ticks)).Bind(6, game.date).Bind(7, received).Blob(8, recording);
    insert.Step();
    // A key already in the table leaves the change count at 0; the lookup below then answers with
    // the id of the earlier row.
    if (sqlite3_changes(db_) == 1) return {sqlite3_last_insert_rowid(db_), true};
    Statement find(db_, "SELECT id FROM games WHERE key = ?");
    find.Bind(1, game.key);
    if (!find.Step()) throw StoreError("SQLite: a game neither added nor found");
    return {find.Int(0), false};
  }

  std::vector<StoredGame> Top(std::int64_t offset, int limit) override {
    std::lock_guard lock(mutex_);
    Statement s(db_, (std::string("SELECT ") + kColumns + " FROM games ORDER BY score DESC, id LIMIT ? OFFSET ?").c_str());
    s.Bind(1, limit).Bind(2, offset);
    std::vector<StoredGame> games;
    while (s.Step()) {
      games.push_back(Row(s));
      // The size is taken after the push: with offset 20 the first row gets 20 + 1 = 21.
      games.back().rank = offset + static_cast<std::int64_t>(games.size());
    }
    return games;
  }

  std::optional<StoredGame> Get(std::int64_t id) override {
    std::lock_guard lock(mutex_);
    Statement s(db_, (std::string("SELECT ") + kColumns + " FROM games WHERE id = ?").c_str());
    s.Bind(1, id);
    if (!s.Step()) return std::nullopt;
    StoredGame g = Row(s);
    // Counts the games ahead in the order Top uses, so the two must change together. With scores
    // 500, 400 and 400 under ids 1, 2 and 3, game 3 has two ahead of it and gets rank 3.
    Statement r(db_, "SELECT COUNT(*) FROM games WHERE score > ? OR (score = ? AND id < ?)");
    r.Bind(1, g.score).Bind(2, g.score).Bind(3, g.id);
    r.Step();
    g.rank = r.Int(0) + 1;
    return g;
  }

  std::optional<std::string> Recording(std::int64_t id) override {
    std::lock_guard lock(mutex_);
    Statement s(db_, "SELECT recording FROM games WHERE id = ?");
    s.Bind(1, id);
    if (!s.Step()) return std::nullopt;
    return s.Text(0);
  }

  std::int64_t Count() override {
    std::lock_guard lock(mutex_);
    Statement s(db_, "SELECT COUNT(*) FROM games");
    s.Step();
    return s.Int(0);
  }

  // Needs no lock, since version_ is written only while the store is being constructed.
  int SchemaVersion() override { return version_; }

 private:
  void Exec(const std::string& sql) {
    char* error = nullptr;
    if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
      const std::string why = error ? error : sqlite3_errmsg(db_);
      sqlite3_free(error);
      throw StoreError("SQLite: " + why);
    }
  }

  void Migrate() {
    // One writer at a time takes the steps, so two servers started on one
    // file at once do not both take them.
    Exec("BEGIN IMMEDIATE");
    try {
      Exec("CREATE TABLE IF NOT EXISTS hall_schema (version INTEGER NOT NULL)");
      int version = 0;
      {
        // MAX over an empty table is NULL, which reads as 0, so a new file takes every step. The
        // inner block finalizes this SELECT before the steps change the schema.
        Statement s(db_, "SELECT MAX(version) FROM hall_schema");
        s.Step();
        version = static_cast<int>(s.Int(0));
      }
      const std::vector<std::string> steps = Migrations(Dialect::Sqlite);
      if (version > static_cast<int>(steps.size())) {
        throw StoreError("the database has schema version " + std::to_string(version) +
                         ", newer than this server's " + std::to_string(steps.size()));
      }
      // The version is the number of steps taken and so the index of the next one: at version 2 of
      // 4, steps[2] and steps[3] run and rows 3 and 4 are written. New steps therefore go at the
      // end of the list.
      for (; version < static_cast<int>(steps.size()); ++version) {
        Exec(steps[static_cast<std::size_t>(version)]);
        Exec("INSERT INTO hall_schema (version) VALUES (" + std::to_string(version + 1) + ")");
      }
      version_ = version;
      Exec("COMMIT");
    } catch (...) {
      // The result is ignored so that the error rethrown is the one that stopped the migration.
      sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
      throw;
    }
  }

  sqlite3* db_ = nullptr;
  std::mutex mutex_;
  int version_ = 0;
};

}  // namespace

std::unique_ptr<Store> OpenSqlite(const std::string& path) { return std::make_unique<SqliteStore>(path); }

}  // namespace qeb::hall
