// What scene singletons and doubletons share: how their instances are made.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

#include "engine/assets/Template.h"
#include "engine/scene/Scene.h"
#include "game/framework/singletons/AppRoot.h"

namespace Velmora {

/// A class chooses by declaring its own public constant of the same name.
struct SingletonAttribute {
  /// The instance is a copy of this built-in resource.
  static constexpr std::string_view ResourcePath = "";
  /// The instance is a copy of this template, and only `InitializeAssetInstance` makes it.
  static constexpr std::string_view AssetPath = "";
  /// A singleton hangs under the app root. Otherwise its owner destroys it.
  static constexpr bool DontDestroyOnLoad = true;
};

namespace Detail {

template <typename T>
Ref<T> RequireComponent(Ref<Node> node) {
  if (Ref<T> component = node->GetComponent<T>()) return component;
  node->Destroy();
  throw std::runtime_error("[SceneSingleton] The template has no " +
                           AppRoot::SimpleNameOf(typeid(T)));
}

template <typename T>
Ref<T> CreateSingletonComponent(std::string nodeName) {
  if constexpr (std::string_view(T::ResourcePath).empty()) {
    return Node::Create(std::move(nodeName))->template AddComponent<T>();
  } else {
    return RequireComponent<T>(Template::LoadResource(T::ResourcePath).Instantiate());
  }
}

}  // namespace Detail
}  // namespace Velmora
