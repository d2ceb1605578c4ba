/*
 * Turns attribute texts into values, answering false for a text that does not fit the type. The
 * vector and rectangle overloads go through the list overload, which cuts the text with SplitItems
 * and parses each piece as a float, so they differ only in how many numbers they accept.
 */
#include "engine/assets/ParseValue.h"

#include <charconv>

#include "base/Numbers.h"
#include "base/Text.h"

namespace Velmora {

bool ParseValue(std::string_view text, bool& value) {
  // A text that is neither word leaves false here, whereas the numeric overloads keep the old
  // value.
  value = text == "true";
  return value || text == "false";
}

bool ParseValue(std::string_view text, int& value) {
  const std::optional<int> number = ParseInt(text);
  value = number.value_or(value);
  return number.has_value();
}

bool ParseValue(std::string_view text, float& value) {
  const std::optional<float> number = ParseFloat(text);
  value = number.value_or(value);
  return number.has_value();
}

bool ParseValue(std::string_view text, std::string& value) {
  value = text;
  return true;
}

bool ParseValue(std::string_view text, Vec2& value) {
  std::vector<float> numbers;
  if (!ParseValue(text, numbers) || numbers.empty() || numbers.size() > 2) return false;
  // A lone number is both front and back, so "3" gives (3, 3).
  value = {numbers.front(), numbers.back()};
  return true;
}

bool ParseValue(std::string_view text, Vec3& value) {
  std::vector<float> numbers;
  if (!ParseValue(text, numbers) || numbers.size() < 2 || numbers.size() > 3) return false;
  value = {numbers[0], numbers[1], numbers.size() == 3 ? numbers[2] : 0};
  return true;
}

bool ParseValue(std::string_view text, Rect& value) {
  std::vector<float> numbers;
  if (!ParseValue(text, numbers) || numbers.size() != 4) return false;
  value = {numbers[0], numbers[1], numbers[2], numbers[3]};
  return true;
}

bool ParseValue(std::string_view text, Color& value) {
  if (!text.starts_with('#')) return false;
  std::string digits(text.substr(1));
  // "#f80" becomes "ff8800" here and "ff8800ff", fully opaque, on the next line.
  if (digits.size() == 3) digits = {text[1], text[1], text[2], text[2], text[3], text[3]};
  if (digits.size() == 6) digits += "ff";
  uint32_t rgba = 0;
  const char* end = digits.data() + digits.size();
  // from_chars stops at the first character that is no hex digit, so it must have reached the end.
  if (digits.size() != 8 || std::from_chars(digits.data(), end, rgba, 16).ptr != end) return false;
  value = Color::FromHex(rgba >> 8).WithAlpha(static_cast<float>(rgba & 0xff) / 255);
  return true;
}

// The items are views into `text`, which must outlive them.
std::vector<std::string_view> SplitItems(std::string_view text) {
  // "1 2; 3 4" gives "1 2" and "3 4", so a list of Vec2 needs the semicolon.
  const std::string_view separators = Contains(text, ";") ? ";" : AsciiWhiteSpace;
  std::vector<std::string_view> items;
  while (!text.empty()) {
    const size_t end = std::min(text.find_first_of(separators), text.size());
    const std::string_view item = text.substr(0, end);
    if (const size_t first = item.find_first_not_of(AsciiWhiteSpace); first != item.npos) {
      items.push_back(item.substr(first, item.find_last_not_of(AsciiWhiteSpace) + 1 - first));
    }
    // The last item has no separator behind it, and remove_prefix must not go past the end.
    text.remove_prefix(std::min(end + 1, text.size()));
  }
  return items;
}

}  // namespace Velmora
