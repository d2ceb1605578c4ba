#include "game/combat/bosses/EnemyBossMeteo.h"

#include <algorithm>
#include <array>
#include <functional>
#include <memory>
#include <utility>

#include "base/Numbers.h"
#include "game/combat/enemies/EnemyObject.h"
#include "game/combat/enemies/Match3EnemyController.h"
#include "game/framework/events/EObserverKey.h"
#include "game/framework/sound/SoundManager.h"
#include "game/framework/tasks/TaskExtension.h"
#include "game/framework/util/ProjectExtensionMethod.h"
#include "game/match/Match3.h"
#include "game/match/Match3Config.h"
#include "game/match/PlayClock.h"
#include "game/match/board/BlockStableController.h"
#include "game/match/board/BlockTypeExtension.h"
#include "game/match/board/BlockWrapper.h"
#include "game/match/board/BusyIndexController.h"
#include "game/match/board/EBlockType.h"
#include "game/match/board/IndexUtil.h"
#include "game/match/stage/StageData.h"
#include "game/presentation/effects/EEffectType.h"
#include "game/realtime/RelayWrapper.h"

namespace Lumaris {
namespace {

constexpr int MsPerMeteor = 100;
/// Of each board, the cells of the owner's last word of meteors, while it waits for the board to
/// rest, and how many of the owner's words had been told when it was.
struct WaitingMeteors {
  std::weak_ptr<std::vector<int>> Cells;
  size_t Told = 0;
};
std::array<WaitingMeteors, Match3Config::MultiGamePlayerCount> waitingMeteors{};
/// Once the two top rows hold more meteors than a row has cells, this many rows get no more.
constexpr int SparedRowCount = 3;

}  // namespace

EnemyBossMeteo::EnemyBossMeteo()
    : EnemyCellSkillBase(EEffectType::BossMeteoObject, EEffectType::BossMeteoSmokeOnBoss, false) {}

void EnemyBossMeteo::ParseData(const Json& info) {
  _coolTimeInfo = ReadList(info, "time", "5");
  ParseCounts(info);
}

int EnemyBossMeteo::CountSpoiledCells() const {
  return Match3::Blocks[GroupId]->GetBlockCountByType(EBlockType::Meteo);
}

Task<> EnemyBossMeteo::Attack(int attackIndex) {
  const int count = GetAttackCount(attackIndex);
  if (!DecidesHere()) {
    co_await PlayClock::DelayMs(GroupId, SaturatingMultiply(count, MsPerMeteor));
    co_return;
  }
  if (co_await AwaitAttackChance()) co_return;

  DisplaySmokeOnBoss();
  std::vector<int> targets = DrawCells(GetCandidates(), count);
  // An attack that makes no meteor tells the peer nothing and makes no sound.
  if (targets.empty()) co_return;
  // The board sees this through, so that no cell stays marked when the boss dies meanwhile.
  co_await Spawn(*Match3::Enemies[GroupId],
                 [&] { return CreateMeteoBlock(GroupId, EnemyId, std::move(targets)); });
}

std::vector<int> EnemyBossMeteo::GetCandidates() const {
  const Ref<BlockWrapper> blocks = Match3::Blocks[GroupId];
  const auto isCandidate = [&](int cell) {
    const BlockDataPtr block = blocks->DataAt(cell);
    // The block's own record, which turns hacked before its box has finished appearing.
    return block && !block->IsTower() && block->GalaxyPower <= 1 && !block->HasHacked &&
           BlockTypeExtension::IsMeteoBlockCreatableType(block->Type) &&
           !Match3::BusyIndex[GroupId]->IsBusy(cell);
  };
  std::vector<int> candidates = blocks->GetAllBlockIndexesBy(isCandidate, false);
  AvoidAllBoxOnFirstRowCase(candidates);
  return candidates;
}

void EnemyBossMeteo::AvoidAllBoxOnFirstRowCase(std::vector<int>& candidates) const {
  int meteorsAtTop = 0;
  for (int cell = 0; cell < 2 * StageData::ColCount; ++cell) {
    const BlockDataPtr block = Match3::Blocks[GroupId]->DataAt(cell);
    if (block && block->Type == EBlockType::Meteo) ++meteorsAtTop;
  }
  if (meteorsAtTop <= StageData::ColCount) return;
  std::erase_if(candidates, [](int cell) { return IndexUtil::RowOf(cell) < SparedRowCount; });
}

Task<> EnemyBossMeteo::CreateMeteoBlock(int groupId, int bossId, std::vector<int> targets) {
  const auto touchBlock = BlockTouch();
  Match3::BusyIndex[groupId]->SetAsBusy(targets, EBusyBy::CreatingObject);
  for (const int cell : targets) {
    DisplaySmokeOnBlock(EEffectType::BossMeteoSmokeOnBlock, groupId, cell);
    // On the match's clock, as a cascade is: see `BlockWrapper::CreateGalaxyPowerBlock`.
    if (co_await TaskExtension::Delay(MsPerMeteor)) co_return;
    Match3::Blocks[groupId]->ChangeBlock(cell, EBlockType::Meteo);
  }
  Match3::BusyIndex[groupId]->SetAsNormal(targets, false);
  NotifyCellsChanged(EObserverKey::Match3MeteoBlockCreated, groupId, targets);
  RelayWrapper::EnemySkillCreateMeteoBlock(groupId, bossId,
                                           ProjectExtensionMethod::ToByteArray(targets));
  if (groupId == Match3Config::LocalUserGroupId) SoundManager::PlaySfx("sfx_boss_rock");
}

void EnemyBossMeteo::CreateMeteoBlockByRpc(const std::vector<uint8_t>& cells) const {
  CreateMeteoBlockByRpc(GroupId, EnemyId, cells);
}

void EnemyBossMeteo::CreateMeteoBlockByRpc(int groupId, int bossId,
                                           const std::vector<uint8_t>& cells) {
  // The owner may strike with a boss that this side killed a moment before the owner heard of it.
  // Dropped, its word left the copy here without those meteors for the rest of the match; taken
  // for any id, it let a rogue turn its own board's copy at will.
  const Ref<Match3EnemyController> enemies = Match3::Enemies[groupId];
  const Ref<EnemyObject> boss = enemies->GetEnemyById(bossId);
  if (boss ? !dynamic_cast<EnemyBossMeteo*>(boss->EnemySkill.get())
           : !enemies->HasSeenBossLeave(bossId, EEnemyType::BossMeteo))
    return;
  // The owner turns its blocks on a board at rest and tells of them once they have turned, so the
  // copy turns them at rest too, in their turn among the owner's words: a swap told after them was
  // made on blocks that the owner's board had turned already. Those told right after a word of
  // meteors that waits join it, and nothing holds a task until then: a rogue that kept its board
  // moving and told of meteors 500 times a turn once held 18,000 tasks within three seconds.
  PeersWordOrder& words = Match3::Stables[groupId]->PeersWords;
  WaitingMeteors& waiting = waitingMeteors.at(groupId);
  // Only the last word told is joined: a swap told between two words of meteors is made after
  // the first and before the second, as on the owner's board.
  std::shared_ptr<std::vector<int>> word =
      waiting.Told == words.Told() ? waiting.Cells.lock() : nullptr;
  const bool joins = word && !word->empty();
  if (!joins) word = std::make_shared<std::vector<int>>();
  for (const uint8_t cell : cells) {
    if (std::ranges::find(*word, cell) == word->end()) word->push_back(cell);
  }
  if (joins || word->empty()) return;
  // Dropped unmade, the word takes its cells with it.
  words.ApplyAtRest([groupId, word] {
    // The authority has placed these meteors, so they come even if the boss has died since.
    Replay(groupId, std::exchange(*word, {}));
    return Task<>();
  });
  waiting = {word, words.Told()};
}

void EnemyBossMeteo::Replay(int groupId, std::vector<int> cells) {
  const Ref<BlockWrapper> blocks = Match3::Blocks[groupId];
  // A meteor already there is not struck again: told on a copy at rest, each word is made as it
  // comes, and a rogue's 500 a turn of the same cells played 500 strikes.
  std::erase_if(cells, [&](int cell) {
    const BlockDataPtr block = blocks->DataAt(cell);
    return !block || block->Type == EBlockType::Meteo;
  });
  for (const int cell : cells) {
    DisplaySmokeOnBlock(EEffectType::BossMeteoSmokeOnBlock, groupId, cell);
    blocks->ChangeBlock(cell, EBlockType::Meteo);
  }
  NotifyCellsChanged(EObserverKey::Match3MeteoBlockCreated, groupId, cells);
}

}  // namespace Lumaris
