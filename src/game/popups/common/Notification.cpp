#include "game/popups/common/Notification.h"

#include "engine/assets/Fields.h"
#include "engine/tween/Tween.h"

namespace Lumaris {
namespace {

constexpr float PosYToShow = -100;
constexpr float PosYToHide = 70;
constexpr float SlideSeconds = 0.5f;

}  // namespace

void Notification::BindFields(Fields& fields) { BIND(container, txtContents); }

void Notification::Show(std::string text, float seconds) {
  txtContents->SetText(std::move(text));
  KillTweens(container);
  // The whole anchored position is tweened, so x goes to 0 too: the box sits there anyway.
  Sequence(container)
      .Append(TweenAnchoredPosition(container, {0, PosYToShow}, SlideSeconds))
      .AppendInterval(seconds)
      .Append(TweenAnchoredPosition(container, {0, PosYToHide}, SlideSeconds));
}

}  // namespace Lumaris
