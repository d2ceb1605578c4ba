/*
 * Gives a tower lasting extra damage for the strikes on which it absorbs, and keeps both clients'
 * counts in step. PreBulletDestroy either rolls for the absorb and sends the new count, or notes a
 * strike that the other client may claim through OnSendAbsorbData. Both paths write to
 * _absorbData, which GetPlusDamage turns into damage for the strike and for the tower's info text.
 * Merging towers carries the counts on, and the rejoin text saves and restores them.
 */
#include "game/skills/hit/SkillAbsorb.h"

#include <algorithm>

#include "base/Numbers.h"
#include "base/Text.h"
#include "engine/Time.h"
#include "engine/scene/Node.h"
#include "engine/tasks/Wait.h"
#include "game/combat/enemies/EnemyObject.h"
#include "game/combat/enemies/Match3EnemyController.h"
#include "game/framework/config/GameConfig.h"
#include "game/framework/util/Bezier.h"
#include "game/framework/util/RandomUtil.h"
#include "game/match/Match3.h"
#include "game/match/Match3Pool.h"
#include "game/match/board/BlockData.h"
#include "game/match/board/BlockWrapper.h"
#include "game/presentation/board/BlockObject.h"
#include "game/presentation/effects/EEffectType.h"
#include "game/presentation/effects/EffectPools.h"
#include "game/presentation/effects/Match3EffectController.h"
#include "game/presentation/effects/ParticleEffect.h"
#include "game/realtime/RelayServer.h"
#include "game/realtime/RelayWrapper.h"
#include "game/server/Server.h"
#include "game/skills/SkillUtil.h"

