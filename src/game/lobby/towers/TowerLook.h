// How a tower is shown outside a match: its picture on the frame of its rareness.
#pragma once

#include "base/Geometry.h"
#include "engine/lifetime/Ref.h"
#include "game/Namespace.h"
#include "game/skills/EBlockSkillType.h"

namespace Velmora {
class Image;
}  // namespace Velmora

namespace Lumaris {

namespace TowerLook {

/// Sets the two sprites, and leaves their sizes alone.
void Show(const Ref<Image>& frame, const Ref<Image>& picture, EBlockSkillType type);
void ShowAtNativeSize(const Ref<Image>& frame, const Ref<Image>& picture, EBlockSkillType type);
bool IsLegend(EBlockSkillType type);
/// Of the frame in a slot. A legend's has a crest.
Vec2 SlotFrameSize(EBlockSkillType type);

}  // namespace TowerLook

}  // namespace Lumaris
