// Matches text against a grammar in W3C-style EBNF, giving a tree of named matches.
//
// A grammar has rules (name ::= expression) made of names, quoted texts, ASCII sets ([a-z],
// [^#x9]), groups, `|`, `?`, `*` and `+`, with /* comments */. The first alternative that matches
// is taken and repetition is greedy, so a longer form goes before a form that it begins with.
#pragma once

#include <bitset>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace Velmora::Ebnf {

struct Error : std::runtime_error {
  using std::runtime_error::runtime_error;
};

/// Its views point into the grammar and into the text that was matched.
struct Match {
  std::string_view Name;
  std::string_view Text;
  std::vector<Match> Children;

  /// The last child of that rule, or null.
  const Match* Last(std::string_view name) const;
};

class Grammar {
 public:
  /// Throws Error for bad syntax and for a rule that is defined twice or not at all.
  Grammar(std::string_view text, std::string startRule);

  /// Nothing unless the start rule covers the whole text, within limits on nesting and effort.
  std::optional<Match> MatchAll(std::string_view text) const;

 private:
  struct Expression {
    enum class EKind { Rule, Literal, Set, Sequence, Choice, Optional, ZeroOrMore, OneOrMore };
    EKind kind;
    std::string text;
    std::bitset<256> set;
    std::vector<Expression> parts;
  };
  class Reader;
  class Matcher;

  std::map<std::string, Expression, std::less<>> _rules;
  Expression _start;
};

}  // namespace Velmora::Ebnf
