// Darkens a real-money good and ticks it off once the player has it.
#pragma once

#include "base/Geometry.h"
#include "engine/scene/Component.h"
#include "game/Namespace.h"

namespace Velmora {
class Animator;
class Graphic;
class Text;
}  // namespace Velmora

namespace Lumaris {

class OwnedLook : public Component {
 public:
  void BindFields(Fields& fields) override;
  void Show(bool isOwned);

 private:
  void OnAttach() override;

  /// Everything below it is darkened.
  Ref<Node> face;
  Ref<Node> imgCheck;
  /// Its coloured outline turns black.
  Ref<Text> headline;
  Ref<Animator> animator;
  std::string forSaleState, ownedState;
  /// When given, every part of the face wears it while for sale, in place of its own colour.
  Color forSaleColor;
  bool _hasForSaleColor = false;

  std::vector<std::pair<Ref<Graphic>, Color>> _forSaleColors;
  Color _forSaleOutline;
};

}  // namespace Lumaris
