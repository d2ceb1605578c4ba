/*
 * Parses a curve from text and samples it. `ParseValue` splits the text into keys and checks their
 * order, which `Sample` relies on for its binary search.
 */
#include "engine/tween/Curve.h"

#include <algorithm>

#include "base/Numbers.h"
#include "base/Text.h"
#include "engine/assets/ParseValue.h"

namespace Velmora {
namespace {

bool ParseKeyValue(std::string_view text, Curve::Key& key) {
  std::vector<std::string_view> words = SplitItems(text);
  // A last word that is no number names the ease, unless it stands alone: "1.1 OutQuad" leaves
  // "1.1" as the value, while a lone word is tried as a colour.
  if (words.size() > 1 && !ParseFloat(words.back())) {
    if (!ParseValue(words.back(), key.ease)) return false;
    words.pop_back();
  }
  if (words.empty() || words.size() > 4) return false;

  if (Color color; words.size() == 1 && ParseValue(words[0], color)) {
    key.value = {color.r, color.g, color.b, color.a};
    return true;
  }
  for (int channel = 0; channel < std::ssize(words); ++channel) {
    if (!ParseValue(words[channel], key.value[channel])) return false;
  }
  if (words.size() == 1) key.value = PropertyValue(key.value.x);
  return true;
}

}  // namespace

PropertyValue Curve::Sample(float time) const {
  if (_keys.empty()) return PropertyValue(0);
  // Finds the first key strictly later than `time`. Of keys that share a time the last one counts,
  // and the division below never meets a zero span. With keys at 0 and 0.2, time 0.05 gives
  // progress 0.25.
  const auto next = std::ranges::upper_bound(_keys, time, {}, &Key::time);
  if (next == _keys.begin()) return next->value;
  const Key& last = next[-1];
  if (next == _keys.end()) return last.value;
  const float progress = (time - last.time) / (next->time - last.time);
  return LerpUnclamped(last.value, next->value, Ease(next->ease, progress));
}

bool ParseValue(std::string_view text, Curve& curve) {
  std::vector<Curve::Key> keys;
  for (const std::string& piece : Split(text, ';')) {
    const std::string item = Trim(piece);
    if (item.empty()) continue;
    Curve::Key key{0, PropertyValue(0)};
    const size_t colon = item.find(':');
    const bool hasTime = colon != std::string::npos;
    if (hasTime && !ParseValue(item.substr(0, colon), key.time)) return false;
    if (!ParseKeyValue(hasTime ? item.substr(colon + 1) : item, key)) return false;
    // Only the first key may lack a time, which is then 0. Equal times pass and make a jump.
    if (!keys.empty() && (!hasTime || key.time < keys.back().time)) return false;
    keys.push_back(key);
  }
  curve = Curve(std::move(keys));
  return !curve.IsEmpty();
}

}  // namespace Velmora
