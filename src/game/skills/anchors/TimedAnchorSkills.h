// The skills that throw an anchor at intervals, and leave the rest to it.
#pragma once

#include "game/skills/anchors/LineAnchorSkill.h"

namespace Lumaris {

// Its data is a damage. It keeps the base StartAnchor, so its anchor has to be a DamagingAnchor.
class SkillPoison final : public LineAnchorSkill {
 public:
  SkillPoison() : LineAnchorSkill(ELineAnchorType::Poison) {}

 private:
  void ParseSkillInfoData(const Json& info, const Json& delta) override;
  float GetData(int level) const override;

  std::vector<int> _damage;
};

// Leaves GetData at the base's 0, since a rock is started with a duration and no damage.
class SkillRock final : public LineAnchorSkill {
 public:
  SkillRock() : LineAnchorSkill(ELineAnchorType::Rock) {}

 private:
  void ParseSkillInfoData(const Json& info, const Json& delta) override;
  // The rock's Create takes no critical ratio, so the buffs are not asked for one.
  int GetCriticalRatio(int) const override { return 0; }
  void StartAnchor(Ref<LineAnchorObject> anchor, const Throw& values) const override;
};

// Parses a damage list for each mode and chooses between them at every lookup, not once at
// parsing.
class SkillPotion final : public LineAnchorSkill {
 public:
  SkillPotion() : LineAnchorSkill(ELineAnchorType::Potion) {}

  std::string GetTowerInfo(const BlockData& block) const override;

 private:
  void ParseSkillInfoData(const Json& info, const Json& delta) override;
  float GetData(int level) const override;

  std::vector<int> _pvpDamage;
  std::vector<int> _coopDamage;
};

// Its data is an additional damage outside PvP and 0 within it; the durations apply in both.
class SkillShield final : public LineAnchorSkill {
 public:
  SkillShield() : LineAnchorSkill(ELineAnchorType::Shield) {}

  std::string GetTowerInfo(const BlockData& block) const override;

 private:
  void ParseSkillInfoData(const Json& info, const Json& delta) override;
  float GetData(int level) const override;

  std::vector<int> _coopAdditionalDamage;
};

}  // namespace Lumaris
