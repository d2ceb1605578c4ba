// A slot that shows one equipped tower: picture, level, and the cards towards the next level.
// The style "tower-slot" holds its widgets.
#pragma once

#include "engine/scene/Component.h"
#include "game/Namespace.h"
#include "game/match/board/EBlockType.h"
#include "game/skills/EBlockSkillType.h"

namespace Velmora {
class Button;
class Image;
class Text;
}  // namespace Velmora

namespace Lumaris {

class SkillSlotBase : public Component {
 public:
  void BindFields(Fields& fields) override;

  /// `rareness` only chooses the row of the gauge; the frame is the tower's own.
  void SetBaseData(EBlockType blockType, EBlockSkillType skillType, int rareness, int level);
  void SetBaseData(EBlockSkillType skillType, int rareness, int level) {
    SetBaseData(BlockType, skillType, rareness, level);
  }
  virtual void Remove();
  virtual void OnSkillClicked() {}

  /// The colour of block that it serves.
  EBlockType BlockType{};
  EBlockSkillType SkillType = EBlockSkillType::None;

 protected:
  void OnAttach() override;

  Ref<Image> imgClassBg, imgSkill;
  // A slot may lack any of these.
  Ref<Image> imgGauge, imgSlider;
  Ref<Text> txtClass, txtGauge;
  Ref<Button> btnClick;

 private:
  void UpdateGauge(int rareness);
};

}  // namespace Lumaris
