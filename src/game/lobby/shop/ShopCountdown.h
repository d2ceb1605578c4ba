// Makes the text on its node count down to a moment on the server's clock.
#pragma once

#include "base/DateTime.h"
#include "engine/scene/Component.h"
#include "engine/tasks/Task.h"
#include "game/Namespace.h"

namespace Velmora {
class Text;
}  // namespace Velmora

namespace Lumaris {

class ShopCountdown : public Component {
 public:
  enum class EWording {
    /// Always two units.
    Full,
    /// Without a second unit that is zero.
    Brief,
    /// Not translated.
    Developer,
  };

  void BindFields(Fields& fields) override;
  /// Replaces the count that runs. The text is cleared a second after `end`, and then `onEnd` runs.
  void Start(DateTime end, std::function<void()> onEnd = nullptr);
  /// To the end of the player's present day, however late that is noticed.
  void StartToMidnight(std::function<void()> onEnd);
  void Stop();

  static std::string TextOf(TimeSpan remaining, EWording wording);

 private:
  Task<> DisplayRemainTimeRoutine(DateTime end, std::function<void()> onEnd);

  Ref<Text> _text;
  EWording wording = EWording::Full;
  Task<> _routine;
};

}  // namespace Lumaris
