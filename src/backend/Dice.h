// The backend's random numbers. A seed gives the same rolls with any standard library.
#pragma once

#include <fmt/core.h>

#include <cstring>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "base/Crypto.h"

namespace Velmora::Backend {

class Dice {
 public:
  /// Rolls that those already seen do not foretell: the service's, whose ids show its rolls whole.
  /// A seeded engine gives its state away to whoever reads 312 of them, and with it every roll to
  /// come, a box's prizes too.
  Dice() = default;
  /// Rolls that repeat: for tests, and for what must come out the same at every request.
  explicit Dice(uint64_t seed) : _engine(seed) {}

  /// Both bounds included, in either order.
  int Between(int first, int second) {
    const int64_t low = std::min(first, second);
    const uint64_t count = std::max(first, second) - low + 1;
    return static_cast<int>(low + static_cast<int64_t>(Next() % count));
  }

  bool Chance(int percent) { return Between(1, 100) <= percent; }

  /// One of `items`, which must not be empty.
  template <typename Range>
  auto Pick(const Range& items) {
    return items[Next() % std::size(items)];
  }

  /// `count` different ones of `items`, or all if there are fewer, in random order.
  template <typename T>
  std::vector<T> Draw(std::vector<T> items, int count) {
    std::vector<T> drawn;
    while (std::ssize(drawn) < count && !items.empty()) {
      std::swap(items[Next() % items.size()], items.back());
      drawn.push_back(std::move(items.back()));
      items.pop_back();
    }
    return drawn;
  }

  /// A letter that tells the kind of thing, and sixteen hex digits.
  std::string NewId(char kind) { return fmt::format("{}{:016x}", kind, Next()); }

 private:
  /// Drawn from the system a batch at a time, so that a request's rolls cost one call at most.
  static constexpr size_t DrawnAtOnce = 64;

  uint64_t Next() {
    if (_engine) return (*_engine)();
    if (_drawn.empty()) {
      const Bytes bytes = Crypto::RandomBytes(DrawnAtOnce * sizeof(uint64_t));
      _drawn.resize(DrawnAtOnce);
      std::memcpy(_drawn.data(), bytes.data(), bytes.size());
    }
    const uint64_t value = _drawn.back();
    _drawn.pop_back();
    return value;
  }

  std::optional<std::mt19937_64> _engine;
  std::vector<uint64_t> _drawn;
};

}  // namespace Velmora::Backend
