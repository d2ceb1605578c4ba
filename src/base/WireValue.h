// Values that keep their exact type between two players: a byte never arrives as an int.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "base/Geometry.h"

namespace Velmora {

struct Quaternion {
  float x = 0, y = 0, z = 0, w = 1;

  /// The turn by `degrees` about the view axis.
  static Quaternion FromAngle(float degrees);
  bool operator==(const Quaternion&) const = default;
};

/// The position of each alternative is its tag on the wire: add new ones at the end.
using WireValue =
    std::variant<std::monostate, uint8_t, bool, int16_t, int32_t, float, Vec2, Vec3, Quaternion,
                 std::string, std::vector<uint8_t>, std::vector<int16_t>, std::vector<int32_t>>;

using WireList = std::vector<WireValue>;

/// Named values, in the order in which they were first set.
class WireTable {
 public:
  using Entry = std::pair<std::string, WireValue>;

  WireTable() = default;
  WireTable(std::initializer_list<Entry> entries);

  void Set(std::string_view key, WireValue value);
  void Merge(const WireTable& changes);

  const WireValue* Find(std::string_view key) const;
  /// Null when the key is missing or holds another type.
  template <typename T>
  const T* FindAs(std::string_view key) const {
    return std::get_if<T>(Find(key));
  }
  template <typename T>
  T GetOr(std::string_view key, T fallback) const {
    const T* value = FindAs<T>(key);
    return value ? *value : fallback;
  }

  size_t size() const { return _entries.size(); }
  auto begin() const { return _entries.begin(); }
  auto end() const { return _entries.end(); }
  bool operator==(const WireTable&) const = default;

 private:
  std::vector<Entry> _entries;
};

}  // namespace Velmora
