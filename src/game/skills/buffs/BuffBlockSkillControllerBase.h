// The base of skills that strengthen towers, and show an effect on those that they reach.
#pragma once

#include <map>
#include <vector>

#include "engine/tasks/Task.h"
#include "game/framework/events/ObserverManager.h"
#include "game/match/board/BlockData.h"
#include "game/skills/BlockSkillControllerBase.h"

namespace Lumaris {

class ParticleEffect;
enum class EEffectType;

class BuffBlockSkillControllerBase : public BlockSkillControllerBase,
                                     public ObserverManager::IReceiver {
 public:
  void Init(int groupId, EBlockSkillType skillType, const StaticBlockSkill& row) override;
  void Clear() override;
  void Dispose() override;
  void Update() override;
  void OnReceive(EObserverKey key, Hashtable& param) override;

  /// Has the effects redrawn with the next frame.
  void SetDirty(bool dirty) { _dirty = dirty; }
  virtual bool CheckEffectActiveAt(int index) const;

 protected:
  explicit BuffBlockSkillControllerBase(EEffectType effectType) : _effectType(effectType) {}

  /// Lets every tower reach the square of that side around it.
  void SetRange(int range);
  /// The block on the cell, if it is a tower of this skill.
  BlockDataPtr GetOwnTowerAt(int index) const;
  std::vector<BlockDataPtr> GetTowersReaching(int index) const;
  void UpdateEffects();

 private:
  Task<> RefreshLoop();
  void UpdateEffect(int index, bool hasEffect);
  Task<> ShowEffect(int index);

  EEffectType _effectType;
  bool _dirty = false;
  /// By cell, the cells whose towers reach it.
  std::vector<std::vector<int>> _rangeList;
  /// By cell. An entry is empty while its effect is on the way.
  std::map<int, Lease<ParticleEffect>> _effects;
};

}  // namespace Lumaris
