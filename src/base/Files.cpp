/*
 * Reads whole files and replaces them by way of a draft that is renamed over the target. Errors
 * from reading become an empty optional, and errors from writing an error code.
 */
#include "base/Files.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "base/ScopeGuard.h"

namespace Velmora::Files {
namespace {

namespace fs = std::filesystem;

std::error_code LastError() { return {errno, std::generic_category()}; }

std::error_code WriteNewFile(const fs::path& path, std::string_view content, EAccess access) {
  const mode_t mode = access == EAccess::OwnerOnly ? 0600 : 0666;
  // The mode takes effect only on a file that open() creates, so O_EXCL refuses an existing one,
  // whose permissions would stay as they were.
  const int file = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
  if (file < 0) return LastError();
  const ScopeGuard closer([&] { close(file); });
  while (!content.empty()) {
    const ssize_t written = write(file, content.data(), content.size());
    if (written < 0 && errno != EINTR) return LastError();
    // A write may be partial; only what was accepted is dropped. An interrupted call falls through
    // both tests and is repeated.
    if (written > 0) content.remove_prefix(written);
  }
  // Otherwise a power cut could keep the rename and lose the content.
  return fdatasync(file) == 0 ? std::error_code() : LastError();
}

}  // namespace

std::optional<std::string> Read(const fs::path& path) {
  std::error_code error;
  if (!fs::is_regular_file(path, error)) return std::nullopt;
  const int file = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (file < 0) return std::nullopt;
  const ScopeGuard closer([&] { close(file); });
  std::string content;
  char chunk[16 << 10];
  while (const ssize_t size = read(file, chunk, sizeof chunk)) {
    if (size < 0 && errno != EINTR) return std::nullopt;
    if (size > 0) content.append(chunk, size);
  }
  return content;
}

std::error_code Write(const fs::path& path, std::string_view content, EAccess access) {
  std::error_code error, ignored;
  if (path.has_parent_path()) fs::create_directories(path.parent_path(), error);
  if (error) return error;

  // The draft shares the target's folder because a rename cannot cross file systems.
  const fs::path draft = path.string() + "." + std::to_string(getpid()) + ".tmp";
  // A draft left by an earlier process with the same id would make O_EXCL fail.
  fs::remove(draft, ignored);
  error = WriteNewFile(draft, content, access);
  if (!error) fs::rename(draft, path, error);
  if (error) fs::remove(draft, ignored);
  return error;
}

fs::path ExecutableFolder() { return fs::read_symlink("/proc/self/exe").parent_path(); }

}  // namespace Velmora::Files
