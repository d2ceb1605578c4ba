// The towers of one rareness in the deck tab's list: a title over a grid, owned towers first.
#pragma once

#include "engine/scene/Component.h"
#include "engine/tasks/Task.h"
#include "game/Namespace.h"
#include "game/skills/EBlockSkillType.h"

namespace Velmora {
class GridLayout;
class Image;
class LayoutElement;
class Text;
}  // namespace Velmora

namespace Lumaris {

class LobbyDeckSkillItem;

class LobbyDeckSkillContainer : public Component {
 public:
  static constexpr int ItemCountByLine = 4;
  static constexpr float TitleHeight = 150;
  static constexpr float ItemHeight = 230;

  void BindFields(Fields& fields) override;
  /// Makes one item a frame, and placeholders to fill the last line.
  Task<> SetData(EBlockSkillRareness rareness, std::vector<EBlockSkillType> skillIds);
  /// Sorts the towers again, and shows them on the items that there are.
  void UpdateDeck();
  void TurnOffExtraContainer();

  bool HasSkillType(EBlockSkillType type) const { return static_cast<bool>(GetItemByType(type)); }
  Ref<LobbyDeckSkillItem> GetItemByType(EBlockSkillType type) const;
  /// From the top of the section down to that tower's line.
  float GetItemLocalYPos(EBlockSkillType type) const;
  float Height() const;

  /// The outline of the title. Throws `std::invalid_argument` for what is no rareness.
  static std::string_view GetColorString(EBlockSkillRareness rareness);

 private:
  void SortIds();
  EBlockSkillType IdAt(size_t index) const;
  Task<Ref<LobbyDeckSkillItem>> CreateDeckSkillItem();

  Ref<LayoutElement> layoutElement;
  Ref<Image> imgTitleBg;
  Ref<Text> txtTitle;
  Ref<GridLayout> skillContainer;

  std::vector<Ref<LobbyDeckSkillItem>> _skillItems;
  std::vector<EBlockSkillType> _skillIds;
};

}  // namespace Lumaris
