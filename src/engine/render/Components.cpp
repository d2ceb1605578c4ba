/*
 * Registers the component classes for drawing in a single function, which has to run before
 * templates that use them are read; a class added here also needs its header included above.
 */
#include "engine/render/Components.h"

#include "engine/assets/ComponentTable.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TrailRenderer.h"
#include "engine/render/WorldText.h"

namespace Velmora {

void RegisterRenderComponents() {
  REGISTER_COMPONENT(Camera);
  REGISTER_COMPONENT(LineRenderer);
  REGISTER_COMPONENT(ParticleSystem);
  REGISTER_COMPONENT(SpriteMask);
  REGISTER_COMPONENT(SpriteRenderer);
  REGISTER_COMPONENT(TrailRenderer);
  REGISTER_COMPONENT(WorldText);
  ComponentTable::AddTag("Sprite", {"SpriteRenderer"});
}

}  // namespace Velmora
