/*
 * Translates block types into what the running match attaches to them, by passing each question to
 * the stage data, the relay's player records or the sprite manager.
 */
#include "game/match/board/BlockTypeExtension.h"

#include "engine/render/Sprite.h"
#include "game/framework/assets/SpriteManager.h"
#include "game/framework/util/ProjectExtensionMethod.h"
#include "game/framework/util/RandomUtil.h"
#include "game/framework/util/TutorialTargets.h"
#include "game/match/stage/StageDataManager.h"
#include "game/realtime/RelayServer.h"
#include "game/server/Server.h"

namespace Lumaris {

std::vector<EBlockType> EBlockTypeUtil::GetRandomTypeList() {
  return RandomUtil::GetList(StageDataManager::Current().SpawnableTypes);
}

namespace BlockTypeExtension {

// Depends on the board: the same colour can give another skill for the other group, since the list
// comes from that group's player. Types that are not normal blocks never reach the lookup.
EBlockSkillType ToBlockSkillType(EBlockType type, int groupId) {
  if (!IsNormalBlock(type)) return EBlockSkillType::None;
  const Ref<RelayServer> relay = Server::Instance()->Relay;
  // Without a relay there are no player records to read.
  if (!relay) return EBlockSkillType::None;
  return ProjectExtensionMethod::Get(relay->GetPlayerInfoByGroup(groupId).SkillTypes, type);
}

Sprite ToSprite(EBlockType type, int level) {
  return SpriteManager::Instance()->GetBlockByTypeLevel(type, level);
}

Sprite ToSprite(EBlockType type) { return SpriteManager::Instance()->GetBlockByType(type); }

Sprite ToBulletSprite(EBlockType type) {
  return SpriteManager::Instance()->GetBulletByBlockType(type);
}

std::string ToString(std::span<const EBlockType> types, char delimiter) {
  return ProjectExtensionMethod::ToListString(types, delimiter);
}

}  // namespace BlockTypeExtension
}  // namespace Lumaris
