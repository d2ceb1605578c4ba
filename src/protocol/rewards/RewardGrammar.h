// Reads reward expressions, for the client and the backend alike.
#pragma once

#include <optional>

#include "protocol/rewards/Ebnf.h"
#include "protocol/rewards/RewardInfo.h"

namespace Velmora {

class RewardGrammar {
 public:
  /// Throws Ebnf::Error when the text is no grammar with the rule `rewards`.
  explicit RewardGrammar(std::string_view ebnf) : _grammar(ebnf, "rewards") {}

  /// The grammar among the assets beside the program. Throws Ebnf::Error when it is missing.
  static const RewardGrammar& Shipped();

  /// Nothing when the whole text does not match. An empty text is an empty list.
  std::optional<std::vector<RewardInfo>> Parse(std::string_view text) const;

 private:
  Ebnf::Grammar _grammar;
};

}  // namespace Velmora
