/*
 * Resolves keys to sprites, clips, templates and text, and makes nodes from templates. The
 * LoadAsset specializations do the loading, and LoadAsync and SetSprite build on them, while both
 * node functions go through Velmora::InstantiateAsync. Since the work is spread over frames, a
 * parent or an image can vanish during a wait, so it is tested again afterwards.
 */
#include "game/framework/assets/AssetsUtil.h"

#include "base/Log.h"
#include "engine/assets/Assets.h"
#include "engine/audio/SoundLibrary.h"
#include "engine/ui/Image.h"

namespace Velmora::AssetsUtil {
namespace {

/// Any other label is the name of its folder.
constexpr std::pair<std::string_view, std::string_view> LabelFolders[] = {
    {"localSoundsSfxCommon", "LocalSounds/Sfx/Common"},
    {"localSoundsSfxLobby", "LocalSounds/Sfx/Lobby"},
    {"localSoundsSfxInGame", "LocalSounds/Sfx/InGame"},
};

}  // namespace

template <>
Task<Sprite> LoadAsset(std::string address) {
  co_await NextFrame();
  co_return Sprite::Find(address);
}

// No coroutine of its own: it passes on the task of SoundLibrary, which therefore sets the timing.
template <>
Task<AudioClipPtr> LoadAsset(std::string address) {
  return SoundLibrary::Load(std::move(address));
}

template <>
Task<Template> LoadAsset(std::string address) {
  co_await NextFrame();
  // A missing template gives an empty result without a log here, while one that exists but can't
  // be loaded is logged below. LoadAsync adds its own error in both cases.
  if (!Assets::Locate(address)) co_return {};
  try {
    co_return Template::Load(address);
  } catch (const TemplateError& error) {
    Log::Error("{}", error.what());
  }
  co_return {};
}

template <>
Task<TextAsset> LoadAsset(std::string address) {
  co_await NextFrame();
  co_return Assets::Read(address);
}

Task<InstantiateAsyncData<Template>> LoadAsync(std::string assetKey) {
  const Template loaded = co_await LoadAsset<Template>(assetKey);
  if (!loaded) Log::Error("[AssetAssetUtil] Can't load asset async '{}'", assetKey);
  co_return {static_cast<bool>(loaded), loaded};
}

// A parent that was null from the start has no lifeline, so a failure without a parent is still
// logged. Only one that was given and has since gone keeps the log quiet.
Task<Ref<Node>> InstantiateNodeAsync(std::string assetKey, Ref<Node> parent) {
  const Ref<Node> node = co_await Velmora::InstantiateAsync(assetKey, parent, true);
  // A screen that closed while its parts were loading is no error.
  const bool lostParent = parent.GetLifeline() && !parent;
  if (node) {
    node->SetLocalZ(0);
  } else if (!lostParent) {
    Log::Error("[AssetAssetUtil] Can't Instantiate asset async '{}'", assetKey);
  }
  co_return node;
}

Task<Ref<Node>> InstantiateRetrying(std::string assetKey, Ref<Node> parent, int attempts) {
  // Tells a parent that was given from none at all. Without it, a null parent would end the loop
  // before the first try.
  const bool hadParent = parent.GetLifeline() != nullptr;
  for (int attempt = 0; attempt < attempts; ++attempt) {
    if (hadParent && !parent) break;
    if (Ref<Node> node = co_await Velmora::InstantiateAsync(assetKey, parent)) co_return node;
  }
  co_return nullptr;
}

// The order decides: a listed label gives its folder's content, then an exact asset gives just
// itself, and anything else is listed as a folder. So "localSoundsSfxLobby" lists
// LocalSounds/Sfx/Lobby.
std::vector<std::string> Locations(std::string_view keyOrLabel) {
  for (const auto& [label, folder] : LabelFolders) {
    if (keyOrLabel == label) return Assets::List(folder);
  }
  if (Assets::Locate(keyOrLabel)) return {std::string(keyOrLabel)};
  return Assets::List(keyOrLabel);
}

Task<> SetSprite(Ref<Image> target, std::string assetKey, bool setNativeSize,
                 std::function<void(bool)> callback) {
  const Sprite sprite = co_await LoadAsset<Sprite>(assetKey);
  // The image may have been destroyed during the load, so it is tested only now.
  const bool success = sprite && target;
  if (success) target->SetSprite(sprite);
  if (success && setNativeSize) target->SetNativeSize();
  if (callback) callback(success);
}

}  // namespace Velmora::AssetsUtil
