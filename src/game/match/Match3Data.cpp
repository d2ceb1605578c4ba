/*
 * Owns the layers that hold one board's state and hands a reference to each to the matching
 * wrapper in `Match3`. The wrappers must already exist for the group when `Init` runs.
 */
#include "game/match/Match3Data.h"

#include "game/match/Match3.h"
#include "game/match/board/BlockLayerData.h"
#include "game/match/board/BlockWrapper.h"
#include "game/match/board/BoardLayerData.h"
#include "game/match/board/BoardWrapper.h"
#include "game/match/board/ObstacleLayerData.h"
#include "game/match/board/ObstacleWrapper.h"
#include "game/match/gravity/GravityLayerData.h"

namespace Lumaris {

void Match3Data::Init(int groupId, bool rejoin) {
  InitLayerData(groupId);
  for (const auto& layer : _layerData) layer->Init(rejoin);
  // A second pass, so that every layer has been through `Init` before the first `OnCreate` looks
  // at another.
  for (const auto& layer : _layerData) layer->OnCreate(rejoin);
}

void Match3Data::StopGameByMapTool() {
  for (const auto& layer : _layerData) layer->StopGameByMapTool();
}

void Match3Data::Dispose() {
  for (const auto& layer : _layerData) layer->Dispose();
  // Cleared only after the loop, so all layers still exist while each one disposes.
  _layerData.clear();
}

template <typename Layer>
Ref<Layer> Match3Data::AddLayer(int groupId) {
  Owned<Layer> layer = MakeOwned<Layer>(groupId);
  // Taken before the move, which leaves `layer` empty.
  const Ref<Layer> reference = layer;
  _layerData.push_back(std::move(layer));
  return reference;
}

void Match3Data::InitLayerData(int groupId) {
  _layerData.clear();
  Match3::Boards[groupId]->SetLayerData(AddLayer<BoardLayerData>(groupId));
  Match3::Blocks[groupId]->SetLayerData(AddLayer<BlockLayerData>(groupId));
  Match3::Obstacles[groupId]->SetLayerData(AddLayer<ObstacleLayerData>(groupId));
  Match3::Gravities[groupId]->SetLayerData(AddLayer<GravityLayerData>(groupId));
}

}  // namespace Lumaris
