// The base of the skills that throw anchors onto a road. The authority chooses when and where, and
// the peer repeats each anchor under the same shared id.
#pragma once

#include <optional>

#include "engine/tasks/Task.h"
#include "game/combat/anchors/ELineAnchorType.h"
#include "game/skills/SkillCapabilities.h"
#include "game/skills/periodic/PeriodicSkill.h"

namespace Lumaris {

class LineAnchorObject;

class LineAnchorSkill : public PeriodicSkill, public ILineAnchorCreatable {
 public:
  void CreateAnchor(int level, float data, int criticalRatio, Vec3 src, Vec3 dst,
                    int srcBlockId) override;
  void CreateAnchorByMaster(int sharedId, int level, float data, int criticalRatio, Vec3 src,
                            Vec3 dst, int srcBlockId) override;

  /// The most that any throw of this skill carries, at any level a tower reaches: a damage, a
  /// percentage or a time. What a peer says of one of its anchors is taken within it.
  float GreatestData() const;

 protected:
  struct Throw {
    int Level = 0;
    /// A damage, a percentage or a time, as the kind has it.
    float Data = 0;
    int CriticalRatio = 0;
    Vec3 Src{};
    Vec3 Dst{};
    int SrcBlockId = -1;
  };

  static constexpr int DefaultGapMs = 150;

  explicit LineAnchorSkill(ELineAnchorType type, int gapMs = DefaultGapMs)
      : _type(type), _gapMs(gapMs) {}

  /// One anchor for each point of the tower's galaxy power.
  void Act(int blockId, int level) override;
  /// Throws `count` anchors one after another, each to a random point of the road.
  Task<> CreateAnchors(int blockId, int level, int count);

  virtual float GetData(int level) const { return 0; }
  virtual int GetCriticalRatio(int cell) const;
  /// Before each throw of a series.
  virtual void OnThrow(Throw& next) {}
  /// As it stands, for the kinds that take a damage and stay for `_durations`.
  virtual void StartAnchor(Ref<LineAnchorObject> anchor, const Throw& values) const;

  /// Seconds on the road, by level.
  std::vector<float> _durations;

 private:
  int GetTargetGroupId() const;
  /// Without a shared id it takes a new one, and tells the peer.
  Task<> Place(std::optional<int> sharedId, Throw values);

  ELineAnchorType _type;
  int _gapMs;
};

}  // namespace Lumaris
