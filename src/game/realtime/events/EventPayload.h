// The base of the records that mirror an event's payload: one field for each element, in order.
#pragma once

#include <optional>
#include <tuple>

#include "base/Enum.h"
#include "base/WireValue.h"
#include "game/combat/enemies/EnemyData.h"

namespace Lumaris {

/// A board, as the sender numbers it.
struct SenderGroup {
  SenderGroup(int groupId = 0) : Value(static_cast<uint8_t>(groupId)) {}
  /// The same board as the receiver numbers it.
  int Receiving() const { return Value == 0 ? 1 : 0; }

  uint8_t Value;
};

/// An array that may be absent.
using OptionalInts = std::optional<std::vector<int>>;

/// How each type of field travels. Reading takes nothing but that exact type, enum members only,
/// and no number that the game could not compute with.
namespace EventElement {

template <typename Enum>
using NumberOf =
    std::conditional_t<std::is_same_v<Enum, EMoveLockBy>, int16_t, std::underlying_type_t<Enum>>;

template <typename Field>
WireValue Write(const Field& field) {
  if constexpr (ScopedEnum<Field>) {
    return static_cast<NumberOf<Field>>(field);
  } else {
    return field;
  }
}
inline WireValue Write(SenderGroup group) { return group.Value; }
inline WireValue Write(const OptionalInts& values) { return values ? *values : WireValue(); }

/// False for a float, or a vector of them, that is not a number or lies far outside the game's.
bool IsUsable(const WireValue& element);

template <typename Field>
bool Read(const WireValue& element, Field& field) {
  const Field* value = std::get_if<Field>(&element);
  if (value) field = *value;
  return value && IsUsable(element);
}
template <ScopedEnum Enum>
bool Read(const WireValue& element, Enum& field) {
  NumberOf<Enum> number = 0;
  if (!Read(element, number) || !EnumFromInt<Enum>(number)) return false;
  field = static_cast<Enum>(number);
  return true;
}
inline bool Read(const WireValue& element, SenderGroup& group) {
  return Read(element, group.Value);
}
inline bool Read(const WireValue& element, OptionalInts& values) {
  return std::holds_alternative<std::monostate>(element) || Read(element, values.emplace());
}

}  // namespace EventElement

/// `Event` lists its `Fields()`, and has an `IsValid()` if their types do not say it all.
template <typename Event>
struct EventPayload {
  /// Element 0.
  uint8_t Id = 0;

  /// The payload of these values, each narrowed to the type of its element.
  template <typename... Values>
  static WireList Create(uint8_t id, const Values&... values) {
    return std::apply(
        [&]<typename... Field>(const Field&...) {
          return WireList{id, EventElement::Write(static_cast<Field>(values))...};
        },
        Event().Fields());
  }

  /// Nothing unless the count, the types and the values are all right.
  static std::optional<Event> Parse(const WireList& payload) {
    Event event;
    const auto readAll = [&](auto&... fields) {
      auto element = payload.begin();
      return payload.size() == 1 + sizeof...(fields) && EventElement::Read(*element, event.Id) &&
             (EventElement::Read(*++element, fields) && ...);
    };
    if (!std::apply(readAll, event.Fields()) || !event.IsValid()) return std::nullopt;
    return event;
  }

  bool IsValid() const { return true; }
};

}  // namespace Lumaris
