/*
 * Keeps a JSON tree in shared nodes: a Json is a pointer to a variant, and an empty pointer means
 * null. Copies of a container share its node, so a change through one shows in the others until
 * Clone() separates them. Text comes in through nlohmann's parser events, which TreeBuilder turns
 * into nodes, and goes out through the recursive DumpTo. Readers ask If<T>() for the kind they
 * want and convert or fall back when it is another.
 */
#include "base/Json.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <variant>

#include "base/Text.h"

namespace Velmora {
namespace {

using ItemList = std::vector<Json>;
using MemberMap = OrderedMap<std::string, Json>;

/// Below this a double holds every whole number exactly.
constexpr double ExactWholeLimit = 0x1p53;

/// Builds the tree from the parser's events, which arrive without recursion.
class TreeBuilder : public nlohmann::json_sax<nlohmann::json> {
 public:
  bool null() override { return Put({}); }
  bool boolean(bool value) override { return Put(value); }
  bool number_integer(int64_t value) override { return Put(value); }
  bool number_unsigned(uint64_t value) override {
    // Numbers above the int64_t range become doubles and may lose their last digits.
    return std::in_range<int64_t>(value) ? Put(value) : Put(static_cast<double>(value));
  }
  bool number_float(double value, const std::string&) override { return Put(value); }
  bool string(std::string& value) override { return Put(std::move(value)); }
  bool binary(binary_t&) override { return false; }
  bool key(std::string& name) override {
    _key = std::move(name);
    return true;
  }
  bool start_object(size_t) override { return Open(Json::Object()); }
  bool start_array(size_t) override { return Open(Json::Array()); }
  bool end_object() override { return end_array(); }
  bool end_array() override {
    _open.pop_back();
    return true;
  }
  bool parse_error(size_t, const std::string&, const nlohmann::json::exception& cause) override {
    Error = cause.what();
    return false;
  }

  // Containers are attached when they open, so after a failed parse this may hold half a tree;
  // TryParse hands it out only on success.
  Json Root;
  std::string Error;

 private:
  bool Put(Json value) {
    if (_open.empty()) {
      Root = std::move(value);
    } else if (_open.back().IsArray()) {
      _open.back().Add(std::move(value));
    } else {
      _open.back().Set(_key, std::move(value));
    }
    return true;
  }

  // Refusing deep nesting here also bounds the recursion of DumpTo, Clone and the comparison over
  // parsed trees. Returning false stops the parser.
  bool Open(const Json& container) {
    if (std::ssize(_open) >= Json::MaxDepth) {
      Error = "the text nests too deeply";
      return false;
    }
    // The parent and the stack hold the same node, so items added through the stack appear in the
    // tree. Attaching comes before the push; otherwise the container would be added to itself.
    Put(container);
    _open.push_back(container);
    return true;
  }

