/*
 * Sets up the sections of the shop list, puts the list back to its top, and scrolls it to a chosen
 * section. Init has to run after the fields are bound, since it copies the bound sections into
 * _containers, which ScrollTo later indexes by the value of Goods. UpdateView rewinds the list
 * only while another tab is the current one.
 */
#include "game/lobby/shop/LobbyShop.h"

#include "base/Numbers.h"
#include "engine/assets/Fields.h"
#include "engine/tween/Tween.h"
#include "game/framework/ui/ScrollRectEx.h"
#include "game/lobby/LobbyMain.h"
#include "game/lobby/shop/ShopCancellationContainer.h"
#include "game/lobby/shop/ShopDailyGoodsContainer.h"
#include "game/lobby/shop/ShopDiaGoodsContainer.h"
#include "game/lobby/shop/ShopGoldGoodsContainer.h"
#include "game/lobby/shop/ShopLimitedGoodsContainer.h"
#include "game/lobby/shop/ShopPremiumGoodsContainer.h"
#include "game/lobby/shop/ShopRoyalGoodsContainer.h"
#include "game/server/ServerModel.h"

namespace Lumaris {
namespace {

constexpr float ScrollSpeed = 4000;
constexpr float MinScrollSeconds = 0.2f;
constexpr float MaxScrollSeconds = 0.5f;
constexpr int OwnedPremiumPlace = 5;

}  // namespace

void LobbyShop::BindFields(Fields& fields) {
  LobbyViewBase::BindFields(fields);
  BIND(scrollRect, premiumGoodsContainer, limitedGoodsContainer, dailyGoodsContainer,
       royalGoodsContainer, diaGoodsContainer, goldGoodsContainer, cancellationContainer);
}

void LobbyShop::Init() {
  _containers = {premiumGoodsContainer, limitedGoodsContainer, dailyGoodsContainer,
                 royalGoodsContainer,   diaGoodsContainer,     goldGoodsContainer,
                 cancellationContainer};
  // Set first, so that a section that fails does not keep the boot waiting.
  Initialized = true;
  premiumGoodsContainer->SetUp();
  limitedGoodsContainer->SetUp();
  dailyGoodsContainer->SetUp();
  royalGoodsContainer->SetUp();
  goldGoodsContainer->SetUp();
  diaGoodsContainer->SetUp();
  cancellationContainer->SetUp();
}

void LobbyShop::UpdateView() {
  // While the shop is the current tab the list is left alone, so the player does not lose their
  // place.
  if (LobbyMain::Instance()->CurrentLobbyType() == ELobbyType::Shop) return;
  // Running movement is ended before the position is set; otherwise a tween on the content could
  // carry it away from the top again.
  KillTweens(scrollRect->Content()->GetNode());
  scrollRect->StopMovement();
  // The content is pinned to the top of its viewport, so the top of the list is at 0.
  scrollRect->Content()->SetAnchoredPosition({0, 0});
  UpdateGoodsSiblingOrder();
  // The player's class may have changed.
  if (Initialized) royalGoodsContainer->SetUp();
}

bool LobbyShop::IsTabSlidingLocked() const {
  return scrollRect->IsScrolling || LobbyViewBase::IsTabSlidingLocked();
}

// The distance is the summed height of the entries before the target in _containers, cut to what
// the content can scroll, and 0 if it is shorter than the viewport. With a negative time, 1200
// units take 1200 / 4000 = 0.3 seconds; anything under 800 takes 0.2 and anything over 2000 takes
// 0.5.
void LobbyShop::ScrollTo(Goods target, float seconds) {
  float above = 0;
  for (int i = 0; i < ToInt(target); ++i) above += RectOf(_containers.at(i))->Height();
  const float limit = scrollRect->Content()->Height() - scrollRect->GetRect()->Height();
  const float distance = std::max(0.f, std::min(above, limit));
  if (seconds < 0) seconds = Clamp(distance / ScrollSpeed, MinScrollSeconds, MaxScrollSeconds);
  scrollRect->Move(distance, seconds);
}

void LobbyShop::UpdateGoodsSiblingOrder() {
  const Models::Attr& owned = ServerModel::Instance()->UserInit.Attr;
  const bool hasBoth = owned.SeasonPass.Enabled && owned.CoopTicket.Extended != 0;
  // Sibling places count from 0, so place 5 leaves five siblings ahead of the section.
  const int place = hasBoth ? OwnedPremiumPlace : 0;
  const Ref<Node> section = premiumGoodsContainer->GetNode();
  if (section->SiblingIndex() != place) section->SetSiblingIndex(place);
}

}  // namespace Lumaris
