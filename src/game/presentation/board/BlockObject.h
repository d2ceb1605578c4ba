// The view of one block: its colour, level, emblem, galaxy power and gauge, and whatever effects
// ride on it. They all go back to their pools when it does.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <vector>

#include "engine/tasks/Task.h"
#include "game/framework/pools/IPoolObject.h"
#include "game/framework/util/EDirection.h"
#include "game/match/Groupable.h"
#include "game/match/board/BlockData.h"
#include "game/presentation/effects/EEffectType.h"

namespace Velmora {
class SpriteRenderer;
class WorldText;
}  // namespace Velmora

namespace Lumaris {

class AnimationEffect;
class BlockCommonAnimation;
class BlockGaugeObject;
class BlockParticleEffect;

class BlockObject : public GroupableComponent, public IPoolObject {
 public:
  void BindFields(Fields& fields) override;
  void OnBeforePushToPool() override;

  void SetData(int groupId, const BlockData& data);
  /// Redraws it as a plain block of that type.
  void SetType(EBlockType type, uint8_t gaugeInfo);
  /// Its particles hear of a step of exactly one level.
  void UpdateLevel(int newLevel, int oldLevel);
  void UpdateGalaxyPower(int multiply);
  void UpdateGauge(uint8_t data);
  void HideGaugeBlock();
  /// Shows what is left of a layered block after an attack.
  void AttackLayer(EBlockType oldType, EBlockType newType);
  /// Shrinks, calls back and returns to the pool; none of the last two if the match ends first.
  Task<> RemoveAsync(std::function<void()> callback);

  void AnimateShootBullet();
  void AnimateGalaxyPowerShootBullet();
  void AnimateSkillSymbolMix(bool show);
  void AnimateSpring(EDirection direction);
  void AnimateNotAbleToSwap(EDirection direction);
  void SetHint(EDirection direction);
  void StopHint();

  /// Whether the strip above the board hides it.
  void SetMask(bool masking);
  void SetAboveDimming(bool above);

  /// Hangs a node under the block, upright and on the block's layer.
  void Attach(const Ref<Node>& node, Vec3 localPosition) const;
  /// Keeps only the first effect of a type.
  void AddAnimationEffect(EEffectType type, Ref<AnimationEffect> effect);
  Ref<AnimationEffect> GetAnimationEffect(EEffectType type) const;
  bool HasAnimationEffect(EEffectType type) const;
  void RemoveAnimationEffect(EEffectType type);
  void AddBlockParticleEffect(Ref<BlockParticleEffect> particle);

  /// Locks `data`, its record, in an ice or hacked box. One that is on already keeps its own time.
  Task<> AddBox(EEffectType type, BlockDataPtr data, float seconds, bool displayCreationEffect);
  // 0 without such a box.
  float GetIceBoxRemainTime() const { return GetBoxRemainTime(EEffectType::IceBoxEffect); }
  float GetHackedBoxRemainTime() const { return GetBoxRemainTime(EEffectType::HackedBoxEffect); }
  float GetBoxRemainTime(EEffectType type) const;

  // What it shows.
  EBlockType Type() const { return _type; }
  int Level() const { return _level; }
  int GalaxyPower() const { return _galaxyPower; }
  /// Where the badge of its galaxy power's multiplier is drawn in the world, if it shows one.
  std::optional<Rect> DrawnBadge() const;
  /// Carries the picture; every motion moves it.
  Ref<Node> SpriteContainer() const { return spriteContainer; }

  /// The `BlockId` of its record.
  int Id = 0;

 private:
  void UpdateBlockTypeSprite(int level);
  void UpdateSkill(uint8_t gaugeInfo);
  /// Puts the skill's gauge on the block, in place of the emblem.
  void AddGaugeBlock(uint8_t gaugeInfo);
  Task<> AddGalaxyPowerObject();
  void ShowParticle(EEffectType type, bool show, Vec3 position);
  Task<> PlayParticle(EEffectType type, Vec3 position);
  std::vector<Ref<BlockParticleEffect>> Particles() const;
  void ClearEffects();

  Ref<Node> spriteContainer;
  Ref<SpriteRenderer> blockTypeRenderer;
  /// Fits the emblem to a gem or to a tower's face.
  Ref<Node> symbolHolder;
  Ref<SpriteRenderer> blockSkillTypeRenderer;
  Ref<Node> galaxyPowerContainer;
  Ref<WorldText> txtGalaxyPowerMultiply;
  Ref<BlockCommonAnimation> _blockCommonAnimation;

  EBlockType _type = EBlockType::NotDefined;
  EBlockSkillType _skillType = EBlockSkillType::None;
  int _level = 0;
  int _galaxyPower = 1;
  Lease<BlockGaugeObject> _blockGaugeObject;
  std::map<EEffectType, Lease<AnimationEffect>> _animationEffects;
  std::vector<Lease<BlockParticleEffect>> _blockParticles;
  /// The particles that show a present state of the block, whether they have arrived yet or not.
  std::set<EEffectType> _stateParticles;
};

}  // namespace Lumaris
