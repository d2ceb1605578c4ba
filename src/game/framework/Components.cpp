/*
 * Registers the framework's component types with the component table and ties the ScrollRectEx tag
 * to its list of four component names.
 */
#include "game/Components.h"

#include "engine/assets/ComponentTable.h"
#include "game/framework/app/VelmoraAppManager.h"
#include "game/framework/assets/AssetLoaders.h"
#include "game/framework/ui/GameCamera.h"
#include "game/framework/ui/LocaleText.h"
#include "game/framework/ui/MultiUVScroll.h"
#include "game/framework/ui/ScrollRectEx.h"

namespace Lumaris {

void RegisterFrameworkComponents() {
  // Keep sorted by name.
  REGISTER_COMPONENT(AssetRefObjectData);
  REGISTER_COMPONENT(CreatedAssets);
  REGISTER_COMPONENT(GameCamera);
  REGISTER_COMPONENT(LoadedAssetLocations);
  REGISTER_COMPONENT(LocaleText);
  REGISTER_COMPONENT(MultiUVScroll);
  REGISTER_COMPONENT(ScrollRectEx);
  REGISTER_COMPONENT(VelmoraAppManager);

  // These are plain strings, which a rename of the class leaves as they are, so change the tag and
  // the list by hand along with it.
  ComponentTable::AddTag("ScrollRectEx", {"RectTransform", "Image", "Clip", "ScrollRectEx"});
}

}  // namespace Lumaris
