// The backend's random numbers. A seed gives the same rolls with any standard library.
#pragma once

#include <fmt/core.h>

#include <random>
#include <string>
#include <vector>

namespace Velmora::Backend {

class Dice {
 public:
  explicit Dice(uint64_t seed) : _engine(seed) {}

  /// Both bounds included, in either order.
  int Between(int first, int second) {
    const int64_t low = std::min(first, second);
    const uint64_t count = std::max(first, second) - low + 1;
    return static_cast<int>(low + static_cast<int64_t>(_engine() % count));
  }

  bool Chance(int percent) { return Between(1, 100) <= percent; }

  /// One of `items`, which must not be empty.
  template <typename Range>
  auto Pick(const Range& items) {
    return items[_engine() % std::size(items)];
  }

  /// `count` different ones of `items`, or all if there are fewer, in random order.
  template <typename T>
  std::vector<T> Draw(std::vector<T> items, int count) {
    std::vector<T> drawn;
    while (std::ssize(drawn) < count && !items.empty()) {
      std::swap(items[_engine() % items.size()], items.back());
      drawn.push_back(std::move(items.back()));
      items.pop_back();
    }
    return drawn;
  }

  /// A letter that tells the kind of thing, and sixteen hex digits.
  std::string NewId(char kind) { return fmt::format("{}{:016x}", kind, _engine()); }

 private:
  std::mt19937_64 _engine;
};

}  // namespace Velmora::Backend
