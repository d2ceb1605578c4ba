/*
 * Binds the tab's type as an optional field of its asset.
 */
#include "game/lobby/LobbyViewBase.h"

#include "engine/assets/Fields.h"

namespace Lumaris {

void LobbyViewBase::BindFields(Fields& fields) { BIND_OPTIONAL(type); }

}  // namespace Lumaris
