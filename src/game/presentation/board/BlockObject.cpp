/*
 * Draws one block from its record and keeps leases on the pooled effects that ride on it. SetData
 * applies group, type, galaxy power and level in that order, since the later steps read what the
 * earlier ones set. Effects come through awaited pool calls, so an arrival is checked against what
 * the block shows or holds by then, and goes back if it is no longer wanted. _animationEffects
 * holds one lease per type, while _stateParticles names the particles that ought to be showing.
 * ClearEffects empties all of this at the end of a removal and before the view is pooled.
 */
#include "game/presentation/board/BlockObject.h"

#include <algorithm>
#include <utility>

#include "base/Log.h"
#include "base/Text.h"
#include "engine/assets/Fields.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/WorldText.h"
#include "engine/tween/Tween.h"
#include "game/framework/assets/SpriteManager.h"
#include "game/framework/tasks/TaskExtension.h"
#include "game/framework/util/ProjectExtensionMethod.h"
#include "game/framework/util/SceneExtensions.h"
#include "game/framework/util/TutorialTargets.h"
#include "game/match/Match3.h"
#include "game/match/Match3Pool.h"
#include "game/match/board/BlockTypeExtension.h"
#include "game/presentation/board/BlockBoxObject.h"
#include "game/presentation/board/BlockCommonAnimation.h"
#include "game/presentation/board/BlockGaugeObject.h"
#include "game/presentation/board/BlockObjectPool.h"
#include "game/presentation/board/BlockParticleEffect.h"
#include "game/presentation/board/BoardViewUtil.h"
#include "game/presentation/effects/AnimationEffect.h"
#include "game/presentation/effects/EffectPools.h"
#include "game/presentation/effects/Match3EffectController.h"
#include "game/presentation/effects/ParticleEffect.h"
#include "game/server/records/TowerRecords.h"
#include "game/skills/BlockSkillControllerBase.h"
#include "game/skills/EBlockSkillTypeExtension.h"
#include "game/skills/Match3BlockSkillController.h"

