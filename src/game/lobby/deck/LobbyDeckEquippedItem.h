// One of the five slots of the deck tab, and the card that drops into it.
#pragma once

#include "engine/tasks/Task.h"
#include "game/lobby/towers/SkillSlotBase.h"
#include "game/ui/UiItem.h"

namespace Velmora {
class Animator;
}  // namespace Velmora

namespace Lumaris {

class LobbyDeckEquipAnim : public UiItem {
 public:
  void BindFields(Fields& fields) override;
  void Show(EBlockSkillType skillType, int level);

 private:
  Ref<Image> imgClassBg, imgSkill;
  Ref<Text> txtClass;
  Ref<Animator> animator;
};

class LobbyDeckEquippedItem : public SkillSlotBase {
 public:
  void Init(EBlockType blockType, EBlockSkillType skillType, int level);
  /// After an accepted change. Only a tower that is new to the deck is animated.
  Task<> Equip(EBlockSkillType type, bool swap);

 private:
  void OnSkillClicked() override;
  Task<> DisplayEquipAnimation(EBlockSkillType type, int level);
  void SetContentsVisible(bool isVisible);
};

}  // namespace Lumaris
