#include "game/presentation/hud/Match3Camera.h"

#include "engine/assets/Fields.h"

namespace Lumaris {

void Match3Camera::BindFields(Fields& fields) {
  BIND(main, ui, upperEffect, towerInfo, highestEffect);
}

}  // namespace Lumaris
