// How a pool makes one of its objects from a template.
#pragma once

#include <string>

#include "base/Log.h"
#include "game/framework/assets/AssetsUtil.h"

namespace Velmora {

/// Empty for an empty key. Any other failure is logged under the pool's and the component's names.
template <typename T>
Task<Ref<T>> InstantiateForPool(std::string poolName, std::string componentName, std::string key,
                                Ref<Node> container) {
  if (key.empty()) co_return nullptr;
  const Ref<Node> node = co_await AssetsUtil::InstantiateNodeAsync(key, std::move(container));
  if (!node) {
    Log::Error("{} - instantiate error {}", poolName, key);
    co_return nullptr;
  }
  const Ref<T> object = node->GetComponent<T>();
  if (!object) {
    Log::Error("{} - it doesn't have {} component {}", poolName, componentName, key);
    node->Destroy();
  }
  co_return object;
}

}  // namespace Velmora
