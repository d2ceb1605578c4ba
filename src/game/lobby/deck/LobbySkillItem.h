// The card of one tower: its picture, its level and its cards.
#pragma once

#include "engine/lifetime/Signal.h"
#include "engine/scene/Component.h"
#include "game/lobby/deck/TowerProgress.h"

namespace Velmora {
class Image;
}  // namespace Velmora

namespace Lumaris {

class HoldDetectButton;

class LobbySkillItem : public Component {
 public:
  void BindFields(Fields& fields) override;
  void SetData(EBlockSkillType skillType);
  void SetBgVisible(bool isVisible);
  void SetExpVisible(bool isVisible);

  Signal<> Clicked, Held;

 private:
  Ref<Image> imgBg, imgSkillItem, imgClassBg;
  Ref<HoldDetectButton> btnItem;
  Ref<Node> objExpContainer;
  CardGauge _gauge;
};

}  // namespace Lumaris
