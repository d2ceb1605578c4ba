// The three skills that strengthen towers.
#pragma once

#include "game/skills/SkillCapabilities.h"
#include "game/skills/buffs/BuffBlockSkillControllerBase.h"

namespace Lumaris {

/// Speeds up the towers around it.
class SkillWind final : public BuffBlockSkillControllerBase, public IAttackSpeedBuffable {
 public:
  SkillWind();
  float GetAttackSpeedBuffAt(int index) const override;

 private:
  void ParseSkillInfoData(const Json& info, const Json& delta) override;

  std::vector<int> _increasePercent;
};

/// Raises the critical chance of the towers around it.
class SkillCritical final : public BuffBlockSkillControllerBase {
 public:
  SkillCritical();
  int GetCriticalRatioBuffAt(int index) const;

 private:
  void ParseSkillInfoData(const Json& info, const Json& delta) override;

  std::vector<int> _ratio;
};

/// Speeds itself up while the road is crowded.
class SkillRampage final : public BuffBlockSkillControllerBase, public IAttackSpeedBuffable {
 public:
  SkillRampage();
  void Update() override;
  float GetAttackSpeedBuffAt(int index) const override;
  bool CheckEffectActiveAt(int index) const override { return GetAttackSpeedBuffAt(index) > 1; }

 private:
  void ParseSkillInfoData(const Json& info, const Json& delta) override;

  std::vector<float> _speedIncrement;
  std::vector<int> _enemyCount;
  float _time = 0;
};

}  // namespace Lumaris
