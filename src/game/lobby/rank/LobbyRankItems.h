// The rows of the two rankings.
#pragma once

#include "game/server/records/RankingRecords.h"
#include "game/ui/ScrollViewBaseCell.h"

namespace Velmora {
class Image;
class Text;
}  // namespace Velmora

namespace Lumaris {

class LobbyRankUserInfo;

template <typename Item>
struct LobbyRankRow {
  /// From 1.
  int rank = 0;
  Item item;
};

using LobbyRankPvpScrollViewData = LobbyRankRow<Models::PvpRankingItem>;
using LobbyRankCoopScrollViewData = LobbyRankRow<Models::CoopRankingItem>;

/// A medal for the first three places, and a number for the rest.
void ShowRank(const Ref<Image>& medal, const Ref<Text>& number, int rank);

class LobbyRankPvpItem : public ScrollViewBaseCell<LobbyRankPvpScrollViewData> {
 public:
  void BindFields(Fields& fields) override;
  void UpdateContent(const LobbyRankPvpScrollViewData& row) override;

 private:
  Ref<Image> imgRankIconTop3;
  Ref<Text> txtRank;
  Ref<LobbyRankUserInfo> userInfo;
};

class LobbyRankCoopItem : public ScrollViewBaseCell<LobbyRankCoopScrollViewData> {
 public:
  void BindFields(Fields& fields) override;
  void UpdateContent(const LobbyRankCoopScrollViewData& row) override;

 private:
  Ref<Image> imgRankIconTop3;
  Ref<Text> txtWave, txtRank;
  Ref<LobbyRankUserInfo> userInfo1, userInfo2;
};

}  // namespace Lumaris
