// The game's enumerations that the framework's signatures name.
#pragma once

namespace Lumaris {
enum class EBlockSkillType;
enum class EBlockType;
enum class EBoardType;
enum class EEnemyType;
enum class EObstacleType;
}  // namespace Lumaris
