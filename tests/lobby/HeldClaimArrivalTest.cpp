// The lobby's arrival after a match whose claim the backend held (a versus win until the loser's
// word, a co-op until the master's report of its wave) and paid in that other request: the claim's
// answer holds the account as the pay left it and a difference of nothing. What it paid flies in
// and counts up from the figures before, as after a claim paid in its own answer, where the top
// bar and the key box stood at the new figures at once.
#include <string>
#include <vector>

#include "base/Text.h"
#include "game/app/GameManager.h"
#include "game/match/Match3Config.h"
#include "game/server/ServerModel.h"
#include "support/InterceptedTest.h"

namespace Lumaris {
namespace {

using EStatus = GameManager::EStatus;

class HeldClaimArrivalTest : public InterceptedTest {
 protected:
  /// From home, a quick match of the mode that `button` starts, up to its play.
  void PlayQuick(std::string_view button) {
    Do(Format("tap {0}\nuntil PopupMatchReady\nwait 0.5\ntap btnPlayQuick", button));
    ASSERT_TRUE(
        RunUntil([] { return GameManager::Instance()->Status == EStatus::InGamePlaying; }, 60));
  }

  /// Closes the result that is open or opening, and waits for home.
  void CloseTheResult() {
    Do("until PopupDefenceEnd/btnOk 900\nwait 1\ntap PopupDefenceEnd/btnOk");
    ASSERT_TRUE(RunUntil([] { return GameManager::Instance()->IsLobby(); }, 30));
  }
};

TEST_F(HeldClaimArrivalTest, AVersusWinPaidWhileItsClaimWaitedCountsUpInTheTopBar) {
  constexpr int64_t Trophies = 30, Gold = 50;
  int64_t trophiesBefore = 0, goldBefore = 0;
  // Its own request paid nothing, and the win was paid by the loser's word meanwhile.
  Rewrite("/match/claim/pvp", [&](Json answer) {
    for (const Json& record : answer["match"]["histories"].Items()) {
      Json(record).Set("match_result", "win").Set("trophy_gain", Trophies);
    }
    Json(answer["currency"])
        .Set("trophy", trophiesBefore + Trophies)
        .Set("gold", goldBefore + Gold);
    Json(answer["diff"]["attr"]).Set("currency", Json::Object());
    return answer;
  });
  LaunchIntercepted();
  AwaitHome();
  trophiesBefore = ServerModel::Instance()->UserInit.Attr.Currency.Trophy;
  goldBefore = ServerModel::Instance()->UserInit.Attr.Currency.Gold;

  PlayQuick("btnStartPvPMode");
  // Long enough for the backend to believe the win.
  Do("wait 120");
  // Its own goal stands, and the other's falls.
  GameManager::Instance()->EndGame(Match3Config::LocalUserGroupId);
  CloseTheResult();

  // Every figure that the top bar shows from the arrival on, in order, each once.
  std::vector<std::string> trophies, gold;
  const auto note = [](std::vector<std::string>& seen, const std::string& text) {
    if (!text.empty() && (seen.empty() || seen.back() != text)) seen.push_back(text);
  };
  RunUntil(
      [&] {
        if (IsVisible("txtExp")) note(trophies, TextOf("txtExp"));
        if (IsVisible("btnBuyCoin/txtGold")) note(gold, TextOf("btnBuyCoin/txtGold"));
        return false;
      },
      8);
  ASSERT_FALSE(trophies.empty());
  ASSERT_FALSE(gold.empty());
  EXPECT_EQ(trophies.front(), ToText(trophiesBefore)) << Join(trophies, " ");
  EXPECT_EQ(trophies.back(), ToText(trophiesBefore + Trophies)) << Join(trophies, " ");
  EXPECT_GT(trophies.size(), 2u) << "counted up: " << Join(trophies, " ");
  EXPECT_EQ(gold.front(), ToText(goldBefore)) << Join(gold, " ");
  EXPECT_EQ(gold.back(), ToText(goldBefore + Gold)) << Join(gold, " ");
}

// The same for a co-op claim held until the master's report of its wave: its keys fill the key
// box from the count before.
TEST_F(HeldClaimArrivalTest, ACoOpsKeysPaidWhileItsClaimWaitedFillTheKeyBoxFromTheCountBefore) {
  Rewrite("/match/claim/coop", [](Json answer) {
    Json(answer["diff"]["attr"]).Set("currency", Json::Object());
    return answer;
  });
  LaunchIntercepted();
  AwaitHome();
  const int64_t keysBefore = ServerModel::Instance()->UserInit.Attr.Currency.CoopKey;
  PlayQuick("btnStartCoOpMode");
  // Nobody moves, and the waves overrun the goal.
  CloseTheResult();

  std::vector<std::string> keys;
  RunUntil(
      [&] {
        if (!IsVisible("txtCoOpKey")) return false;
        const std::string text = TextOf("txtCoOpKey");
        if (keys.empty() || keys.back() != text) keys.push_back(text);
        return false;
      },
      8);
  const int64_t keysAfter = ServerModel::Instance()->UserInit.Attr.Currency.CoopKey;
  ASSERT_GT(keysAfter, keysBefore);
  ASSERT_FALSE(keys.empty());
  EXPECT_EQ(keys.front(), Format("{0} / 40", keysBefore)) << Join(keys, ", ");
  EXPECT_EQ(keys.back(), Format("{0} / 40", keysAfter)) << Join(keys, ", ");
}

}  // namespace
}  // namespace Lumaris
