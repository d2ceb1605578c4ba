#include "game/presentation/hud/HudUtil.h"

#include "base/Enum.h"
#include "base/Numbers.h"
#include "base/Text.h"
#include "engine/animation/Animator.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/app/GameManager.h"
#include "game/framework/assets/SpriteManager.h"
#include "game/framework/config/GameConfig.h"
#include "game/framework/locale/LocaleUtil.h"
#include "game/match/Match3Config.h"
#include "game/popups/PopupManager.h"
#include "game/popups/common/PopupAlert.h"

namespace Lumaris {
namespace HudUtil {

Tween FadeTo(Ref<Graphic> graphic, float alpha, float seconds) {
  KillTweens(graphic);
  return TweenAlpha(graphic, alpha, seconds);
}

Tween FillTo(Ref<Image> image, float amount, float seconds) {
  KillTweens(image);
  return TweenFill(image, amount, seconds);
}

float ShareOf(int current, int needed) {
  return current < needed ? Clamp01(static_cast<float>(current) / needed) : 1;
}

void Restart(Ref<Animator> animator, std::string_view state) {
  animator->Rebind();
  animator->Play(state);
}

void PlaceInTopRow(Ref<RectTransform> rect) {
  rect->SetAnchors({0.5f, 1}, {0.5f, 1});
  rect->SetAnchoredPosition({0, SingleTowerSupportPosY});
}

void PlaceBetweenBoards(Ref<RectTransform> rect) {
  if (Match3Config::IsSoloEvent()) return PlaceInTopRow(rect);
  if (!Match3Config::IsPvpMode()) return;
  rect->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
  rect->SetAnchoredPosition({0, 0});
}

void ListenForFocus(ObserverManager::IReceiver* panel, int groupId) {
  ObserverManager::Instance()->Register(panel, EObserverKey::TutorialDimmedUiFocusOn, groupId);
  ObserverManager::Instance()->Register(panel, EObserverKey::TutorialDimmedUiFocusOff);
}

bool IsFocusOn(EObserverKey key, const Hashtable& param, TutorialManager::EDimmedTarget target) {
  return key == EObserverKey::TutorialDimmedUiFocusOn &&
         param.Get("target", TutorialManager::EDimmedTarget::None) == target;
}

Sprite BossTypeSprite(EEnemyType type) {
  return SpriteManager::Instance()->GetUiSprite(Format("ui_boss_type_{0}", ToInt(type)));
}

std::string WaveText(int waveNumber) {
  return Format("{0} {1}", LocaleUtil::ToLocale("COMMON_TEXT_WAVE"), waveNumber);
}

Task<> ConfirmSurrender(std::function<void()> surrender) {
  if (PopupManager::Instance()->HasOpenedPopup()) co_return;
  // Where nobody plays across a room, the match waits while the player makes up their mind. An
  // opponent's match never stops for this player's question.
  const Ref<GameManager> game = GameManager::Instance();
  const bool hold = GameConfig::LocalTest && game->Status == GameManager::EStatus::InGamePlaying;
  if (hold) game->PauseGame(false);
  const auto resume = [hold] {
    const Ref<GameManager> game = GameManager::Instance();
    if (hold && game->Status == GameManager::EStatus::InGamePause) game->ResumeGame(false);
  };
  const Ref<PopupAlert> alert = co_await PopupManager::Instance()->ShowAlertTwoButton(
      LocaleUtil::ToLocale("POPUP_ALERT_TITLE"), LocaleUtil::ToLocale("POPUP_SURRENDER_CONTENTS"),
      [surrender = std::move(surrender), resume](bool confirmed) {
        // The match may have ended by itself while the alert was closing.
        if (GameManager::Instance()->HasEnded()) return;
        if (confirmed) return surrender();
        resume();
      });
  if (!alert) resume();
}

}  // namespace HudUtil

}  // namespace Lumaris
