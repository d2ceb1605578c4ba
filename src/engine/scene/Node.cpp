/*
 * Keeps the tree of nodes: who is whose child, which nodes are active, where they stand and which
 * components they carry. A root's siblings are the scene's root list, and Siblings hides that
 * difference from the rest. Local placement is stored, while the world transform is cached and
 * recomputed on demand. Callbacks may change the tree while it is being walked, so the loops that
 * make them use copies, Refs or an index. Destruction runs in three steps: notify the subtree,
 * unlink it, retire it.
 */
#include "engine/scene/Node.h"

#include <algorithm>
#include <deque>

#include "base/Log.h"
#include "engine/scene/Scene.h"

namespace Velmora {
namespace {

uint64_t componentSerial = 0;

// Adds a node's components before those of its children. The starting node's own active flag is
// not tested, so a caller that cares checks it first.
void Collect(const Node& node, bool includeInactive, std::vector<Component*>& found) {
  found.insert(found.end(), node.ComponentList().begin(), node.ComponentList().end());
  for (const Node* child : node.ChildList()) {
    if (includeInactive || child->ActiveSelf()) Collect(*child, includeInactive, found);
  }
}

float DivideOrKeep(float value, float divisor) { return divisor == 0 ? value : value / divisor; }

}  // namespace

Node::Node(std::string name, Node* parent) : _parent(parent), _name(std::move(name)) {
  Scene::CountNode(1);
  Siblings().push_back(this);
  if (!parent) return;
  _activeInHierarchy = parent->_activeInHierarchy;
  _layer = parent->_layer;
  parent->NotifyChildrenChanged();
}

Node::~Node() { Scene::CountNode(-1); }

Ref<Node> Node::Create(std::string name, Ref<Node> parent) {
  return new Node(std::move(name), parent.Get());
}

// The subtree is still linked while its callbacks run, so they can reach parents and siblings. The
// old parent hears of the loss only once the node is gone from its list.
void Node::Destroy() {
  if (_isDying) return;
  NotifyDestroyTree();
  // A callback may have destroyed an ancestor, and this node with it.
  if (!Exists()) return;
  // Siblings picks its list by _parent, so the node must leave the list before _parent is cleared.
  std::erase(Siblings(), this);
  Node* parent = std::exchange(_parent, nullptr);
  RetireTree();
  if (parent) parent->NotifyChildrenChanged();
}

// Parents hear first, and may still move a child, such as a pooled effect, to safety.
void Node::NotifyDestroyTree() {
  if (std::exchange(_isDying, true)) return;
  // A copy, because the callbacks below may add or remove components.
  const std::vector<Component*> components = _components;
  for (Component* component : components) {
    component->_isDying = true;
    component->RefreshRunning();
  }
  for (Component* component : components) component->NotifyDestroy();
  for (Node* child : std::vector(_children)) {
    // A child that a callback has moved elsewhere has another parent by now and is spared.
    if (child->_parent == this) child->NotifyDestroyTree();
  }
}

// Also catches nodes and components that callbacks added after NotifyDestroyTree had passed: they
// get their OnDisable here. For those already disabled, RefreshRunning finds no change and does
// nothing.
void Node::RetireTree() {
  _isDying = true;
  _activeInHierarchy = false;
  for (Node* child : std::vector(_children)) child->RetireTree();
  for (Component* component : std::vector(_components)) {
    component->_isDying = true;
    component->RefreshRunning();
    Retire(component);
  }
  Retire(this);
}

void Node::DestroyChildren() {
  for (Node* child : std::vector(_children)) child->Destroy();
}

// The starting node is recycled even if it is an instance root itself; only instance roots below
// it are left out, with all that is under them.
void Node::RecycleTree() {
  Recycle();
  for (Component* component : _components) component->Recycle();
  for (Node* child : _children) {
    if (!child->_isInstanceRoot) child->RecycleTree();
  }
}

std::string Node::Path() const { return _parent ? _parent->Path() + "/" + _name : _name; }

void Node::SetActive(bool active) {
  if (!Exists() || active == std::exchange(_activeSelf, active)) return;
  if (_parent) _parent->NotifyChildrenChanged();
  RefreshActive();
}

// All flags change before the first callback, so that each callback sees a settled tree.
void Node::RefreshActive() {
  // Held as Refs, since one component's callback may destroy another that is still waiting in the
  // list.
  std::vector<Ref<Component>> affected;
  MarkActive(affected);
  for (const Ref<Component>& component : affected) {
    if (component) component->RefreshRunning();
  }
}

void Node::MarkActive(std::vector<Ref<Component>>& affected) {
  const bool active = _activeSelf && (!_parent || _parent->_activeInHierarchy);
  // Children depend on their parents only through this flag, so if it stays the same the whole
  // subtree does. For example, a node switched off by itself stays inactive when its parent is
  // switched on, and the walk ends there.
  if (active == std::exchange(_activeInHierarchy, active)) return;
  // Children are listed before the node's own components, which is why they wake before their
  // parents.
  for (Node* child : _children) child->MarkActive(affected);
  for (Component* component : _components) {
    if (!active) component->StopRoutines();
    affected.emplace_back(component);
  }
}

void Node::SetLayerRecursively(int layer) {
  _layer = layer;
  for (Node* child : _children) child->SetLayerRecursively(layer);
}

std::vector<Node*>& Node::Siblings() const {
  return _parent ? _parent->_children : Scene::RootList();
}

void Node::SetParent(Ref<Node> parent, bool keepWorldPlacement) {
  Node* next = parent.Get();
  if (_isDying || next == _parent) return;
  // IsDescendantOf is false for the node itself, hence the separate test. Either case would close
  // a loop in the tree and make the recursive walks endless.
  if (next && (next == this || next->IsDescendantOf(*this))) {
    Log::Error("[Node] {} cannot go under its own descendant", Path());
    return;
  }
  // The world placement depends on the old parent, so it is read before the node is moved.
  const Vec3 position = Position();
  const float rotation = Rotation();
  const Vec2 scale = WorldScale();

  std::erase(Siblings(), this);
  Node* previous = std::exchange(_parent, next);
  Siblings().push_back(this);
  MarkWorldStale();
  if (keepWorldPlacement) SetWorldPlacement(position, rotation, scale);

  if (previous) previous->NotifyChildrenChanged();
  if (next) next->NotifyChildrenChanged();
  for (Component* component : CollectComponents(true)) {
    if (component->_isAttached) component->OnParentChanged();
  }
  // A widget has just followed its anchors to the new parent.
  if (keepWorldPlacement && Position() != position) SetPosition(position);
  // The new parent may differ from the old one in being active. The components have heard of the
  // move by the time they are enabled or disabled for it.
  RefreshActive();
}

void Node::NotifyChildrenChanged() {
  // Walks by index and reads the size anew each round, because a callback may add components and
  // so reallocate the vector.
  for (size_t i = 0; i < _components.size(); ++i) {
    if (_components[i]->_isAttached && !_isDying) _components[i]->OnChildrenChanged();
  }
}

bool Node::IsDescendantOf(const Node& ancestor) const {
  return _parent && (_parent == &ancestor || _parent->IsDescendantOf(ancestor));
}

Ref<Node> Node::Child(int index) const {
  return index >= 0 && index < ChildCount() ? _children[index] : nullptr;
}

// Only the first child with a matching name is followed: with two children called "body",
// "body/title" is looked up under the first and fails if it has no "title" there. Inactive nodes
// are found too.
Ref<Node> Node::Find(std::string_view path) const {
  const size_t slash = path.find('/');
  for (Node* child : _children) {
    if (child->_name != path.substr(0, slash)) continue;
    return slash == std::string_view::npos ? child : child->Find(path.substr(slash + 1));
  }
  return nullptr;
}

Ref<Node> Node::FindDescendant(std::string_view name) const {
  // Breadth first: a level is searched completely before the next, so the nearest match wins.
  std::deque<Node*> open(_children.begin(), _children.end());
  for (; !open.empty(); open.pop_front()) {
    Node* node = open.front();
    if (node->_name == name) return node;
    open.insert(open.end(), node->_children.begin(), node->_children.end());
  }
  return nullptr;
}

int Node::SiblingIndex() const {
  return static_cast<int>(std::ranges::find(Siblings(), this) - Siblings().begin());
}

void Node::SetSiblingIndex(int index) {
  if (_isDying) return;
  std::vector<Node*>& siblings = Siblings();
  // The index counts the siblings without this node. In A, B, C, moving A to 1 gives B, A, C;
  // SetAsLastSibling passes 3, which is clamped to 2 and gives B, C, A.
  std::erase(siblings, this);
  siblings.insert(siblings.begin() + std::clamp(index, 0, static_cast<int>(siblings.size())), this);
  if (_parent) _parent->NotifyChildrenChanged();
}

void Node::SetAsLastSibling() { SetSiblingIndex(static_cast<int>(Siblings().size())); }

void Node::SetLocalPosition(Vec3 position) {
  _position = position;
  MarkWorldStale();
}

void Node::SetLocalRotation(float degrees) {
  _rotation = degrees;
  MarkWorldStale();
}

void Node::SetLocalScale(Vec2 scale) {
  _scale = scale;
  MarkWorldStale();
}

void Node::SetPosition(Vec3 position) {
  SetLocalPosition(_parent ? _parent->InverseTransformPoint(position) : position);
}

void Node::SetXY(Vec2 position) {
  SetLocalXY(_parent ? _parent->WorldTransform().Inverse().Apply(position) : position);
}

float Node::Rotation() const { return _rotation + (_parent ? _parent->Rotation() : 0); }

void Node::SetRotation(float degrees) {
  SetLocalRotation(degrees - (_parent ? _parent->Rotation() : 0));
}

Vec2 Node::WorldScale() const { return _parent ? _scale * _parent->WorldScale() : _scale; }

void Node::SetWorldPlacement(Vec3 position, float degrees, Vec2 scale) {
  const Vec2 outer = _parent ? _parent->WorldScale() : Vec2(1, 1);
  // A world scale of 3 under a parent scale of 2 gives a local 1.5. Under a parent scale of 0 no
  // local value could give the wanted result, so the value is stored undivided.
  SetLocalScale({DivideOrKeep(scale.x, outer.x), DivideOrKeep(scale.y, outer.y)});
  SetRotation(degrees);
  SetPosition(position);
}

Vec3 Node::TransformPoint(Vec3 local) const {
  // WorldTransform must be called before _worldZ is read, since it refreshes both.
  const Vec2 point = WorldTransform().Apply(local);
  return {point, _worldZ + local.z};
}

Vec3 Node::InverseTransformPoint(Vec3 world) const {
  const Vec2 point = WorldTransform().Inverse().Apply(world);
  return {point, world.z - _worldZ};
}

// Below a stale node everything is stale already.
void Node::MarkWorldStale() {
  // The early return relies on a fresh node having only fresh ancestors, which RefreshWorld
  // ensures by refreshing the parent first. It keeps repeated moves between two reads cheap.
  if (std::exchange(_isWorldStale, true)) return;
  for (Node* child : _children) child->MarkWorldStale();
}

void Node::RefreshWorld() const {
  _world = Affine::From(_position, _rotation, _scale);
  _worldZ = _position.z;
  if (_parent) {
    // This call also brings the parent's _worldZ up to date for the next line. With a parent at 10
    // and a local z of 2, the sum is 12.
    _world = _parent->WorldTransform() * _world;
    _worldZ += _parent->_worldZ;
  }
  _isWorldStale = false;
}

// The first component that answers with a value takes the property, and hides the node's own value
// of that kind from both GetProperty and SetProperty.
Component* Node::FindPropertyHolder(EProperty property) const {
  for (Component* component : _components) {
    if (component->GetProperty(property)) return component;
  }
  return nullptr;
}

std::optional<PropertyValue> Node::GetProperty(EProperty property) const {
  if (const Component* holder = FindPropertyHolder(property)) return holder->GetProperty(property);
  switch (property) {
    case EProperty::Position: return PropertyValue(_position.x, _position.y, 0, 0);
    case EProperty::Scale: return PropertyValue(_scale, 0, 0);
    case EProperty::Rotation: return PropertyValue(_rotation);
    case EProperty::Active: return PropertyValue(_activeSelf ? 1.f : 0.f);
    default: return std::nullopt;
  }
}

void Node::SetProperty(EProperty property, PropertyValue value) {
  if (Component* holder = FindPropertyHolder(property)) return holder->SetProperty(property, value);
  switch (property) {
    case EProperty::Position: return SetLocalXY({value.x, value.y});
    case EProperty::Scale: return SetLocalScale({value.x, value.y});
    case EProperty::Rotation: return SetLocalRotation(value.x);
    case EProperty::Active: return SetActive(value.x > 0.5f);
    default: return;
  }
}

void Node::Adopt(Component* component) {
  component->_node = this;
  // Serials rise in the order of adoption; the scene sorts its frame lists by them.
  component->_serial = ++componentSerial;
  _components.push_back(component);
}

void Node::Attach(Component& component) {
  // The node may have been destroyed since the component was adopted, or before; the component
  // then ends without an OnAttach.
  if (!Exists()) return Retire(&component);
  component._isAttached = true;
  InvokeFor(component, [&] { component.OnAttach(); });
  component.RefreshRunning();
}

std::vector<Component*> Node::CollectComponents(bool includeInactive) const {
  std::vector<Component*> found;
  Collect(*this, includeInactive, found);
  return found;
}

}  // namespace Velmora
