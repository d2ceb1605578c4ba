// What a block type stands for in the running match: its skill, its sprites, its text.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "game/match/board/EBlockType.h"
#include "game/skills/EBlockSkillType.h"

namespace Velmora {
class Sprite;
}

namespace Lumaris {

namespace EBlockTypeUtil {
/// The stage's spawnable types in a random order.
std::vector<EBlockType> GetRandomTypeList();
}  // namespace EBlockTypeUtil

namespace BlockTypeExtension {

/// The skill that the card of the board's owner gives the colour, if any.
EBlockSkillType ToBlockSkillType(EBlockType type, int groupId);
Sprite ToSprite(EBlockType type, int level);
Sprite ToSprite(EBlockType type);
Sprite ToBulletSprite(EBlockType type);
/// The types' numbers.
std::string ToString(std::span<const EBlockType> types, char delimiter);

}  // namespace BlockTypeExtension
}  // namespace Lumaris