namespace Lumaris {
namespace {

constexpr float ShrinkSeconds = 0.3f;
constexpr int RemovalMs = 200;

// Used while the block has its first sprite, which is levels 0 and 1.
constexpr float GemSymbolScale = 0.72f;
/// A tower's face lies above its row of level marks.
constexpr Vec2 TowerSymbolPosition{0, 3};
constexpr Vec3 GaugePosition{0, 0, -0.5f};
constexpr Vec3 GalaxyPowerObjectPosition{0, 0, -2};
constexpr Vec3 HaloPosition{0, 0, 0.1f};
constexpr float OneDigitFontSize = 35;
constexpr float ManyDigitsFontSize = 25;

}  // namespace

void BlockObject::BindFields(Fields& fields) {
  BIND(spriteContainer, blockTypeRenderer, symbolHolder, blockSkillTypeRenderer,
       galaxyPowerContainer, txtGalaxyPowerMultiply, _blockCommonAnimation);
}

// BlockObjectPool::Push calls this before it stores the view. Whatever a use can change and
// SetData does not set again has to be undone here.
void BlockObject::OnBeforePushToPool() {
  ClearEffects();
  _blockCommonAnimation->Clear();
  // RemoveAsync shrinks the root node, and the symbol and the badge are animated on their own, so
  // all three go back to full size.
  for (const auto& node : {GetNode(), blockSkillTypeRenderer->GetNode(), galaxyPowerContainer}) {
    node->SetLocalScale(1);
  }
  // A block the tutorial lifted or unmasked must not carry that to its next use.
  SetAboveDimming(false);
  SetMask(true);
  SetActive(true);
}

// The group comes first because SetType looks the skill up by GroupId. The level comes last
// because SetType ends by drawing level 0.
void BlockObject::SetData(int groupId, const BlockData& data) {
  SetGroup(groupId);
  SetType(data.Type, data.GaugeInfo);
  UpdateGalaxyPower(data.GalaxyPower);
  UpdateBlockTypeSprite(data.Level);
}

// The new type and skill are stored before anything is drawn, as the helpers below read the
// members. The galaxy power multiplier is left as it was.
void BlockObject::SetType(EBlockType type, uint8_t gaugeInfo) {
  _type = type;
  _skillType = Match3BlockSkillController::GetBlockSkillTypeByBlockType(GroupId, type);
  const bool hasSprite = BlockTypeExtension::IsNormalSpriteBlock(type);
  blockTypeRenderer->SetActive(hasSprite);
  if (hasSprite) {
    // A galaxy power block that becomes another keeps no swirl of its own.
    RemoveAnimationEffect(EEffectType::GalaxyPower);
  } else {
    // Not awaited: the swirl appears when the pool delivers it. A spriteless type other than
    // GalaxyPower gets none, as the check after the wait turns it away.
    AddGalaxyPowerObject();
  }
  UpdateSkill(gaugeInfo);
  // Runs after UpdateSkill so that a gauge added there is told the level too.
  UpdateBlockTypeSprite(0);
}

// A skill shows either as a gauge or as a symbol, never as both, and None shows neither.
void BlockObject::UpdateSkill(uint8_t gaugeInfo) {
  const bool hasGauge = EBlockSkillTypeExtension::IsGaugeBlock(_skillType);
  const bool hasSymbol = _skillType != EBlockSkillType::None && !hasGauge;
  blockSkillTypeRenderer->SetActive(hasSymbol);
  if (hasSymbol) {
    blockSkillTypeRenderer->SetSprite(SpriteManager::Instance()->GetBlockSkillByType(_skillType));
  }
  // The old gauge goes back even if the new skill has one too, because gauges are pooled by skill
  // type.
  HideGaugeBlock();
  if (hasGauge) AddGaugeBlock(gaugeInfo);
}

void BlockObject::AddGaugeBlock(uint8_t gaugeInfo) {
  // If the pool has nothing to give, the block stays without a gauge and the symbol remains
  // hidden.
  _blockGaugeObject = Match3Pool::Block()->GaugeObjectPool->Get(_skillType);
  if (!_blockGaugeObject) return;
  const Ref<Node> gauge = _blockGaugeObject->GetNode();
  Attach(gauge, GaugePosition);
  // Attach has set the pose and layer under the root; the gauge then moves to spriteContainer so
  // that it follows the motions of the picture.
  gauge->SetParent(spriteContainer, false);
  _blockGaugeObject->SetUp(GroupId, _skillType, gaugeInfo);
  UpdateGauge(gaugeInfo);
}

void BlockObject::UpdateLevel(int newLevel, int oldLevel) {
  // A galaxy power block shows no level.
  if (!BlockTypeExtension::IsNormalSpriteBlock(_type)) return;
  // From 2 to 3 the particles hear of an upgrade, from 3 to 2 of a downgrade, and from 1 to 3 of
  // neither. A negative old level never counts as an upgrade, so -1 to 0 is silent.
  for (const Ref<BlockParticleEffect>& particle : Particles()) {
    if (oldLevel >= 0 && newLevel == oldLevel + 1) particle->OnBlockLevelUpgraded(this);
    if (oldLevel != newLevel + 1) continue;
    particle->OnBlockLevelDowngraded(this);
    if (!particle->removeOnLevelDowngraded) continue;
    // Without this, ShowParticle would take the effect for one still showing and would not play it
    // again.
    _stateParticles.erase(particle->Type);
    Match3Pool::ParticleEffect()->Push(particle);
  }
  UpdateBlockTypeSprite(newLevel);
}

void BlockObject::UpdateBlockTypeSprite(int level) {
  // A tower that has become a meteor or a galaxy power block keeps its level, but hides it.
  _level = IsNormalBlock(_type) ? level : 0;
  // The first level shares the plain block's sprite; its bright emblem tells it apart.
  const int spriteIndex = std::max(_level - 1, 0);
  blockTypeRenderer->SetSprite(BlockTypeExtension::ToSprite(_type, spriteIndex));
  // Levels 0 and 1 both give index 0, with a centred symbol at 0.72 of its size. Level 2 gives
  // index 1, with a full-size symbol at height 3. The colour below goes by the level itself, not
  // by this index.
  const bool onTowerFace = spriteIndex > 0;
  symbolHolder->SetLocalScale(onTowerFace ? 1 : GemSymbolScale);
  symbolHolder->SetLocalXY(onTowerFace ? TowerSymbolPosition : Vec2{});
  blockSkillTypeRenderer->SetColor(BoardViewUtil::GetSymbolColor(_level));
  if (_blockGaugeObject) _blockGaugeObject->UpdateLevel(_level);
}

// A multiplier of 1 or less means none: badge and halo go, and the old text stays behind the
// hidden badge. Going from 3 to 4 changes the text but keeps the same halo, since ShowParticle
// ignores a state that is already shown.
void BlockObject::UpdateGalaxyPower(int multiply) {
  _galaxyPower = multiply;
  galaxyPowerContainer->SetActive(multiply > 1);
  // The halo goes with the multiplier, so that a block that loses it does not glow on.
  ShowParticle(EEffectType::GalaxyPowerHalo, multiply > 1, HaloPosition);
  if (multiply <= 1) return;
  txtGalaxyPowerMultiply->SetText(Format("x{0}", multiply));
  // x2 to x9 use size 35; from x10 on the text shrinks to 25.
  txtGalaxyPowerMultiply->SetFontSize(multiply < 10 ? OneDigitFontSize : ManyDigitsFontSize);
}

std::optional<Rect> BlockObject::DrawnBadge() const {
  if (!galaxyPowerContainer->ActiveInHierarchy()) return std::nullopt;
  // A long multiplier reaches past the badge.
  Rect drawn = txtGalaxyPowerMultiply->Bounds();
  for (const auto& badge : galaxyPowerContainer->GetComponentsInChildren<SpriteRenderer>(false)) {
    const Rect bounds = badge->Bounds();
    // Grows the rectangle to cover both. Text from x 2 to 9 and a sprite from 0 to 6 give 0 to 9.
    drawn =
        Rect::FromCorners(glm::min(drawn.Min(), bounds.Min()), glm::max(drawn.Max(), bounds.Max()));
  }
  return drawn;
}

void BlockObject::UpdateGauge(uint8_t data) {
  if (!_blockGaugeObject) {
    Log::Error("UpdateGauge::{0}", data);
    return;
  }
  _blockGaugeObject->UpdateGauge(data);
  // The effect shows exactly while the gauge is at its maximum, so any other value withdraws it.
  ShowParticle(EBlockSkillTypeExtension::GetGaugeBlockMaxEffect(_skillType),
               data == EBlockSkillTypeExtension::GetMaxGaugeValue(_skillType), {0, 0, 0});
}

void BlockObject::HideGaugeBlock() {
  // The member is emptied first, so a second call finds no gauge and does nothing.
  const Ref<BlockGaugeObject> gauge = std::exchange(_blockGaugeObject, {}).Lock();
  if (!gauge) return;
  // Goes by the gauge's own type, because SetType has already put the new skill in _skillType when
  // this runs from UpdateSkill.
  ShowParticle(EBlockSkillTypeExtension::GetGaugeBlockMaxEffect(gauge->Type), false, {0, 0, 0});
  Match3Pool::Block()->GaugeObjectPool->Push(gauge->Type, gauge);
}

// Only the picture changes. The stored type, skill and level stay as they are until SetType is
// called.
void BlockObject::AttackLayer(EBlockType oldType, EBlockType newType) {
  blockTypeRenderer->SetSprite(BlockTypeExtension::ToSprite(newType));
}

Task<> BlockObject::RemoveAsync(std::function<void()> callback) {
  // Comes first, while the node still has its place on the board.
  Match3::Effects[GroupId]->DisplayBlockDestroy(GetNode()->Position(), _type);
  TweenScale(GetNode(), 0.f, ShrinkSeconds);
  for (const Ref<BlockParticleEffect>& particle : Particles()) particle->OnBlockRemoved(this);
  // Particles with a removal state have just left for the board's layer and return to the pool by
  // themselves. They are dropped here so that ClearEffects does not push them in the middle of
  // that animation.
  std::erase_if(_blockParticles, [](const Lease<BlockParticleEffect>& particle) {
    return !particle || !particle->aniLabelOnRemoved.empty();
  });

  // A true result ends the removal here, with neither the callback nor the push.
  if (co_await TaskExtension::Delay(RemovalMs)) co_return;
  // The effects are gone before the callback runs. Push clears once more, which also catches
  // anything the callback may have added.
  ClearEffects();
  if (callback) callback();
  Match3Pool::Block()->Push(this);
}

void BlockObject::AnimateShootBullet() {
  if (_blockGaugeObject) return _blockGaugeObject->AnimateShootBullet();
  BoardViewUtil::Punch(blockSkillTypeRenderer->GetNode());
}

void BlockObject::AnimateGalaxyPowerShootBullet() { BoardViewUtil::Punch(galaxyPowerContainer); }

void BlockObject::AnimateSkillSymbolMix(bool show) {
  BlockCommonAnimation::AnimateSkillSymbolMix(blockSkillTypeRenderer->GetNode(), show);
}

void BlockObject::AnimateSpring(EDirection direction) {
  _blockCommonAnimation->DisplaySpring(direction);
}

void BlockObject::AnimateNotAbleToSwap(EDirection direction) {
  _blockCommonAnimation->DisplayNotAbleToSwap(direction);
}

void BlockObject::SetHint(EDirection direction) { _blockCommonAnimation->DisplayHint(direction); }
void BlockObject::StopHint() { _blockCommonAnimation->Clear(); }

// Covers the block's own two sprites only, not the gauge, the badge or the effects.
void BlockObject::SetMask(bool masking) {
  for (const auto& renderer : {blockTypeRenderer, blockSkillTypeRenderer}) {
    renderer->MaskInteraction =
        masking ? EMaskInteraction::VisibleOutsideMask : EMaskInteraction::None;
  }
}

void BlockObject::SetAboveDimming(bool above) {
  ExtensionMethod::ChangeLayersRecursively(GetNode(), above
                                                          ? Match3Config::SortingLayerMatch3UpperUi
                                                          : Match3Config::SortingLayerDefault);
}

void BlockObject::Attach(const Ref<Node>& node, Vec3 localPosition) const {
  node->SetParent(GetNode(), false);
  node->SetLocalPosition(localPosition);
  node->SetLocalRotation(0);
  node->SetLocalScale(1);
  // The layer is read at this moment, so a node that arrives late matches the layer the block has
  // by then.
  node->SetLayerRecursively(OwnNode().Layer());
}

// A surplus effect is not handed back to the pool here, so callers check HasAnimationEffect first,
// as AddGalaxyPowerObject and AddBox do.
void BlockObject::AddAnimationEffect(EEffectType type, Ref<AnimationEffect> effect) {
  if (!HasAnimationEffect(type)) _animationEffects[type] = std::move(effect);
}

Ref<AnimationEffect> BlockObject::GetAnimationEffect(EEffectType type) const {
  return ProjectExtensionMethod::Get(_animationEffects, type).Lock();
}

bool BlockObject::HasAnimationEffect(EEffectType type) const {
  return static_cast<bool>(GetAnimationEffect(type));
}

void BlockObject::RemoveAnimationEffect(EEffectType type) {
  if (const auto effect = GetAnimationEffect(type)) Match3Pool::Effect()->Push(effect);
  // Erases even when there was nothing to push, which clears out an entry whose lease has lapsed.
  _animationEffects.erase(type);
}

Task<> BlockObject::AddGalaxyPowerObject() {
  const auto effect = co_await Match3Pool::Effect()->Get(EEffectType::GalaxyPower);
  if (!effect) co_return;
  // Asked twice, or changed while the effect came: one swirl, and only on a galaxy power block.
  if (_type != EBlockType::GalaxyPower || HasAnimationEffect(EEffectType::GalaxyPower)) {
    co_return Match3Pool::Effect()->Push(effect);
  }
  Attach(effect->GetNode(), GalaxyPowerObjectPosition);
  AddAnimationEffect(EEffectType::GalaxyPower, effect);
  // The idle state is started by the callback of the creation state, so the two follow one
  // another.
  effect->Play(
      "Fx_GalaxyPower_create", [effect] { effect->Play("Fx_GalaxyPower_idle", nullptr, true); },
      false);
}

Task<> BlockObject::AddBox(EEffectType type, BlockDataPtr data, float seconds,
                           bool displayCreationEffect) {
  // Set before the wait, so the record already counts as locked while the box is loading.
  BlockBoxObject::FlagOf(*data, type) = true;
  const auto effect = co_await Match3Pool::Effect()->Get(type);
  const Ref<BlockBoxObject> box = effect.As<BlockBoxObject>();
  if (box && !HasAnimationEffect(type)) {
    AddAnimationEffect(type, box);
    // The record is moved away on this path only; the lines after the branch still need it.
    box->Create(this, std::move(data), seconds, displayCreationEffect);
    co_return;
  }
  Match3Pool::Effect()->Push(effect);
  // Without a box there would be no timer to free the block.
  BlockBoxObject::FlagOf(*data, type) = HasAnimationEffect(type);
}

float BlockObject::GetBoxRemainTime(EEffectType type) const {
  const Ref<BlockBoxObject> box = GetAnimationEffect(type).As<BlockBoxObject>();
  return box ? box->RemainTime() : 0;
}

void BlockObject::AddBlockParticleEffect(Ref<BlockParticleEffect> particle) {
  // Sweeps out lapsed leases, which keeps the list from growing over a long use of the block.
  std::erase_if(_blockParticles, std::logical_not());
  _blockParticles.push_back(particle);
  particle->OnAddedToBlock(this);
}

// Returns a copy with strong references, so that callers can loop over it while hooks and pushes
// change _blockParticles.
std::vector<Ref<BlockParticleEffect>> BlockObject::Particles() const {
  std::vector<Ref<BlockParticleEffect>> particles;
  for (const Lease<BlockParticleEffect>& particle : _blockParticles) {
    if (particle) particles.push_back(particle.Lock());
  }
  return particles;
}

void BlockObject::ShowParticle(EEffectType type, bool show, Vec3 position) {
  if (type == EEffectType::NotDefined) return;
  if (show) {
    // The insert succeeds only for a type not yet marked, so asking twice plays one particle.
    if (_stateParticles.insert(type).second) PlayParticle(type, position);
    return;
  }
  // The mark goes first: a particle still loading finds it missing in PlayParticle and is
  // returned, while those that have arrived are pushed below.
  _stateParticles.erase(type);
  for (const Ref<BlockParticleEffect>& particle : Particles()) {
    if (particle->Type == type) Match3Pool::ParticleEffect()->Push(particle);
  }
}

Task<> BlockObject::PlayParticle(EEffectType type, Vec3 position) {
  const auto particle = co_await ParticleEffect::PlayOnBlockAsync(type, this, position, 0, true);
  // The state may have ended during the wait, through ShowParticle or ClearEffects.
  if (!_stateParticles.contains(type)) Match3Pool::ParticleEffect()->Push(particle);
}

void BlockObject::ClearEffects() {
  HideGaugeBlock();
  // The map is taken out whole before the loop, so it is already empty while its effects are
  // pushed.
  for (const auto& [type, effect] : std::exchange(_animationEffects, {})) {
    Match3Pool::Effect()->Push(effect.Lock());
  }
  for (const auto& particle : Particles()) Match3Pool::ParticleEffect()->Push(particle);
  _blockParticles.clear();
  // Also turns away state particles that are still loading.
  _stateParticles.clear();
}

}  // namespace Lumaris
