// The root of one board's picture: six layers, stacked in the board's own space.
#pragma once

#include <array>

#include "game/presentation/board/Match3LayerBase.h"

namespace Lumaris {

class BgLayer;
class BlockLayer;
class BoardLayer;
class EnemyLayer;
class ObstacleLayer;

/// Ordinary effects hang under its own node.
class EffectLayer : public Match3LayerBase {
 public:
  /// For effects that are drawn above the others.
  Ref<Node> UpperEffectTransform() const { return upperEffectTransform; }
  void BindFields(Fields& fields) override;

 private:
  Ref<Node> upperEffectTransform;
};

class Match3Layer : public GroupableComponent {
 public:
  /// Hands the layers to the board's wrappers, then builds each.
  void Init(int groupId, bool rejoin);
  void StopGameByMapTool();
  void Dispose();

  Ref<BgLayer> Bg() const { return bgLayer; }
  Ref<BoardLayer> Boards() const { return _board; }
  Ref<BlockLayer> Blocks() const { return _block; }
  Ref<EnemyLayer> Enemy() const { return _enemy; }
  Ref<ObstacleLayer> Obstacles() const { return _obstacle; }
  Ref<EffectLayer> Effect() const { return _effect; }
  void BindFields(Fields& fields) override;

 private:
  std::array<Ref<Match3LayerBase>, 6> Layers() const;

  Ref<BgLayer> bgLayer;
  Ref<BoardLayer> _board;
  Ref<BlockLayer> _block;
  Ref<EnemyLayer> _enemy;
  Ref<ObstacleLayer> _obstacle;
  Ref<EffectLayer> _effect;
};

}  // namespace Lumaris
