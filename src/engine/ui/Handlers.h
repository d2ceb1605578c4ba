// Finds and calls the pointer handlers of a node. For the dispatcher and the hit test.
#pragma once

#include <algorithm>

#include "engine/scene/Node.h"
#include "engine/ui/PointerEvents.h"

namespace Velmora::Ui {

template <typename Handler>
Handler* AsRunningHandler(Component* component) {
  return component->IsActiveAndEnabled() ? ComponentAs<Handler>(component) : nullptr;
}

template <typename Handler>
bool HasHandler(const Node& node) {
  return std::ranges::any_of(node.ComponentList(), AsRunningHandler<Handler>);
}

/// `node` itself or its nearest ancestor with such a handler.
template <typename Handler>
Ref<Node> FindHandlerNode(Ref<Node> node) {
  while (node && !HasHandler<Handler>(*node)) node = node->Parent();
  return node;
}

/// The handlers that an event began with. They hear its end even if switched off meanwhile.
template <typename Handler>
class HandlerSet {
 public:
  HandlerSet() = default;
  explicit HandlerSet(Ref<Node> node) : _node(std::move(node)) {
    if (!_node) return;
    for (Component* component : _node->ComponentList()) {
      if (AsRunningHandler<Handler>(component)) _components.emplace_back(component);
    }
  }

  const Ref<Node>& GetNode() const { return _node; }

  template <typename Method, typename Event>
  void Send(Method method, const Event& event, bool alsoIfSwitchedOff = false) const {
    for (const Ref<Component>& component : std::vector(_components)) {
      if (!component || !(alsoIfSwitchedOff || component->IsActiveAndEnabled())) continue;
      InvokeFor(*component, [&] { (dynamic_cast<Handler&>(*component).*method)(event); });
    }
  }

 private:
  Ref<Node> _node;
  std::vector<Ref<Component>> _components;
};

}  // namespace Velmora::Ui
