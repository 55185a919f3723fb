// Both databases through one interface: SQLite in a temporary folder and
// PostgreSQL in a private cluster, with the same cases.
#include <atomic>
#include <thread>

#include "hall/store.h"
#include "tests/hall/hall_support.h"

namespace qeb::hall {
namespace {

// Drives each store only through its interface: a case opens one with the fixture, adds games from
// a small builder that varies key, name and score, and reads them back by rank, id or count. The
// fixture remembers which database belongs to the running case, so a second open reaches the same
// data, which the restart and sharing cases depend on. The plain tests after the instantiation
// concern SQLite alone and check that opening fails with StoreError.
PlayedGame Game(const std::string& key, const std::string& name, std::int32_t score) {
  PlayedGame g;
  g.key = key;
  g.name = name;
  g.score = score;
  g.boards = 3;
  g.ticks = 1234;
  g.date = "2027-01-02";
  return g;
}

class HallStore : public ::testing::TestWithParam<const char*> {
 protected:
  // A skip raised in SetUp also keeps the test body from running, so Open is not reached when
  // PostgreSQL is missing. A cluster that is present but did not start is a failure instead,
  // reported by Open.
  void SetUp() override {
    if (std::string(GetParam()) == "postgres" && testing::Postgres().missing()) {
      GTEST_SKIP() << testing::Postgres().error();
    }
  }
  // A new, empty database of the kind the test is for.
  std::unique_ptr<Store> Open() {
    if (std::string(GetParam()) == "sqlite") return OpenSqlite(dir_ / "hall.sqlite");
    testing::PgCluster& pg = testing::Postgres();
    if (pg.conninfo().empty()) ADD_FAILURE() << "PostgreSQL did not start: " << pg.error();
    // Made once per fixture object, and googletest builds a new object for each test. Later calls
    // in one test therefore share the database, while the static counter gives the next test
    // another name: t1, then t2.
    if (database_.empty()) database_ = pg.Database("t" + std::to_string(++count_));
    return OpenPostgres(database_, 4);
  }

