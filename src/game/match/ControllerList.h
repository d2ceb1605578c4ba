// Owns controllers, and takes them through their life cycle in the order they were added.
#pragma once

#include <vector>

#include "game/match/Match3ControllerBase.h"

namespace Lumaris {

class ControllerList {
 public:
  /// A scene controller goes under `parent`.
  template <typename T>
  Ref<T> AddController(Ref<Node> parent = nullptr) {
    if constexpr (std::is_base_of_v<Component, T>) {
      const Ref<T> controller = T::Create(std::move(parent));
      _entries.push_back({controller.Get(), nullptr, controller->GetNode()});
      return controller;
    } else {
      T* controller = new T;
      _entries.push_back({controller, Owned<Owner>(controller), nullptr});
      return controller;
    }
  }

  /// Every `Init`, then every `OnCreate`.
  void Init(int groupId, bool rejoin);
  void StopGameByMapTool();
  /// Disposes and destroys each in turn.
  void Dispose();
  /// Destroys the plain controllers undisposed, for a board that goes down with the whole scene.
  void Abandon() { _entries.clear(); }

 private:
  struct Entry {
    IMatch3Controllable* controller;
    Owned<Owner> plain;
    Ref<Node> node;
  };

  std::vector<Entry> _entries;
};

}  // namespace Lumaris
