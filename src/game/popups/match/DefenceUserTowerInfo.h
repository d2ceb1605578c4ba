// One tower of the deck on a player's panel.
#pragma once

#include "engine/scene/Component.h"
#include "game/Namespace.h"
#include "game/skills/EBlockSkillType.h"

namespace Velmora {
class Animator;
class Image;
}  // namespace Velmora

namespace Lumaris {

class DefenceUserTowerInfo : public Component {
 public:
  void SetUp(EBlockSkillType skillType);
  void Show();
  void Hide();
  void BindFields(Fields& fields) override;

 private:
  Ref<Animator> animator;
  Ref<Image> imgBg, imgSkill;
};

}  // namespace Lumaris
