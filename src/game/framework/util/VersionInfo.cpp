/*
 * Parses versions and version limits, and compares two versions under a sign. ParseLimitVersion
 * yields the version and sign that Compare takes. The sign is read between left and right, so the
 * version under test goes left and the limit right.
 */
#include "game/framework/util/VersionInfo.h"

#include <stdexcept>

#include "base/Log.h"
#include "base/Text.h"

namespace Velmora {

VersionInfo::VersionInfo(std::string_view version) {
  const std::vector<std::string> parts = Split(version, '.');
  if (parts.size() < 3) {
    Log::Error("[VersionInfo] version is wrong pattern - {}", version);
    // The parts keep their defaults of 0, so a malformed version sorts below any real one.
    return;
  }
  First = ToInt(parts[0]);
  Second = ToInt(parts[1]);
  Third = ToInt(parts[2]);
  if (parts.size() == 4) Fourth = ToInt(parts[3]);
}

int VersionInfo::GetHashCode() const {
  int hash = First;
  // The order of the parts counts: 1.2 starts with 1 * 397 ^ 2 = 399, but 2.1 with 2 * 397 ^ 1 =
  // 795. The wrapping multiply avoids signed overflow, which is undefined.
  for (const int part : {Second, Third, Fourth}) hash = WrappingMultiply(hash, 397) ^ part;
  return hash;
}

InequalitySign InequalitySignUtil::ParseInequalitySign(std::string_view value) {
  using enum InequalitySign;
  if (value == ">") return LeftGreaterThanRight;
  if (value == ">=" || value == "=>") return LeftGreaterEqualRight;
  if (value == "=" || value == "==") return LeftEqualRight;
  if (value == "<") return LeftLessThanRight;
  if (value == "<=" || value == "=<") return LeftLessEqualRight;
  throw std::out_of_range(fmt::format("'{}' is not an inequality sign", value));
}

std::pair<VersionInfo, InequalitySign> VersionUtil::ParseLimitVersion(std::string_view limit) {
  const std::vector<std::string> parts = Split(limit, ',');
  if (parts.size() == 2) {
    // The sign stands before the comma: ">=,1.2.0" gives 1.2.0 and LeftGreaterEqualRight.
    return {VersionInfo(parts[1]), InequalitySignUtil::ParseInequalitySign(parts[0])};
  }
  return {parts.size() == 1 ? VersionInfo(limit) : VersionInfo(),
          InequalitySign::LeftGreaterEqualRight};
}

bool VersionUtil::Compare(VersionInfo left, InequalitySign sign, VersionInfo right) {
  switch (sign) {
    // Parts compare as numbers, from First to Fourth, so 1.10.0 is above 1.9.5.
    case InequalitySign::LeftGreaterThanRight: return left > right;
    case InequalitySign::LeftGreaterEqualRight: return left >= right;
    case InequalitySign::LeftEqualRight: return left == right;
    case InequalitySign::LeftLessThanRight: return left < right;
    case InequalitySign::LeftLessEqualRight: return left <= right;
  }
  // Reached only by a value cast from outside the enum.
  throw std::out_of_range(fmt::format("pSign : {}", ToInt(sign)));
}

}  // namespace Velmora
