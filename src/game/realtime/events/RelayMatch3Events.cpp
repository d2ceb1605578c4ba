#include "game/realtime/events/RelayMatch3Events.h"

#include <algorithm>
#include <utility>

#include "base/Log.h"
#include "base/Numbers.h"
#include "game/app/GameManager.h"
#include "game/combat/bosses/EnemyBossBox.h"
#include "game/combat/bosses/EnemyBossMeteo.h"
#include "game/combat/bosses/EnemyBossMortar.h"
#include "game/combat/bullets/BulletController.h"
#include "game/combat/enemies/EnemyObject.h"
#include "game/combat/enemies/Match3EnemyController.h"
#include "game/combat/goal/EndPointController.h"
#include "game/combat/points/Match3PointController.h"
#include "game/combat/waves/WaveSystem.h"
#include "game/framework/locale/LocaleUtil.h"
#include "game/framework/util/ProjectExtensionMethod.h"
#include "game/match/Match3.h"
#include "game/match/arrangement/BlockShuffler.h"
#include "game/match/input/BlockTouchController.h"
#include "game/match/input/Match3SwapManager.h"
#include "game/match/spawning/BlockSpawner.h"
#include "game/match/spawning/Match3Spawner.h"
#include "game/popups/PopupManager.h"
#include "game/presentation/hud/Match3Ui.h"
#include "game/realtime/RelayHelper.h"
#include "game/realtime/RelayNotices.h"
#include "game/realtime/RelayServer.h"
#include "game/realtime/events/RaiseEvents.h"
#include "game/realtime/sync/SharedObjectSyncSystem.h"
#include "game/server/Server.h"
#include "game/skills/Match3BlockSkillController.h"
#include "game/skills/hit/SkillAbsorb.h"
#include "game/skills/hit/SkillSleep.h"
#include "game/skills/hit/SkillWormhole.h"
#include "game/skills/tracers/SkillLineTracerBase.h"
#include "platform/rooms/RelayNetwork.h"
#include "platform/rooms/RoomClient.h"

