#include "game/combat/enemies/PushBackClaims.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <functional>
#include <string>
#include <utility>

namespace Lumaris {
namespace {

using Push = PushBackClaims::Push;

constexpr Push Reach{50, 3};

/// What the other's words and this side's strikes, in the order of `steps` ('s' a strike, 'w' a
/// word of `said`), push: how many pushes, and whether any went past the tower's reach.
struct Outcome {
  int Pushes = 0;
  bool PastReach = false;
};

Outcome Play(const std::string& steps, Push said = Reach) {
  PushBackClaims claims;
  Outcome outcome;
  for (const char step : steps) {
    const auto push = step == 's' ? claims.OnStrike(Reach) : claims.Claim(said);
    if (!push) continue;
    ++outcome.Pushes;
    if (push->Length > Reach.Length || push->Count > Reach.Count) outcome.PastReach = true;
  }
  return outcome;
}

/// Every order of `strikes` strikes and `words` words.
void ForEveryOrder(int strikes, int words, const std::function<void(const std::string&)>& check,
                   std::string steps = "") {
  if (strikes == 0 && words == 0) return check(steps);
  if (strikes > 0) ForEveryOrder(strikes - 1, words, check, steps + 's');
  if (words > 0) ForEveryOrder(strikes, words - 1, check, steps + 'w');
}

/// How far the words run ahead of the strikes at most, and the strikes ahead of the words.
std::pair<int, int> Leads(const std::string& steps) {
  int balance = 0, wordsAhead = 0, strikesAhead = 0;
  for (const char step : steps) {
    balance += step == 's' ? 1 : -1;
    wordsAhead = std::max(wordsAhead, -balance);
    strikesAhead = std::max(strikesAhead, balance);
  }
  return {wordsAhead, strikesAhead};
}

// The other's copy of each strike lands a link's delay from this one, either side: each of its
// words is carried out, whether it comes one ahead of its strike or a few behind.
TEST(PushBackClaimsTest, EveryHonestWordIsCarriedOutInEveryOrderOfItsStrikes) {
  ForEveryOrder(6, 6, [](const std::string& steps) {
    const auto [wordsAhead, strikesAhead] = Leads(steps);
    if (wordsAhead > 1 || strikesAhead > PushBackClaims::MaxStrikesKept) return;
    const Outcome outcome = Play(steps);
    EXPECT_EQ(outcome.Pushes, 6) << steps;
    EXPECT_FALSE(outcome.PastReach) << steps;
  });
}

// However many words a rogue sends, in whatever order with the strikes and however far each says
// it pushes, it gets no more pushes than this side saw strikes, none past the tower's reach.
TEST(PushBackClaimsTest, NoOrderOfWordsPushesMoreOftenThanTheStrikesHereOrFartherThanTheirTower) {
  for (const Push said : {Reach, Push{INT_MAX, INT_MAX}, Push{INT_MAX, 1}, Push{1, INT_MAX}}) {
    for (const int strikes : {0, 1, 3}) {
      ForEveryOrder(strikes, 8, [&](const std::string& steps) {
        const Outcome outcome = Play(steps, said);
        EXPECT_LE(outcome.Pushes, strikes) << steps;
        EXPECT_FALSE(outcome.PastReach) << steps;
      });
    }
  }
  // A word that pushes nowhere, or toward the goal, does nothing and costs no strike.
  PushBackClaims claims;
  claims.OnStrike(Reach);
  for (const Push said : {Push{0, 1}, Push{-50, 1}, Push{50, 0}, Push{50, -1}})
    EXPECT_FALSE(claims.Claim(said));
  EXPECT_TRUE(claims.Claim(Reach));
}

}  // namespace
}  // namespace Lumaris
