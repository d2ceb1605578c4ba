#include "backend/store/Database.h"

#include <sqlite3.h>

#include <cerrno>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "base/Files.h"
#include "base/Text.h"

namespace Velmora::Backend {
namespace {

constexpr int BusyTimeoutMs = 2000;
/// Pages in the write-ahead log past which what it holds is written into the file, as SQLite
/// itself would at its commits.
constexpr int CheckpointPages = 1000;
/// Pages past which a commit writes the log into the file itself, so that a flood of commits
/// cannot grow the log without bound: some 40 MB.
constexpr int MaxLogPages = 10 * CheckpointPages;

// With a write-ahead log, a commit has reached the operating system when it returns, so it outlives
// a killed process without a disk flush in the middle of a frame.
constexpr const char* Schema = R"sql(
  PRAGMA journal_mode = WAL;
  PRAGMA synchronous = NORMAL;
  PRAGMA foreign_keys = ON;
  CREATE TABLE IF NOT EXISTS meta (key TEXT PRIMARY KEY, value);
  CREATE TABLE IF NOT EXISTS players (
    id TEXT PRIMARY KEY, platform_name TEXT NOT NULL, platform_id TEXT NOT NULL,
    document TEXT NOT NULL, UNIQUE (platform_name, platform_id));
  CREATE TABLE IF NOT EXISTS matches (
    id TEXT PRIMARY KEY, number TEXT UNIQUE, created INTEGER NOT NULL, document TEXT NOT NULL);
  CREATE INDEX IF NOT EXISTS matches_by_age ON matches (created);
  CREATE INDEX IF NOT EXISTS matches_by_host
    ON matches (json_extract(document, '$.host_id'), created);
  CREATE TABLE IF NOT EXISTS pvp_board (
    player TEXT PRIMARY KEY REFERENCES players ON DELETE CASCADE,
    trophy INTEGER NOT NULL, updated INTEGER NOT NULL);
  CREATE INDEX IF NOT EXISTS pvp_board_by_rank ON pvp_board (trophy DESC, updated);
  CREATE TABLE IF NOT EXISTS coop_board (
    pair TEXT PRIMARY KEY, host TEXT REFERENCES players ON DELETE CASCADE,
    guest TEXT REFERENCES players ON DELETE CASCADE,
    max_wave INTEGER NOT NULL, updated INTEGER NOT NULL, document TEXT NOT NULL);
  CREATE INDEX IF NOT EXISTS coop_board_by_rank ON coop_board (max_wave DESC, updated);
  CREATE INDEX IF NOT EXISTS coop_board_by_host ON coop_board (host);
  CREATE INDEX IF NOT EXISTS coop_board_by_guest ON coop_board (guest);
  CREATE TABLE IF NOT EXISTS event_entries (
    event INTEGER NOT NULL, player TEXT NOT NULL REFERENCES players ON DELETE CASCADE,
    group_number INTEGER NOT NULL, score INTEGER NOT NULL DEFAULT 0,
    updated INTEGER NOT NULL DEFAULT 0, claimed_rank INTEGER NOT NULL DEFAULT 0,
    claimed_at INTEGER NOT NULL DEFAULT 0, PRIMARY KEY (event, player));
  CREATE INDEX IF NOT EXISTS event_entries_by_group ON event_entries (event, group_number);
  CREATE INDEX IF NOT EXISTS event_entries_by_player ON event_entries (player);
  CREATE TABLE IF NOT EXISTS event_groups (
    event INTEGER NOT NULL, group_number INTEGER NOT NULL, people INTEGER NOT NULL,
    PRIMARY KEY (event, group_number));
  CREATE INDEX IF NOT EXISTS event_groups_by_people ON event_groups (event, people, group_number);
  CREATE TRIGGER IF NOT EXISTS event_group_joined AFTER INSERT ON event_entries BEGIN
    INSERT INTO event_groups VALUES (new.event, new.group_number, 1)
      ON CONFLICT (event, group_number) DO UPDATE SET people = people + 1;
  END;
  CREATE TRIGGER IF NOT EXISTS event_group_left AFTER DELETE ON event_entries BEGIN
    UPDATE event_groups SET people = people - 1
      WHERE event = old.event AND group_number = old.group_number;
  END;
  CREATE TABLE IF NOT EXISTS event_leavers (
    event INTEGER NOT NULL, player TEXT NOT NULL, group_number INTEGER NOT NULL,
    score INTEGER NOT NULL, updated INTEGER NOT NULL, card TEXT NOT NULL, left_at INTEGER NOT NULL,
    PRIMARY KEY (event, player));
  CREATE INDEX IF NOT EXISTS event_leavers_by_group ON event_leavers (event, group_number, left_at);
  CREATE INDEX IF NOT EXISTS event_leavers_by_age ON event_leavers (left_at);
  CREATE TABLE IF NOT EXISTS reports (
    reporter TEXT NOT NULL REFERENCES players ON DELETE CASCADE, target TEXT NOT NULL,
    type TEXT NOT NULL, message TEXT NOT NULL, created INTEGER NOT NULL,
    PRIMARY KEY (reporter, target, type));
  CREATE INDEX IF NOT EXISTS reports_by_age ON reports (reporter, created);
  CREATE TABLE IF NOT EXISTS report_counts (
    reporter TEXT PRIMARY KEY REFERENCES players ON DELETE CASCADE, reports INTEGER NOT NULL,
    oldest INTEGER NOT NULL);
  CREATE INDEX IF NOT EXISTS report_counts_by_weight ON report_counts (reports DESC, oldest);
  CREATE TRIGGER IF NOT EXISTS report_renewed AFTER UPDATE OF created ON reports BEGIN
    UPDATE report_counts SET oldest = (SELECT min(created) FROM reports WHERE reporter = new.reporter)
      WHERE reporter = new.reporter;
  END;
  CREATE TABLE IF NOT EXISTS client_logs (
    id INTEGER PRIMARY KEY, player TEXT NOT NULL REFERENCES players ON DELETE CASCADE,
    topic TEXT NOT NULL, client_time INTEGER NOT NULL, message TEXT NOT NULL);
  CREATE INDEX IF NOT EXISTS client_logs_by_player ON client_logs (player, id);
  CREATE TABLE IF NOT EXISTS client_log_lines (
    player TEXT PRIMARY KEY REFERENCES players ON DELETE CASCADE, lines INTEGER NOT NULL);
  CREATE INDEX IF NOT EXISTS client_log_lines_by_count ON client_log_lines (lines);
  CREATE TABLE IF NOT EXISTS replies (
    id INTEGER PRIMARY KEY, player TEXT NOT NULL REFERENCES players ON DELETE CASCADE,
    request TEXT NOT NULL, answer TEXT NOT NULL, kept_at INTEGER NOT NULL DEFAULT 0,
    sender TEXT NOT NULL DEFAULT '', device TEXT NOT NULL DEFAULT '');
  CREATE INDEX IF NOT EXISTS replies_by_request ON replies (request);
  CREATE INDEX IF NOT EXISTS replies_by_player ON replies (player, id);
  CREATE TABLE IF NOT EXISTS reply_counts (
    player TEXT PRIMARY KEY, replies INTEGER NOT NULL, oldest INTEGER NOT NULL);
  CREATE INDEX IF NOT EXISTS reply_counts_by_weight ON reply_counts (replies DESC, oldest);
  CREATE TABLE IF NOT EXISTS parting_replies (
    request TEXT PRIMARY KEY, answer TEXT NOT NULL, kept_at INTEGER NOT NULL);
  CREATE INDEX IF NOT EXISTS parting_replies_by_age ON parting_replies (kept_at);
)sql";

/// A count that the store keeps of rows in another table, made for the rows of a store of before
/// it was kept: asked first whether any row has no count, and made only then, so that opening a
/// store that lacks none writes nothing. Written at every opening, it took the store's write lock,
/// and a store opened only to be read, while the backend stood still in the middle of a write, was
/// refused as locked.
struct Backfill {
  std::string missing, fill;
};

/// A table that keeps, for each owner of rows in another, how many it holds and the age of its
/// oldest, so that whoever holds the most is found at once: the triggers that keep it, named as
/// stored databases already have them; the rows made before them are counted by a backfill.
struct Tally {
  // The tally's name, its rows' table, and their columns of owner, count and age.
  const char *name, *rows, *owner, *count, *age;
  const char *madeTrigger, *goneTrigger;
};

std::string TallyKeeping(const Tally& tally) {
  return Format(R"sql(
  CREATE TRIGGER IF NOT EXISTS {5} AFTER INSERT ON {1} BEGIN
    INSERT INTO {0} VALUES (new.{2}, 1, new.{4})
      ON CONFLICT ({2}) DO UPDATE SET {3} = {3} + 1, oldest = min(oldest, new.{4});
  END;
  CREATE TRIGGER IF NOT EXISTS {6} AFTER DELETE ON {1} BEGIN
    UPDATE {0} SET {3} = {3} - 1,
      oldest = coalesce((SELECT min({4}) FROM {1} WHERE {2} = old.{2}), 0)
      WHERE {2} = old.{2};
    DELETE FROM {0} WHERE {2} = old.{2} AND {3} <= 0;
  END;
)sql",
                tally.name, tally.rows, tally.owner, tally.count, tally.age, tally.madeTrigger,
                tally.goneTrigger);
}

