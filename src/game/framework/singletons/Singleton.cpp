#include "game/framework/singletons/Singleton.h"

namespace Velmora {
namespace {

std::vector<Ref<SingletonBase>>& Instances() {
  // Never destroyed, so that singletons alive at exit stay reachable rather than leaked.
  static auto* instances = new std::vector<Ref<SingletonBase>>;
  return *instances;
}

}  // namespace

void SingletonDisposer::Add(Ref<SingletonBase> target) { Instances().push_back(std::move(target)); }

void SingletonDisposer::DisposeAll() {
  for (size_t i = 0; i < Instances().size(); ++i) {
    const Ref<SingletonBase> instance = Instances()[i];
    if (instance) instance->Dispose();
    // An override that forgot its base must not carry its state past a reset.
    if (instance) Owner::Retire(instance.Get());
  }
  Instances().clear();
}

}  // namespace Velmora
