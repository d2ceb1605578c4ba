// The rows of one sheet by key, in sheet order.
//
//   for (const auto& [id, row] : Statics::Instance()->WaveNormal) Use(row->Hp);
//   if (const auto row = Statics::Instance()->Push.Get(id)) Use(row->GetTitle());
#pragma once

#include "game/data/statics/StaticDataBase.h"

namespace Velmora {

/// What the cache and the download need of a table, whatever its rows.
class StaticTableBase {
 public:
  using Rows = std::vector<std::shared_ptr<StaticDataBase>>;

  StaticTableBase(const StaticTableBase&) = delete;
  StaticTableBase& operator=(const StaticTableBase&) = delete;

  const char* SheetName() const { return _sheetName; }
  /// Replaces the rows by those of a downloaded sheet, unless reading it throws.
  void Parse(const Json& sheet);
  /// Replaces the rows by those of the cache.
  void Load(const Json& cachedRows);
  Json ToJsonArray() const;
  void RemoveNotAvailableItems();
  /// Of rows with one key, the first is kept.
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

  const char* _sheetName;
};

template <typename Record>
class StaticTable final
    : public StaticTableBase,
      public OrderedMap<decltype(Record().DictionaryKey()), std::shared_ptr<Record>> {
 public:
  using Row = std::shared_ptr<Record>;

  StaticTable(const char* sheetName, std::vector<StaticTableBase*>& registry)
      : StaticTableBase(sheetName, registry) {}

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
  std::shared_ptr<StaticDataBase> NewRow() const override { return std::make_shared<Record>(); }
};

}  // namespace Velmora
