/*
 * Converts an item amount to and from colon-separated text, which also serves as the basis of its
 * hash.
 */
#include "game/framework/util/ItemInfoData.h"

#include "base/Text.h"

namespace Velmora {

ItemInfoData ItemInfoData::Parse(std::string_view data) {
  const std::vector<std::string> parts = Split(data, ':');
  if (parts.size() != 2 && parts.size() != 3) return ParseCustomData(parts);
  // The first part is the type and the last the count; a middle part, if present, is the subtype.
  // "2:500" therefore gets subtype 0.
  return {.Type = static_cast<EItemType>(ToInt(parts.front())),
          .SubType = static_cast<EItemType>(parts.size() == 3 ? ToInt(parts[1]) : 0),
          .Count = ToInt(parts.back())};
}

std::string ItemInfoData::ToString() const {
  switch (Type) {
    case EItemType::Dia:
    case EItemType::Gold: return fmt::format("{}:{}", ToInt(Type), Count);
    case EItemType::CustomItems: return fmt::format("{}:{}:{}", ToInt(Type), ToInt(SubType), Count);
    default: return ToStringCustomData();
  }
}

// Equal values give equal texts and so equal hashes. Diamonds or gold differing only in SubType
// share one too, as their text omits it.
int ItemInfoData::GetHashCode() const { return TextHash(ToString()); }

}  // namespace Velmora
