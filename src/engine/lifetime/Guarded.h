// For handing a lambda that captures `this` to something that may outlive it.
#pragma once

#include "engine/lifetime/Ref.h"

namespace Velmora {

/// Wraps `callback` so that it runs for `owner`, and not at all once that is gone.
template <typename Callback>
auto Guarded(Ref<Owner> owner, Callback callback) {
  return [owner = std::move(owner), callback = std::move(callback)](auto&&... arguments) {
    if (owner) InvokeFor(*owner, [&] { callback(arguments...); });
  };
}

}  // namespace Velmora