constexpr Tally Tallies[] = {
    {"report_counts", "reports", "reporter", "reports", "created", "report_made", "report_gone"},
    {"reply_counts", "replies", "player", "replies", "id", "reply_kept", "reply_gone"},
};

std::vector<Backfill> Backfills() {
  std::vector<Backfill> backfills = {
      {"SELECT EXISTS (SELECT 1 FROM event_entries AS entry WHERE NOT EXISTS (SELECT 1 FROM "
       "event_groups AS kept WHERE kept.event = entry.event AND "
       "kept.group_number = entry.group_number))",
       "INSERT OR IGNORE INTO event_groups SELECT event, group_number, count(*) FROM event_entries "
       "GROUP BY event, group_number"},
      {"SELECT EXISTS (SELECT 1 FROM client_logs WHERE player NOT IN "
       "(SELECT player FROM client_log_lines))",
       "INSERT OR IGNORE INTO client_log_lines SELECT player, count(*) FROM client_logs "
       "GROUP BY player"}};
  for (const Tally& tally : Tallies) {
    backfills.push_back(
        {Format("SELECT EXISTS (SELECT 1 FROM {1} WHERE {2} NOT IN (SELECT {2} FROM {0}))",
                tally.name, tally.rows, tally.owner),
         Format("INSERT OR IGNORE INTO {0} SELECT {2}, count(*), min({4}) FROM {1} GROUP BY {2}",
                tally.name, tally.rows, tally.owner, tally.count, tally.age)});
  }
  return backfills;
}

