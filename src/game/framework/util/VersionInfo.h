// Game versions as comparable values, and version limits such as ">=,1.2.0".
#pragma once

#include <compare>
#include <string_view>
#include <utility>

namespace Velmora {

struct VersionInfo {
  int First = 0, Second = 0, Third = 0, Fourth = 0;

  VersionInfo() = default;
  /// From "1.2.3" or "1.2.3.4". A text of fewer parts is logged and gives 0.0.0.0.
  explicit VersionInfo(std::string_view version);

  int GetHashCode() const;
  auto operator<=>(const VersionInfo&) const = default;
};

enum class InequalitySign {
  LeftGreaterThanRight = -2,
  LeftGreaterEqualRight = -1,
  LeftEqualRight = 0,
  LeftLessThanRight = 1,
  LeftLessEqualRight = 2,
};

namespace InequalitySignUtil {

/// Throws `std::out_of_range` for a text that is not exactly a sign.
InequalitySign ParseInequalitySign(std::string_view value);

}  // namespace InequalitySignUtil

namespace VersionUtil {

/// A bare version means "at least"; a text with several commas accepts every version.
std::pair<VersionInfo, InequalitySign> ParseLimitVersion(std::string_view limit);
bool Compare(VersionInfo left, InequalitySign sign, VersionInfo right);

}  // namespace VersionUtil
}  // namespace Velmora
