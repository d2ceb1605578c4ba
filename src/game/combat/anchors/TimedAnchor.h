// The bases of the anchors that stay for a time and act on every enemy that enters them.
#pragma once

#include "game/combat/anchors/LineAnchorObject.h"

namespace Lumaris {

class TimedAnchor : public LineAnchorObject {
 public:
  static constexpr int MovingSpeed = 350;
  static constexpr int SizeWidth = 150, SizeHeight = 100;

  void Remove() override;

 protected:
  using LineAnchorObject::LineAnchorObject;

  /// Flies, unless restored, then settles and lives for `duration` seconds.
  Task<> Place(int srcBlockId, Vec3 src, Vec3 dst, float duration, bool byRejoinData);
  /// With two decimals, and never negative.
  std::string RemainingTimeText() const;

  /// Before the flight, and also when restored.
  virtual void OnLaunch(Vec3 dst);
  /// Gives false if the match ended first.
  virtual Task<bool> Fly(Vec3 src, Vec3 dst);
  /// Shows the anchor on the road and starts its collision check.
  virtual void OnSettled(Vec3 dst);
  /// Lets go of the enemies, at the start of the removal.
  virtual void OnRemove() {}
  virtual int ToLifetimeMs(float seconds) const;
  virtual int RemovalMs() const { return DefaultRemovalMs; }

  void WatchArea();

 private:
  Task<> Live();

  /// On the board's clock of play.
  double _createdTime = 0;
  float _duration = 0;
  Task<> _lifetime;
};

/// A timed anchor whose values are a damage and a critical ratio.
class DamagingAnchor : public TimedAnchor {
 public:
  void Create(int srcBlockId, Vec3 src, Vec3 dst, int damage, int criticalRatio, float duration,
              bool byRejoinData = false);

 protected:
  explicit DamagingAnchor(const char* stateStem) : TimedAnchor(stateStem, 3) {}

  std::string GetOwnRejoinData() const override;
  void Restore(Vec3 position, const RejoinFields& fields) override;

  int _damage = 0;
  int _criticalRatio = 0;
};

}  // namespace Lumaris