/// A store of before answers were dated: those it holds count as kept at its last time, so that
/// each lasts its whole while still.
constexpr const char* DatedReplies = R"sql(
  ALTER TABLE replies ADD COLUMN kept_at INTEGER NOT NULL DEFAULT 0;
  UPDATE replies SET kept_at = coalesce((SELECT value FROM meta WHERE key = 'time'), 0);
)sql";
/// A store of before answers were kept by the session that sent them: those it holds count as one
/// session's.
constexpr const char* SentReplies =
    "ALTER TABLE replies ADD COLUMN sender TEXT NOT NULL DEFAULT ''";
/// One of before they were kept by the device too: those it holds count as one device's.
constexpr const char* DeviceReplies =
    "ALTER TABLE replies ADD COLUMN device TEXT NOT NULL DEFAULT ''";
constexpr const char* RepliesByAge =
    "CREATE INDEX IF NOT EXISTS replies_by_age ON replies (kept_at)";

EStoreFault FaultOf(sqlite3* handle) {
  const int code = sqlite3_errcode(handle) & 0xff;
  if (code == SQLITE_CORRUPT || code == SQLITE_NOTADB) return EStoreFault::Damaged;
  if (code == SQLITE_FULL || sqlite3_system_errno(handle) == ENOSPC) return EStoreFault::Full;
  return EStoreFault::Other;
}

