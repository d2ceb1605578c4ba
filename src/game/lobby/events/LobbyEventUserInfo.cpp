/*
 * Fills the part of a ranking row that describes one member. SetUp can run repeatedly on the same
 * object for different members, so it stops the pending icon load and sets each skill slot anew.
 * The level icon arrives later through ShowLevelIcon, and the score is left to the subclass's
 * ShowScore.
 */
#include "game/lobby/events/LobbyEventUserInfo.h"

#include "base/Text.h"
#include "engine/assets/Fields.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/data/statics/Statics.h"
#include "game/events/solo/SoloEvent.h"
#include "game/framework/assets/SpriteManager.h"
#include "game/lobby/rank/LobbyRankSkillItem.h"
#include "game/server/ServerModel.h"
#include "game/ui/ShownNickname.h"

namespace Lumaris {
namespace {

constexpr float TowerScale = 0.65f;
constexpr Color OwnTimeOutline = Color::FromHex(0x824900);
constexpr Color OtherTimeOutline = Color::FromHex(0x005842);

}  // namespace

void LobbyEventUserInfo::BindFields(Fields& fields) {
  BIND(imgLevelIcon, txtNickname, txtPoint, skillItems);
}

void LobbyEventUserInfo::SetUp(EGameType gameType, const Models::EventGroupUserInfo& member) {
  // The row may have been somebody else's a moment ago.
  _levelIconLoad.Stop();
  // Kept so that the next SetUp can stop it; a late icon would otherwise land on another member's
  // row.
  _levelIconLoad =
      ShowLevelIcon(Statics::Instance()->GetUserLevelByTrophy(SaturateToInt(member.Trophy)));
  txtNickname->SetText(ShownNickname(member.Nickname));
  ShowScore(member);

  // Goes by slot and not by deck entry: with five slots and a deck of three, slots 3 and 4 are
  // hidden.
  for (size_t slot = 0; slot < skillItems.size(); ++slot) {
    skillItems[slot]->SetActive(slot < member.MatchDeck.size());
    if (slot >= member.MatchDeck.size()) continue;
    skillItems[slot]->SetUp(gameType, EBlockSkillTypeExtension::FromId(member.MatchDeck[slot].Id));
    skillItems[slot]->GetNode()->SetLocalScale(TowerScale);
  }
}

Task<> LobbyEventUserInfo::ShowLevelIcon(int level) {
  if (const Sprite icon = co_await SpriteManager::LoadLevelIcon(level)) {
    imgLevelIcon->SetSprite(icon);
  }
}

void LobbyEventSupportTowerUserInfo::ShowScore(const Models::EventGroupUserInfo& member) {
  txtPoint->SetText(ToText(member.Score));
}

// The score is a time here, and the player's own gets a different outline.
void LobbyEventChallengeModeUserInfo::ShowScore(const Models::EventGroupUserInfo& member) {
  const bool isOwn = member.UserId == ServerModel::Instance()->UserInit.UserId;
  txtPoint->SetText(PlayTimeText(SaturateToInt(member.Score)));
  txtPoint->SetOutlineColor(isOwn ? OwnTimeOutline : OtherTimeOutline);
}

}  // namespace Lumaris