  test::TempDir dir_;
  std::string database_;
  static inline int count_ = 0;
};

TEST_P(HallStore, MadeOnFirstStartAndKeptAcrossStarts) {
  {
    // The inner block destroys this store before the next one opens, so the count of 1 below can
    // come only from what the database kept.
    auto store = Open();
    EXPECT_EQ(store->SchemaVersion(), 1);
    EXPECT_TRUE(store->Add(Game("k1", "Ann", 500), "2027-01-02T10:00:00Z", "tick\n").fresh);
  }
  auto again = Open();
  EXPECT_EQ(again->SchemaVersion(), 1);
  EXPECT_EQ(again->Count(), 1);
}

TEST_P(HallStore, RanksByScoreAndAmongEqualScoresByWhoCameFirst) {
  auto store = Open();
  const std::int64_t a = store->Add(Game("a", "Ann", 500), "t", "a").id;
  const std::int64_t b = store->Add(Game("b", "Bob", 900), "t", "b").id;
  const std::int64_t c = store->Add(Game("c", "Cy", 500), "t", "c").id;
  const std::vector<StoredGame> top = store->Top(0, 10);
  ASSERT_EQ(top.size(), 3u);
  EXPECT_EQ(top[0].id, b);
  EXPECT_EQ(top[1].id, a);
  EXPECT_EQ(top[2].id, c);
  // Ann and Cy both have 500, yet Cy is third and not joint second: equal scores still get ranks
  // of their own.
  EXPECT_EQ(top[2].rank, 3);
  const std::vector<StoredGame> page = store->Top(1, 1);
  ASSERT_EQ(page.size(), 1u);
  EXPECT_EQ(page[0].id, a);
  // The rank counts from the top of the whole table, not from the start of the page: skipping one
  // game and taking one gives Ann with rank 2.
  EXPECT_EQ(page[0].rank, 2);
  const std::optional<StoredGame> got = store->Get(c);
  ASSERT_TRUE(got);
  EXPECT_EQ(got->rank, 3);
  EXPECT_EQ(got->name, "Cy");
  EXPECT_EQ(got->boards, 3);
  EXPECT_EQ(got->ticks, 1234u);
  EXPECT_EQ(got->date, "2027-01-02");
  EXPECT_FALSE(store->Get(c + 100));
}

TEST_P(HallStore, OneGameIsKeptOnceWhoeverSendsIt) {
  auto store = Open();
  const Added first = store->Add(Game("same", "Ann", 500), "t", "one");
  const Added second = store->Add(Game("same", "Ann", 500), "t", "two");
  EXPECT_TRUE(first.fresh);
  EXPECT_FALSE(second.fresh);
  EXPECT_EQ(second.id, first.id);
  // The second recording differs on purpose, to show that a repeated key leaves the stored one
  // untouched.
  EXPECT_EQ(store->Recording(first.id), "one");
}

TEST_P(HallStore, RecordingsAndNamesComeBackByteForByte) {
  auto store = Open();
  // The explicit length is needed because the text holds a null byte. The literal spells 13 bytes,
  // so 14 takes in its terminator too, and the recording also ends in a null.
  const std::string bytes("line\0\r\n\xff\xfe end", 14);
  const std::string name = "Zo\xc3\xab <b>'\"";
  const std::int64_t id = store->Add(Game("k", name, 1), "t", bytes).id;
  EXPECT_EQ(store->Recording(id), bytes);
  EXPECT_EQ(store->Get(id)->name, name);
  EXPECT_FALSE(store->Recording(id + 1));
}

// Several stores on one database, adding the same games at once: each is
// taken once, and every one of them is there.
TEST_P(HallStore, ServersSharingOneDatabaseTakeEachGameOnce) {
  auto first = Open();
  auto second = Open();
  std::atomic<int> fresh{0};
  auto add = [&](Store& s) {
    for (int i = 0; i < 40; ++i) {
      if (s.Add(Game("g" + std::to_string(i), "N" + std::to_string(i), i), "t", "r").fresh) ++fresh;
    }
  };
  std::thread a([&] { add(*first); }), b([&] { add(*second); });
  a.join();
  b.join();
  // The two threads make 80 calls for 40 keys, so exactly half must report a fresh game, whichever
  // thread wins each key.
  EXPECT_EQ(fresh.load(), 40);
  EXPECT_EQ(first->Count(), 40);
  EXPECT_EQ(second->Top(0, 100).size(), 40u);
}

INSTANTIATE_TEST_SUITE_P(Databases, HallStore, ::testing::Values("sqlite", "postgres"),
                         [](const auto& info) { return std::string(info.param); });

TEST(HallSqlite, ADatabaseFromANewerServerIsLeftAlone) {
  test::TempDir dir;
  { OpenSqlite(dir / "hall.sqlite"); }
  // The unnamed store above is destroyed at the end of its own statement, so the file is closed
  // before another program writes to it. 99 is higher than the version 1 a new database reports.
  const std::string cmd = "sqlite3 " + (dir / "hall.sqlite") + " 'INSERT INTO hall_schema VALUES (99)'";
  if (std::system(cmd.c_str()) != 0) GTEST_SKIP() << "no sqlite3 program";
  EXPECT_THROW(OpenSqlite(dir / "hall.sqlite"), StoreError);
}

TEST(HallSqlite, AFolderThatIsNotThereIsReported) {
  try {
    OpenSqlite("/nonexistent/folder/hall.sqlite");
    FAIL() << "opened";
  } catch (const StoreError& e) {
    EXPECT_NE(std::string(e.what()).find("/nonexistent/folder/hall.sqlite"), std::string::npos) << e.what();
  }
}

}  // namespace
}  // namespace qeb::hall
