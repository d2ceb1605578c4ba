/*
 * Holds the scene's shared state and drives components through their frame calls. A component that
 * is enabled for the first time waits in the starting list; StartComponents calls its OnStart and
 * merges it into the updating and animating lists, both sorted by serial. UpdateComponents and
 * AnimateComponents then walk these and drop what has gone or wants no more calls.
 */
#include "engine/scene/Scene.h"

#include <algorithm>

#include "base/Log.h"

namespace Velmora {
namespace {

constexpr size_t LayerLimit = 32;

using ComponentList = std::vector<Ref<Component>>;

struct State {
  std::vector<Node*> roots;
  ComponentList starting;
  ComponentList updating;
  ComponentList animating;
  std::vector<std::string> layers{"Default"};
  int nodeCount = 0;
};

State& Shared() {
  // Never deleted, so a node destroyed during program exit can still reach it.
  static auto* state = new State;
  return *state;
}

/// Calls `step` on each running component of `list`, and drops those that no longer want it.
void RunEach(ComponentList& list, void (Component::*step)(), bool Component::* wantsMore) {
  std::erase_if(list, [&](const Ref<Component>& entry) {
    Component* component = entry.Get();
    if (!component) return true;
    // A disabled component is skipped but stays listed, so it goes on once enabled again. One
    // without an override is dropped after its first call, as the base method clears the flag.
    if (component->IsActiveAndEnabled()) InvokeFor(*component, [&] { (component->*step)(); });
    return !(component->*wantsMore);
  });
}

}  // namespace

const std::vector<Node*>& Scene::Roots() { return Shared().roots; }
std::vector<Node*>& Scene::RootList() { return Shared().roots; }

std::vector<Component*> Scene::ActiveComponents() {
  std::vector<Component*> all;
  for (const Node* root : Roots()) {
    if (!root->ActiveSelf()) continue;
    const std::vector<Component*> found = root->CollectComponents(false);
    all.insert(all.end(), found.begin(), found.end());
  }
  std::erase_if(all, [](const Component* component) { return component->_isDying; });
  return all;
}

Ref<Node> Scene::FindNode(std::string_view name) {
  std::vector<Node*> open = Roots();
  // The vector is both queue and history; it is walked by index because inserting may reallocate
  // it.
  for (size_t i = 0; i < open.size(); ++i) {
    Node* node = open[i];
    if (!node->ActiveSelf()) continue;
    if (node->Name() == name) return node;
    open.insert(open.end(), node->ChildList().begin(), node->ChildList().end());
  }
  return nullptr;
}

int Scene::LayerIndex(std::string_view name) {
  std::vector<std::string>& layers = Shared().layers;
  const auto index = static_cast<size_t>(std::ranges::find(layers, name) - layers.begin());
  // Reached only when the name is new and all 32 places are taken; the caller then gets the
  // default layer.
  if (index == LayerLimit) {
    Log::Error("[Scene] No room for the layer {}", name);
    return 0;
  }
  if (index == layers.size()) layers.emplace_back(name);
  return static_cast<int>(index);
}

int Scene::NodeCount() { return Shared().nodeCount; }
void Scene::CountNode(int change) { Shared().nodeCount += change; }

void Scene::QueueStart(Component& component) {
  if (component._isStarted || std::exchange(component._isStartQueued, true)) return;
  Shared().starting.emplace_back(&component);
}

void Scene::StartComponents() {
  State& state = Shared();
  ComponentList started;
  // An OnStart may enable further components, which queue up anew; they are started in the same
  // call.
  while (!state.starting.empty()) {
    for (const Ref<Component>& entry : std::exchange(state.starting, {})) {
      Component* component = entry.Get();
      if (!component) continue;
      // Cleared before the running test, so that a component disabled while waiting can queue
      // again when it is next enabled.
      component->_isStartQueued = false;
      if (!component->_isRunning) continue;
      component->_isStarted = true;
      InvokeFor(*component, [&] { component->OnStart(); });
      started.push_back(entry);
    }
  }
  if (started.empty()) return;

  const auto serial = [](const Ref<Component>& entry) { return entry->_serial; };
  // An OnStart may have destroyed components, and the sort reads the serial through each entry.
  std::erase(started, nullptr);
  std::ranges::sort(started, {}, serial);
  for (ComponentList* list : {&state.updating, &state.animating}) {
    std::erase(*list, nullptr);
    const auto added = list->insert(list->end(), started.begin(), started.end());
    // With serials 2 and 5 listed and 3 just started, 2, 5, 3 becomes 2, 3, 5.
    std::ranges::inplace_merge(*list, added, {}, serial);
  }
}

void Scene::UpdateComponents() {
  RunEach(Shared().updating, &Component::OnUpdate, &Component::_wantsUpdate);
}

void Scene::AnimateComponents() {
  RunEach(Shared().animating, &Component::OnAnimate, &Component::_wantsAnimate);
}

void Scene::NotifyPause(bool paused) {
  for (Component* component : ActiveComponents()) {
    // An earlier callback in this loop may have destroyed the component.
    if (component->Exists()) InvokeFor(*component, [&] { component->OnPause(paused); });
  }
}

void Scene::NotifyQuit() {
  for (Component* component : ActiveComponents()) {
    if (component->Exists()) InvokeFor(*component, [&] { component->OnQuit(); });
  }
}

void Scene::NotifyLowMemory() {
  for (Component* component : ActiveComponents()) {
    if (component->Exists()) InvokeFor(*component, [&] { component->OnLowMemory(); });
  }
}

void Scene::DestroyAll() {
  // Roots are taken from the live list until it is empty, so those that callbacks create meanwhile
  // go too.
  State& state = Shared();
  while (!state.roots.empty()) state.roots.back()->Destroy();
  state.starting.clear();
  state.updating.clear();
  state.animating.clear();
}

}  // namespace Velmora
