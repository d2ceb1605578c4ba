// An object that resets itself before it goes back into a pool.
#pragma once

namespace Velmora {

class IPoolObject {
 public:
  virtual void OnBeforePushToPool() = 0;

 protected:
  ~IPoolObject() = default;
};

}  // namespace Velmora
