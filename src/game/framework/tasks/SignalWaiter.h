// A flag that a task waits on until somebody raises it. Copies share the flag.
#pragma once

#include <memory>
#include <utility>

#include "engine/tasks/Wait.h"

namespace Velmora {

class SignalWaiter {
 public:
  void Signal() const { *_signal = true; }
  void Reset() const { *_signal = false; }

  /// Lasts at least a frame, and lowers the flag: each signal releases one wait.
  WaitFor WaitForSignal() const {
    return WaitFor([signal = _signal] { return std::exchange(*signal, false); });
  }

 private:
  std::shared_ptr<bool> _signal = std::make_shared<bool>(false);
};

}  // namespace Velmora
