/*
 * Places offer cards under the section's title, either the player's single offer or the whole
 * reviewOffers list, and counts down to midnight. At midnight ResetGoods fetches the next offer,
 * replaces the card and starts the count again. AddOffer is shared by both ways and places a card
 * by the length of _items, so the list's content decides where the next one lands.
 */
#include "game/lobby/shop/ShopLimitedGoodsContainer.h"

#include "base/Log.h"
#include "base/Text.h"
#include "engine/assets/Fields.h"
#include "engine/assets/Template.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Text.h"
#include "game/data/statics/StaticsExtensions.h"
#include "game/framework/config/VmGameConfig.h"
#include "game/framework/util/SceneExtensions.h"
#include "game/lobby/shop/LimitedGoodsItem.h"
#include "game/lobby/shop/ShopCountdown.h"
#include "game/server/Server.h"
#include "game/server/ServerModel.h"
#include "platform/device/Device.h"

namespace Lumaris {
namespace {

constexpr const char* ItemKey = "Lobby/Shop/LimitedGoodsItem";
constexpr float FirstOfferY = -340;
// Cards are laid out by hand: the first at -340, the second at -790, the third at -1240.
constexpr float OfferPitch = 450;
constexpr float ReviewHeightPerOffer = 500;
constexpr float ReviewTitleHeight = 100;

}  // namespace

void ShopLimitedGoodsContainer::BindFields(Fields& fields) {
  BIND(txtMainTitle, txtRemainTimeToRefresh, layoutElement, reviewOffers);
}

void ShopLimitedGoodsContainer::SetUp() {
  txtMainTitle->SetKey("LOBBY_SHOP_LIMITED_PRODUCT");
  CheckIosAppReview() ? DisplayAllSpecialOfferItems() : SetUpSpecialOfferItem();
  StartCountdown();
}

// True only on an Apple device with reviewOffers bound, when the version in the system statics
// equals this game's version. An empty version never matches.
bool ShopLimitedGoodsContainer::CheckIosAppReview() const {
  if (!Device::IsApple() || reviewOffers.empty()) return false;
  const std::string version = StaticsExtensions::GetSystem(StaticSystem::IosAppStoreReview, "");
  return !IsNullOrEmpty(version) && VersionInfo(version) == VmGameConfig::GameVersionInfo();
}

Task<> ShopLimitedGoodsContainer::SetUpSpecialOfferItem() {
  // The old card goes first, because AddOffer moves a new one down for each item still in the
  // list.
  ExtensionMethod::DestroySceneObjectList(_items);
  const std::string name = ServerModel::Instance()->UserInit.SpecialOffer.OfferName;
  const auto payment = StaticsExtensions::GetByProductName(Statics::Instance()->Payment, name);
  // An offer name without a payment row is logged, and the section is left without a card.
  if (!payment)
    co_return Log::Error("[ShopLimitedGoodsContainer] Payment is null - offer : {0}", name);
  if (co_await AddOffer(payment)) layoutElement->SetPreferredHeight(ContainerHeight);
}

Task<> ShopLimitedGoodsContainer::DisplayAllSpecialOfferItems() {
  for (const std::string& productId : reviewOffers) {
    const auto rows = Statics::Instance()->GetPaymentByProductId(productId);
    // A product without rows is skipped, but a card that cannot be created ends the run before the
    // height is set.
    if (!rows.empty() && !co_await AddOffer(rows.front())) co_return;
  }
  // Three cards give 500 * 3 + 100 = 1600.
  layoutElement->SetPreferredHeight(ReviewHeightPerOffer * _items.size() + ReviewTitleHeight);
}

// The row is taken by value so that this task shares its ownership while it waits for the node.
Task<bool> ShopLimitedGoodsContainer::AddOffer(std::shared_ptr<StaticPayment> payment) {
  const Ref<Node> node = co_await InstantiateAsync(ItemKey, GetNode());
  if (!node) co_return false;
  RectOf(node)->SetAnchoredPosition({0, FirstOfferY - OfferPitch * _items.size()});
  _items.push_back(node->GetComponent<LimitedGoodsItem>());
  _items.back()->SetData(*payment);
  co_return true;
}

void ShopLimitedGoodsContainer::StartCountdown() {
  txtRemainTimeToRefresh->StartToMidnight([this] { ResetGoods(); });
}

Task<> ShopLimitedGoodsContainer::ResetGoods() {
  const Ref<Server> server = Server::Instance();
  // A failed request is repeated until it is answered, so the old card stays up until then.
  if (!(co_await server->SpecialOffer(ServerModel::Instance()->Token())).Success) {
    co_await Server::AskAgainUntilAnswered(EServerApi::SpecialOffer, [server] {
      return server->GetSpecialOfferParams(ServerModel::Instance()->Token());
    });
  }
  SetUpSpecialOfferItem();
  StartCountdown();
}

}  // namespace Lumaris
