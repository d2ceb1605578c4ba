/*
 * Places, recolours and relayers scene objects, fits a camera to a narrow screen and plays an
 * animator state to its end. The functions keep no state between calls. Play alone waits, so it
 * has to reckon with its animator going away meanwhile.
 */
#include "game/framework/util/SceneExtensions.h"

#include "base/Numbers.h"
#include "engine/animation/Animator.h"
#include "engine/host/Host.h"
#include "engine/render/Camera.h"
#include "engine/scene/Scene.h"
#include "game/framework/tasks/TaskExtension.h"
#include "game/framework/util/CommonUtil.h"

namespace Velmora::ExtensionMethod {

void SetParentAndLocalPosition(const Ref<Node>& node, Ref<Node> parent, Vec3 position) {
  // The parent comes first, because the local position is measured from it.
  node->SetParent(std::move(parent));
  node->SetLocalPosition(position);
}

void SetParentAndWorldPosition(const Ref<Node>& node, Ref<Node> parent, Vec3 position) {
  node->SetParent(std::move(parent));
  // Set after the parent, so that the world position holds whatever the new parent did to it.
  node->SetPosition(position);
}

void ChangeLayersRecursively(const Ref<Node>& node, std::string_view layerName) {
  const int layer = Scene::LayerIndex(layerName);
  if (node->Layer() != layer) node->SetLayerRecursively(layer);
}

void SetColor(const Ref<Component>& target, std::string_view htmlColor) {
  if (const std::optional<Color> color = CommonUtil::TryParseColor(htmlColor)) {
    target->SetProperty(EProperty::Color, {color->r, color->g, color->b, color->a});
  }
}

void SetAlpha(const Ref<Component>& target, float alpha) {
  target->SetProperty(EProperty::Alpha, PropertyValue(alpha));
}

void SetOrthographicSize(const Ref<Camera>& camera, float screenWidth, float screenHeight,
                         float standardWidth, float standardHeight) {
  // Compares the aspect ratios by cross-multiplying. For a standard of 1080 by 1920, a screen of
  // 1080 by 2400 is narrower, and the size becomes 540 * 2400 / 1080 = 1200. A wider screen leaves
  // the camera as it was.
  if (screenWidth > 0 && screenWidth * standardHeight < standardWidth * screenHeight) {
    camera->OrthographicSize = standardWidth * 0.5f * screenHeight / screenWidth;
  }
}

void CopyToClipboard(const std::string& text) { Host::Current().SetClipboard(text); }

Task<> Play(Ref<Animator> animator, std::string label, std::function<void()> callback) {
  animator->Rebind();
  animator->Play(label);
  if (animator->StateName() != label) {
    // The wait also ends when the animator is destroyed; otherwise it would ask a dead object for
    // its state. The test after it tells the two endings apart.
    const auto hasBegun = [&] { return !animator || animator->StateName() == label; };
    if (co_await TaskExtension::WaitUntil(hasBegun) || !animator) co_return;
  }
  // A looping state has no end to call back at.
  if (animator->StateLoops()) co_return;
  if (co_await TaskExtension::Delay(RoundToInt(animator->StateLength() * 1000))) co_return;
  if (callback) callback();
}

}  // namespace Velmora::ExtensionMethod
