// The block views of a board.
#pragma once

#include <cstdint>
#include <functional>

#include "engine/tasks/Task.h"
#include "game/presentation/board/Match3LayerBase.h"

namespace Velmora {
class SpriteMask;
}

namespace Lumaris {

class BlockObject;

class BlockLayer : public CellLayer<BlockObject> {
 public:
  /// Makes a view for every record. After a rejoin, towers shoot again and boxes run on.
  void Init(int groupId, bool rejoin) override;
  void Dispose() override;
  void BindFields(Fields& fields) override;

  /// An occupied slot keeps its view.
  void SetBlockAt(int index, Ref<BlockObject> view) { Store(index, std::move(view)); }
  void Swap(int lhs, int rhs);
  /// Flies the two views to each other's places, exchanges their slots and calls back.
  Task<> Switch(int lhs, int rhs, std::function<void(int, int)> callback);
  bool HasBlockAtOrComingTo(int index) const;

  void SetGalaxyPowerDataAt(int index, int multiply);
  void SetGaugeDataAt(int index, uint8_t data);
  /// Lifts every block above the dimming, or puts them back.
  void SetDimmed(bool visible);
  void ForEach(const std::function<void(Ref<BlockObject>)>& action) const;

  void AddIceBoxEffectByRejoin(int index, float remain);
  void AddHackedBoxEffectByRejoin(int index, float remain);

 private:
  void InitBorderMask();
  void InitBlocks();
  void RestoreAfterRejoin();
  Task<> AttachSwitchTrail(Ref<BlockObject> view);

  /// Hides the blocks that are still above the top row.
  Ref<SpriteMask> layerBorderMask;
};

}  // namespace Lumaris
