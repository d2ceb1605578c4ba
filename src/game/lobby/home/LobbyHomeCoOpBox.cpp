/*
 * Shows how many co-op keys the player holds as a gauge, a text and a glow, and leads to the box
 * that they open. The count comes from ServerModel, and SetUp, a claim and the events all show it
 * through UpdateCoOpKey. While a reward flies in, _delivery holds the counts before and after it,
 * and the gauge shows values between them. A tap opens the info popup, whose results decide
 * whether ClaimCoOpBox asks the server.
 */
#include "game/lobby/home/LobbyHomeCoOpBox.h"

#include "base/Numbers.h"
#include "base/Text.h"
#include "engine/animation/Animator.h"
#include "engine/assets/Fields.h"
#include "engine/scene/Node.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/data/rewards/RewardTypes.h"
#include "game/data/statics/Statics.h"
#include "game/framework/locale/LocaleUtil.h"
#include "game/popups/PopupBase.h"
#include "game/popups/PopupManager.h"
#include "game/popups/rewards/RewardManager.h"
#include "game/server/ResponseData.h"
#include "game/server/Server.h"
#include "game/server/ServerModel.h"
#include "platform/analytics/Analytics.h"

namespace Lumaris {
namespace {

constexpr Vec2 FullGaugeSize{117, 40};
constexpr float GlowFadeSeconds = 0.5f;
constexpr float FailureNoticeSeconds = 2;

int KeyCount() { return SaturateToInt(ServerModel::Instance()->UserInit.Attr.Currency.CoopKey); }

}  // namespace

void LobbyHomeCoOpBox::BindFields(Fields& fields) {
  BIND(txtTitle, txtCoOpKey, imgCoOpKeySlider, imgBoxBgOn, imgBoxHalo, imgCoOpKeyIcon);
  BIND(btnOpenRewardBox, animator);
}

void LobbyHomeCoOpBox::SetUp() {
  txtTitle->SetText(LocaleUtil::ToLocale("LOBBY_HOME_COOP_KEY_BOX_TITLE"));
  SetButtonAction(btnOpenRewardBox, [this] { ShowPopupCoopBox(); });
  UpdateCoOpKey(KeyCount(), false);
}

void LobbyHomeCoOpBox::UpdateCoOpKey(int count, bool tween) {
  // With 10 of 40 keys the share is 0.25, so the gauge is 29.25 wide instead of 117 and keeps its
  // height of 40.
  const float share = InverseLerp(0, TotalCoOpKeyCount, count);
  imgCoOpKeySlider->GetRect()->SetSizeDelta(FullGaugeSize * Vec2(share, 1));
  txtCoOpKey->SetText(Format("{0} / {1}", count, TotalCoOpKeyCount));

  const bool isFull = count >= TotalCoOpKeyCount;
  animator->Rebind();
  animator->Play(isFull ? "CoOpBoxAnim_full" : "CoOpBoxAnim_idle");
  const float alpha = isFull ? 1 : 0;
  for (const Ref<Image>& glow : {imgBoxBgOn, imgBoxHalo}) {
    // A fade still running from an earlier call would go on changing the alpha set below.
    KillTweens(glow);
    if (tween) {
      TweenAlpha(glow, alpha, GlowFadeSeconds);
    } else {
      glow->SetAlpha(alpha);
    }
  }
}

Vec3 LobbyHomeCoOpBox::CoOpCardIconPosition() const {
  return imgCoOpKeyIcon->GetNode()->Position();
}

Task<> LobbyHomeCoOpBox::ShowPopupCoopBox() {
  Analytics::LogEvent("lobby_co_op_chest");
  Attribution::SendEvent("lobby_co_op_chest", {{"key_count", ToText(KeyCount())}});
  const auto box = Statics::Instance()->GetClassBoxByTypeAndUserClass(BoxRewardType::CoopKey);
  if (!box) co_return;

  const bool isOpenable = KeyCount() >= TotalCoOpKeyCount;
  const Hashtable results = co_await PopupBase::AwaitClosed(
      co_await PopupManager::Instance()->ShowPopupCoopBoxInfo(box, isOpenable));
  // A popup closed without this entry in its results counts as a refusal, so nothing is claimed.
  if (results.Get("coop_box_open", false)) co_await ClaimCoOpBox();
}

Task<> LobbyHomeCoOpBox::ClaimCoOpBox() {
  const ResponseData response = co_await PopupManager::Instance()->WhileLoading(
      Server::Instance()->PurchaseBox(ServerModel::Instance()->Token(), "COOP_BOX", std::nullopt));
  if (!response.Success) {
    PopupManager::Instance()->ShowNotification(LocaleUtil::ToLocale(response.Message),
                                               FailureNoticeSeconds);
    co_return;
  }
  UpdateCoOpKey(KeyCount(), true);
  co_await RewardManager::Instance()->DisplayBoxReward(BoxRewardType::CoopKey, "");
}

void LobbyHomeCoOpBox::OnEnable() {
  using enum EObserverKey;
  Listen({LobbyCurrencyUpdated, LobbyCurrencyUpdateReady, LobbyCurrencyUpdateProgress,
          LobbyCurrencyUpdateComplete});
}

void LobbyHomeCoOpBox::OnReceive(EObserverKey key, Hashtable& param) {
  // Keys also move by answers that deliver nothing: a box opened on another device, the wallet
  // read again after a failed request. The gauge follows them as the top bar's wallet does, and a
  // delivery under way ends on the new count.
  if (key == EObserverKey::LobbyCurrencyUpdated) {
    // Only the end of the span moves. Old stays, so later progress events still count up from
    // where the delivery began.
    _delivery.New = KeyCount();
    return UpdateCoOpKey(KeyCount(), false);
  }
  if (CurrencyDelivery::TypeOf(param) != CurrencyRewardType::CoopKey) return;
  if (key == EObserverKey::LobbyCurrencyUpdateComplete) return UpdateCoOpKey(KeyCount(), true);
  if (key == EObserverKey::LobbyCurrencyUpdateReady) {
    // The model already includes the keys in flight, so the start is found by subtracting them: 12
    // held with 4 on the way gives 8 to 12, and at progress 0.5 the gauge shows 10. An event that
    // carries no progress counts as 0 and shows the old count.
    _delivery = OldAndNewValue::Reaching(KeyCount(), CurrencyDelivery::CountOf(param));
  }
  UpdateCoOpKey(_delivery.At(CurrencyDelivery::ProgressOf(param)), false);
}

}  // namespace Lumaris
