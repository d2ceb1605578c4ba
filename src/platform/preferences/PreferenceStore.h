// Small device-wide values by name, in one file that only its owner can read.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <variant>

namespace Velmora {

/// A value that was stored as another type reads as absent.
class PreferenceStore {
 public:
  /// With an empty path nothing is kept beyond the object's life.
  explicit PreferenceStore(std::filesystem::path file = {});

  bool HasKey(const std::string& key) const { return _values.contains(key); }
  int GetInt(const std::string& key, int fallback = 0) const;
  float GetFloat(const std::string& key, float fallback = 0) const;
  std::string GetString(const std::string& key, std::string fallback = {}) const;

  void SetInt(const std::string& key, int value) { Set(key, value); }
  void SetFloat(const std::string& key, float value) { Set(key, value); }
  void SetString(const std::string& key, std::string value) { Set(key, std::move(value)); }
  void DeleteKey(const std::string& key);
  /// Deletes every key that begins with `prefix`.
  void DeleteKeysStartingWith(std::string_view prefix);
  void DeleteAll();

  /// Writes what has changed. The platform also does so once a frame.
  void Save();

 private:
  using Value = std::variant<int, float, std::string>;

  template <typename T>
  T Get(const std::string& key, T fallback) const;
  void Set(const std::string& key, Value value);
  void Load();

  std::filesystem::path _file;
  std::map<std::string, Value> _values;
  bool _changed = false;
};

}  // namespace Velmora
