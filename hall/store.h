#pragma once
// Where the hall keeps its games: SQLite on one machine, PostgreSQL for
// several servers sharing one table. A game is added whole, in one
// transaction, and only once: the key of its play is unique.
#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "hall/verify.h"

namespace qeb::hall {

struct StoredGame {
  std::int64_t id = 0;
  std::int64_t rank = 0;  // 1 for the best; equal scores rank by who came first
  std::string name;
  std::int32_t score = 0;
  int boards = 0;
  std::uint64_t ticks = 0;
  std::string date;      // YYYY-MM-DD the game was played
  std::string received;  // when the hall accepted it, UTC, ISO 8601
};

struct Added {
  std::int64_t id = 0;
  bool fresh = false;  // false: the same game was already in the table, under id
};

class StoreError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class Store {
 public:
  virtual ~Store() = default;
  // Committed before it returns. Throws StoreError when the database fails.
  virtual Added Add(const PlayedGame& game, const std::string& received, const std::string& recording) = 0;
  // The table from rank offset + 1 on, best first.
  virtual std::vector<StoredGame> Top(std::int64_t offset, int limit) = 0;
  virtual std::optional<StoredGame> Get(std::int64_t id) = 0;
  virtual std::optional<std::string> Recording(std::int64_t id) = 0;
  virtual std::int64_t Count() = 0;
  // The schema version the database has after the migrations at start.
  virtual int SchemaVersion() = 0;
};

// Opens (and makes, on first start) the SQLite file at path, and brings its
// schema up to date.
std::unique_ptr<Store> OpenSqlite(const std::string& path);
// Connects with a libpq connection string; connections are pooled up to
// pool_size.
std::unique_ptr<Store> OpenPostgres(const std::string& conninfo, int pool_size);

}  // namespace qeb::hall
