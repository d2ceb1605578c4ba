// Behaviour attached to a node.
#pragma once

#include <optional>
#include <type_traits>
#include <typeinfo>
#include <unordered_map>

#include "base/Geometry.h"
#include "engine/lifetime/Ref.h"
#include "engine/scene/Property.h"

namespace Velmora {

class Fields;
class Node;

class Component : public Owner {
 public:
  /// Not yet set in the constructor.
  Ref<Node> GetNode() const;

  bool Enabled() const { return _enabled; }
  void SetEnabled(bool enabled);
  /// Enabled, on a node that is active in the hierarchy.
  bool IsActiveAndEnabled() const { return _isRunning; }

  // Short for the same call on the node.
  void SetActive(bool active);
  bool ActiveSelf() const;
  bool ActiveInHierarchy() const;
  void DestroyNode();

  /// Removes only this component.
  void DestroyComponent();

  /// Lists what a template sets or binds, after calling the base class. See Fields.h.
  virtual void BindFields(Fields& fields) {}

  /// A component that has a value for tweens and animators answers for it here.
  virtual std::optional<PropertyValue> GetProperty(EProperty property) const { return {}; }
  virtual void SetProperty(EProperty property, PropertyValue value) {}

 protected:
  /// The node without the cost of a reference; good for as long as `this` is.
  Node& OwnNode() const { return *_node; }

  /// Once, as soon as it is on a node and its fields are bound, whether active or not.
  virtual void OnAttach() {}
  /// Once, when its node is first active. In a new tree, children wake before their parents.
  virtual void OnAwake() {}
  virtual void OnEnable() {}
  /// Once, before its first update.
  virtual void OnStart() {}
  virtual void OnDisable() {}
  // `Owner::OnDestroy` comes last, whether or not it ever woke.

  /// The app went to the background, or came back.
  virtual void OnPause(bool paused) {}
  virtual void OnQuit() {}
  virtual void OnLowMemory() {}

  /// Its node, or an ancestor, has a new parent.
  virtual void OnParentChanged() {}
  /// A child of its node came, went, moved in the order, or was switched on or off.
  virtual void OnChildrenChanged() {}

 private:
  friend class Node;
  friend class Scene;
  friend class TemplateBuilder;

  // Private so that no override calls them: they take the component off the frame's lists.
  /// Every frame while active and enabled, in creation order.
  virtual void OnUpdate() { _wantsUpdate = false; }
  /// Likewise, after the tweens: for animators, particles and trails.
  virtual void OnAnimate() { _wantsAnimate = false; }

  void RefreshRunning();

  Node* _node = nullptr;
  uint64_t _serial = 0;
  bool _enabled = true;
  bool _isAttached = false;
  bool _isAwake = false;
  bool _isRunning = false;
  bool _isStarted = false;
  bool _isStartQueued = false;
  bool _isDying = false;
  bool _wantsUpdate = true;
  bool _wantsAnimate = true;
};

/// The component as a `T` (a component class or an interface), or null. A cast that fails
/// compares the names of classes, and the walks of the scene try thousands a frame, so each class
/// is asked once whether it is a `T`. A final `T` needs no asking: its cast compares one class.
template <typename T>
T* ComponentAs(Component* component) {
  if constexpr (std::is_final_v<T>) {
    return dynamic_cast<T*>(component);
  } else {
    // The scene lives on one thread; a table for each keeps the question free of locks.
    thread_local std::unordered_map<const std::type_info*, bool> isOfClass;
    const auto [entry, isNew] = isOfClass.try_emplace(&typeid(*component));
    if (isNew) entry->second = dynamic_cast<T*>(component) != nullptr;
    if (!entry->second) return nullptr;
    if constexpr (std::is_base_of_v<Component, T>) {
      return static_cast<T*>(component);
    } else {
      return dynamic_cast<T*>(component);
    }
  }
}

}  // namespace Velmora
