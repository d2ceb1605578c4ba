// One row of the tower popup: a property, and on request what a level or galaxy power does to it.
#pragma once

#include <string>
#include <vector>

#include "engine/render/Sprite.h"
#include "engine/scene/Component.h"
#include "game/Namespace.h"

namespace Velmora {
class Animator;
class Image;
class Text;
}  // namespace Velmora

namespace Lumaris {

class SkillInfoItem : public Component {
 public:
  enum class ESkillInfoType {
    NotDefined = -1,
    Type = 0,
    AttackDamage = 1,
    AttackSpeed = 2,
    AttackTarget = 3,
    SpecialTypeStart = 11,
    ActiveTime = 11,
    MaintenanceTime = 12,
    DecreasingRate = 13,
    KnockBackLength = 14,
    ActiveRate = 15,
    Rate = 16,
    SkillDamage = 17,
    IncreasingDamage = 18,
    IncreasingRate = 19,
    Coin = 20,
    AttackCount = 21,
    MoveSpeed = 22,
    ExplosionRange = 23,
    EnemyCount = 24,
  };

  struct ItemData {
    static ItemData Null() { return {.Current = "-"}; }
    bool operator==(const ItemData&) const = default;

    std::string Current;
    /// What the next tower level adds; empty when nothing.
    std::string TowerLevelUp;
    /// What each block level adds to the first.
    std::vector<std::string> BlockUpgrade;
  };

  void BindFields(Fields& fields) override;

  void SetDefaultData(ESkillInfoType type, ItemData data, bool hasGalaxyPowerBuff);
  /// `NotDefined` leaves the row blank.
  void SetSpecialAbilityData(ESkillInfoType type, std::string title, ItemData data,
                             bool hasGalaxyPowerBuff);
  /// Blank, but for as long as the galaxy power marks show.
  void SetGalaxyPowerSkillActivationData();
  /// Blank in every view.
  bool IsEmpty() const { return !_isFilled && !_gpSkillActivation; }
  static std::string GetTitleText(ESkillInfoType type);

  void DisplayLevelUpData();
  void HideLevelUpData() { ShowView(EView::Plain); }
  /// `level` counts from 0 at the first block level.
  void DisplayTowerUpgradeData(int level);
  void HideTowerUpgradeData() { ShowView(EView::Plain); }
  std::string GetTowerUpgradeInfo(int level) const;
  void DisplayGalaxyPowerInfo() { ShowGalaxyPower(true); }
  void HideGalaxyPowerInfo() { ShowGalaxyPower(false); }

 private:
  enum class EView { Plain, LevelUp, TowerUpgrade };

  void SetFilled(bool isFilled);
  void ShowView(EView view, const std::string& change = {});
  void ShowGalaxyPower(bool isShown);

  Ref<Animator> animator;
  Ref<Image> imgBg, imgInnerBg, imgIcon, imgGalaxyPowerBg, imgGalaxyPower;
  Ref<Text> txtTitle, txtContents;
  Ref<Node> objLevelUp, objTowerUpgrade;
  /// For a filled row and for a blank one.
  std::vector<Sprite> bgSprites;
  std::vector<Sprite> skillInfoTypeIconNormalSprites, skillInfoTypeIconSpecialSprites;

  ItemData _data;
  bool _hasGalaxyPowerBuff = false;
  bool _isFilled = false;
  bool _gpSkillActivation = false;
};

}  // namespace Lumaris
