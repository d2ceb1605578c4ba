// The two lists of the ranking tab.
#pragma once

#include <vector>

#include "game/framework/ui/ScrollRectEx.h"
#include "game/lobby/rank/LobbyRankItems.h"
#include "game/ui/ScrollViewController.h"

namespace Velmora {
class Text;
}  // namespace Velmora

namespace Lumaris {

template <typename Item>
class LobbyRankScrollView : public ScrollViewController<LobbyRankRow<Item>> {
 public:
  /// False for a sideways drag, which belongs to the tab slider.
  bool IsScrolling() const {
    return this->OwnNode().template GetComponent<ScrollRectEx>()->IsScrolling;
  }

 protected:
  /// `ranking` is best first. The page need not be showing.
  void ShowRanking(const std::vector<Item>& ranking) {
    auto& rows = this->CellData();
    rows.clear();
    for (const Item& item : ranking) rows.push_back({static_cast<int>(rows.size()) + 1, item});
    this->ReloadData(true, false);
    if (txtEmpty) txtEmpty->SetActive(rows.empty());
  }

  Ref<Node> txtEmpty;
};

class LobbyRankPvpScrollView : public LobbyRankScrollView<Models::PvpRankingItem> {
 public:
  void BindFields(Fields& fields) override;
  void Initialize() { UpdateData(); }
  void UpdateData();
};

class LobbyRankCoopScrollView : public LobbyRankScrollView<Models::CoopRankingItem> {
 public:
  void BindFields(Fields& fields) override;
  void Initialize();
  void UpdateData();

 private:
  Ref<Text> txtMonthlyRanking;
};

}  // namespace Lumaris
