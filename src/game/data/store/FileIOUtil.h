// Saves one value to a file of the caller's choice, enciphered if asked, and loads it back.
#pragma once

#include <variant>

#include "base/Bytes.h"
#include "base/Json.h"
#include "engine/tasks/Task.h"

namespace Velmora {

/// What can be stored. A record of several fields goes in as Json.
using StoredValue = std::variant<bool, int, float, std::string, Json>;

class FileIOUtil {
 public:
  enum class EResult { Success = 0, WrongFilePath = 1, SerializeError = 2, FileStreamError = 3 };

  static EResult Save(const StoredValue& target, const std::string& path, bool encrypt);
  // The awaitable forms finish at once: the files are small, and a write in flight would race
  // a later one to the same path.
  static Task<EResult> SaveAsync(StoredValue target, std::string path, bool encrypt);
  static std::optional<Bytes> SerializeData(const StoredValue& target, bool encrypt);

  /// Nothing, with an error, when the file is missing, damaged or holds another type.
  template <typename T>
  static std::optional<T> Load(const std::string& path, bool decrypt) {
    const auto value = LoadLike(T{}, path, decrypt);
    return value ? std::optional<T>(std::get<T>(*value)) : std::nullopt;
  }
  template <typename T>
  static Task<std::optional<T>> LoadAsync(std::string path, bool decrypt) {
    co_return Load<T>(path, decrypt);
  }

  static bool DeleteFile(const std::string& path);

  /// A value with its type, as it stands in a file.
  static Json Tag(const StoredValue& value);
  static std::optional<StoredValue> Untag(const Json& tagged);

 private:
  static std::optional<StoredValue> LoadLike(const StoredValue& sample, const std::string& path,
                                             bool decrypt);
};

}  // namespace Velmora
