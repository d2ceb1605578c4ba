// The banner that opens a solo event match for which a galaxy power bonus was earned.
#pragma once

#include <functional>

#include "engine/scene/Component.h"
#include "engine/tasks/Task.h"
#include "game/Namespace.h"

namespace Velmora {
class Animator;
class Text;
}  // namespace Velmora

namespace Lumaris {

class GalaxyPowerBonusEffect : public Component {
 public:
  enum class BonusType { SoloAdReward = 1 };

  Task<> Display(BonusType type, std::function<void()> callback);
  void BindFields(Fields& fields) override;

 private:
  Ref<Animator> animator;
  Ref<Text> txtTitle;
};

}  // namespace Lumaris
