/*
 * Holds a board's six view layers together and passes Init, StopGameByMapTool and Dispose on to
 * them in one fixed order, background first and effects last.
 */
#include "game/presentation/board/Match3Layer.h"

#include "engine/assets/Fields.h"
#include "game/combat/enemies/EnemyLayer.h"
#include "game/match/Match3.h"
#include "game/match/board/BlockWrapper.h"
#include "game/match/board/BoardWrapper.h"
#include "game/match/board/ObstacleWrapper.h"
#include "game/presentation/board/BgLayer.h"
#include "game/presentation/board/BlockLayer.h"
#include "game/presentation/board/BoardLayer.h"
#include "game/presentation/board/ObstacleLayer.h"

namespace Lumaris {

void EffectLayer::BindFields(Fields& fields) { BIND(upperEffectTransform); }

void Match3Layer::BindFields(Fields& fields) {
  BIND(bgLayer, _board, _block, _enemy, _obstacle, _effect);
}

// Put together from the bound fields at each call, so the fields must be bound before any of the
// loops below runs.
std::array<Ref<Match3LayerBase>, 6> Match3Layer::Layers() const {
  return {bgLayer, _board, _block, _enemy, _obstacle, _effect};
}

void Match3Layer::Init(int groupId, bool rejoin) {
  SetGroup(groupId);
  // The group's wrappers must exist by now. They get their layers before the first layer is
  // initialised, so a layer's Init can already reach the others through them.
  Match3::Boards[groupId]->SetLayer(_board);
  Match3::Blocks[groupId]->SetLayer(_block);
  Match3::Obstacles[groupId]->SetLayer(_obstacle);
  Match3::EnemyLayer[groupId]->SetLayer(_enemy);
  for (const auto& layer : Layers()) layer->Init(groupId, rejoin);
}

void Match3Layer::StopGameByMapTool() {
  for (const auto& layer : Layers()) layer->StopGameByMapTool();
}

void Match3Layer::Dispose() {
  for (const auto& layer : Layers()) layer->Dispose();
}

}  // namespace Lumaris
