/*
 * Feeds the two ranking lists from the rankings that ServerModel holds. Nothing is requested here,
 * so UpdateData has to be called again once newer data has arrived.
 */
#include "game/lobby/rank/LobbyRankScrollViews.h"

#include "base/Text.h"
#include "engine/assets/Fields.h"
#include "engine/scene/Node.h"
#include "engine/ui/Text.h"
#include "game/framework/locale/LocaleUtil.h"
#include "game/framework/time/TimeManager.h"
#include "game/server/ServerModel.h"

namespace Lumaris {

void LobbyRankPvpScrollView::BindFields(Fields& fields) {
  LobbyRankScrollView::BindFields(fields);
  BIND(txtEmpty);
}

void LobbyRankPvpScrollView::UpdateData() {
  ShowRanking(ServerModel::Instance()->UserInit.Ranking.PvpRanking);
}

void LobbyRankCoopScrollView::BindFields(Fields& fields) {
  LobbyRankScrollView::BindFields(fields);
  BIND(txtEmpty, txtMonthlyRanking);
}

void LobbyRankCoopScrollView::Initialize() {
  // The server's month, not the device's, picks the title: a month of 3 gives the key
  // LOBBY_RANK_MONTHLY_RANK_3.
  const int month = TimeManager::Instance()->ServerTime().Month();
  txtMonthlyRanking->SetText(LocaleUtil::ToLocale(Format("LOBBY_RANK_MONTHLY_RANK_{0}", month)));
  UpdateData();
}

void LobbyRankCoopScrollView::UpdateData() {
  ShowRanking(ServerModel::Instance()->UserInit.Ranking.CoopRanking);
}

}  // namespace Lumaris
