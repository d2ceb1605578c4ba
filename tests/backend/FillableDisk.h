// A disk that takes nothing more while a test says that it is full.
#pragma once

#include <sqlite3.h>

#include <atomic>

#include "WrappedDisk.h"

namespace Velmora::Backend {

/// Whether the disk takes nothing more.
inline std::atomic<bool> IsDiskFull = false;

inline void RefuseWritesOnceFull(sqlite3_io_methods& methods) {
  methods.xWrite = [](sqlite3_file* each, const void* bytes, int count, sqlite3_int64 at) {
    if (IsDiskFull) return SQLITE_FULL;
    return WrappedDisk<&RefuseWritesOnceFull>::RealMethodsOf(each)->xWrite(each, bytes, count, at);
  };
}

/// While it is alive, the disk that SQLite writes to takes nothing more whenever `IsDiskFull`.
struct FillableDisk : WrappedDisk<&RefuseWritesOnceFull> {
  ~FillableDisk() { IsDiskFull = false; }
};

}  // namespace Velmora::Backend
