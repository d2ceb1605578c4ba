/*
 * Remembers how the last match ended and which towers the player has not opened yet. Initialize
 * restores the new towers and registers for the two tower events, and each of those merges the
 * latest tower changes, saves the list and notifies the lobby. For a match, ReadyForInGame has to
 * run before SetPvpResult, which uses the tutorial flag taken at the start. The streak, the box
 * chance and the new towers are stored through DataSaver, while the other results live only in
 * memory.
 */
#include "game/events/UserDataManager.h"

#include <algorithm>
#include <unordered_set>

#include "base/Enum.h"
#include "base/Json.h"
#include "base/Numbers.h"
#include "base/Ranges.h"
#include "base/Text.h"
#include "game/data/records/StaticSystem.h"
#include "game/data/statics/Statics.h"
#include "game/data/statics/StaticsExtensions.h"
#include "game/data/store/DataSaver.h"
#include "game/data/store/DataSaverKey.h"
#include "game/events/tutorial/TutorialManager.h"
#include "game/server/ServerModel.h"
#include "game/skills/EBlockSkillType.h"
#include "game/skills/EBlockSkillTypeExtension.h"

namespace Lumaris {
namespace {

// Used for each defeat when the system sheet gives no step.
constexpr int DefaultAdBoxPercentDelta = 10;

}  // namespace

// Both lists are emptied first, so a second call starts from the stored ids instead of adding them
// twice.
void UserDataManager::Initialize() {
  NewTowerIds.clear();
  _oldNewTowerIds.clear();
  const std::string stored = DataSaver::LoadIfStored(DataSaverKey::NewTowerIds, "");
  for (const std::string& id : SplitNonEmpty(stored, ',')) {
    NewTowerIds.push_back(ToInt(id));
  }
  ObserverManager::Instance()->Register(this, EObserverKey::LobbyTowerModelUpdated);
  ObserverManager::Instance()->Register(this, EObserverKey::LobbyTowerUpgraded);
}

void UserDataManager::Dispose() {
  // Unregistering comes first, so that no event is sent to an object that is being let go.
  ObserverManager::Instance()->Unregister(this);
  Singleton::Dispose();
}

void UserDataManager::OnReceive(EObserverKey key, Hashtable&) {
  if (key == EObserverKey::LobbyTowerModelUpdated || key == EObserverKey::LobbyTowerUpgraded) {
    UpdateNewTowerCount();
  }
}

void UserDataManager::ReadyForInGame() {
  GalaxyPowerMergedCount = 0;
  ShuffledCount = 0;
  // Copied now because TutorialManager's flag may have changed by the time the result comes in.
  _wasTutorial = TutorialManager::IsTutorial;
}

void UserDataManager::SetPvpResult(bool win, int removedBossCount) {
  const Models::UserInit& account = ServerModel::Instance()->UserInit;
  LastGameType = EGameType::Pvp;
  LastPvpGameWin = win;
  IsLastPvpResultAwaited = false;
  LastRemovedBossCount = removedBossCount;
  LastLevel = account.Attr.Currency.Lv();
  LastWinningRate = account.Match.Statistics.Pvp.WinningRate();

  const int streak = GetPvpSuccessiveWinDefeatValue();
  DataSaver::Save(
      DataSaverKey::Match3PvpSuccessiveWinDefeats,
      win ? SaturatingAdd(std::max(streak, 0), 1) : SaturatingAdd(std::min(streak, 0), -1));
  if (win) return ResetSupportAdRewardBoxPercentage();

  const int delta = StaticsExtensions::GetSystem(StaticSystem::KeyAdRewardBoxPercentDelta,
                                                 DefaultAdBoxPercentDelta);
  const int chance = DataSaver::LoadIfStored(DataSaverKey::SupportAdRewardBoxPercentage, 0);
  // With a stored chance of 20 and a step of 10, a defeat gives 30. A tutorial defeat adds 0, yet
  // the call still copies the stored chance into the public field.
  SetSupportAdRewardBoxPercentage(SaturatingAdd(chance, _wasTutorial ? 0 : delta));
}

void UserDataManager::SetCoOpResult(int lastWave, int removedBossCount) {
  SetWaveResult(EGameType::CoOp, lastWave, removedBossCount);
}

void UserDataManager::SetSingleSupportTowerResult(int lastWave, int removedBossCount) {
  SetWaveResult(EGameType::Single, lastWave, removedBossCount);
}

void UserDataManager::SetSingleChallengeModeResult(int lastWave, int removedBossCount) {
  SetWaveResult(EGameType::Single, lastWave, removedBossCount);
}

// The solo modes share LastCoOpWave with co-op, so LastGameType tells which of them the wave
// belongs to. The fields that only a versus match sets keep their older values.
void UserDataManager::SetWaveResult(EGameType type, int lastWave, int removedBossCount) {
  LastGameType = type;
  LastCoOpWave = lastWave;
  LastRemovedBossCount = removedBossCount;
}

int UserDataManager::GetPvpSuccessiveWinDefeatValue() const {
  return DataSaver::LoadIfStored(DataSaverKey::Match3PvpSuccessiveWinDefeats, 0);
}

void UserDataManager::SetSupportAdRewardBoxPercentage(int percent) {
  SupportAdRewardBoxCountPercent = percent;
  DataSaver::Save(DataSaverKey::SupportAdRewardBoxPercentage, percent);
}

std::vector<int> UserDataManager::GetNewTowerIds() const {
  std::vector<int> ids;
  const Json changes = ServerModel::Instance()->GetTowerDiff();
  // Looked up in sets: a list searched afresh for each change held the game about a second for an
  // answer of 60,000 towers from a hostile server.
  const std::unordered_set<int> opened(_oldNewTowerIds.begin(), _oldNewTowerIds.end());
  for (const Json& change : changes.Items()) {
    const int id = change.GetInt("id");
    const int64_t created = change.GetLong("created", -1);
    // A tower is new while its two stamps are equal; a later update sets them apart. The test
    // against -1 is needed because a change with neither stamp would otherwise compare -1 with -1
    // and pass.
    const bool isNew = created != -1 && created == change.GetLong("updated", -1);
    if (isNew && !opened.contains(id)) ids.push_back(id);
  }
  return ids;
}

void UserDataManager::UpdateNewTowerCount() {
  // The set turns away ids already listed and repeats within the changes, while the vector keeps
  // the order of arrival.
  std::unordered_set<int> held(NewTowerIds.begin(), NewTowerIds.end());
  for (const int id : GetNewTowerIds()) {
    if (held.insert(id).second) NewTowerIds.push_back(id);
  }
  PublishNewTowers();
}

void UserDataManager::RemoveNewTowerId(int skillId) {
  // Every copy goes: a tower the player has opened must not stay marked as new.
  if (std::erase(NewTowerIds, skillId) == 0) return;
  // Without this, the next UpdateNewTowerCount would find the tower in the same changes and mark
  // it new again. An id that was not listed never gets here, so it is neither recorded nor saved.
  _oldNewTowerIds.push_back(skillId);
  PublishNewTowers();
}

// Saving comes before notifying, so a receiver that reads the stored ids finds the current ones.
// OnReceive does not react to the key sent here, so the notice cannot loop back.
void UserDataManager::PublishNewTowers() {
  DataSaver::Save(DataSaverKey::NewTowerIds, Join(NewTowerIds, ","));
  ObserverManager::Instance()->Notify(EObserverKey::LobbyNewAndUpdatableTowerUpdated);
}

std::vector<int> UserDataManager::GetUpdatableTowerIds() const {
  std::vector<int> ids;
  for (const Models::Block& tower : ServerModel::Instance()->UserInit.Tower.Blocks) {
    const auto rareness = EBlockSkillTypeExtension::ToRareness(tower.Id);
    // The needed count is looked up by rareness, so a tower without one cannot be judged.
    if (rareness == EBlockSkillRareness::NotDefined) continue;
    const int need =
        Statics::Instance()->GetRequiredDeckCountByClass(rareness, SaturateToInt(tower.Lv));
    // A need of 0 or less means there is nothing to reach, and it must be ruled out or every such
    // tower would pass. Having exactly the needed count is enough.
    if (need > 0 && tower.Exp >= need) ids.push_back(SaturateToInt(tower.Id));
  }
  return ids;
}

int UserDataManager::GetNewAndUpdatableTowerCount() const {
  const auto isNotNew = [this](int id) { return !Holds(NewTowerIds, id); };
  // With new towers 3 and 5 and updatable towers 5 and 8, this gives 2 + 1 = 3.
  return static_cast<int>(NewTowerIds.size() +
                          std::ranges::count_if(GetUpdatableTowerIds(), isNotNew));
}

}  // namespace Lumaris
