/*
 * Fills the rows of the versus and co-op rankings from the data handed to each cell. Both kinds
 * share ShowRank for the place and ShowPlayer for a player's panel, where the game type passed
 * along sets the size of the deck's towers.
 */
#include "game/lobby/rank/LobbyRankItems.h"

#include "base/Numbers.h"
#include "base/Text.h"
#include "engine/assets/Fields.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/framework/assets/SpriteManager.h"
#include "game/framework/locale/LocaleUtil.h"
#include "game/lobby/rank/LobbyRankUserInfo.h"
#include "game/match/Match3Config.h"
#include "game/server/ServerModel.h"

namespace Lumaris {
namespace {

constexpr int MedalCount = 3;

void ShowPlayer(LobbyRankUserInfo& panel, EGameType type, const Models::RankedPlayer& player) {
  panel.SetUp(type, player.Nickname, SaturateToInt(player.Trophy), player.MatchDeck);
}

}  // namespace

void ShowRank(const Ref<Image>& medal, const Ref<Text>& number, int rank) {
  // Ranks 1 to 3 use the sprites ranking_1 to ranking_3, and rank 4 shows the text 4. Both objects
  // are switched each time, as a reused row may have shown the other.
  const bool hasMedal = rank >= 1 && rank <= MedalCount;
  medal->SetActive(hasMedal);
  number->SetActive(!hasMedal);
  if (!hasMedal) return number->SetText(ToText(rank));
  medal->SetSprite(SpriteManager::Instance()->Get(Format("ranking_{0}", rank)));
  medal->SetNativeSize();
}

void LobbyRankPvpItem::BindFields(Fields& fields) { BIND(imgRankIconTop3, txtRank, userInfo); }

void LobbyRankPvpItem::UpdateContent(const LobbyRankPvpScrollViewData& row) {
  ShowRank(imgRankIconTop3, txtRank, row.rank);
  ShowPlayer(*userInfo, EGameType::Pvp, row.item);
}

void LobbyRankCoopItem::BindFields(Fields& fields) {
  BIND(imgRankIconTop3, txtWave, txtRank, userInfo1, userInfo2);
}

void LobbyRankCoopItem::UpdateContent(const LobbyRankCoopScrollViewData& row) {
  ShowRank(imgRankIconTop3, txtRank, row.rank);
  txtWave->SetText(Format("{0} {1}", LocaleUtil::ToLocale("COMMON_TEXT_WAVE"), row.item.MaxWave));
  // Puts the player first in their own pair: as host through this test, as guest because the guest
  // comes first whenever it fails. Pairs of other players therefore show the guest first.
  const bool isHost = row.item.Host.UserId == ServerModel::Instance()->UserInit.UserId;
  ShowPlayer(*userInfo1, EGameType::CoOp, isHost ? row.item.Host : row.item.Guest);
  ShowPlayer(*userInfo2, EGameType::CoOp, isHost ? row.item.Guest : row.item.Host);
}

}  // namespace Lumaris
