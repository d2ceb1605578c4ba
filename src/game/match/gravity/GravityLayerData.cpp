/*
 * Builds and serves the list of sources from which gravity can bring a block into each cell; entry
 * n belongs to cell n, and the lists stay as they were when gravity changes, until the table is
 * built again.
 */
#include "game/match/gravity/GravityLayerData.h"

#include "game/match/Match3.h"
#include "game/match/gravity/GravityController.h"

namespace Lumaris {

void GravityLayerData::Dispose() {
  LayerDataBase::Dispose();
  AdjacentSlidableIndexes.clear();
}

void GravityLayerData::InitTable() {
  const auto gravity = Match3::GravityControllers[GroupId];
  AdjacentSlidableIndexes.clear();
  for (int cell = 0; HasCell(cell); ++cell) {
    std::vector<int> sources = IndexUtil::GetAdjacentIndexes(cell, false, true);
    std::erase_if(sources, [&](int source) { return !gravity->IsSlidable(source, cell); });
    AdjacentSlidableIndexes.push_back(std::move(sources));
  }
}

const std::vector<int>& GravityLayerData::GetAdjacentSlidableIndexes(int index) const {
  // A shared empty list, so that an index outside the table still yields a valid reference.
  static const std::vector<int> none;
  const bool known = index >= 0 && index < std::ssize(AdjacentSlidableIndexes);
  return known ? AdjacentSlidableIndexes[index] : none;
}

}  // namespace Lumaris
