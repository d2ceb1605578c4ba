// The extension methods that work on nodes, widgets, cameras and animators. `Node` itself has
// `SetLocalZ`, `SetLayer`, `SetLayerRecursively` and `GetOrAddComponent`.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/Node.h"
#include "engine/tasks/Task.h"

namespace Velmora {

class Animator;
class Camera;

namespace ExtensionMethod {

void SetParentAndLocalPosition(const Ref<Node>& node, Ref<Node> parent, Vec3 position);
void SetParentAndWorldPosition(const Ref<Node>& node, Ref<Node> parent, Vec3 position);

/// Does nothing, not even to the children, when the node is already on that layer.
void ChangeLayersRecursively(const Ref<Node>& node, std::string_view layerName);

// For images, texts and sprites. A colour that does not parse changes nothing.
void SetColor(const Ref<Component>& target, std::string_view htmlColor);
void SetAlpha(const Ref<Component>& target, float alpha);

/// Widens the view on a screen narrower than the standard, so that its whole width shows.
void SetOrthographicSize(const Ref<Camera>& camera, float screenWidth, float screenHeight,
                         float standardWidth, float standardHeight);

/// The reference was set, and its object has gone since.
template <typename T>
bool IsDestroyed(const Ref<T>& object) {
  return object.GetLifeline() && !object;
}

/// Empties a list of nodes or components, destroying their nodes.
template <typename T>
void DestroySceneObjectList(std::vector<Ref<T>>& list) {
  for (const Ref<T>& item : std::exchange(list, {})) {
    if (!item) continue;
    if constexpr (std::is_same_v<T, Node>) {
      item->Destroy();
    } else {
      item->DestroyNode();
    }
  }
}

void CopyToClipboard(const std::string& text);

/// Plays a state from its start and calls back at its end; never for a loop or once cancelled.
Task<> Play(Ref<Animator> animator, std::string label, std::function<void()> callback = nullptr);

}  // namespace ExtensionMethod
}  // namespace Velmora
