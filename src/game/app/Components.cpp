/*
 * Registers the app area's components by name, as one of the steps that RegisterGameComponents
 * runs.
 */
#include "game/Components.h"

#include "engine/assets/ComponentTable.h"
#include "game/app/GameLoader.h"
#include "game/app/GameSplash.h"
#include "game/app/LoadingView.h"
#include "game/app/ShortLoading.h"
#include "platform/desktop/NativeDialog.h"
#include "platform/desktop/WebView.h"

namespace Lumaris {

void RegisterAppComponents() {
  // Keep sorted by name.
  REGISTER_COMPONENT(GameLoader);
  REGISTER_COMPONENT(GameSplash);
  REGISTER_COMPONENT(LoadingView);
  // This one and WebView are declared under platform/desktop, yet take their sorted places here.
  REGISTER_COMPONENT(NativeDialog);
  REGISTER_COMPONENT(ShortLoading);
  REGISTER_COMPONENT(WebView);
}

}  // namespace Lumaris