[[noreturn]] void Fail(sqlite3* handle) {
  throw DatabaseError(FaultOf(handle), fmt::format("database: {}", sqlite3_errmsg(handle)));
}

int Bind(sqlite3_stmt* statement, int index, const Json& value) {
  if (value.IsNull()) return sqlite3_bind_null(statement, index);
  if (value.IsNumber()) return sqlite3_bind_int64(statement, index, value.AsLong());
  const std::string text = value.IsString() ? value.AsString() : value.Dump();
  return sqlite3_bind_text64(statement, index, text.data(), text.size(), SQLITE_TRANSIENT,
                             SQLITE_UTF8);
}

Json ReadColumn(sqlite3_stmt* statement, int column) {
  const int type = sqlite3_column_type(statement, column);
  if (type == SQLITE_NULL) return {};
  if (type == SQLITE_INTEGER) return sqlite3_column_int64(statement, column);
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
  return std::string(text, sqlite3_column_bytes(statement, column));
}

}  // namespace

/// Writes what the log holds into the file, on a connection and a thread of its own, once a commit
/// has made the log long. Done by the commit itself, as SQLite does by default, it waits for the
/// disk to take the file twice over: on a disk that other work keeps busy, a commit of the game
/// server's took up to 0.7 s, every request and the room service's every question waiting for it
/// meanwhile, and once long enough for a pair in a match to lose its links. Taken passively, it
/// never holds up a commit, nor waits for one.
struct Database::Checkpointer {
  explicit Checkpointer(const std::filesystem::path& path) : Handle(nullptr, sqlite3_close) {
    sqlite3* handle = nullptr;
    const int opened = sqlite3_open_v2(path.c_str(), &handle, SQLITE_OPEN_READWRITE, nullptr);
    Handle.reset(handle);
    if (opened != SQLITE_OK) Fail(handle);
    sqlite3_busy_timeout(handle, BusyTimeoutMs);
    // A connection finds the log only once it has read the file.
    if (sqlite3_exec(handle, "PRAGMA journal_mode = WAL", nullptr, nullptr, nullptr) != SQLITE_OK)
      Fail(handle);
    Thread = std::thread([this] { Run(); });
  }
  ~Checkpointer() {
    {
      const std::lock_guard lock(Mutex);
      IsStopping = true;
    }
    Told.notify_one();
    Thread.join();
  }

