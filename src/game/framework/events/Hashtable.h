// A small table of named values of any type: the payload of an event, the result of a popup.
//
//   Hashtable param{{"index", 3}, {"type", EBlockType::NormalRed}};
//   int index = param.Get("index", -1);
#pragma once

#include <any>
#include <initializer_list>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "game/framework/events/EObserverKey.h"

namespace Velmora {

class Hashtable {
 public:
  /// A text and an event key never name the same entry.
  using Key = std::variant<std::string, EObserverKey>;

  /// Literals and views are kept, and read back, as `std::string`.
  template <typename T>
  using Stored =
      std::conditional_t<std::is_convertible_v<T, std::string_view>, std::string, std::decay_t<T>>;

  struct Entry {
    template <typename T>
    Entry(Key key, T&& value) : key(std::move(key)), value(Stored<T>(std::forward<T>(value))) {}

    Key key;
    std::any value;
  };

  /// Where group posts put the board's group id.
  static constexpr const char* KeyGroupId = "gId";

  Hashtable() = default;
  /// Throws on a repeated key.
  Hashtable(std::initializer_list<Entry> entries);

  size_t Count() const { return _entries.size(); }
  bool ContainsKey(const Key& key) const { return Find(key) != nullptr; }

  /// Throws if the key is taken.
  void Add(Entry entry);
  template <typename T>
  void Add(Key key, T&& value) {
    Add(Entry(std::move(key), std::forward<T>(value)));
  }

  template <typename T>
  void Set(Key key, T&& value) {
    Remove(key);
    Add(std::move(key), std::forward<T>(value));
  }

  void Remove(const Key& key);

  /// The value under `key`, or `fallback` without one. Throws if it is not exactly a T.
  template <typename T>
  Stored<T> Get(const Key& key, T fallback = {}) const {
    const std::any* value = Find(key);
    if (!value) return Stored<T>(std::move(fallback));
    const auto* typed = std::any_cast<Stored<T>>(value);
    if (!typed) ThrowWrongType(key);
    return *typed;
  }

  /// The board that a group post was about; -1 in any other table.
  int GetGroupId() const { return Get(KeyGroupId, -1); }

 private:
  const std::any* Find(const Key& key) const;
  [[noreturn]] static void ThrowWrongType(const Key& key);

  std::vector<Entry> _entries;
};

}  // namespace Velmora