namespace Lumaris {
namespace {

constexpr float FlightSeconds = 0.6f;
constexpr float FlightDepth = -300;
/// How far the arc's handles lie above the tower, or above an enemy that is higher.
constexpr float RiseOverTower = 100, RiseOverEnemy = 50;

}  // namespace

void SkillAbsorb::ParseSkillInfoData(const Json& info, const Json& delta) {
  _damageIncrements = ReadIntList(info, delta, "damage_increment", "15");
  _ratios = ReadFloatList(info, delta, "ratio", "1,1.5,2,2.5,3,3.5,4");
}

bool SkillAbsorb::IsDecidedHere() const {
  // Once the opponent has left, this side also rolls for the towers on the other board, and
  // OnSendAbsorbData takes no more counts for them.
  return GameConfig::LocalTest || IsLocalBoard() || Server::Instance()->Relay->OpponentLeave();
}

void SkillAbsorb::PreBulletDestroy(Ref<EnemyObject> target, const BulletData& bullet) {
  if (!IsDecidedHere()) {
    // The other side rolls for its own towers as its copy of this strike lands.
    int& strikes = _strikesToClaim[bullet.ShootingBlockId];
    // The cap keeps a tower that strikes often without absorbing from saving up claims: after ten
    // unclaimed strikes, still only four absorbs can be taken for them.
    strikes = std::min(strikes + 1, MaxStrikesKept);
    return;
  }
  if (RandomUtil::GetFloat(0, 100) > GetSkillDataByLevel(_ratios, bullet.SrcBlockData->Level))
    return;

  const int blockId = bullet.ShootingBlockId;
  const BlockDataPtr block = Match3::Blocks[GroupId]->GetBlockDataById(blockId);
  // The tower may be gone by the time its bullet lands; the absorb then counts under power 1.
  const int key = block ? block->GalaxyPower : 1;
  int& count = _absorbData[blockId][key];
  count = SaturatingAdd(count, 1);
  RelayWrapper::SendAbsorbData(GroupId, target->Id, blockId, key, count);
  DisplayAbsorbEffect(target->Position(), blockId);
}

void SkillAbsorb::OnSendAbsorbData(int enemyId, int srcBlockId, int key, int count) {
  // The other player tells only of its own towers, each absorb one more than the last, under the
  // galaxy power that the tower has, and for a strike of it: its copy lands a link's delay from
  // this one, either side. Taken as said, a count raised the tower's damage to the largest number
  // at once, and one said of this side's towers took what they had absorbed away.
  if (IsDecidedHere()) return;
  const BlockDataPtr tower = Match3::Blocks[GroupId]->GetBlockDataById(srcBlockId);
  if (!tower || !tower->IsTower() || tower->SkillType != EBlockSkillType::Absorb) return;
  if (key < 1 || key > std::max(tower->GalaxyPower, 1)) return;
  int& strikes = _strikesToClaim[srcBlockId];
  // The balance runs from -1 to 4. At 0 one absorb is taken ahead of its strike and leaves -1; the
  // next is refused until a strike brings the balance back to 0.
  if (strikes <= -MaxStrikesAhead) return;
  int& held = _absorbData[srcBlockId][key];
  // A repeated or outdated message is dropped here, before it uses up a strike. With 3 held, a
  // count of 3 is ignored, while 4 or 9 both lead to 4.
  if (count <= held) return;
  --strikes;
  held = SaturatingAdd(held, 1);
  const Ref<EnemyObject> enemy = Match3::Enemies[GroupId]->GetEnemyById(enemyId);
  if (enemy && !enemy->Destroyed) DisplayAbsorbEffect(enemy->Position(), srcBlockId);
}

// Each absorb weighs as much as the galaxy power it was made under. Four absorbs at power 1 and
// three at power 2 make 4 + 6 = 10 units, which an increment of 15 turns into 150. The sums stop
// at the limit of int instead of wrapping round to a negative damage.
int SkillAbsorb::GetPlusDamage(int blockId, int increment) const {
  int units = 0;
  for (const auto& [key, count] : _absorbData.Get(blockId))
    units = SaturatingAdd(units, SaturatingMultiply(key, count));
  return SaturatingMultiply(units, increment);
}

int SkillAbsorb::GetDamage(Ref<EnemyObject>, const BulletData& bullet) {
  const int increment = GetSkillDataByLevel(_damageIncrements, bullet.SrcBlockData->Level);
  return SaturatingAdd(BlockDamage(bullet), GetPlusDamage(bullet.ShootingBlockId, increment));
}

void SkillAbsorb::OnBlockLevelUpgraded(Ref<BlockObject>, BlockDataPtr data,
                                       const std::vector<int>& removedBlockIndexes,
                                       ELevelChangeBy) {
  // For each power the larger count wins, and counts are not added up. A tower with 4 under power
  // 1 that takes in one with 6 under power 1 and 1 under power 2 ends with 6 and 1.
  Counts& grown = _absorbData[data->BlockId];
  for (const int cell : removedBlockIndexes) {
    const Counts merged = _absorbData.Get(Match3::Blocks[GroupId]->GetBlockIdByIndex(cell));
    for (const auto& [key, count] : merged) grown.Set(key, std::max(grown.Get(key), count));
  }
}

void SkillAbsorb::OnBlockLevelDowngraded(Ref<BlockObject>, BlockDataPtr data) {
  // A tower that only loses a level keeps what it has absorbed; the entries go when the tower
  // itself does.
  if (!IsGone(*data)) return;
  _absorbData.Remove(data->BlockId);
  _strikesToClaim.Remove(data->BlockId);
}

Task<> SkillAbsorb::DisplayAbsorbEffect(Vec2 src, int blockId) {
  const Lease<BlockObject> tower = Match3::Blocks[GroupId]->GetBlockObjectById(blockId);
  if (!tower) co_return;
  Vec2 end = tower->GetNode()->Position();
  // Both handles share this height, so the path rises above the higher end before it drops to the
  // tower. From an enemy at 200 to a tower at 500 it is 600; the other way round it is 550.
  const float height = src.y < end.y ? end.y + RiseOverTower : src.y + RiseOverEnemy;
  const Vec2 overSrc{src.x, height};
  const Vec2 overTower{end.x, height};

  const Lease<ParticleEffect> effect = co_await ParticleEffect::PlayAsync(
      EEffectType::SkillAbsorb, Match3::Effects[GroupId]->EffectLayerTransform, false);
  // The tower and the effect can each vanish between frames, so both leases are tested on every
  // pass. Without its tower, the flight goes on to the last place where the tower stood.
  for (float t = 0; t < 1 && effect; t += Time::Delta() / FlightSeconds) {
    if (tower) end = tower->GetNode()->Position();
    effect->GetNode()->SetPosition({Bezier::Bezier3(src, overSrc, overTower, end, t), FlightDepth});
    co_await NextFrame();
  }
  if (!effect) co_return;
  Match3Pool::ParticleEffect()->Push(effect.Lock());
  if (tower)
    ParticleEffect::PlayOnBlockAsync(EEffectType::SkillAbsorbEnd, tower.Lock(), {}, 0, true);
}

// Slot 2 shows what one more absorb would add at the tower's present power: an increment of 15 at
// power 2 gives 30, the same as GetPlusDamage would gain from it.
std::string SkillAbsorb::GetTowerInfo(const BlockData& block) const {
  const int increment = GetSkillDataByLevel(_damageIncrements, block.Level);
  const int base = SaturatingMultiply(GetAttackDamageByLevel(block.Level), block.GalaxyPower);
  return FillTowerInfo(
      block, "",
      {{0, std::to_string(SaturatingAdd(base, GetPlusDamage(block.BlockId, increment)))},
       {1, NumberText(GetSkillDataByLevel(_ratios, block.Level))},
       {2, std::to_string(SaturatingMultiply(increment, block.GalaxyPower))}});
}

std::string SkillAbsorb::GetRejoinData() const {
  std::string text;
  for (const auto& [blockId, counts] : _absorbData) {
    text += fmt::format("{0}-", blockId);
    for (const auto& [key, count] : counts) text += fmt::format("{0}:{1}&", key, count);
    text += ',';
  }
  return text;
}

void SkillAbsorb::UpdateByRejoinData(const std::string& text) {
  for (const std::string& piece : SplitNonEmpty(text, ',')) {
    // This also turns away any negative key or count. Only a tower on the board has counts.
    const std::vector<std::string> parts = Split(piece, '-');
    if (parts.size() != 2 || !ParseInt(parts[0])) continue;
    // The towers must be back on the board before this runs, or their counts are skipped.
    if (!Match3::Blocks[GroupId]->GetBlockDataById(ToInt(parts[0]))) continue;
    // The tower's old counts are replaced as a whole, so a power that the text does not name is
    // forgotten.
    Counts& counts = _absorbData.Set(ToInt(parts[0]), {});
    for (const std::string& element : SplitNonEmpty(parts[1], '&')) {
      const std::vector<std::string> pair = Split(element, ':');
      if (pair.size() == 2) counts.Set(ToInt(pair[0]), ToInt(pair[1]));
    }
  }
}

}  // namespace Lumaris
