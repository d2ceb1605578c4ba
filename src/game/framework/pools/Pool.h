// Pools that keep no record of what they have handed out.
//
//   Pool<T, Args...>          one stack; `Get(args...)` gives the object
//   PoolAsync<T, Args...>     one stack; `Get(args...)` gives a task
//   PoolAsync<EKey, T>        one stack for each member of an enum
//
// The arguments only reach `Create`: an idle object is handed out as it is.
#pragma once

#include "game/framework/pools/KeyedPool.h"

namespace Velmora {

template <EPoolTiming Timing, typename T, typename... Args>
class StackPool : public PoolBase<Timing, T> {
 public:
  using Result = typename PoolBase<Timing, T>::Result;

  /// `capacity` is only a first size.
  explicit StackPool(int capacity = 0) : StackPool(nullptr, capacity) {}
  /// Parks idle objects under `container`.
  StackPool(Ref<Node> container, int capacity) : container(std::move(container)) {
    pool.Reserve(capacity);
  }

  /// Makes objects, one after another, until `count` are idle.
  virtual void Preload(int count) { this->Finish(TopUp(count)); }

  virtual Result Get(Args... args) {
    if (Ref<T> idle = pool.Pop()) return this->Ready(std::move(idle));
    return Create(std::move(args)...);
  }

  virtual Result Create(Args...) { return this->Ready(this->CreateDefault()); }

  virtual void Push(Ref<T> target) {
    if (!target || pool.Contains(target)) return;
    this->RecycleObject(target);
    if (const Ref<Node> node = this->NodeOf(target); node && container) this->Park(node, container);
    pool.Push(std::move(target));
  }

  virtual void Clear() {}

  /// Ends the idle objects, and leaves alone those that are out.
  virtual void Dispose() {
    this->StopWork();
    while (const Ref<T> object = pool.Pop()) DisposeObject(object);
  }

  virtual void DisposeObject(Ref<T> target) {}

  int GetPoolCount() const { return pool.Count(); }

 protected:
  IdleStack<T> pool;
  const Ref<Node> container;

 private:
  Task<> TopUp(int count) {
    while (pool.Count() < count) {
      const Ref<T> object = co_await this->AsTask(Create(Args{}...));
      if (!object) break;
      Push(object);
    }
  }
};

template <typename T, typename... Args>
class Pool : public StackPool<EPoolTiming::Immediate, T, Args...> {
 public:
  using Pool::StackPool::StackPool;
};

template <typename T, typename... Args>
class PoolAsync : public StackPool<EPoolTiming::Async, T, Args...> {
 public:
  using PoolAsync::StackPool::StackPool;
};

template <typename TKey, typename TObject>
  requires std::is_enum_v<TKey>
class PoolAsync<TKey, TObject>
    : public KeyedPool<EKeyedPool::Unrecorded, EPoolTiming::Async, TKey, TObject> {};

}  // namespace Velmora
