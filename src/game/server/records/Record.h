// The base of everything that the client keeps of the server's answers. A record lists its keys
// once, in `Fields`; that list drives both reading and writing.
//
// A key that an answer lacks keeps its value. Child records are updated in place, but a list is
// rebuilt whenever its key arrives: across a wait, hold a copy of an element, never a reference.
// Times are unix milliseconds, and a text that no answer has set is empty.
#pragma once

#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "base/Json.h"
#include "game/Namespace.h"
#include "protocol/ServerApi.h"

namespace Lumaris::Models {

class IServerModel {
 public:
  virtual void ParseData(const Json& data, EServerApi api = EServerApi::NotDefined) = 0;

 protected:
  ~IServerModel() = default;
};

class FieldVisitor;

class Record : public IServerModel {
 public:
  virtual ~Record() = default;

  void ParseData(const Json& data, EServerApi api = EServerApi::NotDefined) final;
  /// Every scalar is written as a text.
  Json SaveAsJson() const;

 protected:
  virtual void Fields(FieldVisitor& field) = 0;
  /// Runs after every parse, also of a value that had none of the keys.
  virtual void ParseCustomData(const Json& data, EServerApi api) {}
  virtual void SaveCustomData(Json& object) const {}
};

/// A record of its own, apart from the session's: `FromJson<Account>(summary["account"])`.
template <typename T>
T FromJson(const Json& data) {
  T record;
  record.ParseData(data);
  return record;
}

class FieldVisitor {
 public:
  virtual void operator()(std::string_view key, int64_t& value) = 0;
  virtual void operator()(std::string_view key, int& value) = 0;
  virtual void operator()(std::string_view key, bool& value) = 0;
  virtual void operator()(std::string_view key, std::string& value) = 0;
  virtual void operator()(std::string_view key, Record& child) = 0;
  virtual void operator()(std::string_view key, std::vector<int64_t>& numbers) = 0;

  /// An amount that nothing takes below none: a wallet's, a hand's of tickets. One below none,
  /// which no honest server sends, reads as none and leaves the amount as it was, as a number
  /// that reads as no number does: a server's negative wallet was shown and spent by until its
  /// next answer.
  void Amount(std::string_view key, int64_t& value) {
    const int64_t was = value;
    (*this)(key, value);
    if (value >= 0) return;
    WarnOfNegativeAmount(key, value);
    value = was;
  }

  /// A list of records that name themselves by a `Key()` holds each key once: what an answer
  /// repeats would otherwise be shown, counted and offered twice.
  template <typename T>
  void operator()(std::string_view key, std::vector<T>& records) {
    VisitList(key, {records.size(), [&](size_t index) -> Record& { return records[index]; },
                    [&](size_t size) { records.assign(size, T()); }});
    if constexpr (requires(const T& record) { record.Key(); }) KeepFirstOfEachKey(key, records);
  }

 protected:
  struct RecordList {
    size_t Size;
    std::function<Record&(size_t)> At;
    /// Replaces the list by that many empty records.
    std::function<void(size_t)> Reset;
  };

  ~FieldVisitor() = default;
  virtual void VisitList(std::string_view key, const RecordList& list) = 0;

 private:
  template <typename T>
  static void KeepFirstOfEachKey(std::string_view key, std::vector<T>& records) {
    using Key = std::decay_t<decltype(records.front().Key())>;
    std::set<Key> seen;
    const size_t repeats = std::erase_if(records, [&](const T& record) {
      // A text key that an item lacks names nothing.
      if constexpr (std::is_same_v<Key, std::string>) {
        if (record.Key().empty()) return false;
      }
      return !seen.insert(record.Key()).second;
    });
    if (repeats > 0) WarnOfRepeatedKeys(key, repeats);
  }
  static void WarnOfRepeatedKeys(std::string_view key, size_t repeats);
  static void WarnOfNegativeAmount(std::string_view key, int64_t value);
};

}  // namespace Lumaris::Models
