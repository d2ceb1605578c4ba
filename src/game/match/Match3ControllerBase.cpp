/*
 * Makes a scene node named after a controller's type, to which `Create` attaches the component.
 */
#include "game/match/Match3ControllerBase.h"

#include "game/framework/singletons/AppRoot.h"

namespace Lumaris {

Ref<Node> CreateSceneControllerNode(const std::type_info& type, Ref<Node> parent) {
  return Node::Create(AppRoot::FullNameOf(type) + "_SceneController", std::move(parent));
}

}  // namespace Lumaris
