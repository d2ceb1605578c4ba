/*
 * Enters the UI's component classes in the engine's component table; a new class needs its own
 * REGISTER_COMPONENT line, at its place in the order.
 */
#include "game/Components.h"

#include "engine/assets/ComponentTable.h"
#include "game/ui/CanvasUtil.h"
#include "game/ui/GrowWithHeight.h"
#include "game/ui/ParticleComponent.h"
#include "game/ui/SafeArea.h"
#include "game/ui/SpriteAtlasFont.h"
#include "game/ui/TrailEffect.h"

namespace Lumaris {

void RegisterUiComponents() {
  // Keep sorted by name.
  REGISTER_COMPONENT(AutoCanvasScaler);
  REGISTER_COMPONENT(GrowWithHeight);
  REGISTER_COMPONENT(ParticleComponent);
  REGISTER_COMPONENT(SafeArea);
  REGISTER_COMPONENT(SpriteAtlasFont);
  REGISTER_COMPONENT(TrailEffect);
}

}  // namespace Lumaris
