/*
 * Draws a tower's frame and picture and makes room for the level line when a level is given.
 */
#include "game/lobby/towers/SimpleUserTowerInfo.h"

#include "base/Text.h"
#include "engine/assets/Fields.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/lobby/towers/TowerLook.h"

namespace Lumaris {
namespace {

constexpr float PictureYAboveLevel = 18;

}  // namespace

void SimpleUserTowerInfo::BindFields(Fields& fields) { BIND(imgClassBg, imgSkillType, txtLevel); }

void SimpleUserTowerInfo::Display(EBlockSkillType type, std::optional<int> level) {
  TowerLook::Show(imgClassBg, imgSkillType, type);
  imgClassBg->SetNativeSize();
  // Written in both cases, so an icon used again without a level drops from 18 back to 0.
  imgSkillType->GetRect()->SetAnchoredPosition({0, level ? PictureYAboveLevel : 0});
  txtLevel->SetActive(level.has_value());
  if (level) txtLevel->SetText(Format("Lv.{0}", *level));
}

}  // namespace Lumaris
