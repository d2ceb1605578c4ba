// The rows of one sheet by key, in sheet order.
//
//   for (const auto& [id, row] : Statics::Instance()->WaveNormal) Use(row->Hp);
//   if (const auto row = Statics::Instance()->Push.Get(id)) Use(row->GetTitle());
#pragma once

#include <type_traits>

#include "base/Text.h"
#include "game/data/statics/StaticDataBase.h"

namespace Velmora {

/// What the keys of a sheet must be for the game to use it, beyond being unique and not empty.
struct SheetKeys {
  /// For a sheet keyed by number: the least and the greatest key that its readers can use.
  int64_t least = 0;
  int64_t greatest = StaticDataBase::LargestNumber;
  /// The keys that code looks up by themselves. Rows meant for another build do not count.
  std::vector<int> required;
};

/// What the cache and the download need of a table, whatever its rows.
class StaticTableBase {
 public:
  using Rows = std::vector<std::shared_ptr<StaticDataBase>>;

  StaticTableBase(const StaticTableBase&) = delete;
  StaticTableBase& operator=(const StaticTableBase&) = delete;

  const char* SheetName() const { return _sheetName; }
  /// Replaces the rows by those of a downloaded sheet. Throws a `StaticDataBase::Refusal`, and
  /// keeps the rows, when a cell or a key is one that the game cannot use.
  void Parse(const Json& sheet);
  /// Replaces the rows by those of the cache, and throws as `Parse` does.
  void Load(const Json& cachedRows);
  Json ToJsonArray() const;
  void RemoveNotAvailableItems();
  /// The rows must have unique keys.
  virtual void SetRows(const Rows& rows) = 0;
  virtual Rows AllRows() const = 0;

 protected:
  StaticTableBase(const char* sheetName, std::vector<StaticTableBase*>& registry)
      : _sheetName(sheetName) {
    registry.push_back(this);
  }
  ~StaticTableBase() = default;

 private:
  virtual std::shared_ptr<StaticDataBase> NewRow() const = 0;
  /// Throws a `StaticDataBase::Refusal` for a repeated, empty or out-of-range key, or for a
  /// required key that no available row has.
  virtual void CheckKeys(const Rows& rows) const = 0;

  const char* _sheetName;
};

template <typename Record>
class StaticTable final
    : public StaticTableBase,
      public OrderedMap<decltype(Record().DictionaryKey()), std::shared_ptr<Record>> {
 public:
  using Row = std::shared_ptr<Record>;

  StaticTable(const char* sheetName, std::vector<StaticTableBase*>& registry, SheetKeys keys = {})
      : StaticTableBase(sheetName, registry), _keys(std::move(keys)) {}

  /// The first row whose record satisfies `matches`, or null.
  template <typename Predicate>
  Row First(const Predicate& matches) const {
    for (const auto& [key, row] : *this) {
      if (matches(*row)) return row;
    }
    return nullptr;
  }

  template <typename Predicate>
  std::vector<Row> Where(const Predicate& matches) const {
    std::vector<Row> rows;
    for (const auto& [key, row] : *this) {
      if (matches(*row)) rows.push_back(row);
    }
    return rows;
  }

  void SetRows(const Rows& rows) override {
    this->Clear();
    for (const auto& row : rows) {
      const Row record = std::static_pointer_cast<Record>(row);
      this->Add(record->DictionaryKey(), record);
    }
  }

  Rows AllRows() const override {
    const std::vector<Row> rows = this->Values();
    return {rows.begin(), rows.end()};
  }

 private:
  using Key = decltype(Record().DictionaryKey());

  std::shared_ptr<StaticDataBase> NewRow() const override { return std::make_shared<Record>(); }

  void CheckKeys(const Rows& rows) const override {
    OrderedMap<Key, bool> available;
    for (const auto& row : rows) {
      const Key key = static_cast<const Record&>(*row).DictionaryKey();
      if constexpr (std::is_integral_v<Key>) {
        if (key < _keys.least || key > _keys.greatest) {
          throw StaticDataBase::Refusal(
              Format("The key {0} is not one from {1} to {2}", key, _keys.least, _keys.greatest));
        }
      } else if (key.empty()) {
        throw StaticDataBase::Refusal("A row has no key");
      }
      if (!available.Add(key, row->IsAvailable()))
        throw StaticDataBase::Refusal(Format("The key {0} is repeated", key));
    }
    if constexpr (std::is_integral_v<Key>) {
      for (const int key : _keys.required) {
        if (!available.Get(key, false))
          throw StaticDataBase::Refusal(
              Format("The row {0}, which the game needs, is missing", key));
      }
    }
  }

  SheetKeys _keys;
};

}  // namespace Velmora
