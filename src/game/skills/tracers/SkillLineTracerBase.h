// The base of the skills that send an object along the road. The authority launches each tracer,
// and the peer repeats it under the same shared id.
#pragma once

#include <optional>

#include "engine/tasks/Task.h"
#include "game/skills/periodic/PeriodicSkill.h"
#include "game/skills/tracers/LineTracerObject.h"

namespace Lumaris {

class SkillLineTracerBase : public PeriodicSkill {
 public:
  void SpawnTracer(int level, int damage, int criticalRatio, int srcBlockId);
  void SpawnTracerByMaster(int sharedId, int level, int damage, int criticalRatio, int srcBlockId);

  /// Sets a tracer placed by a return's snapshot going on from where it stands, as the master's
  /// copy does, by what the tower that sent it gives; false where that tower is gone.
  bool RunRestoredTracer(Ref<LineTracerObject> tracer) const;

  /// "<cell>," for each tower with a timer.
  std::string GetRejoinData() const override;
  void UpdateByRejoinData(const std::string& text) override;

  const ELineTracerType Type;

 protected:
  using Launch = LineTracerObject::Launch;

  explicit SkillLineTracerBase(ELineTracerType type) : Type(type) {}

  /// The values of the kinds that launch on their towers' timers.
  void ParseSkillInfoData(const Json& info, const Json& delta) override;
  virtual void RunTracer(Ref<LineTracerObject> tracer, const Launch& launch, int level) const = 0;

  std::vector<int> _speeds;
  std::vector<int> _damages;

 private:
  void Act(int blockId, int level) override;
  /// Without a shared id it takes a new one, and tells the peer.
  Task<> Spawn(std::optional<int> sharedId, int level, Launch launch);
  void SendRemote(const LineTracerObject& tracer, int level, const Launch& launch) const;
};

}  // namespace Lumaris
