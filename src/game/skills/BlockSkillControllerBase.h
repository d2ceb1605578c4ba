// One skill on one board: its numbers by block level, raised by the class of the player's card, and
// the hooks through which bullets and enemies reach it.
#pragma once

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "base/Json.h"
#include "game/combat/bullets/BulletData.h"
#include "game/match/Groupable.h"

namespace Velmora {
class StaticBlockSkill;
}

namespace Lumaris {

class EnemyObject;

class BlockSkillControllerBase : public GroupableObject {
 public:
  /// A row without a valid damage or speed list is logged, and its towers never shoot.
  virtual void Init(int groupId, EBlockSkillType skillType, const StaticBlockSkill& row);
  virtual void Clear() {}
  virtual void Dispose() {}
  virtual void OnReset() { Clear(); }
  /// Every frame, unless the board's skills are paused.
  virtual void Update() {}
  virtual void Stop() { Stopped = true; }
  virtual void Resume() { Stopped = false; }

  /// Before the bullet starts to fly; `target` may be empty.
  virtual void PreShootBullet(Ref<EnemyObject> target, const BulletData& bullet) {}
  /// A targeting bullet has arrived, and has done no damage yet.
  virtual void PreBulletDestroy(Ref<EnemyObject> target, const BulletData& bullet) {}
  /// `hit` tells whether the bullet's own hit landed. The target may have died of it.
  virtual void PostBulletDestroy(Ref<EnemyObject> target, const BulletData& bullet, bool hit) {}
  /// A bullet of this skill has killed the enemy.
  virtual void OnDestroyEnemy(Ref<EnemyObject> enemy, int srcBlockId) {}

  /// The text of the tower info overlay.
  virtual std::string GetTowerInfo(const BlockData& block) const;
  virtual std::string GetRejoinData() const { return {}; }
  /// Never with an empty text.
  virtual void UpdateByRejoinData(const std::string& text) {}

  int GetTowerLevel() const;
  int GetAttackDamageByLevel(int level) const {
    return GetSkillDataByLevel(AttackDamageByLevel, level);
  }
  float GetAttackSpeedByLevel(int level) const {
    return GetSkillDataByLevel(AttackSpeedByLevel, level);
  }
  /// Null for a key that the row's skill info lacks.
  const std::vector<float>* GetSkillInfoByKey(std::string_view key) const;

  /// The first entry serves level 1 and below, the last all higher levels.
  template <typename T>
  static T GetSkillDataByLevel(const std::vector<T>& list, int level) {
    if (list.empty()) return {};
    return list[std::clamp(level, 1, static_cast<int>(list.size())) - 1];
  }

  EBlockSkillType SkillType = EBlockSkillType::None;
  bool Stopped = false;
  /// The card's class, counted from 1.
  int TowerLevel = 1;
  std::vector<int> AttackDamageByLevel;
  /// Seconds between two shots.
  std::vector<float> AttackSpeedByLevel;

 protected:
  /// Only when the row has skill info. `delta` is null when the row has none.
  virtual void ParseSkillInfoData(const Json& info, const Json& delta) {}

  /// The last delta serves the entries beyond it.
  void AddSkillInfoDeltaData(const Json& delta, std::string_view key,
                             std::vector<int>& target) const;
  /// Entries beyond the deltas stay as they are.
  void AddSkillInfoDeltaData(const Json& delta, std::string_view key,
                             std::vector<float>& target) const;
  // A list of the skill info, raised by its delta.
  std::vector<int> ReadIntList(const Json& info, const Json& delta, std::string_view key,
                               std::string_view fallback) const;
  std::vector<float> ReadFloatList(const Json& info, const Json& delta, std::string_view key,
                                   std::string_view fallback) const;

  /// A placeholder's number, and what replaces it.
  using TowerInfoValue = std::pair<int, std::string>;
  /// For a skill with a text of its own. Empty for a plain block, and for a row without tower info.
  std::string FillTowerInfo(const BlockData& block, std::string_view keySuffix,
                            const std::vector<TowerInfoValue>& values) const;
  /// An entry of the row's tower info at a level, for its own placeholder; ".." if it has none.
  TowerInfoValue GetTowerInfoValue(int entry, int level, int multiplier = 1) const;
  /// For the skills that act differently on an opponent and on a partner.
  static const char* GetTowerInfoModeSuffix();

 private:
  /// What fills one placeholder of the tower info text.
  struct TowerInfoEntry {
    std::vector<float> Values;
    bool ShowsNextLevel = false;
    bool ScalesWithGalaxyPower = false;
  };

  void UpdateByTowerLevel(const StaticBlockSkill& row);
  void CacheSkillInfo(const StaticBlockSkill& row);
  TowerInfoEntry ParseTowerInfoEntry(const std::string& text) const;

  std::map<std::string, std::vector<float>, std::less<>> _skillInfo;
  std::vector<TowerInfoEntry> _towerInfo;
};

namespace EBlockSkillTypeExtension {
/// Initialised. Throws `std::invalid_argument` for a type that is no skill.
Owned<BlockSkillControllerBase> CreateController(EBlockSkillType type, int groupId,
                                                 const StaticBlockSkill& row);
}  // namespace EBlockSkillTypeExtension

}  // namespace Lumaris
