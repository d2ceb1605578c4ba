#include "game/presentation/effects/Match3EffectController.h"

#include <array>
#include <optional>

#include "base/Enum.h"
#include "engine/Random.h"
#include "engine/Time.h"
#include "engine/render/Camera.h"
#include "engine/tween/Tween.h"
#include "game/combat/enemies/EnemyHpEffect.h"
#include "game/combat/enemies/EnemyLayer.h"
#include "game/combat/enemies/EnemyObject.h"
#include "game/framework/sound/SoundManager.h"
#include "game/framework/util/SceneExtensions.h"
#include "game/match/Match3.h"
#include "game/match/Match3Config.h"
#include "game/match/Match3Pool.h"
#include "game/match/board/BlockWrapper.h"
#include "game/match/board/IndexUtil.h"
#include "game/presentation/board/BlockLayer.h"
#include "game/presentation/board/BlockObject.h"
#include "game/presentation/board/IceCrystalAnimation.h"
#include "game/presentation/board/Match3Layer.h"
#include "game/presentation/effects/EffectPools.h"
#include "game/presentation/hud/Match3Camera.h"
#include "game/presentation/hud/Match3Ui.h"
#include "game/presentation/hud/SpecialMatchEffect.h"
#include "game/presentation/hud/TowerInfoController.h"

