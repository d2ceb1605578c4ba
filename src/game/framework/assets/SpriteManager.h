// The one table from sprite name to sprite. An atlas is a folder of assets/Art/, named by the last
// part of its key. Lookups load nothing: a name that is not in the table gives a null sprite.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/render/Sprite.h"
#include "game/framework/singletons/SceneSingleton.h"
#include "game/skills/EBlockSkillType.h"

namespace Lumaris {
enum class EBlockType;
enum class EBoardType;
enum class EEnemyType;
enum class EObstacleType;
}  // namespace Lumaris

namespace Velmora {

class SpriteManager : public SceneSingleton<SpriteManager> {
 public:
  using SpriteVisitor = std::function<void(const std::string& name, const Sprite& sprite)>;

  /// Loads the permanent atlases. It ends with `SpriteLoaded` or with `LoadFailed`, so whoever
  /// waits for the first must also watch the second.
  Task<> Init();
  bool SpriteLoaded() const { return _spriteLoaded; }
  /// A permanent atlas is missing. That has been logged, and the game cannot start.
  bool LoadFailed() const { return _loadFailed; }

  Sprite Get(const std::string& name) const;
  Sprite GetUiSprite(const std::string& name) const { return Get(name); }
  Sprite GetBgImage(const std::string& name) const { return Get(name); }
  Sprite GetBlockByType(Lumaris::EBlockType type) const;
  Sprite GetBlockByTypeLevel(Lumaris::EBlockType type, int level) const;
  Sprite GetBoardSprite(Lumaris::EBoardType type) const;
  Sprite GetBulletByBlockType(Lumaris::EBlockType type) const;
  Sprite GetEnemySprite(Lumaris::EEnemyType type) const;
  Sprite GetBlockSkillByType(Lumaris::EBlockSkillType type) const;
  Sprite GetObstacleByType(Lumaris::EObstacleType type) const;
  Sprite GetUiDeckImage(Lumaris::EBlockSkillType type) const;

  // These throw for an atlas that does not exist. The first sprite of a name wins.
  Task<> LoadPermanentAtlasAsync(std::string name);
  Task<> LoadTemporaryAtlasAsync(std::string atlasPath);
  Task<std::vector<Sprite>> LoadAtlasAsync(std::string atlasPath, SpriteVisitor forEach);
  std::vector<Sprite> LoadAtlas(const std::string& atlasPath, const SpriteVisitor& forEach);
  void LoadPermanentAtlas(const std::string& name);
  void LoadSpriteAtlasTest(const std::string& name);

  /// Takes out the names that a temporary atlas added.
  void RemoveAtlas(const std::string& atlasName);

  /// The task belongs to the caller, so the callback never outlives it.
  static Task<Sprite> LoadLevelIcon(int level, std::function<void(Sprite)> callback = nullptr);

 private:
  using Table = std::unordered_map<std::string, Sprite>;

  static bool AddSprite(Table& table, const std::string& name, const Sprite& sprite);

  Table _sprites;
  Table _testSprites;
  std::map<std::string, std::vector<std::string>> _tempSprites;
  bool _spriteLoaded = false;
  bool _loadFailed = false;
};

}  // namespace Velmora
