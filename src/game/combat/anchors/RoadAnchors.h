// The timed anchors that a tower places on its own board's road.
#pragma once

#include "game/combat/anchors/TimedAnchor.h"
#include "game/framework/events/ObserverManager.h"

namespace Lumaris {

class SkillFireWall;
class SkillSpiderWeb;

/// Hits each enemy as it enters.
class LineAnchorPoison final : public DamagingAnchor {
 public:
  LineAnchorPoison() : DamagingAnchor("PoisonEffectAnim") {}

 private:
  Task<bool> Fly(Vec3 src, Vec3 dst) override;
  void OnCollisionIn(Ref<EnemyObject> enemy) override;
};

/// Reports who enters and leaves to its skill, which does the burning.
class LineAnchorFireWall final : public DamagingAnchor {
 public:
  LineAnchorFireWall() : DamagingAnchor("FireWallEffectAnim") {}

 private:
  Ref<SkillFireWall> Skill() const;
  void OnCollisionIn(Ref<EnemyObject> enemy) override;
  void OnCollisionOut(Ref<EnemyObject> enemy) override;
  void OnRemove() override;
};

/// Lists the enemies on it; their movement asks the skill how much that slows them.
class LineAnchorSpiderWeb final : public TimedAnchor {
 public:
  static constexpr int MovingSpeed = 800;

  LineAnchorSpiderWeb() : TimedAnchor("SpiderWebEffectAnim", 2) {}

  void Create(int srcBlockId, Vec2 src, Vec2 dst, int speedDecrement, float duration,
              bool byRejoinData = false);
  void Clear() override;
  /// In percent.
  int SpeedDecrement() const { return _speedDecrement; }
  bool HasEnemy(int enemyId) const;

 private:
  Ref<SkillSpiderWeb> Skill() const;
  std::string GetOwnRejoinData() const override;
  void Restore(Vec3 position, const RejoinFields& fields) override;
  Task<bool> Fly(Vec3 src, Vec3 dst) override;
  void OnCollisionIn(Ref<EnemyObject> enemy) override;
  void OnCollisionOut(Ref<EnemyObject> enemy) override;
  void OnRemove() override;
  int ToLifetimeMs(float seconds) const override;

  int _speedDecrement = 0;
  std::vector<int> _enemiesOnWeb;
};

/// Holds every enemy that runs into it, until it is removed.
class LineAnchorRock final : public TimedAnchor, public ObserverManager::IReceiver {
 public:
  /// The reach is drawn between these for every test, so that held enemies do not pile up exactly.
  static constexpr int RockNotMovableThresholdMin = 15, RockNotMovableThresholdMax = 45;

  LineAnchorRock() : TimedAnchor("RockEffectAnim", 1) {}

  void Create(int srcBlockId, Vec3 src, Vec3 dst, float duration, bool byRejoinData = false);
  void OnReceive(EObserverKey key, Hashtable& param) override;

 private:
  void OnAttach() override;
  void OnDestroy() override;
  std::string GetOwnRejoinData() const override;
  void Restore(Vec3 position, const RejoinFields& fields) override;
  void OnLaunch(Vec3 dst) override;
  Task<bool> Fly(Vec3 src, Vec3 dst) override;
  void OnSettled(Vec3 dst) override;
  bool CheckCollisionCustomWay(const EnemyObject& enemy) const override;
  void OnCollisionIn(Ref<EnemyObject> enemy) override { LockEnemyObject(std::move(enemy)); }
  void OnRemove() override;
  int ToLifetimeMs(float seconds) const override;
  void LockEnemyObject(Ref<EnemyObject> enemy);

  std::vector<Ref<EnemyObject>> _lockedEnemyObjects;
};

}  // namespace Lumaris
