// The base of the objects that skills place on a road: they fly there, settle, and watch the
// enemies.
//
// Each client runs its own copy. Hits and heals count only on the authority; locks, slows and
// shields are kept by each client for itself.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/tasks/Task.h"
#include "game/combat/anchors/ELineAnchorType.h"
#include "game/combat/enemies/EnemyHitData.h"
#include "game/framework/pools/IPoolObject.h"
#include "game/realtime/sync/SharedComponent.h"

namespace Velmora {
class Animator;
class Tween;
}  // namespace Velmora

namespace Lumaris {

class LineAnchorSkill;

class LineAnchorObject : public SharedComponent, public IPoolObject {
 public:
  enum class ECollisionMethodType { OnlyOneFirstTarget = 0, NotifyInAndOut = 1, NotifyInOnly = 2 };
  enum class ECollisionCheckWay {
    NotDefined = 0,
    TargetRectContainsAnchorPos = 1,
    TargetRectOverlapsAnchorRect = 2,
    CustomWay = 3,
  };
  using RejoinFields = std::vector<std::string>;

  /// How many fields every kind's rejoin text starts with.
  static constexpr int RejoinDataLength = 4;

  static int GetTargetGroupIdByCrossingAnchor(int currentGroupId);
  static int GetSrcGroupIdByCrossingAnchor(int currentGroupId);

  /// Takes the anchor off the road, with its animation.
  virtual void Remove() = 0;
  /// The authority's copy of this anchor has been used up by `stepping`, which may be gone here.
  virtual void UseUpAsTold(Ref<EnemyObject> stepping) {}
  virtual void Clear() { StopCollisionCheck(); }
  void OnBeforePushToPool() override;

  /// "id:x:y:block", then the kind's own fields.
  std::string GetRejoinData() const;
  /// With too few fields the anchor goes back to its pool.
  void SetRejoinData(ESharedObjectType type, int groupId, const RejoinFields& fields);

  bool CheckCollision(const EnemyObject& enemy) const;
  float GetZDepth() const;

  void BindFields(Fields& fields) override;

  int SrcBlockId = -1;
  ELineAnchorType Type = ELineAnchorType::Mine;

 protected:
  static constexpr int DefaultRemovalMs = 420;
  /// In front of the board that it flies over.
  static constexpr float FlightDepth = -40;

  static float GetFlightSeconds(Vec2 from, Vec2 to, int speed);
  /// Each with a leading colon.
  static std::string ToRejoinIds(const std::vector<int>& ids);
  /// A time left or a hold that a snapshot gives, within what any lane object lasts, and a slow
  /// short of a stop: a peer may not set one down for good, nor one that stops the road.
  static float SecondsIn(std::string_view field);
  static int SlowPercentIn(std::string_view field);
  /// A damage that a snapshot gives, within what the thrower's tower throws at any level (none
  /// where the thrower's deck has no such tower), and a critical ratio within 0-100, past which
  /// every strike is critical anyway: a peer may not lay one that strikes harder than any tower.
  int DamageIn(std::string_view field) const;
  static int CriticalRatioIn(std::string_view field);
  /// The skill of the thrower's board that throws this kind, or null where its deck lacks it.
  Ref<LineAnchorSkill> ThrowingSkill() const;

  /// `stateStem` starts the names of the animator's states; `ownFieldCount` is the least number of
  /// rejoin fields that the kind adds.
  LineAnchorObject(const char* stateStem, int ownFieldCount)
      : _stateStem(stateStem), _ownFieldCount(ownFieldCount) {}

  /// Without a leading colon.
  virtual std::string GetOwnRejoinData() const = 0;
  /// The anchor already lies at `position`; `fields` are the kind's own.
  virtual void Restore(Vec3 position, const RejoinFields& fields) = 0;

  virtual void OnCollideWith(Ref<EnemyObject> enemy) {}
  /// Whether this copy acts on the first enemy that it meets, or only watches.
  virtual bool ActsOnFirstTarget() const { return true; }
  virtual void OnCollisionIn(Ref<EnemyObject> enemy) {}
  virtual void OnCollisionOut(Ref<EnemyObject> enemy) {}
  virtual bool CheckCollisionCustomWay(const EnemyObject& enemy) const { return false; }

  /// The first pass runs at once.
  void RunCollisionCheck(ECollisionMethodType method, ECollisionCheckWay way, Vec2 size = {});
  void StopCollisionCheck() { _collisionRoutine.Stop(); }

  void PlayState(std::string_view name) const;
  void PlayLocalSound(const char* id) const;
  void PlaceOnRoadOf(int groupId, Vec3 localPosition) const;
  void RotateByLine(Vec2 position) const;
  /// In the parent's space. Gives false, with the anchor pooled, if the match ended first.
  Task<bool> Move(Vec3 from, Vec3 to, int speed);
  Task<bool> AwaitFlight(Tween flight);
  /// Takes its depth and joins the board's active anchors. Gives false, with the anchor on its way
  /// off the road, if the other side's mortar struck it in flight.
  [[nodiscard]] bool Settle();
  /// Stops watching and leaves the board's active anchors.
  void LeaveRoad();
  Task<> PlayRemoval(int milliseconds = DefaultRemovalMs);
  void ReturnToPool();
  /// One skill hit with its own critical roll.
  void Strike(EnemyObject& enemy, int damage, int criticalRatio, EEnemyHitBy by) const;
  /// Those of the board's attackable enemies whose ids the fields from `first` on name.
  std::vector<Ref<EnemyObject>> FindEnemies(const RejoinFields& fields, size_t first) const;

 private:
  void SetCollisionCheckWay(ECollisionCheckWay way, Vec2 size);
  std::vector<Ref<EnemyObject>> GetCandidates() const;
  Routine RunCollisionCheckOnlyOneRoutine();
  Routine RunCollisionCheckNotifyRoutine(bool notifyOut);

  Ref<Animator> animator;
  const char* _stateStem;
  int _ownFieldCount;
  ECollisionCheckWay _way = ECollisionCheckWay::NotDefined;
  /// In world space, and upright however the anchor is turned.
  Rect _rect;
  Routine _collisionRoutine;
};

}  // namespace Lumaris
