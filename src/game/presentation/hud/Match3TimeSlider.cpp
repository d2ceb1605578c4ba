/*
 * Empties an image's fill over a set time while a coroutine counts the same time frame by frame;
 * StopTimer ends both, the count by a flag and the fill by killing its tween.
 */
#include "game/presentation/hud/Match3TimeSlider.h"

#include "engine/Time.h"
#include "engine/assets/Fields.h"
#include "engine/tasks/Wait.h"
#include "engine/tween/Ease.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Image.h"
#include "game/presentation/hud/HudUtil.h"

namespace Lumaris {

void Match3TimeSlider::BindFields(Fields& fields) { BIND(_imgSlider, _time); }

void Match3TimeSlider::Reset() {
  _imgSlider->SetFillAmount(1);
  _stop = false;
}

Routine Match3TimeSlider::StartTimer() {
  // Clears the flag of an earlier stop, which would end the loop at once.
  Reset();
  HudUtil::FillTo(_imgSlider, 0, _time).SetEase(EEase::Linear);
  for (float elapsed = 0; elapsed < _time && !_stop; elapsed += Time::Delta()) co_await NextFrame();
}

void Match3TimeSlider::StopTimer() {
  _stop = true;
  KillTweens(_imgSlider);
}

}  // namespace Lumaris
