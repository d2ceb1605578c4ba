// The one tree of nodes, and the per-frame calls into its components.
#pragma once

#include "engine/scene/Node.h"

namespace Velmora {

class Scene {
 public:
  /// The live list, for walks that change nothing.
  static const std::vector<Node*>& Roots();

  /// Among the active nodes, parents first.
  template <typename T>
  static std::vector<Ref<T>> FindAll() {
    std::vector<Ref<T>> found;
    for (Component* component : ActiveComponents()) {
      if (T* match = ComponentAs<T>(component)) found.emplace_back(match);
    }
    return found;
  }
  template <typename T>
  static Ref<T> Find() {
    const auto found = FindAll<T>();
    return found.empty() ? nullptr : found.front();
  }
  static Ref<Node> FindNode(std::string_view name);

  /// A layer's number, below 32, given on first use. "Default" is 0.
  static int LayerIndex(std::string_view name);

  /// Nodes whose memory is still held.
  static int NodeCount();

  // For the engine.
  static void StartComponents();
  static void UpdateComponents();
  static void AnimateComponents();
  static void NotifyPause(bool paused);
  static void NotifyQuit();
  static void NotifyLowMemory();
  static void DestroyAll();

 private:
  friend class Component;
  friend class Node;

  static std::vector<Node*>& RootList();
  static std::vector<Component*> ActiveComponents();
  static void QueueStart(Component& component);
  static void CountNode(int change);
};

}  // namespace Velmora
