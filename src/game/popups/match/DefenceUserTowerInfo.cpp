/*
 * Dresses one tower's tile and plays its show and hide animations. SetUp picks both pictures from
 * the skill type, while Show and Hide only restart an animation, so SetUp has to come first for
 * the tile to show the right tower.
 */
#include "game/popups/match/DefenceUserTowerInfo.h"

#include "base/Enum.h"
#include "base/Text.h"
#include "engine/animation/Animator.h"
#include "engine/assets/Fields.h"
#include "engine/ui/Image.h"
#include "game/framework/assets/SpriteManager.h"
#include "game/presentation/hud/HudUtil.h"
#include "game/skills/EBlockSkillTypeExtension.h"

namespace Lumaris {

void DefenceUserTowerInfo::BindFields(Fields& fields) { BIND(animator, imgBg, imgSkill); }

void DefenceUserTowerInfo::SetUp(EBlockSkillType skillType) {
  imgSkill->SetSprite(EBlockSkillTypeExtension::ToUiSprite(skillType));
  const int rareness = ToInt(EBlockSkillTypeExtension::ToRareness(skillType));
  // The number of the rareness is part of the sprite's name: 2 loads "ui_deck_class_bg_2".
  // Renumbering the enum would change the backgrounds.
  imgBg->SetSprite(SpriteManager::Instance()->Get(Format("ui_deck_class_bg_{0}", rareness)));
}

void DefenceUserTowerInfo::Show() {
  HudUtil::Restart(animator, "PopupDefenceStartUserSkillItem_show");
}
void DefenceUserTowerInfo::Hide() {
  HudUtil::Restart(animator, "PopupDefenceStartUserSkillItem_hide");
}

}  // namespace Lumaris
