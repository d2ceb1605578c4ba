// One board of a match, and the way from a group id to any board's controllers and layers:
//
//   Match3::Removers[groupId]->FindAndRemoveAt(cell);
//
// Group 0 is the local player's board, group 1 the opponent's or partner's.
#pragma once

#include <array>
#include <memory>
#include <optional>
#include <vector>

#include "game/framework/singletons/SceneDoubleton.h"
#include "game/match/Groupable.h"
#include "game/match/Match3BridgeData.h"

namespace Lumaris {

class BlockArranger;
class BlockShuffler;
class BlockSlider;
class BlockStableController;
class BlockTouchController;
class BlockTowerController;
class BlockWrapper;
class BoardWrapper;
class BuffController;
class BulletController;
class BusyIndexController;
class EndPointController;
class EnemyWrapper;
class GravityController;
class GravityWrapper;
class HintAdviser;
class HintFinder;
class Match3BlockSkillController;
class Match3Camera;
class Match3Controller;
class Match3Data;
class Match3EffectController;
class Match3EnemyController;
class Match3Layer;
class Match3PointController;
class Match3Remover;
class Match3Spawner;
class Match3Ui;
class MatchFinder;
class ObstacleWrapper;
class TowerInfoController;
struct Match3RejoinData;

/// One object a board. The entry of a board that does not exist, or no longer does, is empty.
template <typename T>
class PerGroup {
 public:
  Ref<T> operator[](int groupId) const {
    return groupId >= 0 && groupId < std::ssize(_items) ? _items[groupId] : nullptr;
  }
  void Set(int groupId, Ref<T> item) { _items.at(groupId) = std::move(item); }
  void Clear() { _items = {}; }

 private:
  std::array<Ref<T>, Match3Config::MultiGamePlayerCount> _items;
};

class Match3 : public SceneDoubleton<Match3> {
 public:
  static constexpr std::string_view ResourcePath = "Match3/Match3Defence";
  static constexpr bool DontDestroyOnLoad = false;

  /// Starts a two-player match once both players are in the room. The master deals both boards.
  static void ReadyForMatch3();

  static Ref<Match3Ui> Ui();
  static Ref<Match3Camera> Camera();

  /// Needs the stage, the board size, the synced streams, the pools and the geometry.
  void Init(int groupId, bool rejoin);
  /// Halts the board's skills, enemies and towers at the end of a match.
  void StopGame();
  /// Also empties the arrays, for both boards. The caller destroys the node.
  void Dispose();

  Ref<Match3Layer> Layer() const { return layer; }
  Ref<Match3Controller> Controllers() const { return controllers; }
  void BindFields(Fields& fields) override;

  Ref<Match3Data> Data;

  /// From the first board's `Init` to the first board's `Dispose`.
  static inline bool Initialized = false;
  static inline std::optional<Match3BridgeData> BridgeData;
  static inline std::shared_ptr<Match3RejoinData> RejoinData;

  // These exist once, for the local board.
  static inline Ref<BlockTouchController> Touch;
  static inline Ref<Lumaris::HintAdviser> HintAdviser;
  static inline Ref<TowerInfoController> TowerInfo;

  static inline PerGroup<BoardWrapper> Boards;
  static inline PerGroup<BlockWrapper> Blocks;
  static inline PerGroup<ObstacleWrapper> Obstacles;
  static inline PerGroup<EnemyWrapper> EnemyLayer;
  static inline PerGroup<GravityWrapper> Gravities;
  static inline PerGroup<MatchFinder> MatchFinders;
  static inline PerGroup<HintFinder> HintFinders;
  static inline PerGroup<GravityController> GravityControllers;
  static inline PerGroup<BlockArranger> BlockArrangers;
  static inline PerGroup<BusyIndexController> BusyIndex;
  static inline PerGroup<BlockTowerController> TowerControllers;
  static inline PerGroup<BlockSlider> BlockSliders;
  static inline PerGroup<BlockStableController> Stables;
  static inline PerGroup<BlockShuffler> BlockShufflers;
  static inline PerGroup<Match3EnemyController> Enemies;
  static inline PerGroup<EndPointController> EndPoints;
  static inline PerGroup<Match3BlockSkillController> Skills;
  static inline PerGroup<BulletController> Bullets;
  static inline PerGroup<BuffController> Buffs;
  static inline PerGroup<Match3EffectController> Effects;
  static inline PerGroup<Match3PointController> Points;
  static inline PerGroup<Match3Spawner> Spawners;
  static inline PerGroup<Match3Remover> Removers;

 private:
  static void DisposeDirectGetter();

  void OnDestroy() override;
  void CreateDirectGetter(int groupId);
  template <typename T>
  Ref<T> Make(int groupId);

  Ref<Match3Layer> layer;
  Ref<Match3Controller> controllers;
  /// The wrappers and the data.
  std::vector<Owned<Owner>> _owned;
};

}  // namespace Lumaris
