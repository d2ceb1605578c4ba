// The store tells a damaged file from a full disk, and can go on from a copy that it never writes.
#include <gmock/gmock.h>
#include <sqlite3.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "WrappedDisk.h"
#include "backend/store/Database.h"
#include "base/Files.h"
#include "support/TemporaryFolder.h"

namespace Velmora::Backend {
namespace {

std::filesystem::path MakeStore(const std::filesystem::path& folder) {
  const std::filesystem::path file = folder / "store.db";
  Database database(file);
  for (int row = 0; row < 200; ++row) database.SetMeta(fmt::format("row-{}", row), row);
  return file;
}

/// Which threads waited for the disk to take a file since the last look: the one thing that a busy
/// disk makes slow.
struct DiskWaitsLog {
  /// A thread that waited, and whether for a store's log rather than its file.
  using Wait = std::pair<std::thread::id, bool>;
  static inline std::mutex Mutex;
  static inline std::vector<Wait> Waiters;
};

void WatchWaits(sqlite3_io_methods& methods) {
  methods.xSync = [](sqlite3_file* each, int syncFlags) {
    {
      const std::lock_guard lock(DiskWaitsLog::Mutex);
      DiskWaitsLog::Waiters.emplace_back(std::this_thread::get_id(),
                                         WrappedDisk<&WatchWaits>::IsLog(each));
    }
    return WrappedDisk<&WatchWaits>::RealMethodsOf(each)->xSync(each, syncFlags);
  };
}

/// While it is alive, every file that SQLite opens tells which threads wait for the disk.
class DiskWaits : WrappedDisk<&WatchWaits> {
 public:
  /// The threads that have waited since the last look.
  std::vector<DiskWaitsLog::Wait> Take() {
    const std::lock_guard lock(DiskWaitsLog::Mutex);
    return std::exchange(DiskWaitsLog::Waiters, {});
  }
};

// What a commit writes reaches the file on the store's own thread: a commit that had to wait for a
// busy disk held the game server, and every player asking it, for as long.
TEST(DatabaseTest, NoCommitWaitsForTheDiskToTakeTheFile) {
  const Testing::TemporaryFolder folder;
  DiskWaits waits;
  Database database(folder.Path() / "store.db");
  waits.Take();
  // More than the pages after which the log is written into the file, and fewer than those after
  // which a commit writes it in itself.
  const std::string filler(2000, 'x');
  for (int commit = 0; commit < 1200; ++commit) {
    Transaction transaction(database);
    database.SetMeta(fmt::format("row-{}", commit % 100), filler);
    transaction.Commit();
  }
  std::vector<DiskWaitsLog::Wait> waiters = waits.Take();
  // A commit that begins the log anew, after the file took all of it, waits for the log's own new
  // header, as SQLite keeps it: a small write once in a while, never the file's.
  EXPECT_THAT(waiters,
              testing::Not(testing::Contains(std::pair(std::this_thread::get_id(), false))));
  // The log is still written into the file, elsewhere.
  for (const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
       waiters.empty() && std::chrono::steady_clock::now() < end;) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    waiters = waits.Take();
  }
  EXPECT_FALSE(waiters.empty()) << "the log was never written into the file";
}

TEST(DatabaseTest, AFileThatFailsItsCheckIsDamaged) {
  const Testing::TemporaryFolder folder;
  const std::filesystem::path file = MakeStore(folder.Path());
  std::filesystem::resize_file(file, std::filesystem::file_size(file) / 2);
  try {
    Database reopened(file);
    FAIL() << "a truncated file opened";
  } catch (const DatabaseError& error) {
    EXPECT_EQ(error.Fault, EStoreFault::Damaged) << error.what();
  }
  std::ofstream(file, std::ios::trunc) << std::string(8192, 'x');
  EXPECT_THROW({ Database garbled(file); }, DatabaseError);
}

TEST(DatabaseTest, AnswersKeptBeforeTheyWereDatedCountAsKeptAtTheStoresLastTime) {
  const Testing::TemporaryFolder folder;
  const std::filesystem::path file = folder.Path() / "store.db";
  {
    Database database(file);
    database.Run("DROP TABLE replies");
    database.Run(
        "CREATE TABLE replies (id INTEGER PRIMARY KEY, player TEXT NOT NULL, "
        "request TEXT NOT NULL, answer TEXT NOT NULL)");
    database.Run("INSERT INTO replies VALUES (1, 'u', 'r', '{}')");
    database.SetMeta("time", 12345);
  }
  EXPECT_EQ(Database(file).Value("SELECT kept_at FROM replies WHERE id = 1"), Json(12345));
}

TEST(DatabaseTest, ACopyInMemoryHoldsTheFileAndNeverWritesIt) {
  const Testing::TemporaryFolder folder;
  const std::filesystem::path file = MakeStore(folder.Path());
  const std::optional<std::string> before = Files::Read(file);

  Database copy = Database::CopyInMemory(file);
  EXPECT_EQ(copy.Meta("row-199"), Json(199));
  copy.SetMeta("row-0", "changed");
  EXPECT_EQ(copy.Meta("row-0"), Json("changed"));
  EXPECT_EQ(Files::Read(file), before);
  EXPECT_EQ(Database(file).Meta("row-0"), Json(0));
}

// A full disk cannot take the index that a reader of the file's log needs, and the copy is made
// of the file's bytes alone: every way the index can be refused, as a full disk or damage does.
TEST(DatabaseTest, ACopyInMemoryOfAFileWhoseLogCannotBeReadHoldsTheFile) {
  const Testing::TemporaryFolder folder;
  const std::filesystem::path file = MakeStore(folder.Path());
  const std::filesystem::path index = file.string() + "-shm";
  const std::function<void()> refusals[] = {
      [&] { std::filesystem::create_directory(index); },
      [&] { std::filesystem::create_symlink(index.filename(), index); },
  };
  for (const auto& refuse : refusals) {
    std::filesystem::remove(index);
    refuse();
    Database copy = Database::CopyInMemory(file);
    EXPECT_EQ(copy.Meta("row-199"), Json(199));
    copy.SetMeta("row-0", "changed");
    EXPECT_EQ(copy.Meta("row-0"), Json("changed"));
  }
}

/// A store with rows in every table whose rows the store counts, and their counts.
std::filesystem::path MakeCountedStore(const std::filesystem::path& folder) {
  const std::filesystem::path file = MakeStore(folder);
  Database database(file);
  for (const char* player : {"ua", "ub"}) {
    database.Run("INSERT INTO players VALUES (?, 'guest', ?, '{}')", {player, player});
    database.Run("INSERT INTO event_entries (event, player, group_number) VALUES (1, ?, 2)",
                 {player});
    database.Run("INSERT INTO reports VALUES (?, 'ux', 'abuse', '', 5)", {player});
    database.Run("INSERT INTO replies (player, request, answer) VALUES (?, ?, '{}')",
                 {player, player});
    database.Run(
        "INSERT INTO client_logs (player, topic, client_time, message) "
        "VALUES (?, 'boot', 0, '')",
        {player});
    database.Run("INSERT INTO client_log_lines VALUES (?, 1)", {player});
  }
  return file;
}

/// What the store counts of the rows in `MakeCountedStore`.
std::vector<Json> Counts(Database& database) {
  return {database.Value("SELECT people FROM event_groups WHERE event = 1 AND group_number = 2"),
          database.Value("SELECT sum(reports) FROM report_counts"),
          database.Value("SELECT sum(replies) FROM reply_counts"),
          database.Value("SELECT sum(lines) FROM client_log_lines")};
}

// Tests read the backend's store behind its back, while it may stand still in the middle of a
// write: opening a store that lacks nothing writes nothing, so that it never waits for the write
// lock, nor is refused as locked when another holds it for longer than its wait.
TEST(DatabaseTest, AStoreThatLacksNothingIsOpenedAndReadWhileAnotherHoldsItsWriteLock) {
  const Testing::TemporaryFolder folder;
  const std::filesystem::path file = MakeCountedStore(folder.Path());
  sqlite3* writer = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &writer), SQLITE_OK);
  const std::unique_ptr<sqlite3, int (*)(sqlite3*)> owner(writer, sqlite3_close);
  ASSERT_EQ(sqlite3_exec(writer, "BEGIN IMMEDIATE; UPDATE meta SET value = -1 WHERE key = 'row-0'",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);

  const auto started = std::chrono::steady_clock::now();
  Database reader(file);
  EXPECT_EQ(reader.Meta("row-0"), Json(0));
  EXPECT_EQ(Counts(reader), (std::vector<Json>{Json(2), Json(2), Json(2), Json(2)}));
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(1500));
}

