// Rearranges a board's movable blocks: when no move is left, when paid for, or as the peer did.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <vector>

#include "engine/tasks/Task.h"
#include "game/framework/events/ObserverManager.h"
#include "game/match/arrangement/BlockArranger.h"
#include "game/match/board/BlockData.h"
#include "game/match/board/BlockStatus.h"
#include "game/presentation/effects/EEffectType.h"

namespace Lumaris {

class BlockObject;

class BlockShuffler : public Match3SceneController<BlockShuffler>,
                      public ObserverManager::IReceiver {
 public:
  /// Seconds of the jump to the centre, and of the jump back.
  static constexpr float ShuffleTime = 0.2f;

  void Init(int groupId, bool rejoin) override;
  void StopGameByMapTool() override;
  void Dispose() override;
  void OnReceive(EObserverKey key, Hashtable& param) override;

  /// Whether the match still runs and the board has no move.
  bool ShuffleRequired() const;
  /// Whether a swap on the board would line something up.
  bool HasMove() const;
  /// Waits for a stable board first. `postShuffleCallback` learns whether it could be shuffled.
  void Shuffle(std::function<void()> preShuffleCallback,
               std::function<void(bool)> postShuffleCallback);
  bool IsShufflableIndex(int index, const BlockDataPtr& blockData) const;

  /// The peer's shuffle of its board. A message that describes no board is logged and dropped.
  void ShuffleByRemote(bool byCoin, std::vector<int> blockIds, std::vector<int> types,
                       std::vector<uint8_t> levels, std::vector<uint8_t> galaxyPowerData,
                       std::vector<uint8_t> gaugeData);
  void SendShuffledDataToRemote(bool byUser) const;

  bool IsShuffling = false;

 private:
  struct BlockInfo {
    Ref<BlockObject> Obj;
    BlockDataPtr Data;
  };

  Task<> ShuffleAsync(std::function<void()> preCallback, std::function<void(bool)> callback);
  /// Makes the peer's shuffle, on a stable board in its turn.
  Task<> ShuffleRpc(BlockStatus received, bool byCoin);
  /// A box of this copy, taken off a cell for the peer's shuffle and put back on it after.
  struct LiftedBox {
    int Cell;
    EEffectType Kind;
    float Seconds;
  };
  std::vector<LiftedBox> LiftBoxesOffMovedBlocks(const BlockStatus& received);
  bool ReadyForShuffle();
  /// The types of the blocks that the shuffle that `ReadyForShuffle` has listed leaves in place.
  BlockArranger::Types StayingTypes() const;
  /// Gives true if the match ended meanwhile.
  Task<bool> ShuffleBlocks(BlockArranger::Types types, std::optional<BlockStatus> received);
  void Gather();
  /// A shortage in the peer's shuffle is no fault of this board.
  bool HasGathered(EBlockType type, bool received);
  std::optional<BlockInfo> TakeAny(EBlockType type);
  /// One of the same type, level and galaxy power, which takes over the wanted id.
  std::optional<BlockInfo> TakeLike(const BlockData& wanted);
  /// For a cell that no gathered block fits. Without an id the block gets a new one.
  void CreateAt(int index, BlockDataPtr block);
  void Place(int index, const BlockInfo& block);
  void ReleaseLeftovers();
  void JumpTo(const Ref<BlockObject>& view, Vec3 position) const;

  std::vector<int> _shuffleRequiredIndexes;
  BlockArranger::Counts _shuffleBlocks;
  /// The blocks that wait in the centre for a cell.
  std::map<EBlockType, std::vector<BlockInfo>> _gathered;
};

}  // namespace Lumaris
