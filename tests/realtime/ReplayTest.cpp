#include "game/app/GameManager.h"
#include "game/combat/enemies/EnemyObject.h"
#include "game/combat/enemies/Match3EnemyController.h"
#include "game/combat/goal/EndPointController.h"
#include "game/combat/waves/WaveSystem.h"
#include "game/framework/config/GameConfig.h"
#include "game/match/ai/AISystem.h"
#include "game/match/board/BlockLayerData.h"
#include "game/match/board/BlockWrapper.h"
#include "game/match/board/BusyIndexController.h"
#include "game/match/board/IndexUtil.h"
#include "game/match/input/BlockTouchController.h"
#include "game/realtime/RelayHelper.h"
#include "game/realtime/RelayWrapper.h"
#include "game/realtime/ServerCheck.h"
#include "game/realtime/events/RaiseEvents.h"
#include "game/realtime/sync/SharedObjectCreator.h"
#include "game/realtime/sync/SharedObjectSyncSystem.h"
#include "realtime/RelayTest.h"

namespace Lumaris {
namespace {

using Ints = std::vector<int>;
using SubId = RaiseMatch3EventSubIds;
using testing::ElementsAre;

// The first enemies of the peer's board, and of the game's.
constexpr int Theirs = 20001;
constexpr int Mine = 30001;

class Replay : public RelayTest {
 protected:
  void PeerSpawns(int offset = 0) {
    PeerSends(SpawnEnemyEvent::Create(SubId::SpawnEnemyEvent, 0, EEnemyType::Normal, 100,
                                      Ints{Theirs + offset, Mine + offset}, Ints{0, 0}));
  }

  static Ref<EnemyObject> Enemy(int groupId, int id) {
    return Match3::Enemies[groupId]->GetEnemyById(id);
  }

