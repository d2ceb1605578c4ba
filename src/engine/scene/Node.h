// A named place in the scene: a transform, components and children.
//
// The transform is 2D with y up. Z only adds up from parent to child; a smaller z is nearer.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/Component.h"

namespace Velmora {

struct TemplateElement;

class Node final : public Owner {
 public:
  /// Without a parent it stands at the scene's root. It starts on its parent's layer.
  static Ref<Node> Create(std::string name, Ref<Node> parent = nullptr);
  ~Node() override;

  /// Disables and notifies the whole subtree; from the return on, references to it test false.
  void Destroy();
  void DestroyChildren();
  /// For a return to a pool: recycles the subtree, but for what was instantiated on its own.
  void RecycleTree();

  const std::string& Name() const { return _name; }
  void SetName(std::string name) { _name = std::move(name); }
  /// The names from the root down, joined by "/".
  std::string Path() const;

  void SetActive(bool active);
  bool ActiveSelf() const { return _activeSelf; }
  bool ActiveInHierarchy() const { return _activeInHierarchy; }

  /// Cameras cull by layer. See `Scene::LayerIndex`.
  int Layer() const { return _layer; }
  void SetLayer(int layer) { _layer = layer; }
  void SetLayerRecursively(int layer);

  // Hierarchy

  Ref<Node> Parent() const { return _parent; }
  void SetParent(Ref<Node> parent, bool keepWorldPlacement = true);
  bool IsDescendantOf(const Node& ancestor) const;
  int ChildCount() const { return static_cast<int>(_children.size()); }
  /// Empty when out of range.
  Ref<Node> Child(int index) const;
  /// A snapshot, safe to walk while the tree changes.
  std::vector<Ref<Node>> Children() const { return {_children.begin(), _children.end()}; }
  /// The live list, for walks that change nothing.
  const std::vector<Node*>& ChildList() const { return _children; }
  /// A child by name, or a descendant by a path such as "body/title".
  Ref<Node> Find(std::string_view path) const;
  /// The nearest descendant of that name, at any depth.
  Ref<Node> FindDescendant(std::string_view name) const;
  int SiblingIndex() const;
  void SetSiblingIndex(int index);
  void SetAsFirstSibling() { SetSiblingIndex(0); }
  void SetAsLastSibling();

  // Transform. Rotations are degrees, anticlockwise.

  Vec3 LocalPosition() const { return _position; }
  void SetLocalPosition(Vec3 position);
  void SetLocalXY(Vec2 position) { SetLocalPosition({position, _position.z}); }
  void SetLocalZ(float z) { SetLocalPosition({_position.x, _position.y, z}); }
  float LocalRotation() const { return _rotation; }
  void SetLocalRotation(float degrees);
  Vec2 LocalScale() const { return _scale; }
  void SetLocalScale(Vec2 scale);
  void SetLocalScale(float scale) { SetLocalScale({scale, scale}); }

  Vec3 Position() const { return {WorldTransform().origin, _worldZ}; }
  void SetPosition(Vec3 position);
  void SetXY(Vec2 position);
  float Rotation() const;
  void SetRotation(float degrees);
  /// The product of the scales from the root down.
  Vec2 WorldScale() const;
  void SetWorldPlacement(Vec3 position, float degrees, Vec2 scale);
  const Affine& WorldTransform() const {
    if (_isWorldStale) RefreshWorld();
    return _world;
  }
  Vec3 TransformPoint(Vec3 local) const;
  Vec3 InverseTransformPoint(Vec3 world) const;

  /// Asks the components first, then the node itself.
  std::optional<PropertyValue> GetProperty(EProperty property) const;
  void SetProperty(EProperty property, PropertyValue value);

  // Components

  template <typename T, typename... Args>
  Ref<T> AddComponent(Args&&... args) {
    T* component = new T(std::forward<Args>(args)...);
    Ref<T> ref = component;
    Adopt(component);
    Attach(*component);
    return ref;
  }

  template <typename T>
  Ref<T> GetComponent() const {
    return FindComponent<T>();
  }
  template <typename T>
  Ref<T> GetOrAddComponent() {
    T* component = FindComponent<T>();
    return component ? Ref<T>(component) : AddComponent<T>();
  }
  /// Also finds interfaces that are no owners. The pointer is good until the end of the frame.
  template <typename T>
  T* FindComponent() const {
    for (Component* component : _components) {
      if (T* found = ComponentAs<T>(component)) return found;
    }
    return nullptr;
  }
  /// On this node or the nearest ancestor.
  template <typename T>
  Ref<T> GetComponentInParent() const {
    for (const Node* node = this; node; node = node->_parent) {
      if (T* found = node->FindComponent<T>()) return found;
    }
    return nullptr;
  }
  /// On this node and below it, parents first. Inactive descendants count only when asked for.
  template <typename T>
  std::vector<Ref<T>> GetComponentsInChildren(bool includeInactive = false) const {
    std::vector<Ref<T>> found;
    for (Component* component : CollectComponents(includeInactive)) {
      if (T* match = ComponentAs<T>(component)) found.emplace_back(match);
    }
    return found;
  }
  /// The first of `GetComponentsInChildren`, found without listing the rest.
  template <typename T>
  Ref<T> GetComponentInChildren(bool includeInactive = false) const {
    if (T* found = FindComponent<T>()) return found;
    for (const Node* child : _children) {
      if (!includeInactive && !child->ActiveSelf()) continue;
      if (Ref<T> found = child->GetComponentInChildren<T>(includeInactive)) return found;
    }
    return nullptr;
  }
  const std::vector<Component*>& ComponentList() const { return _components; }

  /// The element that it was built from, if any.
  const TemplateElement* Source() const { return _source.get(); }

 private:
  friend class Component;
  friend class Scene;
  friend class TemplateBuilder;

  Node(std::string name, Node* parent);

  std::vector<Node*>& Siblings() const;
  void Adopt(Component* component);
  void Attach(Component& component);
  void RefreshActive();
  void MarkActive(std::vector<Ref<Component>>& affected);
  void NotifyChildrenChanged();
  void NotifyDestroyTree();
  void RetireTree();
  std::vector<Component*> CollectComponents(bool includeInactive) const;
  Component* FindPropertyHolder(EProperty property) const;
  void MarkWorldStale();
  void RefreshWorld() const;

  Vec3 _position{0, 0, 0};
  Vec2 _scale{1, 1};
  float _rotation = 0;
  mutable Affine _world;
  mutable float _worldZ = 0;
  mutable bool _isWorldStale = true;
  bool _activeSelf = true;
  bool _activeInHierarchy = true;
  bool _isDying = false;
  bool _isInstanceRoot = false;
  int _layer = 0;

  Node* _parent;
  std::vector<Node*> _children;
  std::vector<Component*> _components;
  std::string _name;
  std::shared_ptr<const TemplateElement> _source;
};

}  // namespace Velmora
