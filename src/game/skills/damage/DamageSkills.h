// The skills that only change the damage of their towers' bullets.
/// Hits bosses and big enemies harder.
#pragma once

#include "base/Geometry.h"
#include "game/skills/BlockSkillControllerBase.h"
#include "game/skills/SkillCapabilities.h"

namespace Lumaris {

class SkillPower final : public BlockSkillControllerBase, public IBlockDamageUpgradable {
 public:
  int GetDamage(Ref<EnemyObject> target, const BulletData& bullet) override;

 private:
  void ParseSkillInfoData(const Json& info, const Json& delta) override;

  int _bossBuff = 1;
};

/// Adds a bonus that depends on the state of the board.
class BoardBonusSkill : public BlockSkillControllerBase, public IBlockDamageUpgradable {
 public:
  int GetDamage(Ref<EnemyObject> target, const BulletData& bullet) override;
  std::string GetTowerInfo(const BlockData& block) const override;

 private:
  virtual int GetBonus(const BlockData& tower) const = 0;
};

/// Grows with the blocks of its colour.
class SkillSynergy final : public BoardBonusSkill {
 private:
  void ParseSkillInfoData(const Json& info, const Json& delta) override;
  int GetBonus(const BlockData& tower) const override;

  std::vector<int> _damages;
};

/// Grows with the board's points.
class SkillEnergy final : public BoardBonusSkill {
 private:
  void ParseSkillInfoData(const Json& info, const Json& delta) override;
  int GetBonus(const BlockData& tower) const override;

  std::vector<float> _damagePercents;
};

/// Draws a bonus for every shot.
class SkillRandom final : public BlockSkillControllerBase, public IBlockDamageUpgradable {
 public:
  int GetDamage(Ref<EnemyObject> target, const BulletData& bullet) override;
  std::string GetTowerInfo(const BlockData& block) const override;

 private:
  struct Range {
    int Lower = 0;
    /// Never drawn itself.
    int Upper = 0;
  };

  void ParseSkillInfoData(const Json& info, const Json& delta) override;

  std::vector<Range> _randomDamages;
};

/// Hits iced enemies harder. Its damage already holds the galaxy power.
class SkillIceCrusher final : public BlockSkillControllerBase, public IBlockDamageUpgradable {
 public:
  int GetDamage(Ref<EnemyObject> target, const BulletData& bullet) override;
  std::string GetTowerInfo(const BlockData& block) const override;

 private:
  void ParseSkillInfoData(const Json& info, const Json& delta) override;

  /// In percent.
  std::vector<float> _additionalDamage;
};

}  // namespace Lumaris
