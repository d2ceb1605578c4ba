// Names and members of any `enum class`, found by the compiler: nothing needs declaring.
//
// Members from -16 to 1279 are found. An enum with others lists those beside itself (as a `friend`
// when it is nested in a class):
//
//   constexpr auto FarEnumValues(EError) { return std::array{EError::Banned, EError::Expired}; }
#pragma once

#include <fmt/core.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace Velmora {

template <typename E>
concept ScopedEnum =
    std::is_enum_v<E> && !std::is_convertible_v<E, int> && !std::is_same_v<E, std::byte>;

namespace Detail {

/// The members of one enum, in rising order of value.
class EnumTable {
 public:
  /// Adds the members named in the signature of a `Spell` of `values`.
  void Read(std::string_view signature, std::span<const int64_t> values);
  std::string Name(int64_t value) const;
  bool Contains(int64_t value) const;
  std::optional<int64_t> Find(std::string_view name, bool ignoreCase) const;
  const std::vector<std::pair<int64_t, std::string_view>>& Members() const { return _members; }

 private:
  std::vector<std::pair<int64_t, std::string_view>> _members;
};

// One instantiation spells all candidates, members by name and the rest as casts. The text is
// parsed at run time, which keeps compiling cheap.
template <auto... Values>
void Spell(EnumTable& table) {
  static constexpr int64_t values[] = {static_cast<int64_t>(Values)...};
  table.Read(__PRETTY_FUNCTION__, values);
}

template <typename E, int... Offsets>
void SpellNear(EnumTable& table, std::integer_sequence<int, Offsets...>) {
  Spell<static_cast<E>(Offsets - 16)...>(table);
}

template <typename E, size_t... Indexes>
void SpellFar(EnumTable& table, std::index_sequence<Indexes...>) {
  Spell<FarEnumValues(E{})[Indexes]...>(table);
}

template <ScopedEnum E>
const EnumTable& TableOf() {
  static const EnumTable table = [] {
    EnumTable found;
    SpellNear<E>(found, std::make_integer_sequence<int, sizeof(E) == 1 ? 256 : 1296>());
    if constexpr (requires { FarEnumValues(E{}); }) {
      SpellFar<E>(found, std::make_index_sequence<FarEnumValues(E{}).size()>());
    }
    return found;
  }();
  return table;
}

}  // namespace Detail

template <ScopedEnum E>
constexpr int ToInt(E value) {
  return static_cast<int>(value);
}

/// The member's name, or the number for a value that is no member.
template <ScopedEnum E>
std::string EnumName(E value) {
  return Detail::TableOf<E>().Name(static_cast<int64_t>(value));
}

/// The member with this number, if there is one.
template <ScopedEnum E>
std::optional<E> EnumFromInt(int64_t number) {
  if (!Detail::TableOf<E>().Contains(number)) return std::nullopt;
  return static_cast<E>(number);
}

/// The member with this name, if there is one.
template <ScopedEnum E>
std::optional<E> EnumFromName(std::string_view name, bool ignoreCase = false) {
  const auto number = Detail::TableOf<E>().Find(name, ignoreCase);
  if (!number) return std::nullopt;
  return static_cast<E>(*number);
}

/// Every member, in rising order of value.
template <ScopedEnum E>
const std::vector<E>& EnumValues() {
  static const std::vector<E> values = [] {
    std::vector<E> all;
    for (const auto& member : Detail::TableOf<E>().Members()) {
      all.push_back(static_cast<E>(member.first));
    }
    return all;
  }();
  return values;
}

}  // namespace Velmora

/// Enums print by name in the log.
template <Velmora::ScopedEnum E>
struct fmt::formatter<E> {
  constexpr auto parse(fmt::format_parse_context& context) { return context.begin(); }
  auto format(E value, fmt::format_context& context) const {
    auto out = context.out();
    for (const char letter : Velmora::EnumName(value)) *out++ = letter;
    return out;
  }
};
