/*
 * Fills a table of sprites by name from atlases and answers lookups from it. Init loads the
 * permanent atlases in turn, each passing through LoadAtlas and AddSprite. Temporary atlases share
 * that table, and _tempSprites records which names each one added so that RemoveAtlas can take out
 * just those. The typed getters build a name from a prefix and the enum's number, then call Get.
 */
#include "game/framework/assets/SpriteManager.h"

#include "base/Text.h"
#include "game/combat/enemies/EnemyData.h"
#include "game/framework/assets/AssetsUtil.h"
#include "game/match/board/EBlockType.h"

namespace Velmora {
namespace {

constexpr const char* PermanentAtlases[] = {
    "Assets/Orbitile/AA/Local/Textures/BlockSpriteAtlas",
    "Assets/Orbitile/AA/Local/Textures/EnemySpriteAtlas",
    "Assets/Orbitile/AA/Local/Textures/UiInGameSpriteAtlas",
    "Assets/Orbitile/AA/Local/Textures/UiCommon",
    "Assets/Orbitile/AA/Local/Textures/UiLobbySpriteAtlas",
    "Assets/Orbitile/AA/Local/Textures/UiRewards",
};

// The enum's number is part of the sprite's name: value 3 with "boards_" gives "boards_3".
// Renumbering an enum would make lookups miss or hit other sprites.
template <typename Enum>
std::string Numbered(std::string_view prefix, Enum type) {
  return fmt::format("{}{}", prefix, static_cast<int>(type));
}

}  // namespace

Task<> SpriteManager::Init() {
  if (_spriteLoaded) co_return;
  // Cleared so that Init can be called again after a failure. Sprites from atlases that did load
  // are still in the table, and a second run logs them as duplicates.
  _loadFailed = false;
  try {
    for (const char* atlas : PermanentAtlases) co_await LoadPermanentAtlasAsync(atlas);
    _spriteLoaded = true;
  } catch (const std::runtime_error& error) {
    Log::Error("{}", error.what());
    _loadFailed = true;
  }
}

Sprite SpriteManager::Get(const std::string& name) const {
  const auto found = _sprites.find(name);
  return found == _sprites.end() ? nullptr : found->second;
}

Sprite SpriteManager::GetBlockByType(Lumaris::EBlockType type) const {
  return Get(Numbered("blocks_", type));
}

// A normal block of number 2 at level 3 is "blocks_2_3". For other blocks the level is ignored and
// the name is just "blocks_" and the number.
Sprite SpriteManager::GetBlockByTypeLevel(Lumaris::EBlockType type, int level) const {
  if (!Lumaris::IsNormalBlock(type)) return GetBlockByType(type);
  return Get(fmt::format("{}_{}", Numbered("blocks_", type), level));
}

Sprite SpriteManager::GetBoardSprite(Lumaris::EBoardType type) const {
  return Get(Numbered("boards_", type));
}

Sprite SpriteManager::GetBulletByBlockType(Lumaris::EBlockType type) const {
  const Sprite own = Get(Numbered("bullets_", type));
  // A block without a bullet of its own borrows the one numbered 1.
  return own ? own : Get("bullets_1");
}

// All types that count as normal share the one sprite of EEnemyType::Normal.
Sprite SpriteManager::GetEnemySprite(Lumaris::EEnemyType type) const {
  return Get(Numbered(
      "enemy_", Lumaris::EnemyDataExtensions::IsNormal(type) ? Lumaris::EEnemyType::Normal : type));
}

Sprite SpriteManager::GetBlockSkillByType(Lumaris::EBlockSkillType type) const {
  return Get(Numbered("blockSkillTypes_", type));
}

Sprite SpriteManager::GetObstacleByType(Lumaris::EObstacleType type) const {
  return Get(Numbered("obstacles_", type));
}

Sprite SpriteManager::GetUiDeckImage(Lumaris::EBlockSkillType type) const {
  return Get(Numbered("ui_deck_skill_", type));
}

Task<> SpriteManager::LoadPermanentAtlasAsync(std::string name) {
  co_await NextFrame();
  LoadPermanentAtlas(name);
}

Task<> SpriteManager::LoadTemporaryAtlasAsync(std::string atlasPath) {
  // The lookup also creates an empty entry, which marks the request during the wait. RemoveAtlas
  // erases it, and the check after the wait then drops the load.
  if (!_tempSprites[atlasPath].empty()) co_return;
  co_await NextFrame();
  // It may have been removed, or loaded by another call, meanwhile.
  const auto entry = _tempSprites.find(atlasPath);
  if (entry == _tempSprites.end() || !entry->second.empty()) co_return;
  LoadAtlas(atlasPath, [&](const std::string& name, const Sprite& sprite) {
    // Only names that were really added are recorded. If "a" is already in the table and the atlas
    // holds "a" and "b", just "b" is noted, so RemoveAtlas leaves the earlier "a" alone.
    if (AddSprite(_sprites, name, sprite)) entry->second.push_back(name);
  });
}

Task<std::vector<Sprite>> SpriteManager::LoadAtlasAsync(std::string atlasPath,
                                                        SpriteVisitor forEach) {
  co_await NextFrame();
  co_return LoadAtlas(atlasPath, forEach);
}

std::vector<Sprite> SpriteManager::LoadAtlas(const std::string& atlasPath,
                                             const SpriteVisitor& forEach) {
  std::vector<Sprite> atlas = Sprite::LoadAtlas(atlasPath);
  // Thrown before the first visit, so an atlas without sprites changes no table.
  if (atlas.empty()) throw std::runtime_error("[SpriteManager] Can't load atlas " + atlasPath);
  for (const Sprite& sprite : atlas) forEach(Replace(sprite.Name(), "(Clone)", ""), sprite);
  return atlas;
}

void SpriteManager::LoadPermanentAtlas(const std::string& name) {
  // std::ref is needed because bind_front stores copies of its arguments; without it the sprites
  // would land in a copy of the table.
  LoadAtlas(name, std::bind_front(&AddSprite, std::ref(_sprites)));
}

void SpriteManager::LoadSpriteAtlasTest(const std::string& name) {
  LoadAtlas(name, std::bind_front(&AddSprite, std::ref(_testSprites)));
}

void SpriteManager::RemoveAtlas(const std::string& atlasName) {
  // Extracting the entry also lets the atlas be loaded again later. A permanent atlas has no
  // entry, so its name does nothing here.
  const auto atlas = _tempSprites.extract(atlasName);
  if (!atlas) return;
  for (const std::string& name : atlas.mapped()) _sprites.erase(name);
}

// Bypasses the table, so it works without Init, and the icon is not found by Get.
Task<Sprite> SpriteManager::LoadLevelIcon(int level, std::function<void(Sprite)> callback) {
  const Sprite icon = co_await AssetsUtil::LoadAsset<Sprite>(Format(
      "{0}/Lobby/Textures/LevelIcons/ui_level_icon_{1}.png", AssetsKey::LocalDirectory, level));
  if (callback) callback(icon);
  co_return icon;
}

bool SpriteManager::AddSprite(Table& table, const std::string& name, const Sprite& sprite) {
  // emplace leaves an existing entry untouched, which is how the first sprite of a name wins.
  const bool added = table.emplace(name, sprite).second;
  if (!added) Log::Warning("Duplicate sprite name : {}", name);
  return added;
}

}  // namespace Velmora
