// The life cycle that every per-board controller shares.
//
// `Init` may use the board's data layers and the controllers made before it; `OnCreate` any
// controller. The view layers come after both. `Dispose` must not use the arrays of `Match3`.
#pragma once

#include <typeinfo>

#include "game/match/Groupable.h"

namespace Lumaris {

class IMatch3Controllable {
 public:
  virtual void Init(int groupId, bool rejoin) = 0;
  virtual void OnCreate(bool rejoin) {}
  /// Resets the board for the map tool, which replays it.
  virtual void StopGameByMapTool() {}
  virtual void Dispose() {}

 protected:
  ~IMatch3Controllable() = default;
};

/// A controller that is a plain object.
class Match3ControllerBase : public GroupableObject, public IMatch3Controllable {
 public:
  void Init(int groupId, bool rejoin) override { SetGroup(groupId); }
};

Ref<Node> CreateSceneControllerNode(const std::type_info& type, Ref<Node> parent);

/// A controller that lives in the scene, and so can be updated every frame.
template <typename T>
class Match3SceneController : public GroupableComponent, public IMatch3Controllable {
 public:
  static Ref<T> Create(Ref<Node> parent = nullptr) {
    return CreateSceneControllerNode(typeid(T), std::move(parent))->template AddComponent<T>();
  }

  void Init(int groupId, bool rejoin) override { SetGroup(groupId); }
};

}  // namespace Lumaris
