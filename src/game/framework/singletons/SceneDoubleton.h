// Components that exist twice under one container, as the two boards of a match do.
#pragma once

#include <fmt/core.h>

#include "game/framework/events/IGroupable.h"
#include "game/framework/singletons/SingletonComponent.h"

namespace Velmora {

template <typename T>
class SceneDoubleton : public Component, public IGroupable, public SingletonAttribute {
 public:
  int GroupId = 0;
  int GetGroupId() const override { return GroupId; }

  static Ref<T> First() { return GetInstance(0); }
  static Ref<T> Second() { return GetInstance(1); }

  /// Found in the scene or made. Empty for an id other than 0 and 1, and once the app quits.
  static Ref<T> GetInstance(int id) {
    if (id < 0 || id > 1 || (AppRoot::IsShuttingDown() && !_outlivesQuit)) return nullptr;
    Ref<T>& instance = _instances[id];
    if (instance) return instance;
    if (const auto found = Scene::FindAll<T>(); std::ssize(found) > id) return instance = found[id];

    instance = Detail::CreateSingletonComponent<T>(fmt::format("{}[{}]", ContainerName(), id + 1));
    if (_container) instance->GetNode()->SetParent(_container);
    return instance;
  }

  Ref<T> operator[](int index) const { return GetInstance(index); }
  Ref<T> operator[](bool first) const { return first ? First() : Second(); }

  /// Makes the container for the instances to come.
  static void InitDoubleton(Ref<Node> parent) {
    _container = Node::Create(ContainerName());
    if (parent) _container->SetParent(parent);
  }

  /// Hands the instances out again although the app is quitting.
  static void ResetData() { _outlivesQuit = AppRoot::IsShuttingDown(); }

  static void DisposeDoubleton() {
    for (Ref<T>& instance : _instances) {
      if (instance) instance->DestroyNode();
    }
    if (_container) _container->Destroy();
  }

 private:
  static std::string ContainerName() { return AppRoot::FullNameOf(typeid(T)) + "_SceneDoubleton"; }

  static inline Ref<T> _instances[2];
  static inline Ref<Node> _container;
  static inline bool _outlivesQuit = false;
};

}  // namespace Velmora
