/*
 * Works out from the enabled flag, the dying flag and the node's active state when a component
 * wakes, is enabled or is disabled. Code that changes one of these then calls RefreshRunning,
 * which acts only on a difference and only once attached.
 */
#include "engine/scene/Component.h"

#include "engine/scene/Scene.h"

namespace Velmora {

Ref<Node> Component::GetNode() const { return _node; }

void Component::SetEnabled(bool enabled) {
  _enabled = enabled;
  RefreshRunning();
}

void Component::SetActive(bool active) { _node->SetActive(active); }
bool Component::ActiveSelf() const { return _node->ActiveSelf(); }
bool Component::ActiveInHierarchy() const { return _node->ActiveInHierarchy(); }
void Component::DestroyNode() { _node->Destroy(); }

void Component::DestroyComponent() {
  if (std::exchange(_isDying, true)) return;
  RefreshRunning();
  Retire(this);
  std::erase(_node->_components, this);
}

void Component::RefreshRunning() {
  if (!_isAttached) return;
  if (!_isAwake && !_isDying && _node->_activeInHierarchy) {
    _isAwake = true;
    InvokeFor(*this, [this] { OnAwake(); });
  }
  // Read after OnAwake, which may have disabled the component; OnEnable is then skipped.
  const bool shouldRun = _enabled && !_isDying && _node->_activeInHierarchy;
  if (shouldRun == std::exchange(_isRunning, shouldRun)) return;
  if (shouldRun) Scene::QueueStart(*this);
  InvokeFor(*this, [&] { shouldRun ? OnEnable() : OnDisable(); });
}

}  // namespace Velmora
