// A named bag of values, one for each key and type, that saves itself as one enciphered file.
#pragma once

#include "game/data/store/FileIOUtil.h"

namespace Velmora {

class LocalData {
 public:
  explicit LocalData(std::string uniqueKey) : _uniqueKey(std::move(uniqueKey)) {}

  void SetData(const std::string& key, StoredValue value, bool overwrite);

  template <typename T>
  std::optional<T> GetData(const std::string& key) const {
    const auto found = _data->find(SlotOf<T>(key));
    if (found == _data->end()) return std::nullopt;
    return std::get<T>(found->second);
  }
  template <typename T>
  bool HasData(const std::string& key) const {
    return _data->contains(SlotOf<T>(key));
  }
  template <typename T>
  void RemoveData(const std::string& key) {
    _data->erase(SlotOf<T>(key));
  }
  /// Removes the key's values of every type.
  void RemoveData(const std::string& key);

  std::string GetPath() const;
  bool Save() const;
  /// False, with the bag unchanged, when there is no file or it is damaged.
  bool Load();
  /// From now on the two bags share their contents.
  void ImportData(const LocalData& other) { _data = other._data; }

 private:
  /// The key, and the index of the type in StoredValue.
  using Slot = std::pair<std::string, size_t>;
  using Values = std::map<Slot, StoredValue>;

  template <typename T>
  static Slot SlotOf(const std::string& key) {
    return {key, StoredValue(std::in_place_type<T>).index()};
  }

  std::string _uniqueKey;
  std::shared_ptr<Values> _data = std::make_shared<Values>();
};

}  // namespace Velmora
