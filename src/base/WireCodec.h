// The binary form of messages between programs: little-endian, and framed by its length.
//
// A record takes part by listing its members once, in wire order:
//   auto Fields() { return std::tie(Name, Count); }
// An enum takes part by naming its highest value `Last`. A variant travels as its index.
#pragma once

#include <algorithm>
#include <bit>
#include <map>
#include <optional>
#include <span>
#include <tuple>
#include <type_traits>

#include "base/WireValue.h"

namespace Velmora {

template <typename T>
concept WireRecord = requires(T record) { record.Fields(); };

class WireWriter {
 public:
  WireWriter();

  template <typename... T>
  void WriteAll(const T&... values) {
    (Write(values), ...);
  }
  /// The frame: the length of what was written, then that.
  std::vector<uint8_t> Finish();

 private:
  template <std::integral T>
  void Write(T value) {
    WriteBits(static_cast<uint32_t>(value), sizeof(T));
  }
  template <typename T>
    requires std::is_enum_v<T>
  void Write(T value) {
    Write(static_cast<std::underlying_type_t<T>>(value));
  }
  void Write(std::monostate) {}
  void Write(float value) { Write(std::bit_cast<uint32_t>(value)); }
  void Write(Vec2 value) { WriteAll(value.x, value.y); }
  void Write(Vec3 value) { WriteAll(value.x, value.y, value.z); }
  void Write(const Quaternion& value) { WriteAll(value.x, value.y, value.z, value.w); }
  template <typename Key, typename Value>
  void Write(const std::pair<Key, Value>& entry) {
    WriteAll(entry.first, entry.second);
  }
  template <std::ranges::sized_range T>
  void Write(const T& items) {
    Write(static_cast<uint32_t>(items.size()));
    for (const auto& item : items) Write(item);
  }
  template <typename... T>
  void Write(const std::variant<T...>& value) {
    Write(static_cast<uint8_t>(value.index()));
    std::visit([&](const auto& held) { this->Write(held); }, value);
  }
  template <WireRecord T>
  void Write(const T& record) {
    // One field list serves both directions; nothing is written through it here.
    std::apply([&](const auto&... fields) { this->WriteAll(fields...); },
               const_cast<T&>(record).Fields());
  }
  void WriteBits(uint32_t bits, size_t size);

  std::vector<uint8_t> _bytes;
};

/// Reads a frame from an untrusted sender. Every read answers whether it found what it asked for.
class WireReader {
 public:
  /// Lists of anything but numbers are short; the cap bounds what a small frame can allocate.
  static constexpr uint32_t MaxRecords = 256;

  explicit WireReader(std::span<const uint8_t> frame) : _rest(frame) {}

  /// Whether the frame is exactly as long as it says.
  bool ReadHeader();
  template <typename... T>
  bool ReadAll(T&... values) {
    return (Read(values) && ...);
  }
  bool AtEnd() const { return _rest.empty(); }

 private:
  template <std::integral T>
  bool Read(T& value) {
    uint32_t bits = 0;
    if (!ReadBits(bits, sizeof(T))) return false;
    value = static_cast<T>(bits);
    return !std::is_same_v<T, bool> || bits <= 1;
  }
  template <typename T>
    requires std::is_enum_v<T>
  bool Read(T& value) {
    std::make_unsigned_t<std::underlying_type_t<T>> number = 0;
    if (!Read(number) || number > static_cast<decltype(number)>(T::Last)) return false;
    value = static_cast<T>(number);
    return true;
  }
  bool Read(std::monostate&) { return true; }
  bool Read(float& value);
  bool Read(Vec2& value) { return ReadAll(value.x, value.y); }
  bool Read(Vec3& value) { return ReadAll(value.x, value.y, value.z); }
  bool Read(Quaternion& value) { return ReadAll(value.x, value.y, value.z, value.w); }
  bool Read(std::string& text);
  bool Read(WireTable& table);
  template <typename T>
  bool Read(std::vector<T>& items) {
    uint32_t count = 0;
    if (!Read(count)) return false;
    if (count > (std::is_arithmetic_v<T> ? _rest.size() / sizeof(T) : MaxRecords)) return false;
    items.resize(count);
    return std::ranges::all_of(items, [this](T& item) { return Read(item); });
  }
  template <typename Key, typename Value>
  bool Read(std::pair<Key, Value>& entry) {
    return ReadAll(entry.first, entry.second);
  }
  template <typename Key, typename Value>
  bool Read(std::map<Key, Value>& map) {
    std::vector<std::pair<Key, Value>> entries;
    if (!Read(entries)) return false;
    map = {std::make_move_iterator(entries.begin()), std::make_move_iterator(entries.end())};
    return map.size() == entries.size();
  }
  template <typename... T>
  bool Read(std::variant<T...>& value) {
    uint8_t tag = 0;
    if (!Read(tag)) return false;
    int index = 0;
    return ((index++ == tag && Read(value.template emplace<T>())) || ...);
  }
  template <WireRecord T>
  bool Read(T& record) {
    return std::apply([&](auto&... fields) { return this->ReadAll(fields...); }, record.Fields());
  }
  bool ReadBits(uint32_t& bits, size_t size);

  std::span<const uint8_t> _rest;
};

namespace WireCodec {

template <typename T>
std::vector<uint8_t> Encode(const T& value) {
  WireWriter writer;
  writer.WriteAll(value);
  return writer.Finish();
}

/// Nothing unless `frame` holds one whole `T` and no more.
template <typename T>
std::optional<T> Decode(std::span<const uint8_t> frame) {
  WireReader reader(frame);
  T value{};
  if (!reader.ReadHeader() || !reader.ReadAll(value) || !reader.AtEnd()) return std::nullopt;
  return value;
}

}  // namespace WireCodec
}  // namespace Velmora