namespace Lumaris {
namespace {

using enum EEffectType;

struct SplashColors {
  const char* arrived;
  const char* lost;
};

/// By block type, from 1.
constexpr std::array<SplashColors, 5> BulletColors{{
    {"#E0326A", "#E2396F"},
    {"#E9C032", "#ECC546"},
    {"#1AE098", "#5EFDC3"},
    {"#3285E2", "#398CEC"},
    {"#CD3BE5", "#D44AE9"},
}};
constexpr const char* NoBulletColor = "#00000000";

constexpr std::pair<EEnemyType, EEffectType> BossEnds[] = {
    {EEnemyType::BossMeteo, BossMeteoDestroyed},
    {EEnemyType::BossChill, BossChillDestroyed},
    {EEnemyType::BossMortar, BossMortarDestroyed},
    {EEnemyType::BossHack, BossHackDestroyed},
};

constexpr int BlockDestroyCount = 6;
constexpr int BulletSoundCount = 3;
constexpr Vec3 MeteoStart{75, 75, 0};
constexpr float MeteoFallSeconds = 0.2f;

// Coloured numbers lie over white ones, and later numbers over earlier ones.
constexpr float NumberDepth = -50;
constexpr float ColoredNumberDepth = -51;
constexpr float NumberDepthStep = -0.0001f;
constexpr int NumberDepthCycle = 1000;

/// By whole units, the upper bounds excluded.
Vec3 Scatter(Vec3 position, int minX, int maxX, int minY, int maxY) {
  return position + Vec3{Random::Visual().Range(minX, maxX), Random::Visual().Range(minY, maxY), 0};
}

Vec3 ScatterSplash(Vec3 position) { return Scatter(position, -15, 15, -10, 10); }

const char* BulletColorOf(EBlockType type, bool arrived) {
  const int index = ToInt(type) - 1;
  if (index < 0 || index >= std::ssize(BulletColors)) return NoBulletColor;
  return arrived ? BulletColors[index].arrived : BulletColors[index].lost;
}

}  // namespace

void Match3EffectController::Init(int groupId, bool rejoin) {
  Match3SceneController::Init(groupId, false);
  const Ref<EffectLayer> layer = Match3::GetInstance(groupId)->Layer()->Effect();
  EffectLayerTransform = layer->GetNode();
  UpperEffectLayerTransform = layer->UpperEffectTransform();
}

Task<Ref<AnimationEffect>> Match3EffectController::GetEffect(EEffectType type) {
  const Ref<Match3EffectPool> pool = Match3Pool::Effect();
  return pool ? pool->Get(type) : Task<Ref<AnimationEffect>>();
}

Task<Ref<AnimationEffect>> Match3EffectController::GetEffect(EEffectType type, Ref<Node> parent,
                                                             Vec3 localPosition) {
  const Ref<AnimationEffect> effect = co_await GetEffect(type);
  if (effect) ExtensionMethod::SetParentAndLocalPosition(effect->GetNode(), parent, localPosition);
  co_return effect;
}

Task<Ref<ParticleEffect>> Match3EffectController::PlayAt(EEffectType type, Vec3 position,
                                                         bool autoPooling) {
  const auto effect = co_await ParticleEffect::PlayAsync(type, EffectLayerTransform, autoPooling);
  if (effect) effect->GetNode()->SetPosition(position);
  co_return effect;
}

void Match3EffectController::DisplayCoinEffect(Vec3 localPosition, int count) {
  DisplaySpecialMatch(EEffectType::SpecialMatchCoinEffect, localPosition, count);
}

void Match3EffectController::DisplayRainbowEffect(Vec3 localPosition, int count) {
  DisplaySpecialMatch(EEffectType::SpecialMatchRainbowEffect, localPosition, count);
}

Task<> Match3EffectController::DisplaySpecialMatch(EEffectType type, Vec3 localPosition,
                                                   int count) {
  const auto effect = (co_await Match3Pool::Effect()->Get(type)).As<SpecialMatchEffect>();
  if (!effect) co_return;
  const auto giveBack = [effect] { Match3Pool::Effect()->Push(effect); };
  if (!Match3Ui::Initialized()) co_return giveBack();

  using Element = Match3Ui::EUiElement;
  const Element panel =
      type == EEffectType::SpecialMatchCoinEffect ? Element::Coin : Element::Rainbow;
  ExtensionMethod::SetParentAndLocalPosition(effect->GetNode(), EffectLayerTransform,
                                             localPosition);
  effect->Show(GroupId, Match3Ui::Instance()->GetUiPosition(GroupId, panel), count, giveBack);
}

void Match3EffectController::DisplayBlockMerge(Vec3 position, bool isMaxLevel) {
  PlayAt(isMaxLevel ? BlockMergeMaxLevel : BlockMerge, position);
}

void Match3EffectController::DisplayBlockDestroy(Vec3 position, EBlockType type) {
  const int color = ToInt(type) - 1;
  if (type == EBlockType::Meteo) {
    PlayAt(BossMeteoSmokeOnBlock, position);
  } else if (color >= 0 && color < BlockDestroyCount) {
    PlayAt(static_cast<EEffectType>(ToInt(BlockDestroyRed) + color), position);
  }
}

void Match3EffectController::DisplayGalaxyPowerCreateEffect(Vec2 position) {
  PlayAt(GalaxyPowerCreate, {position, 0});
}

Task<> Match3EffectController::DisplaySwitchEffect(int lhs, int rhs) {
  const Ref<Node> layer = Match3::Blocks[0]->Layer->GetNode();
  for (const int cell : {lhs, rhs}) {
    const auto effect = co_await ParticleEffect::PlayAsync(SwitchEffect, layer, true);
    if (effect) effect->GetNode()->SetLocalPosition({Vec2(IndexUtil::ToPosition(cell)), 0});
  }
}

Task<> Match3EffectController::DisplayEnemyHpEffect(Vec3 position, int srcBlockId, int hp,
                                                    EEnemyHpEffectType type,
                                                    std::vector<Rect> numbers) {
  const Ref<AnimationEffect> effect = co_await GetEffect(EEffectType::EnemyHpEffect);
  const auto number = effect.As<Lumaris::EnemyHpEffect>();
  if (!number) co_return;
  if (Match3::TowerInfo && Match3::TowerInfo->IsDisplayingBlock(srcBlockId)) {
    Match3::TowerInfo->AddTarget(number);
  }
  const float depth = type == EEnemyHpEffectType::White ? NumberDepth : ColoredNumberDepth;
  const float order = static_cast<float>(number->Id % NumberDepthCycle);
  const Vec3 start = Scatter(position, -20, 20, 10, 20);
  number->GetNode()->SetPosition(start);
  number->Display(hp, type);
  // Only now is its text drawn and posed at the start of its rise.
  using Number = Lumaris::EnemyHpEffect;
  const double now = Time::Now();
  const HitNumberSpacing::Life life{now + Number::SolidSeconds,
                                    now + Number::SolidSeconds + Number::FadeSeconds};
  const HitNumberSpacing::Path path{number->RiseHeight(), Number::MostSwell};
  const Ref<Match3Ui> hud = Match3Ui::Existing();
  const std::vector<Rect> panels = hud ? hud->DrawnRects() : std::vector<Rect>();
  // The HUD is drawn over a number and hides it, while the rest below only crowd it: where every
  // place crosses some, a place under a button or panel counts as crossing two.
  std::vector<Rect> covers = panels;
  covers.insert(covers.end(), panels.begin(), panels.end());
  // Nor is it drawn over an enemy's number, even where the HUD crowds the target, nor beside a
  // tower's multiplier, where the two would read as one number.
  covers.insert(covers.end(), numbers.begin(), numbers.end());
  const std::vector<Rect>& badges = TowerBadges();
  covers.insert(covers.end(), badges.begin(), badges.end());
  // Nor beside a bonus's "+30" where it pops up: "+3036" would read as one number.
  const std::vector<Rect> amounts = SpecialMatchEffect::StandingAmounts();
  covers.insert(covers.end(), amounts.begin(), amounts.end());
  // Nor over the cells: a number on the other board's tiles reads as a hit there, and one on the
  // player's own hides the blocks that they are matching. The road runs around the board, so there
  // is room beside it.
  const std::vector<Rect> cells = BoardCells();
  covers.insert(covers.end(), cells.begin(), cells.end());
  const std::optional<Rect> area = BoardArea();
  // In versus the road under the other board runs in a strip between its cells and the middle
  // row, whose hearts and timer count twice. A number hit in that strip, at its ends too, would
  // climb over the tiles rather than under the HUD; there the tiles count as much as the HUD, so
  // that it keeps to the strip and the numbers in its way make way.
  const std::optional<Rect> screen = Match3Camera::SeenArea();
  if (area && screen && Match3Config::IsPvpMode() && area->y > screen->y) {
    for (const Rect& board : cells) {
      if (area->Contains(board.Center()) && start.y >= area->y && start.y < board.y) {
        covers.push_back(board);
      }
    }
  }
  HitNumberSpacing& spacing = SharedHitNumbers();
  const auto makeWay = [number, id = number->Id] {
    if (!number || number->Id != id || !number->GetNode()->ActiveInHierarchy()) return;
    number->OnDisposed();
    Match3Pool::Effect()->Push(number);
  };
  const Vec2 aside =
      spacing.Place(number->TextNode(), number->TextSize(), life, area, path, covers, makeWay);
  number->GetNode()->SetPosition(start + Vec3(aside, 0));
  number->GetNode()->SetLocalZ(depth + order * NumberDepthStep);
}

std::optional<Rect> Match3EffectController::BoardArea() const {
  std::optional<Rect> area = Match3Camera::SeenArea();
  if (area && Match3Config::IsSoloEvent()) return BelowTheTopStrip(*area);
  // The middle row parts the boards at the screen's centre. A number that rose over it would
  // stand on the other player's board, and be read as a hit there. In co-op the last stretch of
  // road, and the screen, are shared.
  if (!area || !Match3Config::IsPvpMode() || !Match3::EnemyLayer[GroupId] ||
      !Match3::EnemyLayer[GroupId]->Layer) {
    return area;
  }
  const Ref<Node> road = Match3::EnemyLayer[GroupId]->Layer->GetNode();
  const float middle = area->Center().y;
  const bool isBelow = road->TransformPoint(IndexUtil::GetCenterPosition()).y < middle;
  return isBelow ? Rect::FromCorners(area->Min(), {area->Max().x, middle})
                 : Rect::FromCorners({area->x, middle}, area->Max());
}

Rect Match3EffectController::BelowTheTopStrip(Rect area) {
  const Ref<Match3Ui> hud = Match3Ui::Existing();
  const std::vector<Rect> cells = BoardCells();
  if (!hud || cells.empty()) return area;
  float boards = area.y;
  for (const Rect& board : cells) boards = std::max(boards, board.Max().y);
  float floor = area.Max().y;
  for (const Rect& panel : hud->DrawnRects()) {
    if (panel.y >= boards && panel.y < floor) floor = panel.y;
  }
  return Rect::FromCorners(area.Min(), {area.Max().x, floor});
}

const std::vector<Rect>& Match3EffectController::TowerBadges() {
  // Under heavy fire there are dozens of hits a frame, and the badges stay where they are within
  // it.
  if (_badgesFrame == Time::Frame()) return _badges;
  _badgesFrame = Time::Frame();
  _badges.clear();
  for (int groupId = 0; groupId < Match3Config::MultiGamePlayerCount; ++groupId) {
    const Ref<BlockWrapper> blocks = Match3::Blocks[groupId];
    if (!blocks || !blocks->Layer) continue;
    blocks->Layer->ForEach([&](const Ref<BlockObject>& view) {
      if (const std::optional<Rect> badge = view->DrawnBadge()) _badges.push_back(*badge);
    });
  }
  return _badges;
}

std::vector<Rect> Match3EffectController::BoardCells() {
  std::vector<Rect> boards;
  const IndexUtil::Indexes cells = IndexUtil::AllIndexes();
  if (cells.empty()) return boards;
  const Vec2 half = Vec2(Match3Config::BlockWidth, Match3Config::BlockHeight) / 2.f;
  const Vec2 first(IndexUtil::ToPosition(cells.front())), last(IndexUtil::ToPosition(cells.back()));
  const Vec2 lowest = glm::min(first, last) - half, highest = glm::max(first, last) + half;
  for (int groupId = 0; groupId < Match3Config::MultiGamePlayerCount; ++groupId) {
    const Ref<BlockWrapper> blocks = Match3::Blocks[groupId];
    if (!blocks || !blocks->Layer) continue;
    // The other board is drawn turned, so its corners trade places.
    const Ref<Node> layer = blocks->Layer->GetNode();
    const Vec2 one(layer->TransformPoint({lowest, 0})), other(layer->TransformPoint({highest, 0}));
    boards.push_back(Rect::FromCorners(glm::min(one, other), glm::max(one, other)));
  }
  return boards;
}

HitNumberSpacing& Match3EffectController::SharedHitNumbers() {
  // Where the roads of the two boards meet, their numbers share the screen.
  return Match3::Effects[0] ? Match3::Effects[0]->_hitNumbers : _hitNumbers;
}

void Match3EffectController::KeepHitNumbersClearOf(std::span<const Rect> numbers) {
  SharedHitNumbers().MakeWayFor(numbers);
}

Task<> Match3EffectController::DisplayBulletDestroy(Vec3 position, bool arrived,
                                                    EBlockType srcBlockType) {
  const Vec3 place = ScatterSplash({position.x, position.y, 0});
  const auto effect = co_await PlayAt(arrived ? BulletDestroy0 : BulletDestroy1, place);
  if (effect) effect->ChangeStartColorAllParticles(BulletColorOf(srcBlockType, arrived));
}

void Match3EffectController::DisplayBulletGalaxyDestroy(Vec3 position, bool arrived) {
  const int sound = 1 + Random::Visual().Range(0, BulletSoundCount);
  SoundManager::PlaySfx(fmt::format("bullet_destroy_{0}", sound));
  PlayAt(arrived ? BulletGalaxyDestroy0 : BulletGalaxyDestroy1, ScatterSplash(position));
}

void Match3EffectController::DisplayBossDestroyedEffect(Vec3 position, EEnemyType type) {
  SoundManager::PlaySfx("sfx_boss_die");
  for (const auto& [boss, effect] : BossEnds) {
    if (boss == type) PlayAt(effect, position);
  }
}

void Match3EffectController::DisplayHackingBoxExplosionEffect(Vec3 position) {
  PlayAt(BossHackSmokeOnBlock, position);
}

void Match3EffectController::DisplayBlessEffect(Vec3 position) { PlayAt(SkillBless, position); }

void Match3EffectController::DisplayCoinParticleEffect(Vec3 position) {
  PlayAt(SkillCoin, position);
}

void Match3EffectController::DisplayLineTracerSuicideBombDestroy(Vec3 position) {
  PlayAt(SuicideBombDestroy, position);
}

void Match3EffectController::DisplayMeteoExplosionEffect(Vec3 position) {
  PlayAt(SkillMeteoExplosion, position);
}

void Match3EffectController::DisplayMineDestroyEffect(Vec3 position) {
  PlayAt(SkillMineDestroy, position);
}

void Match3EffectController::DisplayRocketAttackEffect(Vec3 position) {
  PlayAt(SkillRocketExplosion, position);
}

void Match3EffectController::DisplayShieldHitEffect(Vec3 position) {
  PlayAt(SkillShieldHit, position);
}

void Match3EffectController::DisplaySolarAttackEffect(Vec3 position) {
  PlayAt(SkillSolarAttack, position);
}

void Match3EffectController::DisplayVolcanoEffect(Vec3 position) {
  PlayAt(VolcanoExplosion, position);
}

void Match3EffectController::DisplayWormholeEffect(Vec3 position) {
  PlayAt(SkillWormhole, position);
}

void Match3EffectController::DisplayWormholeSpawnEffect(Vec3 position) {
  PlayAt(SkillWormholeSpawn, position);
}

Task<> Match3EffectController::DisplayMeteoEffect(Vec3 position) {
  const Ref<ParticleEffect> meteo = co_await PlayAt(SkillMeteo, position + MeteoStart, false);
  if (!meteo || co_await TweenMove(meteo->GetNode(), position, MeteoFallSeconds)) co_return;
  Match3Pool::ParticleEffect()->Push(meteo);
  DisplayMeteoExplosionEffect(position);
}

Task<> Match3EffectController::DisplayMagnetEffect(Ref<EnemyObject> enemy,
                                                   EDirection movingDirection) {
  const auto played = co_await ParticleEffect::PlayOnEnemyAsync(SkillMagnet, enemy, 0, true);
  if (!played.LoadSuccess) co_return;
  const int angle = EDirectionUtil::GetAngle(movingDirection, EDirection::Top);
  const Ref<Node> node = played.Effect->GetNode();
  node->SetLocalRotation(static_cast<float>(enemy->GroupId == 0 ? angle + 180 : angle));
  node->SetLocalScale(enemy->RelativeScale);
}

Task<> Match3EffectController::DisplayIceParticleEffect(Ref<EnemyObject> enemy) {
  IceCrystalAnimation::Display(enemy);
  const auto played = co_await ParticleEffect::PlayOnEnemyAsync(SkillIce, enemy, 0, true);
  if (played.LoadSuccess) played.Effect->GetNode()->SetLocalScale(enemy->RelativeScale);
}

void Match3EffectController::DisplaySkillSniperEffect(Ref<EnemyObject> enemy) {
  ParticleEffect::PlayOnEnemyAsync(SkillSniper, std::move(enemy), 0, true);
}

void Match3EffectController::DisplaySkillHeatEffect(Ref<BlockObject> block) {
  ParticleEffect::PlayOnBlockAsync(SkillHeat, std::move(block), {0, 0, 0}, 0, true);
}

}  // namespace Lumaris
