/*
 * Fills one player's panel in a ranking row. Nickname, trophies and deck are set at once, while
 * the icon of the level, which is derived from the trophies, follows when its sprite has loaded.
 */
#include "game/lobby/rank/LobbyRankUserInfo.h"

#include "base/Text.h"
#include "engine/assets/Fields.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/data/statics/Statics.h"
#include "game/framework/assets/SpriteManager.h"
#include "game/lobby/rank/LobbyRankSkillItem.h"
#include "game/skills/EBlockSkillType.h"
#include "game/ui/ShownNickname.h"

namespace Lumaris {

void LobbyRankUserInfo::BindFields(Fields& fields) {
  BIND(imgLevelIcon, txtNickname, txtTrophy, skillItems);
}

void LobbyRankUserInfo::SetUp(EGameType type, const std::string& nickname, int trophy,
                              const std::vector<Models::SimpleBlock>& deck) {
  // The cell is reused: nothing of the row that it showed before may stay or arrive late.
  _iconLoad.Stop();
  _iconLoad = LoadLevelIcon(Statics::Instance()->GetUserLevelByTrophy(trophy));
  txtNickname->SetText(ShownNickname(nickname));
  txtTrophy->SetText(ToText(trophy));
  for (size_t i = 0; i < skillItems.size(); ++i) {
    // Slots beyond the deck are hidden, and towers beyond the slots are left out: a deck of 3 in 5
    // slots hides the last 2.
    skillItems[i]->SetActive(i < deck.size());
    if (i >= deck.size()) continue;
    skillItems[i]->SetUp(type, EBlockSkillTypeExtension::FromId(deck[i].Id));
    skillItems[i]->GetNode()->SetLocalScale(1);
  }
}

Task<> LobbyRankUserInfo::LoadLevelIcon(int level) {
  // Cleared first, so that the former player's icon is not seen during the load.
  imgLevelIcon->SetSprite(nullptr);
  const Sprite icon = co_await SpriteManager::LoadLevelIcon(level);
  imgLevelIcon->SetSprite(icon);
}

}  // namespace Lumaris
