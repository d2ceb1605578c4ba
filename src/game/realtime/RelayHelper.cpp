#include "game/realtime/RelayHelper.h"

#include "base/Enum.h"
#include "base/Log.h"
#include "game/app/GameManager.h"
#include "game/combat/goal/EndPointController.h"
#include "game/combat/waves/WaveSystem.h"
#include "game/framework/config/GameConfig.h"
#include "game/match/Match3.h"
#include "game/match/PlayClock.h"
#include "game/presentation/hud/Match3MiddleHeartUi.h"
#include "game/presentation/hud/Match3Ui.h"
#include "game/realtime/events/RelayMatch3Events.h"
#include "game/realtime/sync/SharedObjectCreator.h"
#include "platform/rooms/RelayNetwork.h"
#include "platform/rooms/RoomClient.h"

namespace Lumaris::RelayHelper {
namespace {

/// The room's properties as they stood when the master had this side build its match.
std::optional<WireTable> keptForBuild;

/// The room's properties, or, once the link has broken under the match's first build, those that
/// the build began from.
const WireTable* Properties() {
  if (const RoomInfo* room = RelayNetwork::CurrentRoom()) return &room->Properties;
  return keptForBuild ? &*keptForBuild : nullptr;
}

template <typename T>
T ReadProperty(std::string_view key, T fallback) {
  const WireTable* properties = Properties();
  if (const T* value = properties ? properties->FindAs<T>(key) : nullptr) return *value;
  Log::Error("[RelayHelper] The room has no property {}", key);
  return fallback;
}

int LowerActorGroup() { return IsLowerActorNumberByGroupId(0) ? 0 : 1; }

bool ApplyHearts(int groupId, int hearts) {
  if (hearts < 0 || hearts > Match3Config::TotalGoalHp) return false;
  Match3::EndPoints[groupId]->TakeMastersHearts(hearts);
  SetHpValue(groupId, Match3::EndPoints[groupId]->HeartsBorneOut(hearts));
  return true;
}

bool ApplyWaveStep(int groupId, int number) {
  const std::optional<EWaveStep> step = EnumFromInt<EWaveStep>(number);
  if (step) WaveSystem::Instance()->SetWaveStepByRoomProperty(groupId, *step);
  return step.has_value();
}

/// Who may write a property besides the master: nobody, or the player of the board it is about.
enum class EWriter { Master, LowerActor, HigherActor };

bool MayWrite(EWriter writer, int sender, bool isMasters) {
  if (isMasters || writer == EWriter::Master) return isMasters;
  return IsLowerActorNumber(sender) == (writer == EWriter::LowerActor);
}

/// The properties that act as they change. `Apply` answers whether the value was a possible one.
constexpr struct {
  std::string_view Key;
  EWriter Writer;
  bool (*Apply)(int value);
} LiveProperties[] = {
    {CustomProperty::RemainHeartLowerActor, EWriter::Master,
     [](int value) { return ApplyHearts(LowerActorGroup(), value); }},
    {CustomProperty::RemainHeartHigherActor, EWriter::Master,
     [](int value) { return ApplyHearts(1 - LowerActorGroup(), value); }},
    {CustomProperty::WaveStepLowerActor, EWriter::LowerActor,
     [](int value) { return ApplyWaveStep(LowerActorGroup(), value); }},
    {CustomProperty::WaveStepHigherActor, EWriter::HigherActor,
     [](int value) { return ApplyWaveStep(1 - LowerActorGroup(), value); }},
    {CustomProperty::CurrentWave, EWriter::Master,
     [](int value) { return WaveSystem::Instance()->OnMastersWave(value); }},
    {CustomProperty::BossSpawnTime, EWriter::Master,
     [](int value) {
       WaveSystem::Instance()->OnBossRemainTimeChanged(value);
       return true;
     }},
};

}  // namespace

bool HasAuthority() { return GameConfig::LocalTest || RelayNetwork::IsMasterClient(); }

Task<bool> DecidersGap(int groupId, int milliseconds) {
  if (co_await PlayClock::DelayMs(groupId, milliseconds)) co_return true;
  co_return !HasAuthority();
}

void SetRoomProperty(WireTable properties, bool masterOnly) {
  if (GameConfig::LocalTest || (masterOnly && !RelayNetwork::IsMasterClient())) return;
  RelayNetwork::Client().SetRoomProperties(std::move(properties));
}

void SetRoomProperty(std::string_view key, WireValue value, bool masterOnly) {
  SetRoomProperty(WireTable{{std::string(key), std::move(value)}}, masterOnly);
}

int GetRoomProperty(std::string_view key, int fallback, Bounds bounds) {
  const int value = ReadProperty(key, fallback);
  if (bounds.Holds(value)) return value;
  LogImpossible(key, value);
  return fallback;
}

int GetRoomPropertyOr(std::string_view key, int fallback, Bounds bounds) {
  return HasRoomProperty(key) ? GetRoomProperty(key, fallback, bounds) : fallback;
}

void LogImpossible(std::string_view key, int value) {
  Log::Error("[RelayHelper] Ignoring the impossible value {} of the room property {}", value, key);
}

std::string GetRoomProperty(std::string_view key, std::string fallback) {
  return ReadProperty(key, std::move(fallback));
}

bool HasRoomProperty(std::string_view key) {
  const WireTable* properties = Properties();
  return properties && properties->Find(key);
}

void KeepRoomForBuild() {
  const RoomInfo* room = RelayNetwork::CurrentRoom();
  keptForBuild = room ? std::optional(room->Properties) : std::nullopt;
}

void ForgetRoomKeptForBuild() { keptForBuild.reset(); }

void OnRoomPropertyUpdated(std::string_view key, const WireValue& value, int sender,
                           bool isMasters) {
  // A match that is still to be rebuilt reads the room when it is. Under the alert of the other's
  // give-up the match stands as it was decided, and only the alert's OK ends it: as the master, the
  // giver's word of the hearts brought a goal down behind the alert and ended the match there, and
  // its word of the waves and of its board's step moved this side's.
  if (!Match3::Initialized || RelayMatch3Events::IsSurrenderAlertUp()) return;
  for (const auto& property : LiveProperties) {
    if (property.Key != key) continue;
    const int* number = std::get_if<int>(&value);
    if (!MayWrite(property.Writer, sender, isMasters)) {
      Log::Warning("[RelayHelper] Ignoring the room property {} from a player who may not set it",
                   key);
    } else if (!number) {
      Log::Error("[RelayHelper] Ignoring a room property {} that is not a number", key);
    } else if (!property.Apply(*number)) {
      LogImpossible(key, *number);
    }
  }
}

void SetHpValue(int groupId, int hp) {
  if (Match3Ui::Initialized()) Match3Ui::Instance()->HeartUi()->UpdateHeartHp(groupId, hp);
  if (hp == 0) GameManager::Instance()->EndGame(groupId == 0 ? 1 : 0);
}

bool IsLowerActorNumber(int actorNumber) {
  if (GameConfig::LocalTest) return actorNumber == 0;
  return actorNumber == LocalActorNumber ? LocalActorNumber < RemoteActorNumber
                                         : RemoteActorNumber < LocalActorNumber;
}

bool IsHigherActorNumber(int actorNumber) { return !IsLowerActorNumber(actorNumber); }

int GetActorNoByGroupId(int groupId) {
  if (GameConfig::LocalTest) return groupId;
  return groupId == 0 ? LocalActorNumber : RemoteActorNumber;
}

int GetGroupIdByActorNo(int actorNumber) {
  return GameConfig::LocalTest || actorNumber == LocalActorNumber ? 0 : 1;
}

bool IsLowerActorNumberByGroupId(int groupId) {
  return IsLowerActorNumber(GetActorNoByGroupId(groupId));
}

bool IsHigherActorNumberByGroupId(int groupId) { return !IsLowerActorNumberByGroupId(groupId); }

int GetGroupIdBySharedId(int sharedId) {
  const int actorNumber = sharedId / SharedObjectCreator::MaxSharedObjectCount - 1;
  if (GameConfig::LocalTest) return actorNumber;
  if (actorNumber == LocalActorNumber) return 0;
  if (actorNumber == RemoteActorNumber) return 1;
  Log::Error("[RelayHelper] GetGroupIdBySharedId() - shared id error - {0}", sharedId);
  return -1;
}

}  // namespace Lumaris::RelayHelper
