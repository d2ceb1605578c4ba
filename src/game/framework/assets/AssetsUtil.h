// Loads assets by key or by label, and reports a failure instead of throwing. Results come on a
// later frame. Nothing needs releasing: an asset lives while it is held, an instance until its node
// is destroyed.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/assets/Template.h"
#include "engine/audio/AudioClip.h"
#include "engine/render/Sprite.h"
#include "engine/tasks/Wait.h"
#include "game/framework/assets/AssetsKey.h"

namespace Velmora {

class Image;
using TextAsset = std::optional<std::string>;

namespace AssetsUtil {

template <typename T>
struct InstantiateAsyncData {
  bool Success = false;
  /// Empty after a failure, and when the instance has no such component.
  std::conditional_t<std::is_same_v<T, Template>, Template, Ref<T>> Data;
};

/// The template itself, not an instance.
Task<InstantiateAsyncData<Template>> LoadAsync(std::string assetKey);

/// The template's placement is taken as world values, and then its local z is made 0.
Task<Ref<Node>> InstantiateNodeAsync(std::string assetKey, Ref<Node> parent);

/// In the parent's own space, like `Velmora::InstantiateAsync`, trying again after a failure for
/// up to `attempts` tries in all, and never for a parent that is gone.
Task<Ref<Node>> InstantiateRetrying(std::string assetKey, Ref<Node> parent, int attempts);

/// T is a component of the template's root, or `Node`.
template <typename T>
Task<InstantiateAsyncData<T>> InstantiateAsync(std::string assetKey, Ref<Node> parent = nullptr) {
  const Ref<Node> node = co_await InstantiateNodeAsync(std::move(assetKey), std::move(parent));
  if (!node) co_return {};
  if constexpr (std::is_same_v<T, Node>) {
    co_return {true, node};
  } else {
    co_return {true, node->GetComponent<T>()};
  }
}

/// T is `Sprite`, `AudioClipPtr`, `Template` or `TextAsset`; it tests false when the load failed.
template <typename T>
Task<T> LoadAsset(std::string address);
template <>
Task<Sprite> LoadAsset(std::string address);
template <>
Task<AudioClipPtr> LoadAsset(std::string address);
template <>
Task<Template> LoadAsset(std::string address);
template <>
Task<TextAsset> LoadAsset(std::string address);

template <typename T>
Task<> LoadAsset(std::string address, std::type_identity_t<std::function<void(T)>> callback) {
  callback(co_await LoadAsset<T>(std::move(address)));
}

/// The keys that carry a label, or the key itself if it names an asset.
std::vector<std::string> Locations(std::string_view keyOrLabel);

/// One after another, so the list has the order of the locations. Failures stay in it.
template <typename T>
Task<std::vector<T>> LoadAssets(std::string assetLabel) {
  std::vector<T> assets;
  for (const std::string& key : Locations(assetLabel)) assets.push_back(co_await LoadAsset<T>(key));
  co_return assets;
}

/// All at once, with a call for each as it arrives.
template <typename T>
void LoadAssets(std::string_view assetLabel,
                const std::type_identity_t<std::function<void(T)>>& callback) {
  for (const std::string& key : Locations(assetLabel)) LoadAsset<T>(key, callback);
}

/// After a failure the image stays as it was, and `callback` hears false.
Task<> SetSprite(Ref<Image> target, std::string assetKey, bool setNativeSize = false,
                 std::function<void(bool)> callback = nullptr);

}  // namespace AssetsUtil
}  // namespace Velmora
