/*
 * Looks up a gold pack by its id, shows it, and answers true once the player presses buy with
 * enough diamonds. Nothing is spent here: the check only reads the balance that the client holds,
 * and the answer is all that a press leads to.
 */
#include "game/popups/shop/PopupGoldGoods.h"

#include "base/Log.h"
#include "engine/assets/Fields.h"
#include "engine/ui/Text.h"
#include "game/data/rewards/RewardParser.h"
#include "game/data/statics/Statics.h"
#include "game/popups/PopupManager.h"
#include "game/server/ServerModel.h"

namespace Lumaris {
namespace {

// An expression that doesn't parse, or that can't be reduced to one simple reward, counts as 0.
int AmountOf(std::string_view expression) {
  const auto rewards = RewardParser::ParseRewardBnfStyle(expression);
  const auto simple = rewards ? rewards->ToSimpleReward() : std::nullopt;
  return simple ? CountInfo::IntValueOf(simple->CountInfo) : 0;
}

}  // namespace

std::optional<GoldPack> GoldPack::Find(int goodsId) {
  const auto row = Statics::Instance()->Purchase.Get(goodsId);
  if (row) return GoldPack{AmountOf(row->Price), AmountOf(row->Reward)};
  Log::Error("Static doesn't have the id - {0}", goodsId);
  return {};
}

void PopupGoldGoods::BindFields(Fields& fields) {
  PopupBase::BindFields(fields);
  BIND(txtTitle, txtContents, txtGoldCount, txtPrice, btnBuy, btnCancel, btnClose);
}

void PopupGoldGoods::SetUp(int goodsId) {
  const auto pack = GoldPack::Find(goodsId);
  if (!pack) return;
  _price = pack->Price;
  txtTitle->SetKey("COMMON_TEXT_GOLD");
  txtContents->SetKey("POPUP_GOLD_GOODS_CONTENTS");
  // The pack's gold and price are shown too, so that the player sees what the diamonds buy.
  txtGoldCount->SetText(std::to_string(pack->Gold));
  txtPrice->SetText(std::to_string(_price));
  SetButtonAction(btnBuy, [this] { OnBtnBuyClicked(); });
  SetCloseButton(btnCancel);
  SetCloseButton(btnClose);
}

void PopupGoldGoods::OnBtnBuyClicked() {
  // A balance equal to the price is enough. With less, the alert appears and no answer is given,
  // so this popup stays as it is.
  if (ServerModel::Instance()->UserInit.Attr.Currency.TotalDia() < _price) {
    PopupManager::Instance()->ShowAlert("NOT_ENOUGH_DIA");
    return;
  }
  Answer("purchase", true);
}

}  // namespace Lumaris
