// What an enemy looks like: its picture, its number, and the show of a boss being assembled.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <span>
#include <unordered_map>
#include <utility>
#include <vector>

#include "base/Geometry.h"
#include "base/Numbers.h"
#include "engine/Time.h"
#include "engine/assets/Fields.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/tasks/Wait.h"
#include "engine/tween/Tween.h"
#include "game/combat/enemies/EnemyLayer.h"
#include "game/combat/enemies/EnemyObject.h"
#include "game/combat/enemies/Match3EnemyController.h"
#include "game/framework/assets/SpriteManager.h"
#include "game/match/Match3.h"
#include "game/match/Match3Config.h"
#include "game/match/Match3Pool.h"
#include "game/match/board/IndexUtil.h"
#include "game/presentation/effects/EEffectType.h"
#include "game/presentation/effects/EffectPools.h"
#include "game/presentation/effects/Match3EffectController.h"
#include "game/presentation/effects/ParticleEffect.h"
#include "game/presentation/hud/HudUtil.h"
#include "game/presentation/hud/Match3Camera.h"
#include "game/presentation/hud/Match3Ui.h"
#include "game/ui/SpriteAtlasFont.h"

namespace Lumaris {
namespace {

constexpr float FadeInSeconds = 0.5f;
constexpr float TmpBossFadeInSeconds = 0.2f;

constexpr int FontSize = 20, BossFontSize = 35;
constexpr int NumberWidth = 50, BossNumberWidth = 70;
/// A boss's plate: its height by the font's, and the room its round ends take by that height.
constexpr float PlateHeightShare = 1.15f;
constexpr float PlateRoundShare = 0.6f;
constexpr float PlateAlpha = 0.7f;
/// Half of a bonus coin's glow, a little more than its coin and amount.
constexpr float BonusPopHalfSize = 56;
/// Between an enemy's number that steps out from under the HUD and the HUD.
constexpr float NumberGap = 2;
/// Between an enemy's number that moves in from the screen's edge and the edge. Flush with it, on
/// an enemy that the edge cuts in half where the road comes in, the number read as cut too.
constexpr float NumberEdgeGap = 8;
/// Two enemies' numbers closer than this run together: side by side, with less than half a
/// digit's room between them, into one long number ("30" beside "30" reads "3030"), and one over
/// the other, less than a line of digits between them, into a column of two on one enemy where
/// bunched enemies overlap ("3770" just over "7918").
constexpr Vec2 NumbersApart{8, 20};
/// Below this a boss's number needs no extra room.
constexpr int LongNumber = 1000;
constexpr Vec3 NumberPosition{0, 0, -0.005f};
constexpr Vec3 GhostNumberPosition{5, 6, -0.005f};
/// A plain enemy's eye sits at the front of its image, which turns with the road while the
/// number stays upright: on a side lane the eye stood just past the last digit, and "80" read
/// "803". The number stands at least this far back from the middle, away from the eye, in the
/// image's units: behind it on a side lane, under it going up, over it going down.
constexpr float NumberBehindEye = 10;
/// Where the eyes' white rings begin, ahead of the image's middle: the plain enemy's, 15 ahead
/// and 9.6 round with its line, comes nearest of the plain, big and small enemies'. A longer
/// number stands back further, so that its near edge keeps this gap to the ring ("528" read
/// "0528"): four digits are wider than the body, and stand out behind it.
constexpr float EyeRear = 5.4f;
constexpr float EyeGap = 2;

/// Ahead of the effects, whose renderers keep the first order, and of a coin that passes under
/// it.
constexpr int NumberSortingOrder = 30;

constexpr int CountStepMs = 50;
constexpr int CountHoldMs = 300;

EEffectType GetBossHaloEffectByType(EEnemyType type) {
  switch (type) {
    case EEnemyType::BossChill: return EEffectType::BossChillHalo;
    case EEnemyType::BossMortar: return EEffectType::BossMortarHalo;
    case EEnemyType::BossHack: return EEffectType::BossHackHalo;
    default: return EEffectType::BossMeteoHalo;
  }
}

/// Big and small enemies fall back on the plain one's picture unless they have their own.
Sprite FindPicture(EEnemyType type) {
  const Ref<SpriteManager> sprites = SpriteManager::Instance();
  const Sprite own = sprites->Get(fmt::format("enemy_{}", ToInt(type)));
  return own ? own : sprites->GetEnemySprite(type);
}

}  // namespace

void EnemyObject::BindFields(Fields& fields) { BIND(sprite, txtHp, numberPlate); }

Ref<Node> EnemyObject::SpriteTransform() const { return sprite->GetNode(); }

void EnemyObject::EnterLayer(int groupId) {
  SetGroup(groupId);
  OwnNode().SetParent(Match3::EnemyLayer[groupId]->Layer->GetNode());
  // Upright on both boards, so that the number can be read.
  OwnNode().SetRotation(0);
  LiftNumber();
  SetActive(true);
}

void EnemyObject::LiftNumber() {
  txtHp->GetNode()->SetLayerRecursively(Scene::LayerIndex(Match3Config::SortingLayerMatch3Effect));
  txtHp->SetSortingOrder(NumberSortingOrder);
  numberPlate->SetSortingOrder(NumberSortingOrder);
}

void EnemyObject::DrawEnemy() {
  const Sprite picture = FindPicture(EnemyData.Type);
  sprite->SetSprite(picture);
  sprite->SetAlpha(1);

  const int width = picture ? TruncateToInt(picture.Size().x) : EnemyDefaultSize;
  Size = Vec2(EnemyDataExtensions::GetSize(EnemyData.Type, width));
  RelativeScale = Size / Vec2(EnemyDefaultSize);
  OwnNode().SetLocalScale(Size / Vec2(width));

  const bool isGhost = EnemyDataExtensions::IsEnemyBySkill(EnemyData.Type);
  const bool isMirrored = IsBoss() && !IsLocalBoard() && Match3Config::IsCoOpMode();
  SpriteTransform()->SetLocalRotation(isGhost || IsLocalBoard() ? 0 : 180);
  SpriteTransform()->SetLocalScale({isMirrored ? -1 : 1, 1});

  _numberPosition = isGhost ? GhostNumberPosition : NumberPosition;
  txtHp->GetNode()->SetLocalPosition(_numberPosition);
  txtHp->SetBestFitMaxSize(IsBoss() ? BossNumberWidth : NumberWidth);
  txtHp->SetFontSize(IsBoss() ? BossFontSize : FontSize);
  numberPlate->SetActive(IsBoss());
}

void EnemyObject::SetHpText(int hp) {
  txtHp->SetText(std::to_string(hp));
  if (!IsBoss()) return;
  const float height = static_cast<float>(txtHp->FontSize()) * PlateHeightShare;
  numberPlate->SetSize({txtHp->Width() + height * PlateRoundShare, height});
}

void EnemyObject::ShowHp() { SetHpText(std::max(EnemyData.Hp, 0)); }

void EnemyObject::DrawHp() {
  // A boss's number starts wide, and narrows once it has become short enough.
  if (EnemyData.Hp < LongNumber) txtHp->SetBestFitMaxSize(NumberWidth);
  ShowHp();
}

Vec3 EnemyObject::BonusPopPosition() const {
  // Drawn over the HUD as it is, the coin's glow would hide the boss's number if it stood on it,
  // and a counter or a button if it popped up there. It pops up towards the board's middle: up or
  // down first, then aslant, then sideways, where it is clear of the number and of the HUD.
  const Vec3 at = LocalPosition();
  const Vec3 middle = IndexUtil::GetCenterPosition();
  const Vec2 toward(at.x < middle.x ? 1 : -1, at.y < middle.y ? 1 : -1);
  const Vec2 reach = toward * (Size / 2.f + Vec2(BonusPopHalfSize));
  const Vec3 ways[] = {{0, reach.y, 0}, {reach.x, reach.y, 0}, {reach.x, 0, 0}};
  const Ref<Node> layer = OwnNode().Parent();
  const Vec2 scale = layer ? glm::abs(Vec2(layer->WorldScale())) : Vec2(1);
  const Ref<Match3Ui> hud = Match3Ui::Existing();
  std::vector<Rect> covers = hud ? hud->DrawnRects() : std::vector<Rect>();
  covers.push_back(NumberRect());
  const Vec2 half = Vec2(BonusPopHalfSize) * scale;
  for (const Vec3& way : ways) {
    const Vec2 seen(layer ? layer->TransformPoint(at + way) : at + way);
    if (!HudUtil::Meets(seen, half, covers)) return at + way;
  }
  // Where the HUD is crowded, the nearest clear place to the first way, on the screen.
  if (!layer) return at + ways[0];
  const Vec3 first = layer->TransformPoint(at + ways[0]);
  const Vec2 clear = HudUtil::ClearOf(Vec2(first), half, covers, Match3Camera::SeenArea());
  return layer->InverseTransformPoint({clear, first.z});
}

Vec2 EnemyObject::NumberHalfSize() const {
  Vec2 size(txtHp->BestFitMaxSize(), txtHp->FontSize());
  // A boss's plate reaches past its digits.
  if (IsBoss()) size = glm::max(size, numberPlate->Size());
  return size * glm::abs(txtHp->GetNode()->WorldScale()) / 2.f;
}

bool EnemyObject::IsNumberShown() const {
  return !Destroyed && _isInUse && ActiveInHierarchy() && txtHp->GetNode()->ActiveSelf();
}

std::vector<Rect> EnemyObject::ShownNumberRects(float seconds) {
  std::vector<Rect> rects;
  for (int group = 0; group < Match3Config::MultiGamePlayerCount; ++group) {
    const Ref<Match3EnemyController> board = Match3::Enemies[group];
    if (!board) continue;
    for (const Ref<EnemyObject>& enemy : board->Enemies) {
      if (!enemy || !enemy->IsNumberShown()) continue;
      const Rect now = enemy->NumberRect();
      const Vec3 ahead = board->GetEnemyNextLocalPositionAfter(group, enemy->Id, seconds);
      const Ref<Node> layer = enemy->OwnNode().Parent();
      if (seconds <= 0 || ahead == Vec3() || !layer) {
        rects.push_back(now);
        continue;
      }
      // The whole stretch that the number covers while its enemy walks on.
      const Vec2 walked = Vec2(layer->TransformPoint(ahead)) - Vec2(enemy->Position());
      rects.push_back(Rect::FromCorners(glm::min(now.Min(), now.Min() + walked),
                                        glm::max(now.Max(), now.Max() + walked)));
    }
  }
  return rects;
}

Rect EnemyObject::NumberRect() const {
  const Vec2 at(txtHp->GetNode()->Position()), half = NumberHalfSize();
  return Rect::FromCorners(at - half, at + half);
}

void EnemyObject::OnAnimate() {
  const Ref<Match3EnemyController> board = Match3::Enemies[GroupId];
  if (board && board->NumbersPlacedFrame != Time::Frame()) {
    board->NumbersPlacedFrame = Time::Frame();
    PlaceNumbersOfBoard(GroupId);
  }
  // One that the pass missed, such as a boss still being assembled, places its own, and shows it
  // until a pass weighs it against the rest.
  bool shown = _isNumberShownByPass;
  if (_numberPlacedFrame != Time::Frame()) {
    const Ref<Match3Ui> hud = Match3Ui::Existing();
    PlaceNumber(hud ? hud->DrawnRects() : std::vector<Rect>());
    shown = true;
    const auto [at, half] = DrawnNumber();
    const Rect drawn = Rect::FromCorners(at - half, at + half);
    if (IsNumberShown() && Match3::Effects[GroupId]) {
      Match3::Effects[GroupId]->KeepHitNumbersClearOf(std::span(&drawn, 1));
    }
  }
  const Ref<Node> number = txtHp->GetNode();
  if (number->ActiveSelf() != shown) number->SetActive(shown);
}

void EnemyObject::PlaceNumber(std::span<const Rect> covers) {
  // On a wide screen the road's outer corners touch the screen's edge, and a boss standing there
  // would show half its number: the number moves in just enough to be read whole. An enemy wholly
  // off the screen keeps its number with it, or the number would float alone at the edge.
  const Ref<Node> number = txtHp->GetNode();
  const Vec3 home = number->Parent()->TransformPoint(NumberHome());
  Vec2 at(home);
  if (const std::optional<Rect> seen = Match3Camera::SeenArea()) {
    const Vec2 half = NumberHalfSize();
    const Vec2 view = seen->Size() / 2.f;
    const Vec2 centre = seen->Center();
    const Ref<Node> layer = OwnNode().Parent();
    const Vec2 reach = Vec2(Size) * (layer ? glm::abs(layer->WorldScale()) : Vec2(1)) / 2.f;
    const bool isSeen = glm::all(glm::lessThanEqual(glm::abs(at - centre), view + reach));
    // Nor does the HUD hide it: where a panel or a button stands over the road, at its end or
    // where it comes in, the number steps out to the nearest place beside it.
    const Rect within = Rect::FromCorners(seen->Min() + NumberEdgeGap, seen->Max() - NumberEdgeGap);
    if (isSeen) at = HudUtil::ClearOf(at, half, covers, within, NumberGap);
  }
  if (at != Vec2(number->Position())) number->SetPosition(Vec3(at, home.z));
}

Vec3 EnemyObject::NumberHome() const {
  // A boss's number stands on its plate, and a ghost's image never turns.
  if (IsBoss() || EnemyDataExtensions::IsEnemyBySkill(EnemyData.Type)) return _numberPosition;
  // The image's own up is its front.
  const Vec2 front =
      Affine::From({}, SpriteTransform()->LocalRotation(), Vec2(1)).ApplyToVector({0, 1});
  // Upright, the number reaches towards the eye by half its width on a side lane, half its
  // height going up or down.
  const Vec2 half = Vec2(txtHp->Width(), static_cast<float>(txtHp->FontSize())) *
                    glm::abs(Vec2(txtHp->GetNode()->LocalScale())) / 2.f;
  const float reach = glm::dot(glm::abs(front), half);
  return _numberPosition - Vec3(front * std::max(NumberBehindEye, reach - EyeRear + EyeGap), 0);
}

std::pair<Vec2, Vec2> EnemyObject::DrawnNumber() const {
  // As drawn now, not as wide as it may grow: two short numbers side by side are read apart.
  const Vec2 size(txtHp->Width(), txtHp->FontSize());
  Vec2 half = size * glm::abs(txtHp->GetNode()->WorldScale()) / 2.f;
  if (IsBoss()) half = glm::max(half, NumberHalfSize());
  return {Vec2(txtHp->GetNode()->Position()), half};
}

void EnemyObject::PlaceNumbersOfBoard(int groupId) {
  const Ref<Match3EnemyController> board = Match3::Enemies[groupId];
  if (!board) return;
  const Ref<Match3Ui> hud = Match3Ui::Existing();
  const std::vector<Rect> covers = hud ? hud->DrawnRects() : std::vector<Rect>();
  const int64_t frame = Time::Frame();

  struct Drawn {
    /// Null for one whose own turn does not come this frame: it keeps its number as it is.
    EnemyObject* placed;
    bool isBoss;
    /// Shown, unless it yields.
    bool isShown;
    Vec2 at, half;
  };
  std::vector<Drawn> drawn;
  drawn.reserve(board->Enemies.size());
  Vec2 widest(0);
  for (const Ref<EnemyObject>& enemy : board->Enemies) {
    if (!enemy) continue;
    const bool isPlaced = enemy->GroupId == groupId && enemy->IsActiveAndEnabled();
    if (isPlaced) {
      enemy->PlaceNumber(covers);
      enemy->_numberPlacedFrame = frame;
    }
    const bool isShown = isPlaced
                             ? !enemy->Destroyed && enemy->_isInUse && enemy->ActiveInHierarchy()
                             : enemy->IsNumberShown();
    const auto [at, half] = enemy->DrawnNumber();
    drawn.push_back({isPlaced ? enemy.Get() : nullptr, enemy->IsBoss(), isShown, at, half});
    widest = glm::max(widest, half);
  }
  // In co-op the enemies of both boards walk the last stretch together: the partner's numbers
  // yield to the local board's shown ones there, and either board's to the other's bosses.
  std::vector<Drawn> partners;
  const Ref<Match3EnemyController> partner =
      Match3Config::IsCoOpMode() ? Match3::Enemies[1 - groupId] : Ref<Match3EnemyController>();
  if (partner && partner != board) {
    for (const Ref<EnemyObject>& enemy : partner->Enemies) {
      if (!enemy || !enemy->IsNumberShown() || (groupId == 0 && !enemy->IsBoss())) continue;
      const auto [at, half] = enemy->DrawnNumber();
      partners.push_back({nullptr, true, true, at, half});
      widest = glm::max(widest, half);
    }
  }

  // Two numbers run together only within the sum of their halves and the room between, so in a
  // grid of cells that large for the widest a number meets none beyond its own cell and the eight
  // around it.
  const Vec2 cell = glm::max(widest * 2.f + NumbersApart, Vec2(1));
  const auto keyOf = [&](Vec2 at, glm::ivec2 step = {}) {
    const glm::ivec2 index = glm::ivec2(glm::floor(at / cell)) + step;
    return (static_cast<uint64_t>(static_cast<uint32_t>(index.x)) << 32) |
           static_cast<uint32_t>(index.y);
  };
  std::unordered_map<uint64_t, std::vector<const Drawn*>> grid;
  const auto meetsAny = [&](const Drawn& one) {
    for (int dx = -1; dx <= 1; ++dx) {
      for (int dy = -1; dy <= 1; ++dy) {
        const auto found = grid.find(keyOf(one.at, {dx, dy}));
        if (found == grid.end()) continue;
        for (const Drawn* other : found->second) {
          const Vec2 apart = glm::abs(one.at - other->at);
          if (glm::all(glm::lessThan(apart, one.half + other->half + NumbersApart))) return true;
        }
      }
    }
    return false;
  };

  // A boss never yields, and every other enemy yields to any boss and to one before it on the
  // board that shows its number.
  std::vector<Rect> shown;
  const auto show = [&](const Drawn& one) {
    grid[keyOf(one.at)].push_back(&one);
    shown.push_back(Rect::FromCorners(one.at - one.half, one.at + one.half));
  };
  for (const Drawn& one : partners) grid[keyOf(one.at)].push_back(&one);
  for (const Drawn& one : drawn) {
    if (one.isBoss && one.isShown) show(one);
    if (one.isBoss && one.placed) one.placed->_isNumberShownByPass = true;
  }
  for (const Drawn& one : drawn) {
    if (one.isBoss) continue;
    bool isShown = one.isShown;
    if (one.placed) {
      const bool yields = meetsAny(one);
      one.placed->_isNumberShownByPass = !yields;
      isShown = isShown && !yields;
    }
    if (isShown) show(one);
  }

  // Hit numbers keep clear of where these numbers were going when they started; one that has come
  // under a hit number since, born, shown again or moved otherwise, is read in its place.
  if (Match3::Effects[groupId]) Match3::Effects[groupId]->KeepHitNumbersClearOf(shown);
}

void EnemyObject::FadeInImages() {
  sprite->SetAlpha(0);
  TweenAlpha(sprite, 1, FadeInSeconds);
  txtHp->SetAlpha(0);
  txtHp->Fade(1, FadeInSeconds);
  numberPlate->SetAlpha(0);
  TweenAlpha(numberPlate, PlateAlpha, FadeInSeconds);
}

void EnemyObject::Rotate(int angle, float seconds) {
  const Ref<Node> picture = SpriteTransform();
  KillTweens(picture);
  if (seconds <= 0) return picture->SetLocalRotation(static_cast<float>(angle));
  const float from = picture->LocalRotation();
  TweenRotation(picture, from + std::remainder(static_cast<float>(angle) - from, 360.f), seconds);
}

Task<> EnemyObject::DisplayTmpBoss(int groupId, EEnemyType type, int hp, int additionalHp,
                                   float hpIncreasingTime, float moveToStartPointTime) {
  EnemyData = {type, hp};
  EnterLayer(groupId);
  OwnNode().SetPosition(EnemyLayer::GetAssemblePosition(groupId));
  OwnNode().SetLocalZ(0);
  DrawEnemy();

  DisplayHaloEffect(type, hpIncreasingTime + moveToStartPointTime);
  sprite->SetAlpha(0);
  TweenAlpha(sprite, 1, TmpBossFadeInSeconds);

  const Vec3 spawnPoint = Match3::EnemyLayer[groupId]->Layer->MovingPositions.front();
  co_await DisplayHpIncrease(0, SaturatingAdd(hp, additionalHp), hpIncreasingTime);
  co_await TweenLocalMove(GetNode(), spawnPoint, moveToStartPointTime);
}

Task<> EnemyObject::DisplayHaloEffect(EEnemyType type, float seconds) {
  const Ref<ParticleEffect> halo =
      co_await ParticleEffect::PlayAsync(GetBossHaloEffectByType(type), GetNode(), false);
  if (!halo) co_return;
  halo->GetNode()->SetLocalPosition({});
  CallAfter(halo, seconds, [halo] { Match3Pool::ParticleEffect()->Push(halo); });
}

Task<> EnemyObject::DisplayHpIncrease(int oldValue, int newValue, float seconds) {
  const int totalMs = RoundToInt(seconds * 1000);
  for (int passedMs = 0; passedMs < totalMs; passedMs += CountStepMs) {
    const double value = std::lerp(oldValue, newValue, static_cast<double>(passedMs) / totalMs);
    SetHpText(TruncateToInt(value));
    co_await WaitSeconds(CountStepMs / 1000.0);
  }
  SetHpText(newValue);
  co_await WaitSeconds(CountHoldMs / 1000.0);
}

void EnemyObject::SetTowerInfoFocus() {
  OwnNode().SetLayerRecursively(Scene::LayerIndex(Match3Config::SortingLayerMatch3Highest));
}

void EnemyObject::ReleaseTowerInfoFocus() {
  OwnNode().SetLayerRecursively(Scene::LayerIndex(Match3Config::SortingLayerDefault));
  LiftNumber();
}

}  // namespace Lumaris
