/*
 * Holds the current root node and a list of nodes adopted while there was none. Setting a root
 * hands the waiting nodes that still exist over to it.
 */
#include "game/framework/singletons/AppRoot.h"

#include <cxxabi.h>

#include <cstdlib>

#include "engine/Engine.h"

namespace Velmora::AppRoot {
namespace {

Ref<Node> currentRoot;
std::vector<Ref<Node>> orphans;

}  // namespace

Ref<Node> Get() { return currentRoot; }

void Set(Ref<Node> root) {
  currentRoot = std::move(root);
  // The list is emptied before the loop, because `Adopt` appends to it again when the new root is
  // empty.
  for (const Ref<Node>& node : std::exchange(orphans, {})) {
    if (node) Adopt(node);
  }
}

void Adopt(Ref<Node> node) {
  if (currentRoot) return node->SetParent(currentRoot);
  std::erase(orphans, nullptr);
  orphans.push_back(std::move(node));
}

bool IsShuttingDown() { return Engine::IsShuttingDown(); }

std::string FullNameOf(const std::type_info& type) {
  const std::unique_ptr<char, decltype(&std::free)> name(
      abi::__cxa_demangle(type.name(), nullptr, nullptr, nullptr), &std::free);
  return name ? name.get() : type.name();
}

std::string SimpleNameOf(const std::type_info& type) {
  const std::string name = FullNameOf(type);
  return name.substr(name.rfind(':') + 1);
}

}  // namespace Velmora::AppRoot
