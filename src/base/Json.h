// A JSON tree whose objects keep their members in order.
//
//   Json body = Json::Object({{"id", 7}, {"deck", Json::Array({1, 2, 3})}});
//   int gold = Json::Parse(text)["user"]["currency"].GetInt("gold", 0);
//
// A Json is a handle: copies share the node, and Clone() makes an independent tree. Reading never
// fails, since whatever is absent reads as null.
#pragma once

#include "base/OrderedMap.h"

#include <concepts>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace Velmora {

class Json {
 public:
  enum class EKind { Null, Bool, Number, String, Array, Object };
  /// Trees from outside are refused when they nest deeper than this.
  static constexpr int MaxDepth = 64;

  Json() = default;
  Json(std::nullptr_t) {}
  template <std::same_as<bool> T>
  Json(T value) : Json(FromBool(value)) {}
  template <typename T>
    requires(std::is_integral_v<T> && !std::same_as<T, bool>) || std::is_enum_v<T>
  Json(T value) : Json(FromLong(static_cast<int64_t>(value))) {}
  /// Held as its shortest decimal, so that 0.1f is written as 0.1.
  Json(float value);
  Json(double value);
  Json(std::string value);
  Json(std::string_view value) : Json(std::string(value)) {}
  Json(const char* value) : Json(std::string(value)) {}

  static Json Object(std::initializer_list<std::pair<std::string_view, Json>> members = {});
  static Json Array(std::initializer_list<Json> items = {});
  template <typename Range>
  static Json ArrayOf(const Range& items) {
    Json array = Array();
    for (const auto& item : items) array.Add(item);
    return array;
  }

  /// Null when the text is not JSON.
  static Json Parse(std::string_view text);
  /// Nothing when the text is not JSON, with the reason in `error`.
  static std::optional<Json> TryParse(std::string_view text, std::string* error = nullptr);
  /// The JSON text, without white space.
  std::string Dump() const;
  Json Clone() const;

  EKind Kind() const;
  bool IsNull() const { return !_node; }
  bool IsBool() const { return Kind() == EKind::Bool; }
  bool IsNumber() const { return Kind() == EKind::Number; }
  bool IsString() const { return Kind() == EKind::String; }
  bool IsArray() const { return Kind() == EKind::Array; }
  bool IsObject() const { return Kind() == EKind::Object; }
  /// True unless null or absent. For a boolean's value use AsBool().
  explicit operator bool() const { return !IsNull(); }
  /// Compares contents; the order of members does not matter.
  bool operator==(const Json& other) const;

  /// True also for a member that holds null.
  bool Has(std::string_view key) const;
  // The results are const so that `json[key] = value`, which would change nothing, is refused.
  const Json operator[](std::string_view key) const;
  const Json operator[](int index) const;
  /// How many items or members; 0 for any other kind.
  int Count() const;
  /// Empty unless this is an array.
  const std::vector<Json>& Items() const;
  /// Empty unless this is an object.
  const OrderedMap<std::string, Json>& Members() const;

  /// Adds or replaces a member. Anything but an object first becomes a new, empty one.
  Json& Set(std::string_view key, Json value);
  /// Appends an item. Anything but an array first becomes a new, empty one.
  Json& Add(Json item);
  bool Remove(std::string_view key);

  /// Numbers, and strings that hold a decimal, truncated toward zero; otherwise 0.
  int AsInt() const;
  /// Numbers truncated toward zero, and strings that hold a whole number; otherwise 0.
  int64_t AsLong() const;
  float AsFloat() const;
  double AsDouble() const;
  /// Every number is true, even 0. A string is true unless it is empty or spells "false".
  bool AsBool() const;
  /// The plain value: a string's content, a number's text, "True", "False" or "null"; empty for
  /// an array or an object.
  std::string AsString() const;

  // The getters convert a member as above, and answer `fallback` only when it is absent.
  int GetInt(std::string_view key, int fallback = 0) const;
  int64_t GetLong(std::string_view key, int64_t fallback = 0) const;
  float GetFloat(std::string_view key, float fallback = 0) const;
  bool GetBool(std::string_view key, bool fallback = false) const;
  /// The member's JSON text without its outer quotes: escapes stay in, null reads "null" and an
  /// object reads as its text.
  std::string GetString(std::string_view key, std::string_view fallback = {}) const;
  /// The member's plain value, without escapes; `fallback` when it is absent or null.
  std::string GetText(std::string_view key, std::string_view fallback = {}) const;

  // These answer `fallback` when the member is not an array.
  std::vector<int> GetIntList(std::string_view key, std::vector<int> fallback = {}) const;
  std::vector<int64_t> GetLongList(std::string_view key, std::vector<int64_t> fallback = {}) const;
  std::vector<float> GetFloatList(std::string_view key, std::vector<float> fallback = {}) const;
  std::vector<bool> GetBoolList(std::string_view key, std::vector<bool> fallback = {}) const;
  std::vector<std::string> GetStringList(std::string_view key,
                                         std::vector<std::string> fallback = {}) const;

  // These split a member such as "1,2,3". A part that is no number is 0, so no list is empty.
  std::vector<int> GetIntList(std::string_view key, std::string_view fallback,
                              char delimiter) const;
  std::vector<float> GetFloatList(std::string_view key, std::string_view fallback,
                                  char delimiter) const;

 private:
  struct Node;
  static Json FromBool(bool value);
  static Json FromLong(int64_t value);
  template <typename T>
  static Json Holding(T value);
  template <typename T>
  T* If() const;
  void DumpTo(std::string& text) const;

  std::shared_ptr<Node> _node;
};

}  // namespace Velmora
