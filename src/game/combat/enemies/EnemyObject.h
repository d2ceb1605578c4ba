// One enemy on one board: its values, its picture, and the hits and heals that change it.
//
// Only the authority changes hit points; the peer's copy follows through `Hit_Rpc` and `Heal_Rpc`.
// The object is pooled a second after its end, so whoever keeps it longer holds a `Lease`.
#pragma once

#include <cstdint>
#include <map>
#include <span>
#include <utility>
#include <vector>

#include "engine/lifetime/Signal.h"
#include "engine/tasks/Task.h"
#include "game/combat/enemies/EnemyData.h"
#include "game/combat/enemies/EnemyHitData.h"
#include "game/combat/enemies/PushBackClaims.h"
#include "game/framework/pools/IPoolObject.h"
#include "game/presentation/effects/IEnemyEffect.h"
#include "game/presentation/hud/ITowerInfoFocusable.h"
#include "game/realtime/sync/SharedComponent.h"

namespace Velmora {
class SpriteRenderer;
}

namespace Lumaris {

class EnemySkillBase;
class SpriteAtlasFont;
enum class EEffectType;

class EnemyObject : public SharedComponent, public IPoolObject, public ITowerInfoFocusable {
 public:
  static constexpr int EnemyDefaultSize = 70;

  EnemyObject();
  ~EnemyObject() override;

  /// Makes a pooled object a live enemy, standing at the board's spawn point.
  void Init(int groupId, int waveId, const Lumaris::EnemyData& data, int sharedId);
  /// Ends the enemy. Only a kill pays points.
  void SetDestroy(bool destroyedByHit);
  /// Takes the enemy out of play before it is gathered into a boss.
  void PreUnite();
  void Clear();
  void Dispose() { Clear(); }
  void OnBeforePushToPool() override;

  /// False if the enemy is gone or shielded.
  bool Hit(const EnemyHitData& hit);
  void Hit_Rpc(const EnemyHitData& hit, bool destroyed, bool isHacked);
  void Heal(const EnemyHealData& heal);
  void Heal_Rpc(const EnemyHealData& heal);
  /// The larger crack stays; a percentage of 0 or less always takes.
  void SetCrack(float percent);

  /// Holds or releases one cause.
  void MoveLock(bool movable, EMoveLockBy by);
  bool IsMoveLockedBy(EMoveLockBy by) const;
  bool MoveLocked() const { return !_moveLockedBy.empty(); }
  /// Ends the sleep that the clock and sleep skills cause.
  void AwakeEnemyObject();
  void UpdateEnemyCircleRotateData() { ++EnemyData.CircleLineRotateCount; }
  /// Turns the picture the short way round.
  void Rotate(int angle, float seconds);

  void AddSkillEffect(EEffectType type, IEnemyEffect* effect);
  void RemoveSkillEffect(EEffectType type, const IEnemyEffect* effect);
  void ClearSkillEffects(EEffectType type);
  bool HasSkillEffectByType(EEffectType type) const;
  bool HasBoltEffects() const;
  void RemoveBoltEffects();
  /// Whether an effect of the type may be played on the enemy now: with none of it on, or in the
  /// first half of the last one by the match's clock. The skills that hold only while their
  /// effect shows depend on it, so it is part of what both copies count.
  bool SkillAttackable(EEffectType type) const;

  /// With `includeMidBoss`, a big enemy counts too.
  bool IsBoss(bool includeMidBoss = false) const;
  Vec3 Position() const;
  Vec3 LocalPosition() const;
  /// The segment of its own board's road that it stands on, or -1.
  int LineIndex() const;
  Rect GetRect(bool worldPosition) const;
  /// Only touching it does not count.
  bool Overlaps(const Rect& worldRect) const;
  Ref<Node> SpriteTransform() const;
  /// Where the hit-point numbers of the enemies on both boards are drawn in the world, as wide as
  /// each may grow, and all the way along where each goes within `seconds` as its enemy walks on.
  /// A hidden number has none.
  static std::vector<Rect> ShownNumberRects(float seconds = 0);

  /// On a spare object: a boss that gathers its hit points at the board's centre, then moves to
  /// the spawn point.
  Task<> DisplayTmpBoss(int groupId, EEnemyType type, int hp, int additionalHp,
                        float hpIncreasingTime, float moveToStartPointTime);