  static int OnCommit(void* self, sqlite3* handle, const char*, int pages) {
    // The log starts again from its beginning only at a commit that finds it written whole into
    // the file, which commits that follow each other closely may never do: past its bound, the
    // commit writes it in itself, as SQLite would, and the next starts it again.
    if (pages >= MaxLogPages)
      sqlite3_wal_checkpoint_v2(handle, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    else if (pages >= CheckpointPages)
      static_cast<Checkpointer*>(self)->Wake();
    return SQLITE_OK;
  }

  void Wake() {
    {
      const std::lock_guard lock(Mutex);
      IsDue = true;
    }
    Told.notify_one();
  }

  void Run() {
    for (std::unique_lock lock(Mutex);;) {
      Told.wait(lock, [this] { return IsDue || IsStopping; });
      if (IsStopping) return;
      IsDue = false;
      lock.unlock();
      // What it cannot take now, as frames that a reader still needs, it takes at a later commit.
      sqlite3_wal_checkpoint_v2(Handle.get(), nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
      lock.lock();
    }
  }

  std::unique_ptr<sqlite3, int (*)(sqlite3*)> Handle;
  std::mutex Mutex;
  std::condition_variable Told;
  bool IsDue = false;
  bool IsStopping = false;
  std::thread Thread;
};

Database::Database() : _handle(nullptr, sqlite3_close) {}
Database::Database(Database&&) noexcept = default;
Database& Database::operator=(Database&&) noexcept = default;
Database::~Database() = default;

Database::Database(const std::filesystem::path& path) : Database() {
  // The file holds the key that signs the tokens.
  if (path != ":memory:" && !std::filesystem::exists(path)) {
    if (const auto error = Files::Write(path, "", Files::EAccess::OwnerOnly)) {
      const EStoreFault fault =
          error == std::errc::no_space_on_device ? EStoreFault::Full : EStoreFault::Other;
      throw DatabaseError(fault, fmt::format("database: {}: {}", path.string(), error.message()));
    }
  }
  sqlite3* handle = nullptr;
  const int opened = sqlite3_open(path.c_str(), &handle);
  _handle.reset(handle);
  if (opened != SQLITE_OK) Fail(handle);
  MakeTables();
  // A damaged page would otherwise show only when a request reaches it.
  const Json verdict = Value("PRAGMA quick_check(1)");
  if (verdict != Json("ok")) {
    throw DatabaseError(EStoreFault::Damaged,
                        fmt::format("database: {} fails its check: {}", path.string(),
                                    verdict.IsString() ? verdict.AsString() : "no answer"));
  }
  if (path == ":memory:") return;
  // The hook takes the place of SQLite's own checkpoints at commits.
  _checkpointer = std::make_unique<Checkpointer>(path);
  sqlite3_wal_hook(_handle.get(), &Checkpointer::OnCommit, _checkpointer.get());
}

Database Database::CopyInMemory(const std::filesystem::path& path) {
  // A backup reads the log too; where the disk cannot take the reader's index, the file alone.
  if (Database copy = Bare(); copy.TakeBackupOf(path)) return std::move(copy).WithTables();
  if (Database copy = Bare(); copy.TakeBytesOf(path)) return std::move(copy).WithTables();
  return Database(":memory:");
}

Database Database::CopyInMemory() {
  Database copy = Bare();
  sqlite3_backup* backup = sqlite3_backup_init(copy._handle.get(), "main", _handle.get(), "main");
  if (!backup) Fail(copy._handle.get());
  const int stepped = sqlite3_backup_step(backup, -1);
  if (sqlite3_backup_finish(backup) != SQLITE_OK || stepped != SQLITE_DONE) {
    Fail(copy._handle.get());
  }
  return std::move(copy).WithTables();
}

// The file's bytes go to a connection that has read no tables yet: one that had looked a table's
// columns up read freed memory after them, and ended the game at its start on a full disk.
Database Database::Bare() {
  Database bare;
  sqlite3* handle = nullptr;
  const int opened = sqlite3_open(":memory:", &handle);
  bare._handle.reset(handle);
  if (opened != SQLITE_OK) Fail(handle);
  return bare;
}

Database Database::WithTables() && {
  // What SQLite cannot make tables in, or finds damaged, is no store: the game goes on from none.
  try {
    MakeTables();
    if (Value("PRAGMA quick_check(1)") == Json("ok")) return std::move(*this);
  } catch (const DatabaseError&) {
  }
  return Database(":memory:");
}

bool Database::TakeBackupOf(const std::filesystem::path& path) {
  sqlite3* file = nullptr;
  const int opened = sqlite3_open_v2(path.c_str(), &file, SQLITE_OPEN_READONLY, nullptr);
  const std::unique_ptr<sqlite3, int (*)(sqlite3*)> owner(file, sqlite3_close);
  if (opened != SQLITE_OK) return false;
  sqlite3_backup* backup = sqlite3_backup_init(_handle.get(), "main", file, "main");
  if (!backup) return false;
  const int stepped = sqlite3_backup_step(backup, -1);
  return sqlite3_backup_finish(backup) == SQLITE_OK && stepped == SQLITE_DONE;
}

bool Database::TakeBytesOf(const std::filesystem::path& path) {
  const std::optional<std::string> bytes = Files::Read(path);
  if (!bytes || bytes->empty()) return false;
  auto* buffer = static_cast<unsigned char*>(sqlite3_malloc64(bytes->size()));
  if (!buffer) return false;
  std::copy(bytes->begin(), bytes->end(), buffer);
  // The header's read and write versions: a copy in memory has no log to be read with.
  constexpr size_t WalVersions = 18, Rollback = 1;
  if (bytes->size() > WalVersions + 1) buffer[WalVersions] = buffer[WalVersions + 1] = Rollback;
  const unsigned flags = SQLITE_DESERIALIZE_FREEONCLOSE | SQLITE_DESERIALIZE_RESIZEABLE;
  return sqlite3_deserialize(_handle.get(), "main", buffer, bytes->size(), bytes->size(), flags) ==
         SQLITE_OK;
}

void Database::MakeTables() {
  sqlite3_busy_timeout(_handle.get(), BusyTimeoutMs);
  if (sqlite3_exec(_handle.get(), Schema, nullptr, nullptr, nullptr) != SQLITE_OK) {
    Fail(_handle.get());
  }
  if (!Value("SELECT 1 FROM pragma_table_info('replies') WHERE name = 'kept_at'") &&
      sqlite3_exec(_handle.get(), DatedReplies, nullptr, nullptr, nullptr) != SQLITE_OK) {
    Fail(_handle.get());
  }
  if (!Value("SELECT 1 FROM pragma_table_info('replies') WHERE name = 'sender'")) Run(SentReplies);
  if (!Value("SELECT 1 FROM pragma_table_info('replies') WHERE name = 'device'"))
    Run(DeviceReplies);
  Run(RepliesByAge);
  for (const Tally& tally : Tallies) {
    if (sqlite3_exec(_handle.get(), TallyKeeping(tally).c_str(), nullptr, nullptr, nullptr) !=
        SQLITE_OK) {
      Fail(_handle.get());
    }
  }
  for (const Backfill& backfill : Backfills()) {
    if (Value(backfill.missing.c_str()).AsLong() != 0) Run(backfill.fill.c_str());
  }
}

std::vector<Json> Database::Run(const char* sql, Values values) {
  sqlite3_stmt* statement = nullptr;
  if (sqlite3_prepare_v2(_handle.get(), sql, -1, &statement, nullptr) != SQLITE_OK) {
    Fail(_handle.get());
  }
  const std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> owner(statement, sqlite3_finalize);
  int index = 0;
  for (const Json& value : values) {
    if (Bind(statement, ++index, value) != SQLITE_OK) Fail(_handle.get());
  }

  std::vector<Json> rows;
  for (int step; (step = sqlite3_step(statement)) != SQLITE_DONE;) {
    if (step != SQLITE_ROW) Fail(_handle.get());
    Json& row = rows.emplace_back();
    for (int column = 0; column < sqlite3_column_count(statement); ++column) {
      row.Set(sqlite3_column_name(statement, column), ReadColumn(statement, column));
    }
  }
  return rows;
}

Json Database::Value(const char* sql, Values values) {
  const std::vector<Json> rows = Run(sql, values);
  return rows.empty() ? Json() : rows[0].Members().begin()->second;
}

Json Database::Document(const char* sql, Values values) {
  const Json text = Value(sql, values);
  if (!text) return {};
  Json document = Json::Parse(text.AsString());
  if (!document)
    throw DatabaseError(EStoreFault::Damaged, "database: a stored document is damaged");
  return document;
}

int64_t Database::Changes() { return sqlite3_total_changes64(_handle.get()); }

Json Database::Meta(std::string_view key) {
  return Value("SELECT value FROM meta WHERE key = ?", {key});
}

void Database::SetMeta(std::string_view key, Json value) {
  Run("REPLACE INTO meta VALUES (?, ?)", {key, value});
}

Transaction::Transaction(Database& database) : _database(database) {
  _database.Run("BEGIN IMMEDIATE");
}

Transaction::~Transaction() {
  sqlite3* handle = _database._handle.get();
  if (!sqlite3_get_autocommit(handle)) sqlite3_exec(handle, "ROLLBACK", nullptr, nullptr, nullptr);
}

void Transaction::Commit() { _database.Run("COMMIT"); }

}  // namespace Velmora::Backend
