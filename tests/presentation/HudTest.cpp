/*
 * Plays matches headlessly and checks the HUD by what a player would see and touch. The fixture
 * finds parts by name, reads their text and taps them through the client, so a press takes the
 * same path as a finger. The tests change match state directly or through observer notifications,
 * let game time run, and then compare the HUD with the match. The challenge tests fill the server
 * model's rank group before the event starts, and then feed the clock seconds by hand.
 */
#include <algorithm>

#include "engine/host/HeadlessHost.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "game/combat/points/Match3PointController.h"
#include "game/events/tutorial/TutorialManager.h"
#include "game/match/Match3.h"
#include "game/match/board/BlockWrapper.h"
#include "game/match/board/IndexUtil.h"
#include "game/match/input/BlockTouchController.h"
#include "game/presentation/hud/Match3ChallengeModeUi.h"
#include "game/presentation/hud/Match3Ui.h"
#include "game/presentation/hud/Match3UiEffect.h"
#include "game/presentation/hud/TowerInfoController.h"
#include "game/server/ServerModel.h"
#include "support/CombatTest.h"
#include "support/ExpectedErrors.h"

namespace Lumaris {
namespace {

class HudTest : public CombatTest {
 protected:
  /// The first of that name, which is the local board's.
  static Ref<Node> Part(std::string_view name) {
    return Match3Ui::Instance()->GetNode()->FindDescendant(name);
  }
  static std::string Says(std::string_view name) {
    return Part(name)->GetComponent<Text>()->GetText();
  }
  /// Where a player's finger would come down on it, at whatever shape the window has.
  void Press(std::string_view button) {
    const Ref<Node> part = Part(button);
    // The part's position goes from canvas to screen and then from screen to window, because the
    // tap command takes window coordinates. A fixed point would miss the button once the window is
    // resized.
    const Vec2 onScreen = Canvas::Of(*part)->WorldToScreen().Apply(Vec2(part->Position()));
    const Vec2 at = client->GetHost().ScreenToWindow(onScreen);
    Do(Format("tap {0} {1}", at.x, at.y));
  }
  static void Earn(int points) {
    // The balance is set before it is announced for group 0, so an observer that reads it on the
    // notification finds the new value.
    SetPoints(points);
    ObserverManager::Instance()->NotifyByValue(EObserverKey::DefenceUpdatePoint, 0, points);
  }
};

// Pressed where a player's finger comes down on it, at every window shape.
TEST_F(HudTest, AShuffleIsPaidForOnceAndOnlyWhenItCanBe) {
  for (const auto [width, height] :
       {std::pair(720, 1280), std::pair(1080, 2400), std::pair(1600, 900)}) {
    SCOPED_TRACE(Format("{0}x{1}", width, height));
    dynamic_cast<HeadlessHost&>(client->GetHost()).Resize(width, height);
    StartMatch(EGameType::Single);
    // Read before anything is bought, since a shuffle raises its own price.
    const int price = Match3::Points[0]->ShufflePrice;
    Earn(price - 1);
    Press("btnShuffle");
    EXPECT_EQ(Match3::Points[0]->Point, price - 1);

    // Ten times the price leaves nine after one shuffle, so a second charge would show up in
    // txtCoin. The second press comes while the first shuffle still holds the touch lock.
    Earn(price * 10);
    Press("btnShuffle");
    Press("btnShuffle");
    EXPECT_FALSE(Match3::Touch->IsTouchable);
    RunFor(2);
    EXPECT_TRUE(Match3::Touch->IsTouchable);
    EXPECT_EQ(Says("txtCoin"), Format("{0} / {1}", price * 9, Match3::Points[0]->Price));
    EXPECT_GT(Match3::Points[0]->ShufflePrice, price);
    // Each window shape needs a match of its own, with the shuffle back at its starting price.
    DisposeMatch();
  }
}

TEST_F(HudTest, AFullGaugeMakesOneGalaxyPowerBlockButNotInItsTutorial) {
  StartMatch(EGameType::Pvp);
  // Adds a whole gauge's worth of points at once, gives the block five seconds to appear, and
  // returns how many the group's board then holds.
  const auto fill = [this](int groupId) {
    const auto points = Match3::Points[groupId];
    points->AddRainbowPoint(EBonusPointBy::SpecialBlockMatched, {360, 300, 0},
                            points->GalaxyPowerMax);
    RunFor(5);
    return Match3::Blocks[groupId]->GetBlockCountByType(EBlockType::GalaxyPower);
  };
  EXPECT_EQ(fill(1), 1);
  EXPECT_EQ(Match3::Points[1]->GalaxyPowerCurrent, 0);

  TutorialManager::IsTutorial = true;
  TutorialManager::Instance()->TutorialType = TutorialManager::ETutorialType::GalaxyPower;
  // Group 0 has not been filled yet, so the block made on group 1's board cannot be counted here.
  EXPECT_EQ(fill(0), 0);
  // The flag is static and would carry over into later tests.
  TutorialManager::IsTutorial = false;
}

TEST_F(HudTest, AHeldTowerIsExplainedOnTheSideWithRoom) {
  StartMatch(EGameType::Pvp);
  SetBoard(". . . . . . r1 . . . . . y2");
  const Ref<EnemyObject> enemy = AddStandingEnemy({56, 200});
  const int layer = enemy->GetNode()->Layer();
  // Cell 0 is empty, so there is no tower to explain and nothing opens.
  Match3::TowerInfo->DisplayTowerInfo(0);
  EXPECT_FALSE(Match3::TowerInfo->IsDisplaying);

  // Counting from zero, r1 stands in cell 6 and y2 in cell 12. The bubble takes the lower side of
  // the first and the upper side of the second.
  for (const auto [cell, isAbove] : {std::pair(6, false), std::pair(12, true)}) {
    Match3::TowerInfo->DisplayTowerInfo(cell);
    RunFor(0.5);
    EXPECT_EQ(Part("imgBubble")->Position().y > IndexUtil::ToPosition(cell).y, isAbove);
    // The enemy changes layer while the bubble is up, and must get its own layer back once the
    // bubble is hidden.
    EXPECT_NE(enemy->GetNode()->Layer(), layer);
    Match3::TowerInfo->HideTowerInfo();
    RunFor(0.5);
    EXPECT_FALSE(Part("imgBubble")->ActiveInHierarchy());
    EXPECT_EQ(enemy->GetNode()->Layer(), layer);
  }
}

TEST_F(HudTest, TheSwitchButtonTogglesItsModeAndANewWaveEndsIt) {
  Testing::AllowError("Event is NOT set");
  StartEvent(ESingleGameType::SupportTower);
  Earn(10000);
  // The odd number of presses leaves the mode on, so the wave notification below has something to
  // end.
  for (const bool on : {true, false, true}) {
    Press("btnSwitch");
    RunFor(0.5);
    EXPECT_EQ(Match3::Touch->SwitchMode, on);
    EXPECT_EQ(Match3Ui::Instance()->EffectUi()->HasDimmed(), on);
  }
  ObserverManager::Instance()->NotifyByValue(EObserverKey::DefenceUpdateWaveId, 1);
  EXPECT_FALSE(Match3::Touch->SwitchMode);
}

// The group as the server sends it holds the player too: with no run yet (0) at its foot, or with
// a best among the others. Either way the clock ranks the player against the others alone.
class ChallengeRankTest : public HudTest, public testing::WithParamInterface<int> {};

TEST_P(ChallengeRankTest, TheChallengeClockPassesTheRankGroupButNotThePlayersOwnEntry) {
  ServerModel::Instance()->UserInit.UserId = "me";
  auto& group = ServerModel::Instance()->ChallengeModeGroup.InfoSorted;
  for (const int record : {600, 480, 300}) group.emplace_back().Score = record;
  // Keeps the scores descending: 450 goes in before 300, while 0 finds no lower score and lands at
  // the end. The reference holds only as long as nothing more is inserted.
  auto& own = *group.emplace(
      std::ranges::find_if(group, [](const auto& member) { return member.Score < GetParam(); }));
  own.UserId = "me";
  own.Score = GetParam();
  StartEvent(ESingleGameType::ChallengeMode, 7, 6);
  const auto neighboursAt = [this](int seconds) {
    Match3Ui::Instance()->ChallengeModeUi()->UpdateUserRecord(seconds);
    RunFor(1.5);
    const auto rank = [](const char* name) {
      // A hidden label may still carry old text, so it is read as a dash.
      return Part(name)->ActiveInHierarchy() ? Says(name) : "-";
    };
    return rank("txtAheadRank") + rank("txtBehindRank");
  };
  // One second short of 300, all three others are ahead. Reaching 300 exactly already passes the
  // third, giving 2 ahead and 3 behind. 3725 seconds beat everyone, and read as 1 hour, 2 minutes
  // and 5 seconds.
  EXPECT_EQ(neighboursAt(299), "3-");
  EXPECT_EQ(neighboursAt(300), "23");
  EXPECT_EQ(neighboursAt(3725), "-1");
  EXPECT_EQ(Says("txtPlayTime"), "01 : 02 : 05");
}

INSTANTIATE_TEST_SUITE_P(OwnRecord, ChallengeRankTest, testing::Values(0, 450));

TEST_F(HudTest, TheChallengeClockNeverPassesAMemberWithoutARecord) {
  for (const int record : {600, -1, 300}) {
    ServerModel::Instance()->ChallengeModeGroup.InfoSorted.emplace_back().Score = record;
  }
  StartEvent(ESingleGameType::ChallengeMode, 7, 6);
  // 300 seconds draw level with the third member and pass it, but the second has -1 and stops the
  // climb. Even 700, which beats the leader's 600, stays between ranks 2 and 3.
  for (const int seconds : {300, 700}) {
    Match3Ui::Instance()->ChallengeModeUi()->UpdateUserRecord(seconds);
    RunFor(1.5);
    EXPECT_EQ(Says("txtAheadRank") + Says("txtBehindRank"), "23") << seconds;
  }
}

}  // namespace
}  // namespace Lumaris
