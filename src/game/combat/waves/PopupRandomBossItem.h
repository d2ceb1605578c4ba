// One boss picture in the roulette's strip.
#pragma once

#include "engine/scene/Component.h"
#include "game/combat/enemies/EnemyData.h"

namespace Velmora {
class Image;
}

namespace Lumaris {

class PopupRandomBossItem : public Component {
 public:
  void SetUp(EEnemyType type);
  /// Flies to the boss icon of the display, shows the boss there, and destroys itself.
  void MoveToBossUiIcon();

  void BindFields(Fields& fields) override;

  EEnemyType Type = EEnemyType::NotDefined;

 private:
  void OnArrived();

  Ref<Image> imgItem;
};

}  // namespace Lumaris