// A store of before its counts were kept has them made when it is opened.
TEST(DatabaseTest, CountsMissingFromAStoreAreMadeWhenItIsOpened) {
  const Testing::TemporaryFolder folder;
  const std::filesystem::path file = MakeCountedStore(folder.Path());
  {
    Database database(file);
    for (const char* table : {"event_groups", "report_counts", "reply_counts", "client_log_lines"})
      database.Run(fmt::format("DELETE FROM {}", table).c_str());
    EXPECT_EQ(Counts(database), (std::vector<Json>{Json(), Json(), Json(), Json()}));
  }
  Database database(file);
  EXPECT_EQ(Counts(database), (std::vector<Json>{Json(2), Json(2), Json(2), Json(2)}));
}

/// The columns that a lookup's condition asks to be equal to a value.
std::vector<std::string> EqualColumns(const std::string& lookup) {
  std::vector<std::string> columns;
  for (size_t at = lookup.find(" = "); at != std::string::npos; at = lookup.find(" = ", at + 1)) {
    const size_t start = lookup.rfind(' ', at - 1) + 1;
    columns.push_back(lookup.substr(start, at - start));
  }
  return columns;
}

// The boards, a solo event's groups, the deleted accounts' places in closed standings and the
// rows that go with a deleted account grow with the accounts, which are kept for good: what a
// sign-in, a board, an event page or a deletion looks up is found through an index on every
// column that it asks to be equal, never by reading a whole table, all of an event's rows, or
// sorting them. With 300,000 rows in each board and in an event, a sign-in took 53 ms, the boards
// 69 ms, an event page 80 ms and a deletion some 200 ms, and with 300,000 deleted accounts' places
// in one event, an event page 49 to 59 ms and a deletion 23 to 33 ms, all of it on the one thread
// that answers every request.
TEST(DatabaseTest, WhatARequestLooksUpInTablesThatGrowWithTheAccountsIsIndexed) {
  Database database(":memory:");
  const char* lookups[] = {
      "SELECT * FROM pvp_board ORDER BY trophy DESC, updated LIMIT 50",
      "SELECT document FROM coop_board ORDER BY max_wave DESC, updated LIMIT 50",
      "SELECT * FROM event_entries WHERE event = 1 AND group_number = 2",
      "SELECT min(group_number) FROM event_groups WHERE event = 1 AND people < 10",
      "SELECT max(group_number) FROM event_groups WHERE event = 1",
      "SELECT * FROM event_leavers WHERE event = 1 AND group_number = 2 AND left_at >= 3",
      "DELETE FROM event_leavers WHERE left_at < 1",
      "DELETE FROM replies WHERE kept_at < 1",
      // Who makes way for a report past the bound in all, and which of theirs.
      "SELECT reporter FROM report_counts ORDER BY reports DESC, oldest LIMIT 1",
      "SELECT rowid FROM reports WHERE reporter = 'u' ORDER BY created, rowid LIMIT 1",
      "SELECT min(created) FROM reports WHERE reporter = 'u'",
      // What deleting an account cascades to.
      "SELECT 1 FROM coop_board WHERE host = 'u'",
      "SELECT 1 FROM coop_board WHERE guest = 'u'",
      "SELECT 1 FROM event_entries WHERE player = 'u'",
      "SELECT 1 FROM pvp_board WHERE player = 'u'",
      "SELECT 1 FROM reports WHERE reporter = 'u'",
      "SELECT 1 FROM report_counts WHERE reporter = 'u'",
      "SELECT 1 FROM client_logs WHERE player = 'u'",
  };
  for (const std::string lookup : lookups) {
    std::string plan;
    for (const Json& step : database.Run(("EXPLAIN QUERY PLAN " + lookup).c_str())) {
      const std::string detail = step.GetText("detail");
      // A board is read in the order of an index, as far as its limit.
      const bool isWhole =
          detail.starts_with("SCAN") && detail.find(" USING ") == std::string::npos;
      EXPECT_FALSE(isWhole || detail.find("TEMP B-TREE") != std::string::npos)
          << lookup << ": " << detail;
      plan += detail + "\n";
    }
    // An index on some of those columns alone still reads every row that they have in common.
    for (const std::string& column : EqualColumns(lookup)) {
      EXPECT_NE(plan.find(column + "=?"), std::string::npos) << lookup << ": " << plan;
    }
  }
}

}  // namespace
}  // namespace Velmora::Backend
