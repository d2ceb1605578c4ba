// The keys of the templates that code names directly.
#pragma once

#include <string>

#include "game/skills/EBlockSkillType.h"

namespace Velmora::AssetsKey {

// The keys below spell this folder out in full, so changing it alone moves only the paths that are
// built from it, such as the one in SpriteManager::LoadLevelIcon.
inline constexpr const char* LocalDirectory = "Assets/Orbitile/AA/Local";
inline constexpr const char* GameLoader = "Assets/Orbitile/AA/Local/GameLoader/GameLoader";
inline constexpr const char* LobbyTutorialCanvas =
    "Assets/Orbitile/AA/Local/Lobby/Tutorial/LobbyTutorialCanvas";
inline constexpr const char* LobbyDeckEquippedItem =
    "Assets/Orbitile/AA/Local/Lobby/Deck/LobbyDeckEquippedItem";
inline constexpr const char* LobbyHomeSkillSlot =
    "Assets/Orbitile/AA/Local/Lobby/Home/LobbyHomeSkillSlot";
// The last part of this key is LimitedGoodsItem, without the Lobby of the constant's name, and the
// next two follow suit. A key can't be derived from its constant's name.
inline constexpr const char* LobbyLimitedGoodsItem =
    "Assets/Orbitile/AA/Local/Lobby/Shop/LimitedGoodsItem";
inline constexpr const char* LobbyDailyGoodsItem =
    "Assets/Orbitile/AA/Local/Lobby/Shop/DailyGoodsItem";
inline constexpr const char* LobbyGoldGoodsItem =
    "Assets/Orbitile/AA/Local/Lobby/Shop/GoldGoodsItem";
inline constexpr const char* Match3BlockObject =
    "Assets/Orbitile/AA/Local/Match3/Blocks/BlockObject";
// GetGaugeBlockKey hands out this key and the next two. A further gauge needs both a key here and
// a case in that switch, or its skill falls to the default and gets an empty string.
inline constexpr const char* Match3BlockGaugeSolar =
    "Assets/Orbitile/AA/Local/Match3/Blocks/BlockGaugeSolar";
inline constexpr const char* Match3BlockGaugeClock =
    "Assets/Orbitile/AA/Local/Match3/Blocks/BlockGaugeClock";
inline constexpr const char* Match3BlockGaugeSwitch =
    "Assets/Orbitile/AA/Local/Match3/Blocks/BlockGaugeSwitch";
inline constexpr const char* Match3BoardGrid = "Assets/Orbitile/AA/Local/Match3/Boards/BoardGrid";
inline constexpr const char* Match3BoardObject =
    "Assets/Orbitile/AA/Local/Match3/Boards/BoardObject";
// Effects has a subfolder here, unlike Blocks, Boards, Bullets and Enemies, whose templates lie
// directly in their folder.
inline constexpr const char* Match3SwitchBoardEffect =
    "Assets/Orbitile/AA/Local/Match3/Effects/Switch/SwitchBoardEffect";
inline constexpr const char* Match3BulletObject =
    "Assets/Orbitile/AA/Local/Match3/Bullets/BulletObject";
inline constexpr const char* Match3EnemyObject =
    "Assets/Orbitile/AA/Local/Match3/Enemies/EnemyObject";
inline constexpr const char* Match3EnemyLine = "Assets/Orbitile/AA/Local/Match3/Enemies/EnemyLine";
inline constexpr const char* TutorialLayer = "Assets/Orbitile/AA/Local/Tutorial/TutorialLayer";

/// The template of the skill's gauge; empty for a skill that has none.
std::string GetGaugeBlockKey(Lumaris::EBlockSkillType type);

}  // namespace Velmora::AssetsKey