  void SyncObjectData() override;
  bool IsSyncBlocked() const override { return MoveLocked(); }
  void SetTowerInfoFocus() override;
  void ReleaseTowerInfoFocus() override;
  void BindFields(Fields& fields) override;

  Lumaris::EnemyData EnemyData;
  /// Only bosses have one.
  Owned<EnemySkillBase> EnemySkill;
  /// The shared id.
  int Id = 0;
  int WaveId = 0;
  /// Killed, gathered into a boss or arrived at the goal.
  bool Destroyed = true;
  /// When a trap's hold on it ends, on the game's clock; of use while it is held.
  double TrapReleaseTime = 0;
  /// What the other client may still say of the magnet's and the wormhole's pushes on it.
  PushBackClaims MagnetPushes, WormholePushes;
  Vec2 Size{EnemyDefaultSize};
  Vec2 RelativeScale{1};
  /// Emitted once; subscriptions end with it.
  Signal<> OnDestroyed;

 private:
  struct AttachedEffect {
    /// Tells whether `effect` still exists.
    Ref<Owner> owner;
    IEnemyEffect* effect;
  };

  void SetDamage(const EnemyHitData& hit, bool destroyed, bool isHacked);
  void SetHeal(const EnemyHealData& heal);
  void PayHalfHpBonus();
  /// Where the half-way coin pops up, in the layer's units: beside the boss and its number.
  Vec3 BonusPopPosition() const;
  /// Where the hit-point number is drawn in the world, as wide as it may grow.
  Rect NumberRect() const;
  /// Half the widest that the number can be drawn, with a boss's plate.
  Vec2 NumberHalfSize() const;
  bool IsNumberShown() const;
  /// Where the number is drawn now, as wide as its digits are, with a boss's plate.
  std::pair<Vec2, Vec2> DrawnNumber() const;
  /// Moves the number in from the screen's edge and out from under the HUD's `covers`.
  void PlaceNumber(std::span<const Rect> covers);
  /// Where the number stands on the enemy as its image faces now, in the enemy's units.
  Vec3 NumberHome() const;
  /// Places the numbers of every enemy of the board that is animated this frame, and tells each
  /// whether its number yields: where it meets any boss's, or that of one that came on the board
  /// before it and shows its own. One look at the HUD, and each number weighed only against those
  /// near it.
  static void PlaceNumbersOfBoard(int groupId);
  void NotifyKiller(const EnemyHitData& hit);
  void CountRemovedBoss() const;
  void LeavePlay();

  void EnterLayer(int groupId);
  /// Draws the number with the match's effects and ahead of them, so that no hit, burn or
  /// splash on the enemy hides its hit points.
  void LiftNumber();
  void DrawEnemy();
  void ShowHp();
  /// After a hit or a heal.
  void DrawHp();
  /// A boss's number sits on its plate, which fits it after every change.
  void SetHpText(int hp);
  void FadeInImages();
  /// Keeps the number on the screen.
  void OnAnimate() override;
  Task<> DisplayHaloEffect(EEnemyType type, float seconds);
  Task<> DisplayHpIncrease(int oldValue, int newValue, float seconds);

  Ref<SpriteRenderer> sprite;
  Ref<SpriteAtlasFont> txtHp;
  Ref<SpriteRenderer> numberPlate;
  /// Where the number stands on the enemy, unless the screen's edge is nearer.
  Vec3 _numberPosition{};
  /// The frame whose board-wide pass placed the number, and whether it showed it.
  int64_t _numberPlacedFrame = -1;
  bool _isNumberShownByPass = true;
  /// From `Init` until `SetDestroy` or `Clear`; a gathered enemy is destroyed but still in use.
  bool _isInUse = false;
  std::vector<EMoveLockBy> _moveLockedBy;
  std::map<EEffectType, std::vector<AttachedEffect>> _skillEffects;
  /// The match's time (`Time::Now`) at which an effect of each type was last attached.
  std::map<EEffectType, double> _skillDisplayTime;
};

using EnemyList = std::vector<Ref<EnemyObject>>;

}  // namespace Lumaris