  std::vector<Json> _open;
  // One name is enough for all levels: a nested container is stored under its key before the keys
  // inside it arrive.
  std::string _key;
};

void AppendQuoted(std::string& text, std::string_view content) {
  // The two strings pair up by position: the tab at index 4 is written as the "t" at index 4.
  constexpr std::string_view Escaped = "\"\\\n\r\t\b\f";
  constexpr std::string_view EscapeLetters = "\"\\nrtbf";
  // Malformed text would make the whole document unreadable.
  if (!IsValidUtf8(content)) return AppendQuoted(text, ToUtf8(ToUtf32(content)));
  text += '"';
  for (const char character : content) {
    // Bytes of multi-byte characters are 128 or more; where char is signed they would be negative
    // and pass for control characters.
    const auto code = static_cast<uint8_t>(character);
    if (code >= ' ' && character != '"' && character != '\\') {
      text += character;
    } else if (const size_t escape = Escaped.find(character); escape != Escaped.npos) {
      text.append("\\").push_back(EscapeLetters[escape]);
    } else {
      text += fmt::format("\\u{:04X}", code);
    }
  }
  text += '"';
}

// The fallback serves only when the member is no array. An empty array gives an empty list, and
// items of another kind are converted rather than skipped, so positions are kept.
template <typename T>
std::vector<T> ConvertItems(const Json& array, T (Json::*convert)() const,
                            std::vector<T> fallback) {
  if (!array.IsArray()) return fallback;
  std::vector<T> values;
  for (const Json& item : array.Items()) values.push_back((item.*convert)());
  return values;
}

template <typename T>
std::vector<T> ConvertParts(std::string_view text, char delimiter, T (*convert)(std::string_view)) {
  std::vector<T> values;
  for (const std::string& part : Split(text, delimiter)) values.push_back(convert(part));
  return values;
}

}  // namespace

// The order of the alternatives must match the table in Kind(), which is indexed by it.
struct Json::Node {
  std::variant<bool, int64_t, double, std::string, ItemList, MemberMap> value;
};

template <typename T>
Json Json::Holding(T value) {
  Json json;
  json._node = std::make_shared<Node>(Node{std::move(value)});
  return json;
}

// Answers null both for a null Json and for another kind. The pointer is writable although the
// method is const, because the node is shared and not part of this object; Set, Add and Remove
// rely on that.
template <typename T>
T* Json::If() const {
  return _node ? std::get_if<T>(&_node->value) : nullptr;
}

Json Json::FromBool(bool value) { return Holding(value); }

Json Json::FromLong(int64_t value) { return Holding(value); }

// Goes through the shortest decimal text, so 0.1f is kept as 0.1 and not as 0.10000000149.
Json::Json(float value) : Json(ParseDouble(fmt::format("{}", value)).value_or(value)) {}

Json::Json(double value) {
  // JSON cannot write infinities or NaN, so they stay null.
  if (!std::isfinite(value)) return;
  // Whole values are kept as integers, so 3.0 and 3 compare equal and print alike. From 2^53
  // upwards they stay doubles.
  const bool isWhole = std::abs(value) < ExactWholeLimit && value == std::trunc(value);
  *this = isWhole ? FromLong(static_cast<int64_t>(value)) : Holding(value);
}

Json::Json(std::string value) : Json(Holding(std::move(value))) {}

Json Json::Object(std::initializer_list<std::pair<std::string_view, Json>> members) {
  Json object = Holding(MemberMap());
  for (const auto& [key, value] : members) object.Set(key, value);
  return object;
}

Json Json::Array(std::initializer_list<Json> items) { return Holding(ItemList(items)); }

// Unreadable text and the text "null" give the same answer; TryParse tells them apart.
Json Json::Parse(std::string_view text) { return TryParse(text).value_or(Json()); }

std::optional<Json> Json::TryParse(std::string_view text, std::string* error) {
  TreeBuilder builder;
  if (nlohmann::json::sax_parse(text, &builder)) return builder.Root;
  if (error) *error = builder.Error;
  return std::nullopt;
}

std::string Json::Dump() const {
  std::string text;
  DumpTo(text);
  return text;
}

void Json::DumpTo(std::string& text) const {
  const char* gap = "";
  switch (Kind()) {
    case EKind::Null:
    case EKind::Number: text += AsString(); break;
    case EKind::Bool: text += AsBool() ? "true" : "false"; break;
    case EKind::String: AppendQuoted(text, *If<std::string>()); break;
    case EKind::Array:
      text += '[';
      // The gap is empty for the first item and a comma from then on, so no comma trails.
      for (const Json& item : Items()) item.DumpTo(text += std::exchange(gap, ","));
      text += ']';
      break;
    case EKind::Object:
      text += '{';
      for (const auto& [key, value] : Members()) {
        AppendQuoted(text += std::exchange(gap, ","), key);
        value.DumpTo(text += ':');
      }
      text += '}';
      break;
  }
}

Json Json::Clone() const {
  // Only containers can change, so everything else is safe to share.
  if (!IsArray() && !IsObject()) return *this;
  // Only one of the two loops below has anything to visit, since Items() is empty for an object
  // and Members() for an array.
  Json copy = IsArray() ? Array() : Object();
  for (const Json& item : Items()) copy.Add(item.Clone());
  for (const auto& [key, value] : Members()) copy.Set(key, value.Clone());
  return copy;
}

Json::EKind Json::Kind() const {
  using enum EKind;
  constexpr EKind KindOfAlternative[] = {Bool, Number, Number, String, Array, Object};
  return _node ? KindOfAlternative[_node->value.index()] : Null;
}

bool Json::operator==(const Json& other) const {
  // Two nulls end here, and a null beside anything else fails the test of kinds, so _node is set
  // further down.
  if (_node == other._node) return true;
  if (Kind() != other.Kind() || Count() != other.Count()) return false;
  if (!IsObject()) return _node->value == other._node->value;
  // Objects are equal whatever the order of their members. With equal counts, finding each member
  // in the other is enough. Arrays, compared above, must agree in order.
  return std::ranges::all_of(Members(), [&](const auto& member) {
    return other.Has(member.first) && other[member.first] == member.second;
  });
}

bool Json::Has(std::string_view key) const { return Members().Contains(key); }

const Json Json::operator[](std::string_view key) const { return Members().Get(key); }

const Json Json::operator[](int index) const {
  // A value that is no array has no items, so every index gives null.
  return index >= 0 && index < std::ssize(Items()) ? Items()[index] : Json();
}

// At least one of the two terms is zero; null and plain values count 0.
int Json::Count() const { return static_cast<int>(Items().size()) + Members().Count(); }

const ItemList& Json::Items() const {
  // Kept static so that a reference can be returned for other kinds too.
  static const ItemList none;
  return If<ItemList>() ? *If<ItemList>() : none;
}

const MemberMap& Json::Members() const {
  static const MemberMap none;
  return If<MemberMap>() ? *If<MemberMap>() : none;
}

Json& Json::Set(std::string_view key, Json value) {
  // Any other value is dropped for a new, empty object, so a null Json can be filled directly.
  // Only this handle moves to the new node; copies made earlier keep the old one.
  if (!IsObject()) *this = Object();
  If<MemberMap>()->Set(std::string(key), std::move(value));
  return *this;
}

Json& Json::Add(Json item) {
  // As in Set, anything but an array gives way to a new, empty one.
  if (!IsArray()) *this = Array();
  If<ItemList>()->push_back(std::move(item));
  return *this;
}

bool Json::Remove(std::string_view key) { return IsObject() && If<MemberMap>()->Remove(key); }

int Json::AsInt() const { return TruncateToInt(AsDouble()); }

int64_t Json::AsLong() const {
  // Whole numbers and texts bypass AsDouble(), which would turn 9007199254740993 into
  // 9007199254740992.
  if (const auto* whole = If<int64_t>()) return *whole;
  if (const auto* text = If<std::string>()) return ToLong(*text);
  return TruncateToLong(AsDouble());
}

float Json::AsFloat() const {
  constexpr double Largest = std::numeric_limits<float>::max();
  // Converting a double beyond the range of float is undefined, so 1e300 is held at the largest
  // float.
  return static_cast<float>(Clamp(AsDouble(), -Largest, Largest));
}

double Json::AsDouble() const {
  if (const auto* whole = If<int64_t>()) return static_cast<double>(*whole);
  if (const auto* number = If<double>()) return *number;
  if (const auto* text = If<std::string>()) return ParseDouble(*text).value_or(0);
  return 0;
}

// Text is true unless it is empty or "false" in any case, so "0" is true. A number is true
// whatever its value; null and containers are false.
bool Json::AsBool() const {
  if (const auto* flag = If<bool>()) return *flag;
  if (const auto* text = If<std::string>())
    return !text->empty() && !EqualsIgnoreCase(*text, "false");
  return IsNumber();
}

std::string Json::AsString() const {
  if (const auto* text = If<std::string>()) return *text;
  if (const auto* whole = If<int64_t>()) return std::to_string(*whole);
  if (const auto* number = If<double>()) return NumberText(*number);
  if (const auto* flag = If<bool>()) return ToText(*flag);
  // DumpTo relies on "null" here. Containers answer an empty text; their JSON comes from Dump().
  return IsNull() ? "null" : "";
}

// The fallback serves only a missing key. A member that is null or unreadable as a number gives 0.
int Json::GetInt(std::string_view key, int fallback) const {
  return Has(key) ? (*this)[key].AsInt() : fallback;
}

int64_t Json::GetLong(std::string_view key, int64_t fallback) const {
  return Has(key) ? (*this)[key].AsLong() : fallback;
}

float Json::GetFloat(std::string_view key, float fallback) const {
  return Has(key) ? (*this)[key].AsFloat() : fallback;
}

bool Json::GetBool(std::string_view key, bool fallback) const {
  return Has(key) ? (*this)[key].AsBool() : fallback;
}

// Works on the dumped form, so a container comes back as JSON text and a line break within a
// string stays a backslash and an n. GetText gives the unescaped content.
std::string Json::GetString(std::string_view key, std::string_view fallback) const {
  return Has(key) ? TrimQuotation((*this)[key].Dump()) : std::string(fallback);
}

std::string Json::GetText(std::string_view key, std::string_view fallback) const {
  const Json member = (*this)[key];
  return member ? member.AsString() : std::string(fallback);
}

std::vector<int> Json::GetIntList(std::string_view key, std::vector<int> fallback) const {
  return ConvertItems((*this)[key], &Json::AsInt, std::move(fallback));
}

std::vector<int64_t> Json::GetLongList(std::string_view key, std::vector<int64_t> fallback) const {
  return ConvertItems((*this)[key], &Json::AsLong, std::move(fallback));
}

std::vector<float> Json::GetFloatList(std::string_view key, std::vector<float> fallback) const {
  return ConvertItems((*this)[key], &Json::AsFloat, std::move(fallback));
}

std::vector<bool> Json::GetBoolList(std::string_view key, std::vector<bool> fallback) const {
  return ConvertItems((*this)[key], &Json::AsBool, std::move(fallback));
}

std::vector<std::string> Json::GetStringList(std::string_view key,
                                             std::vector<std::string> fallback) const {
  return ConvertItems((*this)[key], &Json::AsString, std::move(fallback));
}

// For lists written as one delimited string. The fallback is text of the same form and is split
// and converted in the same way.
std::vector<int> Json::GetIntList(std::string_view key, std::string_view fallback,
                                  char delimiter) const {
  return ConvertParts<int>(GetString(key, fallback), delimiter, ToInt);
}

std::vector<float> Json::GetFloatList(std::string_view key, std::string_view fallback,
                                      char delimiter) const {
  return ConvertParts<float>(GetString(key, fallback), delimiter, ToFloat);
}

}  // namespace Velmora
