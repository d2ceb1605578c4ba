// The anchors that are thrown onto the other board's road: there they hinder an opponent and help a
// partner. In single play they land on the tower's own road, and help.
//
// An anchor belongs to the board that it lands on. `src` is in the thrower's space.
#pragma once

#include "game/combat/anchors/TimedAnchor.h"

namespace Lumaris {

class CrossingAnchor : public DamagingAnchor {
 protected:
  CrossingAnchor(const char* stateStem, const char* landingSound)
      : DamagingAnchor(stateStem), _landingSound(landingSound) {}

  int SrcGroupId() const { return GetSrcGroupIdByCrossingAnchor(GroupId); }
  Task<bool> Fly(Vec3 src, Vec3 dst) override;
  virtual float GetArrivalDepth() const { return FlightDepth; }

 private:
  const char* _landingSound;
};

/// Heals an opponent's enemies as they enter, and hits anyone else's.
class LineAnchorPotion final : public CrossingAnchor {
 public:
  LineAnchorPotion() : CrossingAnchor("PotionEffectAnim", "sfx_hit_type_potion") {}

 private:
  void OnCollisionIn(Ref<EnemyObject> enemy) override;
};

/// Protects an opponent's enemies inside it, and cracks anyone else's by its damage in percent.
class LineAnchorShield final : public CrossingAnchor {
 public:
  LineAnchorShield() : CrossingAnchor("ShieldEffectAnim", "sfx_hit_type_shieldinstall") {}

  void Clear() override;
  bool HasEnemy(int enemyId) const;

 private:
  std::string GetOwnRejoinData() const override;
  void Restore(Vec3 position, const RejoinFields& fields) override;
  void OnLaunch(Vec3 dst) override;
  float GetArrivalDepth() const override;
  void OnSettled(Vec3 dst) override;
  void OnCollisionIn(Ref<EnemyObject> enemy) override;
  void OnCollisionOut(Ref<EnemyObject> enemy) override;
  void OnRemove() override;
  int RemovalMs() const override;

  std::vector<int> _enemiesInShield;
};

}  // namespace Lumaris
