/*
 * Fills a bubble with a card for each tower of a sampling group, and keeps bubbles of different
 * rareness from staying open together. They don't know each other: Show posts its rareness through
 * ObserverManager, and an open bubble that receives another's rareness hides. The message that
 * PopupRoyalGoods posts hides an open one too. SetUp must come before Show, because it stores the
 * rareness by which a bubble knows its own post.
 */
#include "game/popups/shop/RoyalGoodsTowerInfo.h"

#include "base/OrderedMap.h"
#include "base/Text.h"
#include "engine/animation/Animator.h"
#include "engine/assets/Fields.h"
#include "engine/assets/Template.h"
#include "engine/ui/Image.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Text.h"
#include "game/lobby/towers/TowerLook.h"

namespace Lumaris {
namespace {

/// What the bubble needs beyond its cards.
constexpr Vec2 BubbleMargin{20, 80};
constexpr float MinBubbleWidth = 170;
constexpr Vec2 BubblePosition{0, 40};

/// The bubbles of the outer rows lean inwards.
float PivotOf(int index, int totalCount) {
  // Four bubbles get 0.25, 0.5, 0.5 and 0.75; one or two stay centred.
  if (totalCount < 3) return 0.5f;
  if (index == 0) return 0.25f;
  return index == totalCount - 1 ? 0.75f : 0.5f;
}

}  // namespace

void RoyalGoodsTowerInfoItem::BindFields(Fields& fields) {
  BIND(imgClassBg, imgSkillTypeBg, txtPercent);
}

void RoyalGoodsTowerInfoItem::SetUp(EBlockSkillType type, std::string chance) {
  TowerLook::ShowAtNativeSize(imgClassBg, imgSkillTypeBg, type);
  txtPercent->SetText(std::move(chance));
}

void RoyalGoodsTowerInfo::BindFields(Fields& fields) {
  BIND(animator, itemContainer, txtTitle, imgBubble, towerInfoItem);
}

void RoyalGoodsTowerInfo::SetUp(EBlockSkillRareness rareness, const std::vector<RewardInfo>& towers,
                                int index, int totalCount) {
  _rareness = rareness;
  txtTitle->SetKey("TOWER_INFO_BUBBLE_TITLE");
  // Each entry of the group is as likely as another: a tower listed more than once is shown once,
  // with the chance of all its entries, so that its card tells its chance and the cards stay few.
  OrderedMap<EBlockSkillType, int> entries;
  for (const RewardInfo& tower : towers) {
    ++entries[EBlockSkillTypeExtension::FromId(CountInfo::IntValueOf(tower.BlockId))];
  }
  const int count = std::ssize(entries);
  SetItemCount(count);
  // A group without towers ends here, with earlier cards already removed, as FitBubble needs at
  // least one card.
  if (count == 0) return;

  for (int i = 0; const auto& [type, times] : entries) {
    // A tower with 2 of 8 entries shows 25%.
    _items[i]->SetUp(type, Format("{0}%", 100.f * times / std::ssize(towers)));
    _items[i++]->SetActive(true);
  }
  FitBubble(count);
  imgBubble->GetRect()->SetPivot({PivotOf(index, totalCount), 0});
  imgBubble->GetRect()->SetAnchoredPosition(BubblePosition);
}

void RoyalGoodsTowerInfo::Show() {
  _isActive = true;
  animator->Rebind();
  animator->Play("PopupRoyalGoodsTowerInfo_show");
  ObserverManager::Instance()->NotifyByValue(EObserverKey::LobbyShopRoyalGoodsShowTowerInfo,
                                             _rareness);
}

void RoyalGoodsTowerInfo::Hide() {
  _isActive = false;
  animator->Rebind();
  animator->Play("PopupRoyalGoodsTowerInfo_hide");
}

void RoyalGoodsTowerInfo::OnReceive(EObserverKey key, Hashtable& param) {
  // Show's own post arrives here as well and must not close the bubble. The hide message carries
  // no rareness and already fails the test of the key.
  const bool isOwnPost = key == EObserverKey::LobbyShopRoyalGoodsShowTowerInfo &&
                         param.Get(key, EBlockSkillRareness::NotDefined) == _rareness;
  if (_isActive && !isOwnPost) Hide();
}

void RoyalGoodsTowerInfo::OnEnable() {
  Listen({EObserverKey::LobbyShopRoyalGoodsShowTowerInfo,
          EObserverKey::LobbyShopRoyalGoodsHideTowerInfo});
}

// Cards from an earlier SetUp are used again; only the difference is destroyed or cloned.
void RoyalGoodsTowerInfo::SetItemCount(int count) {
  while (std::ssize(_items) > count) {
    _items.front()->DestroyNode();
    _items.erase(_items.begin());
  }
  while (std::ssize(_items) < count) {
    _items.push_back(Clone(towerInfoItem, itemContainer->GetNode()));
  }
}

void RoyalGoodsTowerInfo::FitBubble(int count) {
  // ColumnItemCount is the most cards that one row takes. With n for it, n cards give (n - 1) / n
  // + 1 = 1 row, and one card more gives n / n + 1 = 2.
  const Vec2 cells(std::min(count, ColumnItemCount), (count - 1) / ColumnItemCount + 1);
  // Spacing lies only between cells, so it counts one less than the cells each way.
  const Vec2 size =
      itemContainer->CellSize() * cells + itemContainer->Spacing() * (cells - 1.f) + BubbleMargin;
  imgBubble->GetRect()->SetSize({std::max(size.x, MinBubbleWidth), size.y});
}

}  // namespace Lumaris
