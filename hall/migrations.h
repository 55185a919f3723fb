#pragma once
// The schema, as the steps that build it: step n brings a database from
// version n - 1 to n. A database is only ever moved forward, at start, by
// the steps it lacks; a step once released is never changed, a change is
// a new step.
#include <string>
#include <vector>

namespace qeb::hall {

enum class Dialect { Sqlite, Postgres };

std::vector<std::string> Migrations(Dialect dialect);

}  // namespace qeb::hall
