// A match whose deck names a skill that the sheets lack: it is refused whole, and the player is
// back at home with word of it.
#include <gmock/gmock.h>

#include "game/app/GameManager.h"
#include "game/data/statics/Statics.h"
#include "game/match/Match3.h"
#include "game/match/Match3Config.h"
#include "game/realtime/RelayServer.h"
#include "game/server/Server.h"
#include "support/ExpectedErrors.h"
#include "support/InterceptedTest.h"

namespace Lumaris {
namespace {

using EStatus = GameManager::EStatus;

class MatchBuildTest : public InterceptedTest {
 protected:
  static EStatus Status() { return GameManager::Instance()->Status; }

  /// Searches until the computer steps in.
  void SearchForAMatch() {
    Do("tap btnStartPvPMode\nuntil PopupMatchReady\nwait 0.5\ntap btnPlayQuick");
  }

  /// The match is refused with an alert; past it, home, with nothing of the match left.
  void ExpectRefusedToHome() {
    ASSERT_TRUE(RunUntil([] { return IsVisible("PopupAlert"); }, 60))
        << "status " << ToInt(Status());
    EXPECT_FALSE(Match3::Initialized);
    DismissAlert();
    ASSERT_TRUE(RunUntil([] { return Status() == EStatus::Lobby; }, 30));
    Do("wait 3");
    EXPECT_FALSE(Match3::Initialized || IsVisible("LoadingView") || IsVisible("Match3Ui"));
    AwaitHome();
  }

  /// After a refusal, a sound match still plays.
  void ExpectAMatchPlays() {
    SearchForAMatch();
    ASSERT_TRUE(RunUntil([] { return Status() == EStatus::InGamePlaying; }, 60));
    EXPECT_TRUE(Match3::Initialized);
  }
};

TEST_F(MatchBuildTest, AComputerDeckFromTheServerWithAnUnknownSkillIsRefusedWhole) {
  Testing::ExpectError("not defined in static-block_skill");
  for (const int id : {0, 99, -1}) {
    // The computer's first colour carries it; the other colours keep the backend's skills.
    Rewrite("/match/ai", [id](Json answer) {
      Json deck = Json::Array();
      deck.Add(Json::Object({{"id", id}, {"lv", 1}}));
      for (const Json& block : answer["ai"]["match_deck"].Items()) deck.Add(block.Clone());
      Json(answer["ai"]).Set("match_deck", std::move(deck));
      return answer;
    });
    LaunchIntercepted();
    AwaitHome();
    SearchForAMatch();
    ExpectRefusedToHome();
  }
}

TEST_F(MatchBuildTest, APlayingDeckThatNamesASkillTheSheetLacksIsRefusedAndTheNextMatchPlays) {
  Testing::ExpectError("not defined in static-block_skill");
  Testing::AllowError("has no block_skill row");
  LaunchIntercepted();
  AwaitHome();
  // The sheet lost the row of a skill that the playing deck carries.
  const EBlockSkillType lost = Me().Tower.Decks.PlayingDeckInfo().begin()->second;
  const auto row = Statics::Instance()->GetBlockSkillType(lost);
  ASSERT_TRUE(row);
  Statics::Instance()->BlockSkill.Remove(ToInt(lost));
  SearchForAMatch();
  ExpectRefusedToHome();

  Statics::Instance()->BlockSkill.Add(ToInt(lost), row);
  ExpectAMatchPlays();
}

}  // namespace
}  // namespace Lumaris
