#include "game/lobby/seasonpass/UiSeasonPassNotEnoughExpBubble.h"

#include <algorithm>
#include <limits>

#include "engine/animation/Animator.h"
#include "engine/assets/Fields.h"
#include "engine/scene/Node.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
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
/// The tail stands on the level asked about. Where the badge stands too near it for the body to
/// clear it, the tail moves along, at most this far, and so its point stays within the level's
/// cell, 65 either way of the level.
constexpr Vec2 TailPosition{22, -17};
constexpr float TailMostShift = 62;
/// How far from the middle of the screen the body keeps, either way, and the room that it leaves
/// beside the experience badge, in the bubble's own units.
constexpr float ListRight = 320;
constexpr float BadgeGap = 4;

}  // namespace

void UiSeasonPassNotEnoughExpBubble::BindFields(Fields& fields) {
  BIND(animator, btnBubble, imgTail, txtSpeech);
}

void UiSeasonPassNotEnoughExpBubble::OnAwake() {
  btnBubble->Clicked.Subscribe(this, [this] { Hide(); });
}

void UiSeasonPassNotEnoughExpBubble::Display(bool inverse, std::optional<Rect> badge) {
  txtSpeech->SetText(LocaleUtil::ToLocale("SEASON_PASS_NOT_ENOUGH_EXP_BUBBLE"));
  IsDisplaying = true;
  Placement placement{OwnNode().Position().x > RightEdge ? BodyPositionAtEdge.x : BodyPosition.x,
                      TailPosition.x};
  // The badge of the player's experience stands on the same strip of the bar, left of every
  // reward still to reach, and near the level asked about when the player is nearly there: a body
  // centred on the tail hid it. Worked out in the bubble's own units, which the world scales.
  if (badge) {
    const Span around = Around(*badge), list = List();
    const auto overlap = [&](const Placement& at) { return Overlap(at, around); };
    if (overlap(placement) > 0) {
      const Placement right = BesideBadge(around, list, 1), left = BesideBadge(around, list, -1);
      const auto shift = [](const Placement& at) { return std::abs(at.Tail - TailPosition.x); };
      const float rightOverlap = overlap(right), leftOverlap = overlap(left);
      const bool isRight = rightOverlap < leftOverlap ||
                           (rightOverlap == leftOverlap && shift(right) <= shift(left));
      placement = isRight ? right : left;
    }
  }
  btnBubble->GetRect()->SetAnchoredPosition({placement.Body, BodyPosition.y});
  imgTail->GetRect()->SetAnchoredPosition({placement.Tail, TailPosition.y});
  // The text is flipped a second time, and so stays upright.
  const Vec2 flip{1, inverse ? -1 : 1};
  OwnNode().SetLocalScale(flip);
  txtSpeech->GetNode()->SetLocalScale(flip);
  Play("SeasonPassNotEnoughExpAnim_show");
}

float UiSeasonPassNotEnoughExpBubble::MoveToClear(Rect badge) const {
  const Span around = Around(badge), list = List();
  if (Overlap(BesideBadge(around, list, 1), around) == 0 ||
      Overlap(BesideBadge(around, list, -1), around) == 0)
    return 0;
  // With the whole list to its right, the body right of the badge clears it as far as its tail
  // lets it; if even then it does not, no move helps.
  const Span open{list.Left, std::numeric_limits<float>::max()};
  if (Overlap(BesideBadge(around, open, 1), around) > 0) return 0;
  const float localMove = around.Right + 2 * BodyHalfWidth - list.Right;
  const auto world = [this](float localX) { return OwnNode().TransformPoint({localX, 0, 0}).x; };
  return std::max(0.0f, world(localMove) - world(0));
}

UiSeasonPassNotEnoughExpBubble::Span UiSeasonPassNotEnoughExpBubble::Around(Rect badge) const {
  const auto local = [this](float worldX) {
    return OwnNode().InverseTransformPoint({worldX, 0, 0}).x;
  };
  return {local(badge.Min().x) - BadgeGap, local(badge.Max().x) + BadgeGap};
}

UiSeasonPassNotEnoughExpBubble::Span UiSeasonPassNotEnoughExpBubble::List() const {
  const float middle = OwnNode().InverseTransformPoint({0, 0, 0}).x;
  return {middle - ListRight, middle + ListRight};
}

float UiSeasonPassNotEnoughExpBubble::Overlap(const Placement& at, Span badge) {
  return std::max(0.0f, std::min(at.Body + BodyHalfWidth, badge.Right) -
                            std::max(at.Body - BodyHalfWidth, badge.Left));
}

UiSeasonPassNotEnoughExpBubble::Placement UiSeasonPassNotEnoughExpBubble::BesideBadge(Span badge,
                                                                                      Span list,
                                                                                      int side) {
  // Worked out for the right, and mirrored about the tail for the left: `away` is how far a point
  // of the bubble stands from the tail, on that side. The body's centre must stand far enough to
  // clear the badge, no farther than the tail allows, and inside the list.
  const float tail = TailPosition.x;
  const auto away = [&](float offset) { return side * (offset - tail); };
  const float clear = away(side > 0 ? badge.Right : badge.Left) + BodyHalfWidth;
  const float nearTail = BodyMostRight - tail;
  const float tailShift = std::clamp(clear - nearTail, 0.0f, TailMostShift);
  const float inList = away(side > 0 ? list.Right : list.Left) - BodyHalfWidth;
  const float body = std::min({clear, nearTail + tailShift, inList});
  // Only as far as the body went, so that the tail stays under its end.
  const float shift = std::clamp(body - nearTail, 0.0f, tailShift);
  return {tail + side * body, tail + side * shift};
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
