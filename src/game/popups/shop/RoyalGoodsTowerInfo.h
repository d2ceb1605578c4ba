// The bubble over a rareness row of the box popup: the towers that may come out, and their chances.
#pragma once

#include "game/data/rewards/RewardInfos.h"
#include "game/lobby/common/BusListener.h"
#include "game/skills/EBlockSkillType.h"
#include "game/ui/UiItem.h"

namespace Velmora {
class Animator;
class GridLayout;
class Image;
class Text;
}  // namespace Velmora

namespace Lumaris {

class RoyalGoodsTowerInfoItem : public UiItem {
 public:
  void BindFields(Fields& fields) override;
  void SetUp(EBlockSkillType type, std::string chance);

 private:
  Ref<Image> imgClassBg, imgSkillTypeBg;
  Ref<Text> txtPercent;
};

class RoyalGoodsTowerInfo : public UiItem, public BusListener {
 public:
  static constexpr int ColumnItemCount = 4;

  void BindFields(Fields& fields) override;
  /// For equally likely towers. The row's place among those shown keeps the bubble on screen.
  void SetUp(EBlockSkillRareness rareness, const std::vector<RewardInfo>& towers, int index,
             int totalCount);
  /// For a tower that is certain.
  void SetUp(EBlockSkillRareness rareness, const RewardInfo& tower) {
    SetUp(rareness, {tower}, 0, 1);
  }
  void Show();
  void Hide();
  bool IsActive() const { return _isActive; }
  void OnReceive(EObserverKey key, Hashtable& param) override;

 private:
  void OnEnable() override;
  void OnDisable() override { StopListening(); }
  void SetItemCount(int count);
  void FitBubble(int count);

  Ref<Animator> animator;
  Ref<GridLayout> itemContainer;
  Ref<Text> txtTitle;
  Ref<Image> imgBubble;
  Ref<RoyalGoodsTowerInfoItem> towerInfoItem;

  EBlockSkillRareness _rareness = EBlockSkillRareness::NotDefined;
  std::vector<Ref<RoyalGoodsTowerInfoItem>> _items;
  bool _isActive = false;
};

}  // namespace Lumaris
