// Components that exist once: found in the scene or made on first use, and again once destroyed.
//
//   class PopupManager : public SceneSingleton<PopupManager> {
//    public:
//     static constexpr std::string_view ResourcePath = "Popup/PopupManager";
#pragma once

#include "base/Log.h"
#include "game/framework/singletons/SingletonComponent.h"

namespace Velmora {

template <typename T, typename Base = Component>
class SceneSingleton : public Base, public SingletonAttribute {
 public:
  /// Empty once the app quits, and for an asset singleton that is not initialised.
  static Ref<T> Instance() {
    if (AppRoot::IsShuttingDown()) return nullptr;
    if (!_instance) _instance = Scene::Find<T>();
    if (_instance) return _instance;

    if constexpr (std::string_view(T::AssetPath).empty()) {
      Keep(Detail::CreateSingletonComponent<T>("[VM]" + AppRoot::SimpleNameOf(typeid(T))));
    } else {
      Log::Error(
          "[SceneSingleton] Asset singleton instance should be initialized by "
          "InitializeAssetInstance() static method");
    }
    return _instance;
  }

  /// Empty rather than a new one: for tidying up, when the instance may have gone first.
  static Ref<T> Existing() { return _instance; }

  /// Whether an instance that this class made exists. A flag that outlived its instance would let
  /// the next boot or match set-up go on before the new one is made.
  static bool Initialized() { return static_cast<bool>(_created); }

  /// Makes the instance from `AssetPath` in the next frame. A failure is logged.
  static Task<> InitializeAssetInstance(bool active) {
    const Ref<Node> node = co_await InstantiateAsync(std::string(T::AssetPath));
    if (!node) co_return;
    Keep(Detail::RequireComponent<T>(node));
    node->SetActive(active);
  }

 private:
  static void Keep(Ref<T> instance) {
    _instance = _created = instance;
    if (T::DontDestroyOnLoad) AppRoot::Adopt(instance->GetNode());
  }

  static inline Ref<T> _instance;
  static inline Ref<T> _created;
};

}  // namespace Velmora
