// The floor of a board: its frame, its grid, its bonus tiles and the marks of a switch.
#pragma once

#include <vector>

#include "engine/tasks/Task.h"
#include "game/presentation/board/Match3LayerBase.h"

namespace Velmora {
class SpriteRenderer;
}

namespace Lumaris {

class AnimationEffect;
class BoardObject;

/// The backing of one cell.
class BoardGrid : public Component {
 public:
  void Init(bool visible);
  /// Every other cell is a shade darker.
  void SetShaded(bool shaded);
  void BindFields(Fields& fields) override;

 private:
  Ref<SpriteRenderer> bgRenderer;
  Color shade;
};

class BoardLayer : public CellLayer<BoardObject> {
 public:
  void Init(int groupId, bool rejoin) override;
  void Dispose() override;
  void BindFields(Fields& fields) override;

  /// An occupied slot keeps its view; that is logged, and answered with false.
  bool SetBoardAt(int index, Ref<BoardObject> view);

  Task<> DisplaySwitchBoardEffect(int index);
  /// Also those that are still on their way.
  void RemoveSwitchBoardEffect();

 private:
  void InitFrame();
  void InitGrid();

  Ref<SpriteRenderer> frameRenderer;
  Ref<SpriteRenderer> rimRenderer;
  std::vector<Ref<BoardGrid>> _gridObjects;
  /// Empty outside the solo events; kept on every board, as an empty list costs nothing.
  std::vector<Lease<AnimationEffect>> _activeSwitchEffects;
  /// Counts the calls of `RemoveSwitchBoardEffect`.
  int _switchRound = 0;
};

}  // namespace Lumaris
