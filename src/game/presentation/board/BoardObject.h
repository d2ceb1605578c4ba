// The view of a bonus tile, and the pool that it comes from.
#pragma once

#include <functional>
#include <vector>

#include "game/framework/pools/Pool.h"
#include "game/match/Groupable.h"
#include "game/match/board/BoardData.h"

namespace Velmora {
class SpriteRenderer;
}

namespace Lumaris {

class BoardObject : public GroupableComponent {
 public:
  void SetData(int groupId, EBoardType type);
  void SetData(int groupId, const BoardData& data) { SetData(groupId, data.Type); }
  void DrawEdge(EBoardEdgeType type, bool top, bool right, bool bottom, bool left);
  /// Shrinks, calls back and returns to the pool.
  void Remove(std::function<void()> callback) { RemoveRoutine(std::move(callback)); }
  void BindFields(Fields& fields) override;

  /// Names one use of the view on this client.
  int Id = 0;

 private:
  Routine RemoveRoutine(std::function<void()> callback);

  Ref<SpriteRenderer> boardRenderer;
  Ref<Node> edgeTransform;
  /// Top, right, bottom, left.
  std::vector<Ref<SpriteRenderer>> edgeRenderers;
};

class BoardObjectPool : public Pool<BoardObject, int, EBoardType> {
 public:
  explicit BoardObjectPool(Ref<Node> root) : Pool(std::move(root), 16) {}

  Ref<BoardObject> Get(int groupId, EBoardType type) override;
  Ref<BoardObject> Create(int groupId, EBoardType type) override;
  void DisposeObject(Ref<BoardObject> view) override { view->DestroyNode(); }

 private:
  int _generatedId = 0;
};

}  // namespace Lumaris
