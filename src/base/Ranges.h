// Small algorithms that the standard library lacks.
#pragma once

#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

namespace Velmora {

template <typename Range, typename Value>
constexpr bool Holds(const Range& range, const Value& value) {
  return std::ranges::find(range, value) != std::ranges::end(range);
}

/// A stable sort that stays in bounds and ends whatever `before` answers, for comparisons that are
/// no strict weak order. `items` remains a permutation of itself while `before` runs.
template <typename T, typename Before>
void InsertionSort(std::vector<T>& items, Before before) {
  for (size_t next = 1; next < items.size(); ++next) {
    for (size_t i = next; i > 0 && before(items[i], items[i - 1]); --i) {
      std::swap(items[i], items[i - 1]);
    }
  }
}

}  // namespace Velmora
