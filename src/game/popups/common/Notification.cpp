#include "game/popups/common/Notification.h"

#include <algorithm>

#include "engine/assets/Fields.h"
#include "engine/tween/Tween.h"
#include "engine/ui/RectTransform.h"

namespace Lumaris {
namespace {

constexpr float PosYToShow = -100;
constexpr float PosYToHide = 70;
constexpr float SlideSeconds = 0.5f;
/// Between the box's top and the top of the strip that it shows in.
constexpr float TopGap = 4;
/// News of the other player's absence stands over the middle rows of that player's board, which
/// stays as it was while that player is away, rather than over anything still in play: its road,
/// its counters, the hearts or the clock. The board's cells are 500 wide and centred; their middle
/// lies 338 above the screen's middle in a versus and 280 in co-op, and a box of one or two lines
/// centred 310 above it lies within the cells in both.
constexpr float BoardMiddleAboveScreenMiddle = 310;
constexpr float WidthOverBoard = 500;

}  // namespace

void Notification::BindFields(Fields& fields) { BIND(container, txtContents); }

void Notification::Show(std::string text, float seconds) {
  SlideIn(std::move(text))
      .AppendInterval(seconds)
      .Append(TweenAnchoredPosition(container, {0, PosYToHide}, SlideSeconds));
}

void Notification::ShowWhile(std::string text, std::function<bool()> holds) {
  SlideIn(std::move(text), true);
  _holds = std::move(holds);
}

Sequence Notification::SlideIn(std::string text, bool isOverBoard) {
  _holds = nullptr;
  // A text that takes the place of one still in is told where that one stands: the box does not
  // jump.
  const Ref<RectTransform> strip = RectOf(GetNode());
  const Ref<RectTransform> box = RectOf(container);
  if (!_stripY) _stripY = strip->AnchoredPosition().y;
  if (!_width) _width = box->Width();
  if (box->AnchoredPosition().y >= PosYToHide) {
    const float screenHeight = RectOf(GetNode()->Parent())->Height();
    const float boxMiddle = (TopGap - PosYToShow) / 2;
    strip->SetAnchoredY(isOverBoard ? -(screenHeight / 2 - BoardMiddleAboveScreenMiddle - boxMiddle)
                                    : *_stripY);
    box->SetWidth(isOverBoard ? WidthOverBoard : *_width);
  }
  txtContents->SetText(std::move(text));
  // A text of more lines than the box was drawn for, such as a platform's error under the game's
  // own words, makes it taller downwards: its top stays where a box of one line has it, within
  // the strip that the toast shows in, and every line keeps its size as far as the strip allows.
  if (!_lineHeight) _lineHeight = box->Height();
  const float margins = *_lineHeight - RectOf(txtContents)->Height();
  const float most = strip->Height() + PosYToShow + *_lineHeight - TopGap;
  const float height = std::clamp(txtContents->PreferredHeight() + margins, *_lineHeight,
                                  std::max(most, *_lineHeight));
  box->SetHeight(height);
  KillTweens(container);
  // The whole anchored position is tweened, so x goes to 0 too: the box sits there anyway.
  return Sequence(container).Append(
      TweenAnchoredPosition(container, {0, PosYToShow - (height - *_lineHeight)}, SlideSeconds));
}

void Notification::Withdraw(std::string_view text) {
  if (txtContents->GetText() == text) SlideOut();
}

void Notification::OnUpdate() {
  if (_holds && !_holds()) SlideOut();
}

void Notification::SlideOut() {
  _holds = nullptr;
  if (RectOf(container)->AnchoredPosition().y >= PosYToHide) return;
  KillTweens(container);
  TweenAnchoredPosition(container, {0, PosYToHide}, SlideSeconds);
}

}  // namespace Lumaris
