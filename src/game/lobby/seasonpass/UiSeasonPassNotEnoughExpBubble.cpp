#include "game/lobby/seasonpass/UiSeasonPassNotEnoughExpBubble.h"

#include <algorithm>

#include "engine/animation/Animator.h"
#include "engine/assets/Fields.h"
#include "engine/scene/Node.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/framework/locale/LocaleUtil.h"

namespace Lumaris {
namespace {

/// Beyond this x of the world, the body steps left to stay in the list.
constexpr float RightEdge = 250;
constexpr Vec2 BodyPosition{0, -30};
constexpr Vec2 BodyPositionAtEdge{-60, -30};
/// Half the body's width, and the farthest it may stand right of the tail with the tail still
/// under its left end.
constexpr float BodyHalfWidth = 130;
constexpr float BodyMostRight = 126;
/// The world x that the body's right end keeps within, and the room it leaves beside the
/// experience badge.
constexpr float ListRight = 320;
constexpr float BadgeGap = 4;

}  // namespace

void UiSeasonPassNotEnoughExpBubble::BindFields(Fields& fields) {
  BIND(animator, btnBubble, txtSpeech);
}

void UiSeasonPassNotEnoughExpBubble::OnAwake() {
  btnBubble->Clicked.Subscribe(this, [this] { Hide(); });
}

void UiSeasonPassNotEnoughExpBubble::Display(bool inverse, std::optional<float> badgeRight) {
  txtSpeech->SetText(LocaleUtil::ToLocale("SEASON_PASS_NOT_ENOUGH_EXP_BUBBLE"));
  IsDisplaying = true;
  const float x = OwnNode().Position().x;
  Vec2 body = x > RightEdge ? BodyPositionAtEdge : BodyPosition;
  // The badge of the player's experience stands on the same strip of the bar, left of every
  // reward still to reach: a body centred on the tail hid it while asking about the next one.
  if (badgeRight && x + body.x - BodyHalfWidth < *badgeRight + BadgeGap) {
    const float clear = *badgeRight + BadgeGap + BodyHalfWidth - x;
    body.x = std::max(body.x, std::min({clear, BodyMostRight, ListRight - BodyHalfWidth - x}));
  }
  btnBubble->GetRect()->SetAnchoredPosition(body);
  // The text is flipped a second time, and so stays upright.
  const Vec2 flip{1, inverse ? -1 : 1};
  OwnNode().SetLocalScale(flip);
  txtSpeech->GetNode()->SetLocalScale(flip);
  Play("SeasonPassNotEnoughExpAnim_show");
}

void UiSeasonPassNotEnoughExpBubble::Hide() {
  Play("SeasonPassNotEnoughExpAnim_hide");
  IsDisplaying = false;
}

void UiSeasonPassNotEnoughExpBubble::Play(std::string_view state) {
  animator->Rebind();
  animator->Play(state);
}

}  // namespace Lumaris
