// A thin cover over SQLite. Values reach a statement only as bound parameters.
#pragma once

#include <filesystem>
#include <initializer_list>
#include <memory>
#include <vector>

#include "base/Json.h"

struct sqlite3;

namespace Velmora::Backend {

/// Why the store failed, so that its owner can tell a damaged file from a full disk.
enum class EStoreFault { Other, Damaged, Full };

class DatabaseError : public std::runtime_error {
 public:
  DatabaseError(EStoreFault fault, const std::string& what)
      : std::runtime_error(what), Fault(fault) {}
  const EStoreFault Fault;
};

/// Every failure throws a DatabaseError.
class Database {
 public:
  /// Integers and texts. An array or an object is stored as its JSON text.
  using Values = std::initializer_list<Json>;

  /// Opens the file, and makes it and its tables if need be. A file that fails its check of
  /// integrity throws as damaged. What is committed reaches the file itself on a thread of the
  /// store's own, so that no commit waits for the disk.
  explicit Database(const std::filesystem::path& path);
  Database(Database&&) noexcept;
  Database& operator=(Database&&) noexcept;
  ~Database();
  /// What the file holds, copied into memory, which takes every later change: for a disk that
  /// can take no more. A missing or unreadable file gives an empty store.
  static Database CopyInMemory(const std::filesystem::path& path);
  /// What this store holds now, its log included, copied into memory: for a disk that filled up
  /// while it was open. Throws a DatabaseError if it cannot be read.
  Database CopyInMemory();

  /// Runs one statement and gives its rows, each an object by column name.
  std::vector<Json> Run(const char* sql, Values values = {});
  /// The first column of the first row, or null.
  Json Value(const char* sql, Values values = {});
  /// The JSON document in that column, or null.
  Json Document(const char* sql, Values values = {});

  /// Rows that statements have written, deleted or changed since the file was opened.
  int64_t Changes();

  // The server's own few named values.
  Json Meta(std::string_view key);
  void SetMeta(std::string_view key, Json value);

 private:
  friend class Transaction;
  Database();
  void MakeTables();
  bool TakeBackupOf(const std::filesystem::path& path);
  /// A store in memory without tables.
  static Database Bare();
  /// This copy with the tables of today's store, or an empty store where it cannot have them or
  /// they are damaged.
  Database WithTables() &&;
  bool TakeBytesOf(const std::filesystem::path& path);

  std::unique_ptr<sqlite3, int (*)(sqlite3*)> _handle;
  /// Of a file; it goes before the handle.
  struct Checkpointer;
  std::unique_ptr<Checkpointer> _checkpointer;
};

/// Rolls back unless committed.
class Transaction {
 public:
  explicit Transaction(Database& database);
  ~Transaction();
  Transaction(const Transaction&) = delete;
  Transaction& operator=(const Transaction&) = delete;

  void Commit();

 private:
  Database& _database;
};

}  // namespace Velmora::Backend
