/*
 * Recovers enum member names by cutting up the signature text of a template instantiated with
 * candidate values. Read() pairs each argument with its value and sorts; the lookups then scan the
 * list. Names are views into the signature, which must outlive the table.
 */
#include "base/Enum.h"

#include <algorithm>

#include "base/Text.h"

namespace Velmora::Detail {
namespace {

/// Takes the next argument off "A::B, (A)1>]". A type's own template arguments may hold commas.
std::string_view TakeArgument(std::string_view& list) {
  size_t end = 0;
  for (int depth = 0; end < list.size(); ++end) {
    if (depth == 0 && (list[end] == ',' || list[end] == '>')) break;
    // Commas and closing brackets count only at depth 0, outside a type's own template arguments.
    depth += (list[end] == '<') - (list[end] == '>');
  }
  return std::exchange(list, list.substr(std::min(end + 1, list.size()))).substr(0, end);
}

}  // namespace

void EnumTable::Read(std::string_view signature, std::span<const int64_t> values) {
  std::string_view list = signature.substr(signature.find('<') + 1);
  for (const int64_t value : values) {
    const std::string_view argument = TakeArgument(list);
    // "A::B" has a colon last, while a cast such as "(A::E)5" has a parenthesis last and is no
    // member.
    const size_t cut = argument.find_last_of(":)");
    const bool isMember = cut != argument.npos && argument[cut] == ':';
    // The near and far candidates may overlap, so known values are skipped.
    if (isMember && !Contains(value)) _members.emplace_back(value, argument.substr(cut + 1));
  }
  std::ranges::sort(_members);
}

std::string EnumTable::Name(int64_t value) const {
  for (const auto& [number, name] : _members) {
    if (number == value) return std::string(name);
  }
  return std::to_string(value);
}

bool EnumTable::Contains(int64_t value) const {
  return std::ranges::any_of(_members, [&](const auto& member) { return member.first == value; });
}

std::optional<int64_t> EnumTable::Find(std::string_view wanted, bool ignoreCase) const {
  for (const auto& [number, name] : _members) {
    if (ignoreCase ? EqualsIgnoreCase(name, wanted) : name == wanted) return number;
  }
  return std::nullopt;
}

}  // namespace Velmora::Detail
