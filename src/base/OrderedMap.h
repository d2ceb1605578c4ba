// A map that is walked in the order in which its keys were first added.
#pragma once

#include <initializer_list>
#include <list>
#include <map>
#include <utility>
#include <vector>

namespace Velmora {

/// References to an entry stay valid until that entry is removed.
template <typename Key, typename Value>
class OrderedMap {
 public:
  using Entry = std::pair<const Key, Value>;
  using value_type = Entry;
  using iterator = typename std::list<Entry>::iterator;
  using const_iterator = typename std::list<Entry>::const_iterator;

  OrderedMap() = default;
  OrderedMap(std::initializer_list<Entry> entries) {
    for (const auto& [key, value] : entries) Set(key, value);
  }
  OrderedMap(const OrderedMap& other) {
    for (const auto& [key, value] : other) Add(key, value);
  }
  OrderedMap(OrderedMap&&) noexcept = default;
  OrderedMap& operator=(OrderedMap other) noexcept {
    _entries.swap(other._entries);
    _index.swap(other._index);
    return *this;
  }

  /// Adds a new key. An existing one keeps its value, and the answer is false.
  bool Add(Key key, Value value) {
    if (Contains(key)) return false;
    _index.emplace(key, _entries.emplace(_entries.end(), key, std::move(value)));
    return true;
  }
  /// Adds or replaces; a replaced entry keeps its place.
  Value& Set(Key key, Value value) {
    if (Value* held = Find(key)) return *held = std::move(value);
    Add(std::move(key), std::move(value));
    return _entries.back().second;
  }
  Value& operator[](const Key& key) {
    Value* held = Find(key);
    return held ? *held : Set(key, Value{});
  }

  /// Null when the key is absent.
  template <typename Like = Key>
  Value* Find(const Like& key) {
    const auto found = _index.find(key);
    return found == _index.end() ? nullptr : &found->second->second;
  }
  template <typename Like = Key>
  const Value* Find(const Like& key) const {
    return const_cast<OrderedMap*>(this)->Find(key);
  }
  /// A copy of the value, or `fallback` when the key is absent.
  template <typename Like = Key>
  Value Get(const Like& key, Value fallback = {}) const {
    const Value* held = Find(key);
    return held ? *held : fallback;
  }
  template <typename Like = Key>
  bool Contains(const Like& key) const {
    return Find(key) != nullptr;
  }

  template <typename Like = Key>
  bool Remove(const Like& key) {
    const auto found = _index.find(key);
    if (found == _index.end()) return false;
    const iterator entry = found->second;
    _index.erase(found);
    _entries.erase(entry);
    return true;
  }
  void Clear() { *this = {}; }

  int Count() const { return static_cast<int>(_entries.size()); }
  bool IsEmpty() const { return _entries.empty(); }
  /// Snapshots, safe to walk while the map changes.
  std::vector<Key> Keys() const {
    std::vector<Key> keys;
    for (const Entry& entry : _entries) keys.push_back(entry.first);
    return keys;
  }
  std::vector<Value> Values() const {
    std::vector<Value> values;
    for (const Entry& entry : _entries) values.push_back(entry.second);
    return values;
  }

  iterator begin() { return _entries.begin(); }
  iterator end() { return _entries.end(); }
  const_iterator begin() const { return _entries.begin(); }
  const_iterator end() const { return _entries.end(); }
  size_t size() const { return _entries.size(); }
  bool empty() const { return _entries.empty(); }
  bool operator==(const OrderedMap& other) const { return _entries == other._entries; }

 private:
  std::list<Entry> _entries;
  std::map<Key, iterator, std::less<>> _index;
};

}  // namespace Velmora
