// A disk that SQLite writes to through methods that a test changes: a busy disk or a full one.
#pragma once

#include <sqlite3.h>

#include <map>
#include <mutex>

namespace Velmora::Backend {

/// While it is alive, every file that SQLite opens has its methods changed by `Wrap`, each kind of
/// file once. Each `Wrap` has a disk of its own.
template <void (*Wrap)(sqlite3_io_methods& methods)>
class WrappedDisk {
 public:
  WrappedDisk() {
    Real = sqlite3_vfs_find(nullptr);
    Wrapping = *Real;
    Wrapping.zName = "wrapped-disk";
    Wrapping.xOpen = &Open;
    sqlite3_vfs_register(&Wrapping, 1);
  }
  ~WrappedDisk() {
    sqlite3_vfs_unregister(&Wrapping);
    sqlite3_vfs_register(Real, 1);
  }
  WrappedDisk(const WrappedDisk&) = delete;
  WrappedDisk& operator=(const WrappedDisk&) = delete;

  /// The methods that SQLite's own disk gave the file.
  static const sqlite3_io_methods* RealMethodsOf(sqlite3_file* file) {
    const std::lock_guard lock(Mutex);
    for (const auto& [real, wrapped] : WrappedOf) {
      if (&wrapped == file->pMethods) return real;
    }
    return nullptr;
  }

  /// Whether SQLite opened the file as a store's write-ahead log.
  static bool IsLog(sqlite3_file* file) {
    const std::lock_guard lock(Mutex);
    const auto at = OpenedAs.find(file);
    return at != OpenedAs.end() && (at->second & SQLITE_OPEN_WAL);
  }

 private:
  static int Open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags,
                  int* outFlags) {
    const int opened = Real->xOpen(Real, name, file, flags, outFlags);
    if (opened != SQLITE_OK || !file->pMethods) return opened;
    // Every file of one kind shares its methods.
    const std::lock_guard lock(Mutex);
    OpenedAs[file] = flags;
    const auto [at, isNew] = WrappedOf.try_emplace(file->pMethods, *file->pMethods);
    if (isNew) Wrap(at->second);
    file->pMethods = &at->second;
    return opened;
  }

  static inline sqlite3_vfs* Real = nullptr;
  static inline sqlite3_vfs Wrapping{};
  /// Of each kind of file, by SQLite's own methods.
  static inline std::map<const sqlite3_io_methods*, sqlite3_io_methods> WrappedOf;
  /// How each file was opened, by where SQLite keeps it (a closed file's place may be taken
  /// again, and is then opened anew).
  static inline std::map<sqlite3_file*, int> OpenedAs;
  static inline std::mutex Mutex;
};

}  // namespace Velmora::Backend
