/*
 * Enters the graphic in its rectangle's roles, where the canvas painter finds it.
 */
#include "engine/ui/Graphic.h"

namespace Velmora {

void Graphic::OnAttach() { OwnRect().roles.graphic = this; }

}  // namespace Velmora
