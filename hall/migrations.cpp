#include "hall/migrations.h"

namespace qeb::hall {

std::vector<std::string> Migrations(Dialect d) {
  const bool pg = d == Dialect::Postgres;
  const std::string id = pg ? "BIGINT GENERATED ALWAYS AS IDENTITY PRIMARY KEY" : "INTEGER PRIMARY KEY AUTOINCREMENT";
  const std::string bytes = pg ? "BYTEA" : "BLOB";
  return {
      // 1: the games, ranked by score and, among equal scores, by who came
      // first; key is the SHA-256 of the game's play, so one game is
      // kept once however many servers take it at the same moment.
      "CREATE TABLE games ("
      " id " + id + ","
      " key TEXT NOT NULL UNIQUE,"
      " name TEXT NOT NULL,"
      " score INTEGER NOT NULL,"
      " boards INTEGER NOT NULL,"
      " ticks BIGINT NOT NULL,"
      " played TEXT NOT NULL,"
      " received TEXT NOT NULL,"
      " recording " + bytes + " NOT NULL);"
      "CREATE INDEX games_rank ON games (score DESC, id);",
  };
}

}  // namespace qeb::hall
