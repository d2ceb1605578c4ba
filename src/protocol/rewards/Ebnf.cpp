/*
 * Reads a grammar written in EBNF into expressions, then matches texts against them and returns a
 * tree of the rules that matched. The Grammar constructor runs a Reader once and throws on a bad
 * grammar; MatchAll makes a new Matcher for each text, so matching leaves the grammar unchanged.
 * Both helpers work by moving the front of a view, _rest, forward. The Matcher moves it back when
 * an expression fails, and gives up for good beyond a limit of depth or steps.
 */
#include "protocol/rewards/Ebnf.h"

#include <charconv>

#include "base/Text.h"

namespace Velmora::Ebnf {
namespace {

// Ends left recursion: "a ::= a 'x'" would otherwise enter itself for ever without consuming
// anything. 64 rules may be open at once, and the body of a 65th makes the match give up.
constexpr int MaxRuleDepth = 64;
// Counts the calls of Try. It also serves Repeat as "no limit", since each round costs at least
// one step and the budget runs out first.
constexpr int MaxSteps = 1'000'000;
constexpr std::string_view NameCharacters =
    "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_";

}  // namespace

// Looks at direct children only, and gives null when none has the name. The pointer leads into
// Children, so it lasts no longer than they do.
const Match* Match::Last(std::string_view name) const {
  const Match* last = nullptr;
  for (const Match& child : Children) {
    if (child.Name == name) last = &child;
  }
  return last;
}

/// Turns the text of a grammar into its rules.
class Grammar::Reader {
 public:
  explicit Reader(std::string_view text) : _rest(text) {}

  void ReadInto(Grammar& grammar) {
    // Counts the start rule as used, so that a grammar without it is refused below.
    _used.push_back(grammar._start.text);
    while (SkipBlanks(), !_rest.empty()) {
      const std::string name(TakeName());
      if (name.empty() || !Take("::=")) Fail("expected a rule");
      if (!grammar._rules.emplace(name, ReadChoice()).second) Fail(name + " is defined twice");
    }
    // Waits until all rules are read, so that a rule may refer to a later one. AdvanceRule depends
    // on this check: it uses the result of its lookup untested.
    for (const std::string& name : _used) {
      if (!grammar._rules.contains(name)) throw Error("Grammar: there is no rule " + name);
    }
  }

 private:
  using enum Expression::EKind;

  [[noreturn]] void Fail(const std::string& cause) const {
    throw Error(Format("Grammar: {0} at '{1}'", cause, _rest.substr(0, _rest.find('\n'))));
  }

  void SkipBlanks() {
    while (true) {
      _rest.remove_prefix(std::min(_rest.find_first_not_of(AsciiWhiteSpace), _rest.size()));
      if (!_rest.starts_with("/*")) return;
      TakeUntil("*/");
    }
  }

  bool Take(std::string_view token) {
    SkipBlanks();
    // The blanks are gone even when the token is not there. ReadTerm relies on that when it looks
    // for "#x" directly.
    if (!_rest.starts_with(token)) return false;
    _rest.remove_prefix(token.size());
    return true;
  }

  std::string_view TakeUntil(std::string_view closer) {
    const size_t end = _rest.find(closer);
    if (end == _rest.npos) Fail(Format("{0} is missing", closer));
    // With "ab' c" left and a quote as the closer, this returns "ab" and leaves " c".
    return std::exchange(_rest, _rest.substr(end + closer.size())).substr(0, end);
  }

  std::string_view TakeName() {
    SkipBlanks();
    const std::string_view name = _rest.substr(0, _rest.find_first_not_of(NameCharacters));
    _rest.remove_prefix(name.size());
    return name;
  }

  // Rules have no terminator, so a sequence also ends before a name followed by "::=". In "a ::= b
  // c ::= 'x'" the c starts a new rule. The second Reader looks ahead without moving this one.
  bool AtSequenceEnd() {
    SkipBlanks();
    if (_rest.empty() || _rest[0] == '|' || _rest[0] == ')') return true;
    Reader ahead(_rest);
    return !ahead.TakeName().empty() && ahead.Take("::=");
  }

  Expression ReadChoice() {
    Expression choice{Choice};
    do {
      // An alternative may stay empty; it then matches without consuming anything.
      Expression& sequence = choice.parts.emplace_back(Expression{Sequence});
      while (!AtSequenceEnd()) sequence.parts.push_back(ReadRepetition());
    } while (Take("|"));
    return choice;
  }

  Expression ReadRepetition() {
    Expression term = ReadTerm();
    if (Take("?")) return {.kind = Optional, .parts = {term}};
    if (Take("*")) return {.kind = ZeroOrMore, .parts = {term}};
    if (Take("+")) return {.kind = OneOrMore, .parts = {term}};
    return term;
  }

  Expression ReadTerm() {
    for (const std::string_view quote : {"'", "\""}) {
      // Blanks inside the quotes count, and there is no escape: a literal that contains one kind
      // of quote has to be written in the other.
      if (Take(quote)) return {Literal, std::string(TakeUntil(quote))};
    }
    if (Take("[")) return ReadSet(TakeUntil("]"));
    if (_rest.starts_with("#x")) return {Literal, std::string(1, TakeCharacter(_rest))};
    if (Take("(")) {
      Expression group = ReadChoice();
      if (!Take(")")) Fail(") is missing");
      return group;
    }
    const std::string name(TakeName());
    if (name.empty()) Fail("unexpected text");
    _used.push_back(name);
    return {Rule, name};
  }

