// The views of obstacles, and the pool that they come from.
#pragma once

#include <functional>
#include <string_view>

#include "game/framework/pools/Pool.h"
#include "game/match/Groupable.h"
#include "game/match/board/ObstacleData.h"

namespace Velmora {
class SpriteRenderer;
}

namespace Lumaris {

/// Going back to the pool ends whatever a view is waiting for.
class ObstacleObject : public GroupableComponent {
 public:
  virtual void SetData(int groupId, EObstacleType type);
  /// Calls back when the animation has ended.
  virtual void Animate(std::string_view label, std::function<void()> callback);
  /// Lingers a moment, calls back and returns to the pool.
  void Remove(std::function<void()> callback) { RemoveRoutine(std::move(callback)); }
  void BindFields(Fields& fields) override;

  /// Names one use of the view on this client.
  int Id = 0;

 private:
  Routine RemoveRoutine(std::function<void()> callback);

  Ref<SpriteRenderer> renderer;
};

class ObstacleIceBox : public ObstacleObject {
 public:
  void SetData(int groupId, EObstacleType type) override;
  /// Knows only "create", and never calls back for another label.
  void Animate(std::string_view label, std::function<void()> callback) override;
  /// Has itself removed after that time.
  Task<> Thaw(float seconds);
  /// Never negative: a rejoin entry carries it, and "-" separates its fields.
  float RemainTime() const;

 private:
  Task<> Form(std::function<void()> callback);
  Task<> DisplayIceSmokeOnBlock();

  /// On the match's own clock, which its wait counts on.
  double _expectedThawTime = 0;
};

class ObstacleObjectPool : public Pool<ObstacleObject, int, EObstacleType> {
 public:
  explicit ObstacleObjectPool(Ref<Node> root) : Pool(std::move(root), 16) {}

  /// Empty for a type that has no view.
  Ref<ObstacleObject> Get(int groupId, EObstacleType type) override;
  Ref<ObstacleObject> Create(int groupId, EObstacleType type) override;
  void DisposeObject(Ref<ObstacleObject> view) override { view->DestroyNode(); }

 private:
  int _generatedId = 0;
};

}  // namespace Lumaris
