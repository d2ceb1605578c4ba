// What all pools share. Pool.h has the single-stack ones and KeyedPool.h those with keys.
//
// Pooled objects are components or other owners. Going back into a pool recycles an object: its
// tasks and tweens stop and every `Lease` on it goes stale. A pool is itself an owner, so hold it
// in an `Owned`; its preloads and creations stop with it.
#pragma once

#include <algorithm>
#include <type_traits>
#include <vector>

#include "engine/scene/Node.h"
#include "engine/tasks/Task.h"
#include "game/framework/pools/IPoolObject.h"

namespace Velmora {

enum class EPoolTiming { Immediate, Async };

/// Idle objects, last in first out. Those destroyed elsewhere drop out by themselves.
template <typename T>
class IdleStack {
 public:
  void Reserve(int capacity) { _objects.reserve(std::max(capacity, 0)); }
  bool Contains(const Ref<T>& object) const {
    return std::find(_objects.begin(), _objects.end(), object) != _objects.end();
  }
  int Count() const { return static_cast<int>(std::ranges::count_if(_objects, &Ref<T>::Get)); }
  void Push(Ref<T> object) { _objects.push_back(std::move(object)); }

  /// Empty when there is none.
  Ref<T> Pop() {
    Ref<T> object;
    while (!object && !_objects.empty()) {
      object = std::move(_objects.back());
      _objects.pop_back();
    }
    return object;
  }

 private:
  std::vector<Ref<T>> _objects;
};

template <EPoolTiming Timing, typename T>
class PoolBase : public Owner {
 public:
  static constexpr bool IsAsync = Timing == EPoolTiming::Async;
  /// What `Get` and `Create` give. The object is empty when none could be made.
  using Result = std::conditional_t<IsAsync, Task<Ref<T>>, Ref<T>>;

 protected:
  /// A result that is there at once.
  static Result Ready(Ref<T> object) {
    if constexpr (IsAsync) {
      const Completion<Ref<T>> completion;
      completion.Set(std::move(object));
      return completion.GetTask();
    } else {
      return object;
    }
  }

  static Task<Ref<T>> AsTask(Result result) {
    if constexpr (IsAsync) {
      return result;
    } else {
      return PoolBase<EPoolTiming::Async, T>::Ready(std::move(result));
    }
  }

  /// An immediate pool has finished by now, and its caller gets the failure if there was one.
  static void Finish(const Task<>& preload) {
    if (!IsAsync) preload.Result();
  }

  /// A new T: a component on a node of its own, or a plain owner that lasts as long as the pool.
  Ref<T> CreateDefault() {
    if constexpr (!std::is_default_constructible_v<T>) {
      return nullptr;
    } else if constexpr (std::is_base_of_v<Component, T>) {
      return Node::Create("PoolObject")->template AddComponent<T>();
    } else {
      T* object = new T;
      _plainObjects.emplace_back(object);
      return object;
    }
  }

  /// Empty for a plain owner.
  static Ref<Node> NodeOf(const Ref<T>& object) {
    if constexpr (std::is_base_of_v<Component, T>) return object->GetNode();
    if constexpr (std::is_same_v<Node, T>) return object;
    return nullptr;
  }

  static void RecycleObject(const Ref<T>& object) {
    if (const Ref<Node> node = NodeOf(object)) return node->RecycleTree();
    object->Recycle();
  }

  static void Park(const Ref<Node>& node, const Ref<Node>& container) {
    if (container) node->SetParent(container);
    // Scale is left as it is: `BoardObject::SetData` sets it to 1 on every `Get`.
    node->SetLocalPosition({0, 0, 0});
  }

 private:
  template <EPoolTiming, typename>
  friend class PoolBase;

  std::vector<Owned<Owner>> _plainObjects;
};

}  // namespace Velmora
