// An amount of diamonds, gold or another item, and its text form: "2:500", "3:17:2".
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace Velmora {

enum class EItemType { NotDefined = -1, Dia = 1, Gold = 2, CustomItems = 3 };

struct ItemInfoData {
  EItemType Type{};
  EItemType SubType{};
  int Count = 0;

  static constexpr ItemInfoData NotDefined() { return {.Type = EItemType::NotDefined}; }
  static ItemInfoData Parse(std::string_view data);
  std::string ToString() const;
  int GetHashCode() const;
  bool operator==(const ItemInfoData&) const = default;

  // Where further text forms would go.
  static ItemInfoData ParseCustomData(std::span<const std::string> parts) { return NotDefined(); }
  std::string ToStringCustomData() const { return {}; }
};

}  // namespace Velmora
