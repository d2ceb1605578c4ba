/*
 * Maps a tower type to its sprites and frame size, with the rareness derived from the type alone,
 * so callers need no data row.
 */
#include "game/lobby/towers/TowerLook.h"

#include "engine/ui/Image.h"
#include "game/skills/EBlockSkillTypeExtension.h"

namespace Lumaris {

using EBlockSkillTypeExtension::ToRareness;
using EBlockSkillTypeExtension::ToUiSprite;

void TowerLook::Show(const Ref<Image>& frame, const Ref<Image>& picture, EBlockSkillType type) {
  frame->SetSprite(ToUiSprite(ToRareness(type)));
  picture->SetSprite(ToUiSprite(type));
}

void TowerLook::ShowAtNativeSize(const Ref<Image>& frame, const Ref<Image>& picture,
                                 EBlockSkillType type) {
  Show(frame, picture, type);
  // The sizes follow the sprites just set, so this has to come after Show.
  frame->SetNativeSize();
  picture->SetNativeSize();
}

bool TowerLook::IsLegend(EBlockSkillType type) {
  return ToRareness(type) == EBlockSkillRareness::Legend;
}

// The width is 122 for every tower; only the height differs.
Vec2 TowerLook::SlotFrameSize(EBlockSkillType type) { return {122, IsLegend(type) ? 148 : 142}; }

}  // namespace Lumaris