  Expression ReadSet(std::string_view members) const {
    const bool negated = members.starts_with('^');
    members.remove_prefix(negated ? 1 : 0);
    Expression set{Set};
    while (!members.empty()) {
      const int first = TakeCharacter(members);
      int last = first;
      // A dash makes a range only between two characters; in "[a-]" or "[-a]" it stands for
      // itself.
      if (members.size() > 1 && members[0] == '-') {
        members.remove_prefix(1);
        last = TakeCharacter(members);
      }
      // The counter is an int because a uint8_t could never pass 255, and a range ending there
      // would not stop.
      for (int member = first; member <= last; ++member) set.set[member] = true;
    }
    if (negated) set.set.flip();
    return set;
  }

  /// A character as it stands, or "#x" and its code.
  uint8_t TakeCharacter(std::string_view& text) const {
    uint8_t character = text[0];
    size_t length = 1;
    if (text.starts_with("#x")) {
      // Takes as many hex digits as follow. A code above FF does not fit the byte and is refused
      // like one without digits.
      const auto code = std::from_chars(text.data() + 2, text.data() + text.size(), character, 16);
      if (code.ec != std::errc()) Fail("bad character code");
      length = code.ptr - text.data();
    }
    text.remove_prefix(length);
    return character;
  }

  std::string_view _rest;
  std::vector<std::string> _used;
};

/// One attempt to match a text.
class Grammar::Matcher {
 public:
  Matcher(const Grammar& grammar, std::string_view text) : _grammar(grammar), _rest(text) {}

  // The second test matters because Repeat turns a failed round into a success, even when the
  // failure came from giving up.
  bool CoveredAll() const { return _rest.empty() && !_gaveUp; }

  /// On failure neither the position nor `matches` has changed.
  bool Try(const Expression& expression, std::vector<Match>& matches) {
    // Once set, this stays set, so every further attempt fails at once and the recursion unwinds.
    _gaveUp = _gaveUp || ++_steps > MaxSteps || _depth > MaxRuleDepth;
    if (_gaveUp) return false;
    const std::string_view start = _rest;
    const size_t count = matches.size();
    if (Advance(expression, matches)) return true;
    _rest = start;
    matches.resize(count);
    return false;
  }

 private:
  bool Advance(const Expression& expression, std::vector<Match>& matches) {
    using enum Expression::EKind;
    const auto tryPart = [&](const Expression& part) { return Try(part, matches); };
    const auto& parts = expression.parts;
    switch (expression.kind) {
      case Rule: return AdvanceRule(expression.text, matches);
      case Literal: return _rest.starts_with(expression.text) && Skip(expression.text.size());
      case Set: return !_rest.empty() && expression.set[static_cast<uint8_t>(_rest[0])] && Skip(1);
      case Sequence: return std::ranges::all_of(parts, tryPart);
      // The first alternative that matches is final: ('a' | 'ab') 'c' does not match "abc", so the
      // longer alternative has to come first. Repetitions likewise give nothing back.
      case Choice: return std::ranges::any_of(parts, tryPart);
      case Optional: return Repeat(parts[0], matches, 1) >= 0;
      case ZeroOrMore: return Repeat(parts[0], matches, MaxSteps) >= 0;
      case OneOrMore: return Repeat(parts[0], matches, MaxSteps) >= 1;
    }
    return false;
  }

  bool AdvanceRule(std::string_view name, std::vector<Match>& matches) {
    const auto& [ruleName, body] = *_grammar._rules.find(name);
    // Text starts as everything left and loses below what the body did not consume: with "12;x"
    // left and two characters taken, it becomes "12". It is a view, so the matched text must
    // outlive the result.
    Match match{ruleName, _rest};
    ++_depth;
    const bool matched = Try(body, match.Children);
    --_depth;
    match.Text.remove_suffix(_rest.size());
    if (matched) matches.push_back(std::move(match));
    return matched;
  }

  int Repeat(const Expression& part, std::vector<Match>& matches, int most) {
    int count = 0;
    // A round that consumes nothing would repeat for ever.
    for (size_t before = _rest.npos; count < most && _rest.size() != before; ++count) {
      before = _rest.size();
      if (!Try(part, matches)) break;
    }
    return count;
  }

  bool Skip(size_t length) {
    _rest.remove_prefix(length);
    return true;
  }

  const Grammar& _grammar;
  std::string_view _rest;
  int _steps = 0;
  int _depth = 0;
  bool _gaveUp = false;
};

Grammar::Grammar(std::string_view text, std::string startRule)
    : _start{Expression::EKind::Rule, std::move(startRule)} {
  Reader(text).ReadInto(*this);
}

// The whole text has to match, not just its beginning. An empty result does not tell a mismatch
// from a match that gave up.
std::optional<Match> Grammar::MatchAll(std::string_view text) const {
  Matcher matcher(*this, text);
  std::vector<Match> root;
  if (!matcher.Try(_start, root) || !matcher.CoveredAll()) return std::nullopt;
  return std::move(root.front());
}

}  // namespace Velmora::Ebnf