namespace Lumaris {
namespace {

using SubId = RaiseMatch3EventSubIds;
using ProjectExtensionMethod::ToIntArray;

constexpr int OwnBoard = Match3Config::LocalUserGroupId;
constexpr int SendersBoard = Match3Config::RemoteUserGroupId;

Ref<RelayServer> Relay() { return Server::Instance()->Relay; }

Ref<Match3EnemyController> EnemiesOf(SenderGroup group) {
  return Match3::Enemies[group.Receiving()];
}

Ref<BulletController> BulletsOf(SenderGroup group) { return Match3::Bullets[group.Receiving()]; }

bool HasRoomForEnemy(SenderGroup group) { return EnemiesOf(group)->HasRoomForAnother(); }

/// Empty if the boss is gone, or is of another kind.
template <typename Skill>
Ref<Skill> FindBossSkill(SenderGroup group, int bossId) {
  const Ref<EnemyObject> boss = EnemiesOf(group)->GetEnemyById(bossId);
  return boss ? dynamic_cast<Skill*>(boss->EnemySkill.get()) : nullptr;
}

template <typename Skill>
Ref<Skill> FindBlockSkill(int groupId, EBlockSkillType type) {
  return Match3::Skills[groupId]->GetController<Skill>(type);
}

std::vector<int> OrNone(const OptionalInts& values) { return values.value_or(std::vector<int>()); }

// The match's flow.

void OnEventInitMatch3(const InitMatch3Event& event) {
  auto boards = Match3BridgeData::ParseBridgeData(event.MasterTypes, event.SlaveTypes);
  if (!boards) return;
  Match3::BridgeData = std::move(boards);
  GameManager::Instance()->InitRelayMatch3Starter();
}

void OnEventLoadMatch3Complete(const LoadMatch3CompleteEvent& event) {
  // Only a report that the match is built says so: the wait for the opponent's load has its own
  // bound for one that never comes.
  Relay()->OnOpponentSpokeOfItsBuild(event.Complete);
}

void OnEventRejoinMatch3(const RejoinMatch3Event& event) {
  Relay()->OnReceiveMatch3CurrentStatus(event.SerializedData);
}

void OnEventRejoinMatch3Complete(const RejoinMatch3CompleteEvent& event) {
  Relay()->OnReceiveRejoinComplete(event.Complete);
}

void OnEventPauseGame(const PauseGameEvent& event) { Relay()->OnOpponentPaused(event.Pause); }

Task<> AcceptSurrender() {
  Match3::Touch->SetTouchEnable(false);
  RelayNotices::WithdrawPartnerTells();
  const Task<> alert = RelayNotices::AlertAlone(LocaleUtil::ToLocale("OPPONENT_SURRENDER"));
  GameManager::Instance()->PauseGame(false);
  // The match is decided: nothing the opponent sends may set it going under the alert. A match
  // held for a rejoin is the one decided: a snapshot that came after rebuilt the whole of it under
  // the alert, and one that never came took the rejoin on to its next tries, and then took the
  // match down and claimed it as dropped, the alert with it.
  Relay()->KeepPauseAsOwn();
  Relay()->KeepHeldMatchAsDecided();
  co_await alert;
  if (Match3::Initialized) GameManager::Instance()->EndGame(OwnBoard);
}

/// The one surrender of the match whose alert is up.
Task<> acceptedSurrender;

/// A returner back in the room that still waits for the match from the one who stayed has none to
/// end: the give-up decides it all the same, and the claim at home tells what it came to. Dropped,
/// it left the player waiting for a snapshot that never came, told that the network was bad.
void AcceptSurrenderBeforeRebuild() {
  if (acceptedSurrender.IsRunning()) return;
  RelayNotices::WithdrawPartnerTells();
  acceptedSurrender = RelayNotices::AlertAlone(LocaleUtil::ToLocale("OPPONENT_SURRENDER"));
  Relay()->EndRejoinAsDecided();
}

void OnEventSurrender(const SurrenderEvent&) {
  // Otherwise it would close the end popup of a match that was decided while it was on its way,
  // or the alert of the first with a second one that outlasts the match.
  if (GameManager::Instance()->Status == GameManager::EStatus::InGameEnd) return;
  if (!acceptedSurrender.IsRunning()) acceptedSurrender = AcceptSurrender();
}

void OnEventDisplayEmoticon(const DisplayEmoticonEvent& event) {
  if (Match3Ui::Initialized()) Match3Ui::Instance()->ShowEmoticon(SendersBoard, event.EmoticonId);
}

// The sender's board.

void OnEventSwap(const SwapEvent& event) { Match3SwapManager::SwapByRpc(event.From, event.To); }

void OnEventSwapWithData(const SwapWithDataEvent& event) {
  Match3SwapManager::SwapByRpc(event.From, event.To, event.Coins, event.Types, event.Levels,
                               event.GalaxyPowers, event.Gauges, event.RandomTicks, event.Earned,
                               event.Price);
}

void OnEventShuffle(const ShuffleEvent& event) {
  Match3::BlockShufflers[SendersBoard]->ShuffleByRemote(
      event.IsPaid, event.BlockIds, event.Types, event.Levels, event.GalaxyPowers, event.Gauges);
}

void OnEventCreateRainbowBlock(const CreateRainbowBlockEvent& event) {
  Match3::Spawners[SendersBoard]->Block->CreateRainbowBlockRpc(event.Cell, event.GalaxyPowerId);
}

void OnEventSyncBlockData(const SyncBlockDataEvent& event) {
  SharedObjectSyncSystem::Instance()->OnSyncBlockData(event);
}

// Enemies.

void OnEventSpawnEnemy(const SpawnEnemyEvent& event) {
  const bool isPaused = WaveSystem::Instance()->IsPaused();
  for (const int sent : {1, 0}) {
    if (!HasRoomForEnemy(sent)) continue;
    if (isPaused) {
      EnemiesOf(sent)->SkipSpawn(event.WaveId, event.Type, event.SharedIds[sent]);
    } else {
      EnemiesOf(sent)->SpawnEnemy(event.WaveId, EnemyData(event.Type, event.Hp),
                                  event.SharedIds[sent], event.DelaysMs[sent]);
    }
  }
}

void OnEventSpawnEnemyOneGroupOnly(const SpawnEnemyOneGroupOnlyEvent& event) {
  if (!HasRoomForEnemy(event.Group)) return;
  EnemiesOf(event.Group)->SpawnEnemy(event.WaveId, event.Data(), event.SharedId, 0);
}

void OnEventSpawnBossEnemy(const SpawnBossEnemyEvent& event) {
  for (const int sent : {0, 1}) {
    if (!HasRoomForEnemy(sent)) continue;
    const EnemyData boss(event.Type, SaturatingAdd(event.Hp, event.AdditionalHp[sent]));
    EnemiesOf(sent)->SpawnEnemy(event.WaveDataId, boss, event.SharedIds[sent], 0);
  }
}

void OnEventHitEnemy(const HitEnemyEvent& event) {
  EnemiesOf(event.Group)
      ->Hit_RPC(event.Group.Receiving(), event.EnemyId, event.AttackDamage, ToInt(event.HitBy),
                ToInt(event.SrcBlockSkillType), event.SrcBlockId, event.IsCritical,
                event.IsDestroyed, event.IsHacked);
}

void OnEventHealEnemy(const HealEnemyEvent& event) {
  EnemiesOf(event.Group)
      ->Heal_RPC(event.Group.Receiving(), event.EnemyId, event.HealAmount, ToInt(event.HealBy),
                 ToInt(event.SrcBlockSkillType), event.SrcBlockId);
}

void OnEventAttackEndPoint(const AttackEndPointEvent& event) {
  Match3::EndPoints[event.Group.Receiving()]->SyncAttackEndPoint(event.EnemyId, event.Type,
                                                                 event.GoalHp);
}

// Either player rolls the pushes of its copy of every strike, and a push is taken of the other's
// word only for a strike of a tower of that skill seen here, as far as that tower pushes. Taken
// as said, a guest's word pushed every enemy of its own road back on the master's copy each
// frame, and its goal never fell.
void OnEventMoveBackByMagnet(const MoveBackByMagnetEvent& event) {
  const Ref<EnemyObject> enemy = EnemiesOf(event.Group)->GetEnemyById(event.EnemyId);
  if (!enemy || enemy->Destroyed) return;
  const auto push = enemy->MagnetPushes.Claim({event.Length, event.BonusBuffCount});
  if (push) EnemiesOf(event.Group)->MoveBack(enemy, push->Length, push->Count);
}

void OnEventMoveBackByWormhole(const MoveBackByWormholeEvent& event) {
  // The towers that strike an enemy are its own board's, and in co-op the partner's as well.
  const int road = event.Group.Receiving();
  for (const int board : {road, 1 - road}) {
    const auto wormhole = FindBlockSkill<SkillWormhole>(board, EBlockSkillType::Wormhole);
    if (wormhole)
      return wormhole->OnOthersWord(EnemiesOf(event.Group)->GetEnemyById(event.EnemyId));
  }
}

void OnRequestSharedObjectDetailInfo(const RequestSharedObjectDetailInfoEvent& event) {
  SharedObjectSyncSystem::Instance()->OnRequestSharedObjectDetailInfo(event.SharedGroup,
                                                                      event.SharedId);
}

// Bosses' skills.

void OnEventSetBossMovable(const SetBossMovableEvent& event) {
  // A boss stands while it attacks, and says so; that is all this word may do. Taken for any
  // enemy and any reason, it stopped every enemy of a road for good, or set going one that a
  // tower held. Only the authority's copy of a boss attacks, so the authority takes no word of
  // it, and a stand told ends by itself: a rogue's word kept its own road's boss standing for good.
  if (event.Reason != EMoveLockBy::BossUseSkill || RelayHelper::HasAuthority()) return;
  const Ref<EnemyObject> boss = EnemiesOf(event.Group)->GetEnemyById(event.EnemyId);
  if (boss && boss->IsBoss() && !boss->Destroyed && boss->EnemySkill)
    boss->EnemySkill->StandAsTold(!event.Movable);
}

// A meteor's or a mortar's boss strikes the board of the road that it walks, and that board's owner
// decides where and tells the other: a word of it is taken of the sender's own board alone. Taken
// of this side's board, one word turned every block here to a meteor, or took every tower down a
// level, at each frame that a rogue liked while such a boss walked this road.
bool IsOfSendersBoard(SenderGroup group) { return group.Receiving() == SendersBoard; }

void OnEventEnemySkillCreateWood(const BossCellsEvent& event) {
  if (IsOfSendersBoard(event.Group))
    EnemyBossMeteo::CreateMeteoBlockByRpc(event.Group.Receiving(), event.BossId, event.Cells);
}

void OnEventSendCreatedIceBoxInfoToRemote(const CreateIceBoxEvent& event) {
  const auto boss = FindBossSkill<EnemyBossChill>(event.Group, event.BossId);
  if (boss) boss->CreateIceBoxByRpc(ToIntArray(event.Cells));
}

void OnEventSendCreatedHackedBoxInfoToRemote(const CreateHackedBoxEvent& event) {
  const auto boss = FindBossSkill<EnemyBossHack>(event.Group, event.BossId);
  if (boss) boss->CreateHackedBoxByRpc(ToIntArray(event.Cells));
}

void OnEventEnemySkillMortarAttack(const MortarAttackEvent& event) {
  if (!IsOfSendersBoard(event.Group)) return;
  EnemyBossMortar::MortarAttackByRpc(event.Group.Receiving(), event.BossId, OrNone(event.AnchorIds),
                                     OrNone(event.TracerIds), OrNone(event.Cells), event.IsRow);
}

// Towers and their skills.

void OnEventAttackMultiTargetBy(const AttackMultiTargetByEvent& event) {
  BulletsOf(event.Group)->AttackMultiTargetsByRpc(event.Cell, event.TargetIds);
}

void OnEventAttackTopSideTargetBy(const AttackTopSideTargetTargetByEvent& event) {
  BulletsOf(event.Group)->AttackTopSideTargetsByRpc(event.Cell, OrNone(event.TargetIds));
}

void OnEventAttackMultiShotBy(const AttackMultiShotByEvent& event) {
  BulletsOf(event.Group)->AttackMultiShotByRpc(event.Cell, event.TargetId, event.ShotCount);
}

void OnEventCreateAnchorByMaster(const CreateAnchorEvent& event) {
  const int groupId = event.Group.Receiving();
  const Vec3 destination = Match3Config::IsCoOpMode()
                               ? ProjectExtensionMethod::ConvertCoOpSlavePos(event.Destination)
                               : event.Destination;
  Match3::Skills[groupId]->CreateAnchorByMaster(event.Type, groupId, event.SharedId, event.Level,
                                                event.Value, event.CriticalRatio, event.Source,
                                                destination, event.SrcBlockId);
}

void OnEventAnchorUsedUp(const AnchorUsedUpEvent& event) {
  // The authority uses up its own, and hears of nobody else's.
  if (RelayHelper::HasAuthority()) return;
  const int groupId = event.Group.Receiving();
  Match3::Skills[groupId]->UseUpLineAnchor(event.SharedId,
                                           Match3::Enemies[groupId]->GetEnemyById(event.EnemyId));
}

void OnEventCreateLineTracer(const CreateLineTracerEvent& event) {
  const auto skill = FindBlockSkill<SkillLineTracerBase>(
      event.Group.Receiving(), LineTracerExtension::GetRelatedSkillType(event.Type));
  if (!skill) return;
  skill->SpawnTracerByMaster(event.SharedId, event.Level, event.Damage, event.CriticalRatio,
                             event.SrcBlockId);
}

void OnEventSendAbsorbData(const SendAbsorbDataEvent& event) {
  const auto skill = FindBlockSkill<SkillAbsorb>(event.Group.Receiving(), EBlockSkillType::Absorb);
  if (!skill) return;
  skill->OnSendAbsorbData(event.EnemyId, event.SrcBlockId, event.BonusBuffKey,
                          event.BonusBuffCount);
}

void OnEventSendSleepData(const SendSleepDataEvent& event) {
  const auto skill = FindBlockSkill<SkillSleep>(event.Group.Receiving(), EBlockSkillType::Sleep);
  if (skill) skill->OnSendSleepData(event.EnemyId);
}

void OnEventBonusCoin(const BonusCoinEvent& event) {
  Match3::Points[event.Group.Receiving()]->AddOwnersBonusCoin({event.Position, 0}, event.Amount);
}

void OnEventBoardPoints(const BoardPointsEvent& event) {
  // A returner's held match tells the points that it had when it hung, which this side has
  // counted on from; the snapshot gives it what they came to.
  if (Relay()->IsOfferingSnapshot()) return;
  Match3::Points[event.Group.Receiving()]->TakeOwnersWord(event.Word);
}

template <typename Event>
bool ParseAndApply(void (*handler)(const Event&), const WireList& payload) {
  const std::optional<Event> event = Event::Parse(payload);
  if (event) handler(*event);
  return event.has_value();
}

/// False for a malformed payload.
template <auto Handler>
bool Run(const WireList& payload) {
  return ParseAndApply(Handler, payload);
}

enum class EWhen { InMatch, BeforeMatch, Always };

/// Who decides what the event tells: either player about its own board and the match's flow, or
/// the master about enemies, hits, the goals and what the towers throw.
enum class EFrom { Either, Master };

struct Route {
  uint8_t Id;
  bool (*Run)(const WireList&);
  EWhen When = EWhen::InMatch;
  EFrom From = EFrom::Either;
};

constexpr EWhen InMatch = EWhen::InMatch;
constexpr EFrom Master = EFrom::Master;

constexpr Route Routes[] = {
    // The master deals both boards, and hears its own deal.
    {SubId::ReadyForMatch3Game, Run<OnEventInitMatch3>, EWhen::BeforeMatch, Master},
    {SubId::LoadMatch3Complete, Run<OnEventLoadMatch3Complete>, EWhen::Always},
    {SubId::RejoinMatch3Game, Run<OnEventRejoinMatch3>, EWhen::Always},
    // Only a host with a match has a snapshot to be confirmed.
    {SubId::RejoinMatch3GameComplete, Run<OnEventRejoinMatch3Complete>},
    {SubId::PauseGame, Run<OnEventPauseGame>},
    {SubId::Swap, Run<OnEventSwap>},
    {SubId::SwapWithData, Run<OnEventSwapWithData>},
    {SubId::Shuffle, Run<OnEventShuffle>},
    {SubId::HitEnemy, Run<OnEventHitEnemy>, InMatch, Master},
    {SubId::EnemySkillCreateWood, Run<OnEventEnemySkillCreateWood>},
    {SubId::CreateAnchorByMaster, Run<OnEventCreateAnchorByMaster>, InMatch, Master},
    {SubId::AttackEndPoint, Run<OnEventAttackEndPoint>, InMatch, Master},
    {SubId::AttackMultiTargetBy, Run<OnEventAttackMultiTargetBy>, InMatch, Master},
    {SubId::SpawnEnemyEvent, Run<OnEventSpawnEnemy>, InMatch, Master},
    {SubId::SpawnEnemyOneGroupOnly, Run<OnEventSpawnEnemyOneGroupOnly>, InMatch, Master},
    {SubId::SpawnBossEnemy, Run<OnEventSpawnBossEnemy>, InMatch, Master},
    {SubId::CreateIceBox, Run<OnEventSendCreatedIceBoxInfoToRemote>, InMatch, Master},
    {SubId::CreateRainbowBlock, Run<OnEventCreateRainbowBlock>},
    {SubId::SyncBlockData, Run<OnEventSyncBlockData>},
    {SubId::MoveBackByMagnet, Run<OnEventMoveBackByMagnet>},
    {SubId::MoveBackByWormhole, Run<OnEventMoveBackByWormhole>},
    {SubId::SetBossMovable, Run<OnEventSetBossMovable>},
    {SubId::CreateLineTracer, Run<OnEventCreateLineTracer>, InMatch, Master},
    {SubId::RequestSharedObjectDetailInfoEvent, Run<OnRequestSharedObjectDetailInfo>},
    {SubId::Surrender, Run<OnEventSurrender>},
    {SubId::EnemySkillMortarAttack, Run<OnEventEnemySkillMortarAttack>},
    {SubId::HealEnemy, Run<OnEventHealEnemy>, InMatch, Master},
    {SubId::AttackTopSideTargetBy, Run<OnEventAttackTopSideTargetBy>, InMatch, Master},
    {SubId::DisplayEmoticon, Run<OnEventDisplayEmoticon>},
    {SubId::AttackMultiShotBy, Run<OnEventAttackMultiShotBy>, InMatch, Master},
    {SubId::CreateHackedBox, Run<OnEventSendCreatedHackedBoxInfoToRemote>, InMatch, Master},
    {SubId::SendAbsorbData, Run<OnEventSendAbsorbData>},
    {SubId::SendSleepData, Run<OnEventSendSleepData>, InMatch, Master},
    {SubId::BonusCoin, Run<OnEventBonusCoin>},
    {SubId::BoardPoints, Run<OnEventBoardPoints>},
    {SubId::AnchorUsedUp, Run<OnEventAnchorUsedUp>},
};

/// The service tells of the give-up of an opponent that it has seen go already, its link broken or
/// gone, in that opponent's name, which nobody else can speak in now that it is out of the room.
bool IsGiveUpOfTheGoneOpponent(const RoomEvent& event, uint8_t subId) {
  const RoomClient& client = RelayNetwork::Client();
  return subId == SubId::Surrender && client.CurrentRoom() && !client.OtherPlayer() &&
         RelayHelper::RemoteActorNumber != 0 && event.Sender == RelayHelper::RemoteActorNumber &&
         event.Sender != client.LocalActorNumber();
}

bool IsNow(EWhen when) {
  // A match that has ended on this screen waits for its boards to rest before it shows its end
  // and leaves the room; nothing that the peer says moves them any more. A loser that went on
  // swapping held the winner on the ended match, and in the room, for as long as it liked. Nor
  // under the alert of the other's give-up, which has decided the match: a giver that went on
  // playing moved its board and its enemies on the winner's screen behind the alert.
  if (when == EWhen::InMatch) {
    return Match3::Initialized && !GameManager::Instance()->HasEnded() &&
           !acceptedSurrender.IsRunning();
  }
  // A match that is loading or being rejoined has begun, although it has no boards.
  return when == EWhen::Always || (!Match3::Initialized && GameManager::Instance()->IsLobby() &&
                                   !Relay()->IsTryingReconnect());
}

}  // namespace

bool RelayMatch3Events::IsSurrenderAlertUp() { return acceptedSurrender.IsRunning(); }

// What only the master decides is taken from the master alone, and from the old master for a moment
// after a takeover, so that its events that were on their way still count.
void RelayMatch3Events::OnEvent(const RoomEvent& event) {
  if (_isHolding && event.Code == RaiseEventIds::Match3CustomEvent) {
    if (_held.size() < MaxHeldEvents) {
      _held.push_back(event);
    } else if (!std::exchange(_hasOverflowed, true)) {
      Log::Warning(
          "[RelayMatch3Events] More than {0} events came during a rebuild; the rest are "
          "dropped",
          MaxHeldEvents);
    }
    return;
  }
  if (event.Code == RaiseEventIds::MasterStatus && IsFromOtherPlayer(event)) {
    if (!MasterStatusEvent::Parse(event.Payload)) return LogMalformed(event);
    return Relay()->OnReceiveMasterStatus();
  }
  if (event.Code != RaiseEventIds::Match3CustomEvent) return;

  const std::optional<uint8_t> subId = KindOf(event);
  if (!subId) return LogMalformed(event);
  const Route* route = std::ranges::find(Routes, *subId, &Route::Id);
  if (route == std::end(Routes)) return;
  // A co-op has no give-up, and the backend counts none in one: taken, a partner's word of one
  // ended this player's match at once, under "The other player has surrendered.", where a partner
  // that leaves lets it play on alone.
  if (*subId == SubId::Surrender && Match3Config::IsCoOpMode()) return;
  const bool isFromOther = IsFromOtherPlayer(event) || IsGiveUpOfTheGoneOpponent(event, *subId);
  // Only the master's word of its enemies counts here; the other player's word of its own board
  // is no rogue's, and is not warned of.
  if (isFromOther && Velmora::MatchRules::IsEnemyEventKind(*subId) &&
      Relay()->SpeaksAsMaster(event.Sender)) {
    Relay()->OnReceiveMastersEnemyWord();
  }
  if (*subId == SubId::Surrender && isFromOther && Relay()->IsAwaitingMatch()) {
    if (!SurrenderEvent::Parse(event.Payload)) return LogMalformed(event);
    return AcceptSurrenderBeforeRebuild();
  }
  if (!IsNow(route->When)) return;
  if (*subId != SubId::ReadyForMatch3Game && !isFromOther) return;
  if (route->From == EFrom::Master && !IsFromMaster(event)) return;
  // A returner has no match of its own until it has rebuilt the one offered it, so it moves no
  // board meanwhile; one that moves its copy here would keep the boards from resting, and its
  // match from being offered, for as long as it liked. Its give-up moves nothing and decides the
  // match: dropped, the match went on alone once the giver left, told only that it had gone.
  if (Relay()->IsOfferingSnapshot() && *subId != SubId::RejoinMatch3GameComplete &&
      *subId != SubId::Surrender)
    return;
  if (!route->Run(event.Payload)) LogMalformed(event);
}

void RelayMatch3Events::ApplyHeld() {
  _isHolding = _hasOverflowed = false;
  // A handler may leave the room, and the next rebuild's events must not join these.
  const std::vector<RoomEvent> held = std::exchange(_held, {});
  for (const RoomEvent& event : held) OnEvent(event);
}

void RelayMatch3Events::DropHeld() {
  _isHolding = _hasOverflowed = false;
  _held.clear();
}

}  // namespace Lumaris
