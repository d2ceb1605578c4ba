// Plain objects that exist once: made on first use, and dropped when the app is reset.
#pragma once

#include <vector>

#include "engine/lifetime/Ref.h"

namespace Velmora {

class SingletonBase : public Owner {
 public:
  /// Ends the object: its tasks stop, and the next `Instance` makes a new one. An override tidies
  /// up first and then calls `Singleton::Dispose()`.
  virtual void Dispose() = 0;
};

class SingletonDisposer {
 public:
  static void Add(Ref<SingletonBase> target);
  /// In the order of creation, including any singleton that is created meanwhile.
  static void DisposeAll();
};

template <typename T>
class Singleton : public SingletonBase {
 public:
  static Ref<T> Instance() {
    if (!_instance) {
      _instance = new T;
      SingletonDisposer::Add(_instance);
    }
    return _instance;
  }

  /// Empty rather than a new one.
  static Ref<T> Existing() { return _instance; }

  void Dispose() override {
    if (Exists()) Retire(this);
  }

 private:
  static inline Ref<T> _instance;
};

}  // namespace Velmora
