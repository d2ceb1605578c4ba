// A board's one-shot visual effects. Positions are in the world unless named local.
//
// Nobody needs to wait for one: it shows when its pool has delivered it, and goes back by itself.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "engine/tasks/Task.h"
#include "game/framework/util/EDirection.h"
#include "game/match/Match3ControllerBase.h"
#include "game/match/board/EBlockType.h"
#include "game/presentation/effects/EEffectType.h"
#include "game/presentation/effects/HitNumberSpacing.h"

namespace Lumaris {

class AnimationEffect;
class BlockObject;
class EnemyObject;
class ParticleEffect;
enum class EEnemyHpEffectType;
enum class EEnemyType;

class Match3EffectController : public Match3SceneController<Match3EffectController> {
 public:
  void Init(int groupId, bool rejoin) override;

  Task<Ref<AnimationEffect>> GetEffect(EEffectType type);
  Task<Ref<AnimationEffect>> GetEffect(EEffectType type, Ref<Node> parent, Vec3 localPosition);

  // The board

  void DisplayCoinEffect(Vec3 localPosition, int count);
  void DisplayRainbowEffect(Vec3 localPosition, int count);
  void DisplayBlockMerge(Vec3 position, bool isMaxLevel);
  void DisplayBlockDestroy(Vec3 position, EBlockType type);
  void DisplayGalaxyPowerCreateEffect(Vec2 position);
  void DisplayHackingBoxExplosionEffect(Vec3 position);
  /// Always on the local board, the only one that can switch.
  Task<> DisplaySwitchEffect(int lhs, int rhs);

  // Bullets and enemies

  /// Clear of the enemies' hit-point `numbers` in the world, the target's own among them, where
  /// there is room.
  Task<> DisplayEnemyHpEffect(Vec3 position, int srcBlockId, int hp, EEnemyHpEffectType type,
                              std::vector<Rect> numbers = {});
  /// Hit numbers of both boards that enemies' `numbers`, drawn now in the world, have come under
  /// since they started go at once.
  void KeepHitNumbersClearOf(std::span<const Rect> numbers);
  /// Where what rises from this board's road stays, in the world, if a match's camera is on: the
  /// screen below the HUD's top strip, and in versus only its own side of the middle row.
  std::optional<Rect> BoardArea() const;
  Task<> DisplayBulletDestroy(Vec3 position, bool arrived, EBlockType srcBlockType);
  void DisplayBulletGalaxyDestroy(Vec3 position, bool arrived);
  void DisplayBossDestroyedEffect(Vec3 position, EEnemyType type);

  // Skills

  void DisplayBlessEffect(Vec3 position);
  void DisplayCoinParticleEffect(Vec3 position);
  void DisplayLineTracerSuicideBombDestroy(Vec3 position);
  void DisplayMeteoExplosionEffect(Vec3 position);
  void DisplayMineDestroyEffect(Vec3 position);
  void DisplayRocketAttackEffect(Vec3 position);
  void DisplayShieldHitEffect(Vec3 position);
  void DisplaySolarAttackEffect(Vec3 position);
  void DisplayVolcanoEffect(Vec3 position);
  void DisplayWormholeEffect(Vec3 position);
  void DisplayWormholeSpawnEffect(Vec3 position);
  /// A meteor falls on the position, and bursts there.
  Task<> DisplayMeteoEffect(Vec3 position);
  Task<> DisplayMagnetEffect(Ref<EnemyObject> enemy, EDirection movingDirection);
  Task<> DisplayIceParticleEffect(Ref<EnemyObject> enemy);
  void DisplaySkillSniperEffect(Ref<EnemyObject> enemy);
  void DisplaySkillHeatEffect(Ref<BlockObject> block);

  Ref<Node> EffectLayerTransform;
  Ref<Node> UpperEffectLayerTransform;

 private:
  Task<Ref<ParticleEffect>> PlayAt(EEffectType type, Vec3 position, bool autoPooling = true);
  Task<> DisplaySpecialMatch(EEffectType type, Vec3 localPosition, int count);

  HitNumberSpacing& SharedHitNumbers();
  /// The towers' badges of both boards, drawn in the world this frame.
  const std::vector<Rect>& TowerBadges();
  /// Where the cells of both boards are drawn in the world, one box a board.
  static std::vector<Rect> BoardCells();
  /// The part of the seen `area` below the HUD's top strip: the lowest of its panels that stand
  /// wholly above the boards (in a solo event the clock, the ranks, the give-up flag and the gauge
  /// under them). The strip spans the screen, and a number risen into the room between its panels
  /// reads as a figure of the HUD.
  static Rect BelowTheTopStrip(Rect area);

  HitNumberSpacing _hitNumbers;
  std::vector<Rect> _badges;
  int64_t _badgesFrame = -1;
};

}  // namespace Lumaris
