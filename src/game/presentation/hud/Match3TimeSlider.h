// A bar that runs empty in a set time.
#pragma once

#include "engine/scene/Component.h"
#include "engine/tasks/Task.h"
#include "game/Namespace.h"

namespace Velmora {
class Image;
}  // namespace Velmora

namespace Lumaris {

class Match3TimeSlider : public Component {
 public:
  void Init() { Reset(); }
  void Reset();
  /// Ends when the time is up, or the timer is stopped.
  Routine StartTimer();
  void StopTimer();
  void BindFields(Fields& fields) override;

 private:
  Ref<Image> _imgSlider;
  /// Seconds.
  int _time = 0;
  bool _stop = false;
};

}  // namespace Lumaris
