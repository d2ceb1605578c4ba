// The filter of a random join, such as "C0 > 1100 AND C0 <= 1300 AND C1 == -42". It looks like
// SQL, but is only ever parsed: comparisons of a key with a number, joined by AND.
#pragma once

#include <optional>

#include "base/WireValue.h"

namespace Velmora::Backend {

class LobbyFilter {
 public:
  /// Nothing for text of any other form. The empty text lets every room through.
  static std::optional<LobbyFilter> Parse(std::string_view text);

  /// A room that lacks a tested key, or holds no int under it, does not match.
  bool Matches(const WireTable& listedProperties) const;
  /// The same for a room whose lobby lists only the properties named in `listed`, looked up where
  /// they are: a random join weighs every room.
  bool Matches(const WireTable& properties, const std::vector<std::string>& listed) const;

 private:
  struct Comparison {
    std::string Key;
    bool (*Holds)(double, double) = nullptr;
    double Bound = 0;
  };

  std::vector<Comparison> _comparisons;
};

}  // namespace Velmora::Backend
