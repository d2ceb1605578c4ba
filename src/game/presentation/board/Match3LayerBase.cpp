/*
 * Moves a view under the layer's node, half turned if the board is not the local one.
 */
#include "game/presentation/board/Match3LayerBase.h"

namespace Lumaris {

void Match3LayerBase::Place(Ref<Component> view, Vec3 localPosition) const {
  const Ref<Node> node = view->GetNode();
  node->SetParent(GetNode(), false);
  node->SetLocalPosition(localPosition);
  node->SetLocalRotation(IsLocalBoard() ? 0 : 180);
}

}  // namespace Lumaris
