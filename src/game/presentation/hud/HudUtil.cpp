#include "game/presentation/hud/HudUtil.h"

#include <algorithm>
#include <limits>
#include <vector>

#include "base/Enum.h"
#include "base/Numbers.h"
#include "base/Text.h"
#include "engine/animation/Animator.h"
#include "engine/scene/Node.h"
#include "engine/ui/Canvas.h"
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

std::optional<Rect> DrawnRect(Ref<Node> node) {
  if (!node || !node->ActiveInHierarchy()) return std::nullopt;
  for (Ref<Node> above = node; above; above = above->Parent()) {
    const Canvas* canvas = above->FindComponent<Canvas>();
    if (canvas && !canvas->Enabled()) return std::nullopt;
  }
  const Ref<RectTransform> rect = RectOf(node);
  if (!rect) return std::nullopt;
  return rect->WorldRect();
}

bool Meets(Vec2 at, Vec2 half, std::span<const Rect> rects) {
  return std::ranges::any_of(rects, [&](const Rect& rect) {
    return glm::all(glm::lessThan(glm::abs(at - rect.Center()), half + rect.Size() / 2.f));
  });
}

Vec2 ClearOf(Vec2 at, Vec2 half, std::span<const Rect> covers, std::optional<Rect> area,
             float gap) {
  constexpr float Far = std::numeric_limits<float>::max();
  Vec2 low(-Far), high(Far);
  if (area) {
    // A box larger than the area keeps to its middle.
    low = glm::min(area->Min() + half, area->Center());
    high = glm::max(area->Max() - half, area->Center());
  }
  const Vec2 home = glm::clamp(at, low, high);
  if (!Meets(home, half, covers)) return home;

  const Vec2 apart = half + gap;
  std::vector<float> xs{home.x}, ys{home.y};
  for (const Rect& cover : covers) {
    xs.insert(xs.end(), {cover.x - apart.x, cover.Max().x + apart.x});
    ys.insert(ys.end(), {cover.y - apart.y, cover.Max().y + apart.y});
  }
  Vec2 best = home;
  float bestDistance = Far;
  for (const float x : xs) {
    if (x < low.x || x > high.x) continue;
    for (const float y : ys) {
      if (y < low.y || y > high.y) continue;
      const float distance = glm::length(Vec2(x, y) - home);
      if (distance >= bestDistance || Meets({x, y}, half, covers)) continue;
      best = {x, y};
      bestDistance = distance;
    }
  }
  return best;
}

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
  // A match that has ended has nothing left to give up: its question would lie over the result.
  if (GameManager::Instance()->HasEnded() || PopupManager::Instance()->HasOpenedPopup()) co_return;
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
        // The match may have ended by itself while the alert was closing, or the other's give-up
        // have decided it, whose word came first: its sweep closed this question. Given up as a
        // rejoin took it down, the match ended behind the loading view while the rejoin went on.
        const Ref<GameManager> game = GameManager::Instance();
        if (game->IsDecided() || game->IsBeingTakenDown()) return;
        if (confirmed) return surrender();
        resume();
      });
  if (!alert) co_return resume();
  // The end of the match closes the popups that are up, and this one may have still been opening.
  if (GameManager::Instance()->HasEnded() && !alert->IsClosing()) alert->ClosePopup();
}

}  // namespace HudUtil

}  // namespace Lumaris