  static GameManager::EStatus Status() { return GameManager::Instance()->Status; }
};

TEST_F(Replay, TheSendersBoardsAreTheReceiversTheOtherWayRound) {
  PlayAsGuest();
  PeerSpawns();
  PeerSends(HitEnemyEvent::Create(0, 0, Theirs, {.AttackDamage = 30}, false, false));
  PeerSends(HitEnemyEvent::Create(0, 1, Mine, {.AttackDamage = 10}, false, false));
  EXPECT_EQ(Enemy(1, Theirs)->EnemyData.Hp, 70);
  EXPECT_EQ(Enemy(0, Mine)->EnemyData.Hp, 90);

  WaveSystem::Instance()->Pause();
  PeerSpawns(1);
  EXPECT_FALSE(Enemy(0, Mine + 1));
  PeerSends(SpawnBossEnemyEvent::Create(SubId::SpawnBossEnemy, 0, EEnemyType::BossMeteo, 1000,
                                        Ints{5, INT32_MAX}, Ints{Theirs + 2, Mine + 2}));
  EXPECT_EQ(Enemy(1, Theirs + 2)->EnemyData.Hp, 1005);
  EXPECT_EQ(Enemy(0, Mine + 2)->EnemyData.Hp, INT32_MAX);
}

TEST_F(Replay, ABadOrUntimelyEventChangesNothing) {
  Testing::ExpectError("malformed event 101/19");
  Testing::ExpectError("malformed event 101/0");
  Testing::ExpectError("room property RHH");
  PlayAsGuest();
  const Ints dealt = Match3::BridgeData->BlockTypesMaster;

  PeerSends({uint8_t{19}, 0, 1, 100, Ints{Theirs, Mine}, Ints{0}});
  PeerSends({});
  PeerSends({uint8_t{99}, 1});
  PeerSends({uint8_t{1}, Ints(30, 2), Ints(30, 2)});
  peer.SetRoomProperties({{"RHH", uint8_t{0}}});
  Rooms().RaiseEvent(101, {uint8_t{6}, true}, EReceivers::All);
  Step(3);

  EXPECT_FALSE(Match3::Enemies[0]->HasEnemies() || Match3::Enemies[1]->HasEnemies());
  EXPECT_EQ(Match3::BridgeData->BlockTypesMaster, dealt);
  EXPECT_EQ(Status(), GameManager::EStatus::InGamePlaying);
}

TEST_F(Replay, ACopyIsMovedAfterThreeReportsThatDisagreeMirroredInCoOp) {
  PlayAsGuest(EGameType::CoOp);
  PeerSpawns();
  Match3::Enemies[0]->Pause();
  const Ref<Node> enemy = Enemy(0, Mine)->GetNode();
  const Vec3 start = enemy->LocalPosition();
  const auto report = [&](int offset) {
    PeerSends(SharedObjectPositionEvent::Create(1, 3, Mine, 720 - start.x, start.y + offset),
              RaiseEventIds::SyncSharedObject);
  };
  for (const int offset : {60, 60, 40, 60}) report(offset);
  EXPECT_EQ(enemy->LocalPosition(), start);
  report(60);
  EXPECT_NEAR(enemy->LocalPosition().x, start.x, 1);
  EXPECT_NEAR(enemy->LocalPosition().y, start.y + 60, 1);
}

TEST_F(Replay, ANewMasterGoesOnFromTheHighestIdAndReportsPositions) {
  using namespace SharedObjectCreator;
  PlayAsGuest();
  PeerSpawns(9997);
  PeerSpawns(9990);
  PeerFallsSilentAsMaster();
  Rooms().SetMasterClient(Rooms().LocalActorNumber());
  RunFor(0.6);
  EXPECT_EQ(std::ranges::count(peer.Events, RaiseEventIds::SyncSharedObject, &RoomEvent::Code), 4);
  EXPECT_THAT(GenerateSharedIdsByGroup(ESharedObjectGroup::Enemy), ElementsAre(39999, 29999));
  EXPECT_THAT(GenerateSharedIdsByGroup(ESharedObjectGroup::Enemy), ElementsAre(Mine, Theirs));
}

/// What holds the attack of this side's box boss when the role passes from it.
enum class EAttackWaits { ForTheBoardToRest, ThroughAPause };

class OldMastersBoxes
    : public Replay,
      public testing::WithParamInterface<std::tuple<EEnemyType, int, EAttackWaits>> {
 protected:
  /// What the peer has heard of boxes since it was last asked.
  int BoxWordsHeard() {
    int words = 0;
    for (const RoomEvent& event : std::exchange(peer.Events, {})) {
      if (event.Code != RaiseEventIds::Match3CustomEvent || event.Payload.empty()) continue;
      if (event.Payload[0] == WireValue(SubId::CreateIceBox) ||
          event.Payload[0] == WireValue(SubId::CreateHackedBox))
        ++words;
    }
    return words;
  }
};

// This client holds a co-op match as its master, and its boss of boxes waits to attack, for the
// board to rest or through the match's pause, as the role passes to the peer. When it goes on, the
// boxes are the new master's to make: an old master boxed towers then and told of them, from one
// that may decide no more, which a new master takes only for a moment after its takeover and which
// was in no copy of its own.
TEST_P(OldMastersBoxes, AreNeitherMadeNorToldOnceThePeerHasTakenTheRole) {
  const auto [type, groupId, wait] = GetParam();
  PlayAsGuest(EGameType::CoOp);
  peer.SetMasterClient(Rooms().LocalActorNumber());
  ASSERT_TRUE(RunUntil([] { return RelayHelper::HasAuthority(); }, 4));
  SetBoard("r3 y1 . y2 r1 y1 b2", groupId);
  Match3::Enemies[groupId]->SpawnEnemy(0, EnemyData(type, 50'000), groupId == 0 ? Mine : Theirs);
  ASSERT_TRUE(RunUntil([&] { return !Match3::Enemies[groupId]->Enemies.empty(); }, 1));
  const Ref<EnemyObject> boss = Match3::Enemies[groupId]->Enemies.front();
  boss->MoveLock(false, EMoveLockBy::SkillRock);
  const auto boxes = [&, type = type, groupId = groupId] {
    return static_cast<int>(std::ranges::count_if(IndexUtil::AllIndexes(), [&](int cell) {
      const BlockData& block = Block(cell, groupId);
      return type == EEnemyType::BossChill ? block.HasIceBox : block.HasHacked;
    }));
  };

  Match3::BusyIndex[groupId]->SetAsBusy(29, EBusyBy::Swapping);
  ASSERT_TRUE(RunUntil([&] { return boss->IsMoveLockedBy(EMoveLockBy::BossUseSkill); }, 10));
  if (wait == EAttackWaits::ThroughAPause) {
    GameManager::Instance()->PauseGame(false);
    Match3::BusyIndex[groupId]->SetAsNormal(29, false);
    Step(3);
  }
  ASSERT_EQ(boxes(), 0);
  BoxWordsHeard();

  // The role passes through the room service as the attack waits. Here this client hands it over:
  // one that stands still says nothing, and then the service gives it to the peer that asks, with
  // the same word to both; a game whose link says nothing for that long loses it in this fixture.
  Rooms().SetMasterClient(peer.LocalActorNumber());
  ASSERT_TRUE(RunUntil([] { return !RelayHelper::HasAuthority(); }, 1));

  if (wait == EAttackWaits::ThroughAPause) GameManager::Instance()->ResumeGame(false);
  Match3::BusyIndex[groupId]->SetAsNormal(29, false);
  // The new master announces itself, so that this client does not take the role back.
  for (int beat = 0; beat < 8; ++beat) {
    PeerSends(MasterStatusEvent::Create(1), RaiseEventIds::MasterStatus);
    RunFor(0.5);
  }
  ASSERT_FALSE(RelayHelper::HasAuthority());
  EXPECT_EQ(boxes(), 0) << "made here";
  EXPECT_EQ(BoxWordsHeard(), 0) << "told";
  EXPECT_FALSE(boss->IsMoveLockedBy(EMoveLockBy::BossUseSkill));
  EXPECT_TRUE(Match3::Touch->IsTouchable);
}

std::string OldMastersBoxesName(const testing::TestParamInfo<OldMastersBoxes::ParamType>& info) {
  const auto [type, groupId, wait] = info.param;
  return Format("{0}OnBoard{1}{2}", type == EEnemyType::BossChill ? "Ice" : "Hack", groupId,
                wait == EAttackWaits::ThroughAPause ? "ThroughAPause" : "ForTheBoardToRest");
}

INSTANTIATE_TEST_SUITE_P(
    , OldMastersBoxes,
    testing::Combine(testing::Values(EEnemyType::BossChill, EEnemyType::BossHack),
                     testing::Values(0, 1),
                     testing::Values(EAttackWaits::ForTheBoardToRest, EAttackWaits::ThroughAPause)),
    OldMastersBoxesName);

// In co-op enemies reach this client's goal while the master stands silent: this client counts
// the goal fallen and waits for the master's word, which never comes. Once it has taken the
// master's place its own count is the word, and the match ends; it once went on with the goal at no
// hearts and no wave to come. (A versus client shows its own goal by the master's word until the
// next hit that it counts as master.)
TEST_F(Replay, ACoOpGoalThatFellWhileTheMasterStoodSilentEndsTheMatchOnceThisClientTakesOver) {
  PlayAsGuest(EGameType::CoOp);
  const Ref<EndPointController> goal = Match3::EndPoints[0];
  for (int id = Mine; goal->GoalHp > 0 && id < Mine + 10; ++id) {
    goal->AttackEndPoint(id, EEnemyType::Normal);
  }
  ASSERT_EQ(goal->GoalHp, 0);
  Step(3);
  ASSERT_FALSE(GameManager::Instance()->HasEnded()) << "by this client's count alone";
  PeerFallsSilentAsMaster();
  Rooms().SetMasterClient(Rooms().LocalActorNumber());
  EXPECT_TRUE(RunUntil([] { return GameManager::Instance()->HasEnded(); }, 3));
  EXPECT_EQ(peer.CurrentRoom()->Properties.GetOr("RHH", -1), 0);
}

TEST_F(Replay, TheBoardSyncTellsOfRestingBlocksOnlyAndRunsOnce) {
  PlayAsGuest();
  WaveSystem::Instance()->Pause();
  Match3::BusyIndex[0]->SetAsBusy(4, EBusyBy::Swapping);
  const auto sync = SharedObjectSyncSystem::Instance();
  sync->SyncBlockData();
  sync->SyncBlockData();
  peer.Events.clear();
  RunFor(3.1);

  std::vector<SyncBlockDataEvent> sent;
  for (const RoomEvent& event : peer.Events) {
    if (event.Code != RaiseEventIds::Match3CustomEvent || event.Payload.empty() ||
        event.Payload[0] != WireValue(SubId::SyncBlockData)) {
      continue;
    }
    sent.push_back(SyncBlockDataEvent::Parse(event.Payload).value());
  }
  int blocks = 0;
  Match3::Blocks[0]->Data->ForEach([&](BlockDataPtr) { ++blocks; });
  ASSERT_EQ(sent.size(), 1);
  EXPECT_EQ(std::ssize(sent[0].Cells), blocks - 1);
  EXPECT_THAT(sent[0].Cells, testing::Not(testing::Contains(4)));
}

TEST_F(Replay, ASurrenderEndsTheMatchOnceItsAlertIsClosed) {
  PlayAsGuest();
  peer.SetRoomProperties({{"RHL", 1}, {"WSL", 3}});
  Step(3);
  EXPECT_EQ(WaveSystem::Instance()->Step[1], EWaveStep::Boss);

  PeerSends({SubId::Surrender});
  EXPECT_EQ(Status(), GameManager::EStatus::InGamePause);
  Do("until PopupAlert\nwait 1\ntap PopupAlert/btnOk");
  EXPECT_TRUE(RunUntil([] { return Status() == GameManager::EStatus::InGameEnd; }, 1));
}

// The other gives up and plays on: its give-up decided the match, and under its alert nothing that
// it says moves a board or an enemy here. Its hits wore this player's enemies down, its spawns
// walked onto the roads, and its word of where the enemies stood moved and made them, behind the
// alert.
TEST_F(Replay, WhatTheGiverSaysAfterItsGiveUpMovesNothingUnderItsAlert) {
  PlayAsGuest();
  PeerSpawns();
  PeerSends({SubId::Surrender});
  ASSERT_TRUE(RunUntil([] { return IsVisible("PopupAlert"); }, 1));
  PeerSends(HitEnemyEvent::Create(SubId::HitEnemy, 0, Theirs, {.AttackDamage = 30}, false, false));
  PeerSends(HitEnemyEvent::Create(SubId::HitEnemy, 1, Mine, {.AttackDamage = 10}, false, false));
  PeerSpawns(1);
  PeerSends(SpawnBossEnemyEvent::Create(SubId::SpawnBossEnemy, 0, EEnemyType::BossMeteo, 1000,
                                        Ints{5, 5}, Ints{Theirs + 2, Mine + 2}));
  // What the master tells of the enemies' places, and of one that this side would lack.
  const Ref<Node> mine = Enemy(0, Mine)->GetNode();
  const Vec3 place = mine->LocalPosition();
  for (int report = 0; report < 4; ++report) {
    PeerSends(SharedObjectPositionEvent::Create(1, 3, Mine, 720 - place.x, place.y + 60),
              RaiseEventIds::SyncSharedObject);
  }
  PeerSends(SyncEnemyObjectEvent::Create(1, Mine + 3, 0, EnemyData(EEnemyType::Normal, 100),
                                         {720 - place.x, place.y}),
            RaiseEventIds::SyncSharedObjectDetailInfo);
  RunFor(1);
  EXPECT_EQ(Enemy(1, Theirs)->EnemyData.Hp, 100);
  EXPECT_EQ(Enemy(0, Mine)->EnemyData.Hp, 100);
  EXPECT_EQ(mine->LocalPosition(), place);
  for (const int id : {Theirs + 1, Mine + 1, Theirs + 2, Mine + 2, Mine + 3}) {
    EXPECT_FALSE(Enemy(id < Mine ? 1 : 0, id)) << id;
  }
  EXPECT_TRUE(IsVisible("PopupAlert"));
  EXPECT_EQ(Status(), GameManager::EStatus::InGamePause);
}

// Nor what it writes in the room: as the master, its word of the hearts brought this player's goal
// or its own down behind the alert, and ended the match there without the player's OK; its word of
// the waves and of its board's step moved this side's.
TEST_F(Replay, WhatTheGiverWritesInTheRoomAfterItsGiveUpMovesNothingUnderItsAlert) {
  PlayAsGuest();
  PeerSends({SubId::Surrender});
  ASSERT_TRUE(RunUntil([] { return IsVisible("PopupAlert"); }, 1));
  const std::vector<EWaveStep> steps = WaveSystem::Instance()->Step;
  const int wave = WaveSystem::Instance()->CurrentWave();
  const int hearts[] = {Match3::EndPoints[0]->GoalHp, Match3::EndPoints[1]->GoalHp};
  peer.SetRoomProperties({{"RHL", 1}, {"RHH", 1}, {"WSL", 5}, {"WSH", 5}, {"CW", wave + 3}});
  RunFor(1);
  peer.SetRoomProperties({{"RHL", 0}, {"RHH", 0}, {"BST", 0}});
  RunFor(1);
  EXPECT_EQ(Match3::EndPoints[0]->GoalHp, hearts[0]);
  EXPECT_EQ(Match3::EndPoints[1]->GoalHp, hearts[1]);
  EXPECT_EQ(WaveSystem::Instance()->Step, steps);
  EXPECT_EQ(WaveSystem::Instance()->CurrentWave(), wave);
  EXPECT_TRUE(IsVisible("PopupAlert"));
  EXPECT_EQ(Status(), GameManager::EStatus::InGamePause);
}

// The giver's own goal falls under the alert of its give-up, by this side's count as the master.
// The match is decided, and only the alert's OK ends it, as the win that the give-up made it.
TEST_F(Replay, TheGiversOwnGoalFallingUnderTheAlertLeavesTheEndToItsOk) {
  PlayAsGuest();
  PeerFallsSilentAsMaster();
  Rooms().SetMasterClient(Rooms().LocalActorNumber());
  ASSERT_TRUE(RunUntil([] { return RelayHelper::HasAuthority(); }, 3));
  PeerSends({SubId::Surrender});
  ASSERT_TRUE(RunUntil([] { return IsVisible("PopupAlert"); }, 1));
  const Ref<EndPointController> goal = Match3::EndPoints[1];
  for (int id = Theirs; goal->GoalHp > 0 && id < Theirs + 10; ++id) {
    goal->AttackEndPoint(id, EEnemyType::Normal);
  }
  ASSERT_EQ(goal->GoalHp, 0);
  RunFor(1);
  EXPECT_TRUE(IsVisible("PopupAlert"));
  EXPECT_EQ(Status(), GameManager::EStatus::InGamePause);
  Do("tap PopupAlert/btnOk");
  EXPECT_TRUE(RunUntil([] { return Status() == GameManager::EStatus::InGameEnd; }, 1));
}

TEST_F(Replay, ChecksGoThroughTheRoomFromTheMasterAndOverHttpWithoutARoom) {
  PlayAsGuest();
  ServerCheck::ReportNewWave(1);
  PeerFallsSilentAsMaster();
  Rooms().SetMasterClient(Rooms().LocalActorNumber());
  Step(3);
  ServerCheck::ReportNewWave(2);
  RelayWrapper::AttackEndPoint(1, Theirs, EEnemyType::BossHack, 1);
  Step(3);
  EXPECT_THAT(hooks.Checks,
              ElementsAre(WireList{2003, "me"}, WireList{1006, 3}, WireList{1003, "peer", 2}));
  EXPECT_EQ(peer.CurrentRoom()->Properties.GetOr("CW", 0), 2);
  EXPECT_EQ(CountRequests("/match/relay"), 0);

  GameConfig::LocalTest = Match3Config::AiPlay = true;
  AISystem::Instance()->RoomName = "m9";
  ServerCheck::ReportBossRemoved(1);
  RelayWrapper::MergeGalaxyPower(1, 9, EBlockSkillType::Fire, 9);
  RelayWrapper::MergeGalaxyPower(0, 4, EBlockSkillType::Ice, 2);
  RunFor(0.5);
  EXPECT_EQ(hooks.Checks.size(), 3u);
  EXPECT_EQ(CountRequests("/match/relay"), 2);
  EXPECT_EQ(CountRequests("/match/relay", R"("match_id":"m9","events":[1005,"peer"])"), 1);
  EXPECT_EQ(CountRequests("/match/relay", "[1002,1,4,5,2]"), 1);
}

}  // namespace
}  // namespace Lumaris
