// Pools with one stack of idle objects for each kind, and a list of what they have handed out.
//
//   class TrailEffectPool : public DictionaryComponentPoolAsync<ETrailType, TrailEffect> {
//    public:
//     using KeyedPool::KeyedPool;
//     Task<Ref<TrailEffect>> Create(ETrailType type) override;  // Ends with `AddActive`.
#pragma once

#include <map>
#include <stdexcept>

#include "game/framework/pools/PoolBase.h"

namespace Velmora {

enum class EKeyedPool {
  Unrecorded,  ///< Neither parks nor records.
  Dictionary,  ///< Does not park. `Pop` records; `Get` does not.
  Shared,      ///< Parks. Records only what a derived pool gives to `AddActive`.
  Component,   ///< Parks, and records every idle object that it hands out.
};

template <EKeyedPool Kind, EPoolTiming Timing, typename TKey, typename TValue>
class KeyedPool : public PoolBase<Timing, TValue> {
  static constexpr bool Parks = Kind == EKeyedPool::Shared || Kind == EKeyedPool::Component;

 public:
  using Result = typename PoolBase<Timing, TValue>::Result;

  explicit KeyedPool(Ref<Node> container = nullptr) : PoolContainer(std::move(container)) {}

  const Ref<Node> PoolContainer;

  /// Makes objects, one after another, until `count` of the key are idle.
  virtual void Preload(TKey key, int count) { this->Finish(TopUp(key, count)); }

  virtual Result Get(TKey key) {
    if (Kind == EKeyedPool::Unrecorded) _pool.try_emplace(key);
    if (GetPoolCount(key) == 0) return Create(key);
    return this->Ready(Kind == EKeyedPool::Component ? Pop(key) : _pool[key].Pop());
  }

  virtual Result Create(TKey key) {
    if constexpr (Parks) {
      return this->Ready(nullptr);
    } else {
      return this->Ready(this->CreateDefault());
    }
  }

  virtual void Push(TKey key, Ref<TValue> target) {
    if (!target) return;
    const bool isIdle = _pool[key].Contains(target);
    const Ref<Node> node = this->NodeOf(target);
    if (isIdle && Kind == EKeyedPool::Component) return node->SetLocalPosition({0, 0, 0});

    if (!isIdle) {
      this->RecycleObject(target);
      _pool[key].Push(target);
    }
    if (Parks) {
      this->Park(node, PoolContainer);
      node->SetLocalScale(1);
    }
    RemoveActive(key, target);
  }

  /// Throws when the key has no idle object.
  Ref<TValue> Pop(TKey key) {
    const Ref<TValue> object = ContainsKey(key) ? _pool[key].Pop() : nullptr;
    if (!object) throw std::invalid_argument("[Pool] The key has no idle object");
    if (Kind == EKeyedPool::Component || Kind == EKeyedPool::Dictionary) AddActive(key, object);
    return object;
  }

  bool ContainsKey(TKey key) const { return _pool.contains(key); }
  // 0 rather than a failure for a key without a stack, which no caller needs to ask about first.
  int GetPoolCount(TKey key) const { return ContainsKey(key) ? _pool.at(key).Count() : 0; }

  const std::map<TKey, std::vector<Ref<TValue>>>& ActiveItems() const { return _active; }
  void AddActive(TKey key, Ref<TValue> value) { _active[key].push_back(std::move(value)); }

  void RemoveActive(TKey key, const Ref<TValue>& value) {
    const auto entry = _active.find(key);
    if (entry == _active.end()) return;
    auto& list = entry->second;
    const auto found = std::find(list.begin(), list.end(), value);
    if (found != list.end()) list.erase(found);
  }

  void PushAllActiveObjects() {
    for (auto& [key, list] : _active) {
      while (!list.empty()) {
        const Ref<TValue> object = list.front();
        const size_t before = list.size();
        if (auto* pooled = dynamic_cast<IPoolObject*>(object.Get())) pooled->OnBeforePushToPool();
        if (!object) {
        } else if constexpr (Kind == EKeyedPool::Shared) {
          // A shared pool takes its objects back itself: a derived `Push` has reset them already.
          KeyedPool::Push(key, object);
        } else {
          Push(key, object);
        }
        if (list.size() >= before) RemoveActive(key, object);
      }
    }
  }

  virtual void Clear() {
    if (Parks) PushAllActiveObjects();
  }

  /// Ends the idle objects and the recorded ones.
  virtual void Dispose() {
    this->StopWork();
    for (auto& [key, stack] : std::exchange(_pool, {})) {
      while (const Ref<TValue> object = stack.Pop()) DisposeObject(object);
    }
    for (const auto& [key, list] : std::exchange(_active, {})) {
      for (const Ref<TValue>& object : list) {
        if (object) DisposeObject(object);
      }
    }
  }

  virtual void DisposeObject(Ref<TValue> target) {
    if (Parks) this->NodeOf(target)->Destroy();
  }

 private:
  Task<> TopUp(TKey key, int count) {
    while (_pool[key].Count() < count) {
      const Ref<TValue> object = co_await this->AsTask(Create(key));
      if (!object) break;
      Push(key, object);
    }
  }

  std::map<TKey, IdleStack<TValue>> _pool;
  std::map<TKey, std::vector<Ref<TValue>>> _active;
};

template <typename TKey, typename TValue>
using DictionaryPool = KeyedPool<EKeyedPool::Dictionary, EPoolTiming::Immediate, TKey, TValue>;

template <typename TKey, typename TValue>
using DictionaryComponentPoolAsync =
    KeyedPool<EKeyedPool::Component, EPoolTiming::Async, TKey, TValue>;

/// For objects that both clients of a match mirror under one shared id.
template <EPoolTiming Timing, typename TKey, typename TValue>
class SharedObjectPool : public KeyedPool<EKeyedPool::Shared, Timing, TKey, TValue> {
 public:
  using Result = typename PoolBase<Timing, TValue>::Result;
  static constexpr int NoSharedId = -1;

  using SharedObjectPool::KeyedPool::KeyedPool;

  Result Create(TKey key) override { return Create(key, NoSharedId); }
  virtual Result Create(TKey key, int sharedId) { return this->Ready(nullptr); }
};

template <typename TKey, typename TValue>
using SharedPool = SharedObjectPool<EPoolTiming::Immediate, TKey, TValue>;

template <typename TKey, typename TValue>
using SharedPoolAsync = SharedObjectPool<EPoolTiming::Async, TKey, TValue>;

}  // namespace Velmora
