// A value over time, given by keys.
#pragma once

#include <string_view>
#include <vector>

#include "engine/scene/Property.h"
#include "engine/tween/Ease.h"

namespace Velmora {

class Curve {
 public:
  struct Key {
    float time;
    PropertyValue value;
    EEase ease = EEase::Linear;  ///< Of the way to this key from the one before.
  };

  Curve() = default;
  /// `keys` are in order of time.
  explicit Curve(std::vector<Key> keys) : _keys(std::move(keys)) {}

  /// The end keys hold before and after. Without keys it is 0.
  PropertyValue Sample(float time) const;
  float Evaluate(float time) const { return Sample(time).x; }

  bool IsEmpty() const { return _keys.empty(); }
  float Duration() const { return _keys.empty() ? 0 : _keys.back().time; }
  const std::vector<Key>& Keys() const { return _keys; }

 private:
  std::vector<Key> _keys;
};

/// "0: 0; 0.2: 1.1 OutQuad; 0.3: 1". A value is one to four numbers (a single one fills every
/// channel) or a colour; a value alone, without a time, is a constant.
bool ParseValue(std::string_view text, Curve& curve);

}  // namespace Velmora
