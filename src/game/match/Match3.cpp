/*
 * Deals a two-player match, then builds, stops and takes down each board. Init publishes the
 * board's wrappers in static arrays indexed by group id, then sets up the data, the controllers
 * and the layer, which can find one another through those arrays. Dispose runs the teardown while
 * the arrays are still filled and empties them last. The arrays are shared by both boards, so the
 * first board to be disposed ends the lookups for the other as well.
 */
#include "game/match/Match3.h"

#include <algorithm>

#include "base/Log.h"
#include "base/Numbers.h"
#include "base/Text.h"
#include "engine/Time.h"
#include "engine/assets/Fields.h"
#include "game/combat/bullets/BulletController.h"
#include "game/combat/enemies/EnemyLayer.h"
#include "game/combat/enemies/Match3EnemyController.h"
#include "game/framework/util/ProjectExtensionMethod.h"
#include "game/framework/util/TutorialTargets.h"
#include "game/match/Match3Controller.h"
#include "game/match/Match3Data.h"
#include "game/match/arrangement/BlockArranger.h"
#include "game/match/board/BlockWrapper.h"
#include "game/match/board/BoardWrapper.h"
#include "game/match/board/ObstacleWrapper.h"
#include "game/match/finding/HintAdviser.h"
#include "game/match/gravity/GravityLayerData.h"
#include "game/match/input/BlockTouchController.h"
#include "game/match/stage/StageDataManager.h"
#include "game/presentation/board/Match3Layer.h"
#include "game/presentation/effects/AnimationEffect.h"
#include "game/presentation/hud/Match3Camera.h"
#include "game/presentation/hud/Match3Ui.h"
#include "game/presentation/hud/TowerInfoController.h"
#include "game/realtime/RelayHelper.h"
#include "game/realtime/RelayWrapper.h"
#include "game/skills/Match3BlockSkillController.h"
#include "platform/rooms/RelayNetwork.h"

namespace Lumaris {

void Match3::ReadyForMatch3() {
  // Runs on both clients; what follows the next check is for the master alone.
  StageDataManager::Instance()->InitStageData(EStageDataType::Normal);
  if (!RelayNetwork::IsMasterClient()) return;
  if (!RelayNetwork::InRoom()) {
    Log::Error("RelayNetwork.PlayerList == null");
    return;
  }
  if (const size_t count = RelayNetwork::PlayerList().size();
      count != Match3Config::MultiGamePlayerCount) {
    Log::Error("RelayNetwork.PlayerList.Length != 2 :: count - {}", count);
    return;
  }

  const BlockArranger arranger;
  // Each board is arranged by its own call, so the two players do not share one deal.
  const std::vector<int> masterTypes = ProjectExtensionMethod::ToIntArray(arranger.ArrangeV2());
  const std::vector<int> slaveTypes = ProjectExtensionMethod::ToIntArray(arranger.ArrangeV2());
  // A seed of 0 would read as none, and each client would then take its own.
  const int seed = std::max(TruncateToInt(Time::RealSinceStart()), 1);
  // The boards are sent before the room is marked as ready for the match.
  RelayWrapper::ReadyForMatch3Game(masterTypes, slaveTypes);
  RelayHelper::SetRoomProperty(
      {{RelayHelper::CustomProperty::RoomStatus, ToInt(RelayHelper::RoomState::ReadyForMatch)},
       {RelayHelper::CustomProperty::RandomSeed, seed}},
      true);
}

Ref<Match3Ui> Match3::Ui() { return Match3Ui::Instance(); }
Ref<Match3Camera> Match3::Camera() { return Match3Camera::Instance(); }

void Match3::BindFields(Fields& fields) { BIND(layer, controllers); }

template <typename T>
Ref<T> Match3::Make(int groupId) {
  // The object belongs to _owned and lives until that is cleared. The returned Ref only points at
  // it.
  T* object = new T(groupId);
  _owned.emplace_back(object);
  return object;
}

void Match3::Init(int groupId, bool rejoin) {
  GroupId = groupId;
  Initialized = true;
  // A board that fails half-way leaves the match unbuilt; whoever began it takes it down.
  try {
    // The wrappers come first, so that the data, controllers and layer set up below can already
    // reach them by group id.
    CreateDirectGetter(groupId);
    Data = Make<Match3Data>(groupId);
    Data->Init(groupId, rejoin);
    controllers->Init(groupId, rejoin);
    layer->Init(groupId, rejoin);
  } catch (...) {
    // Lowered before the exception goes on, so that code checking the flag does not take a
    // half-built board for a running match.
    Initialized = false;
    throw;
  }
}

void Match3::CreateDirectGetter(int groupId) {
  Boards.Set(groupId, Make<BoardWrapper>(groupId));
  Blocks.Set(groupId, Make<BlockWrapper>(groupId));
  Obstacles.Set(groupId, Make<ObstacleWrapper>(groupId));
  EnemyLayer.Set(groupId, Make<EnemyWrapper>(groupId));
  Gravities.Set(groupId, Make<GravityWrapper>(groupId));
}

// Touches only the board of this GroupId and frees nothing; the board stays in place until
// Dispose.
void Match3::StopGame() {
  // The skills stop with the match, but the clock of play goes on even where the match ended
  // paused: a galaxy block still forming forms, boxes thaw, and the board comes to rest for the
  // end card.
  Skills[GroupId]->Pause();
  Skills[GroupId]->RunClock();
  Enemies[GroupId]->StopAll();
  Bullets[GroupId]->Stop();
}

void Match3::Dispose() {
  // Nothing is torn down for a board whose Init never came to make its data.
  if (!Data) return;
  // The controllers go before the data, the layer and the wrappers, all of which they may still
  // reach while disposing.
  controllers->Dispose();
  Data->Dispose();
  layer->Dispose();
  AnimationEffect::Dispose();
  _owned.clear();
  DisposeDirectGetter();
}

// Frees the wrappers and data without disposing the controllers or the layer. A board with no data
// leaves the shared arrays alone.
void Match3::OnDestroy() {
  // The app is being reset with the match still standing.
  if (Data) DisposeDirectGetter();
  _owned.clear();
}

void Match3::DisposeDirectGetter() {
  Touch = nullptr;
  HintAdviser = nullptr;
  TowerInfo = nullptr;
  // Calls Clear on every array passed to it. A new PerGroup member has to join the list below, or
  // its entries outlast the match.
  const auto clear = [](auto&... arrays) { (arrays.Clear(), ...); };
  clear(Boards, Blocks, Obstacles, EnemyLayer, Gravities, MatchFinders, HintFinders,
        GravityControllers, BlockArrangers, BusyIndex, TowerControllers, BlockSliders, Stables,
        BlockShufflers, Enemies, EndPoints, Skills, Bullets, Buffs, Effects, Points, Spawners,
        Removers);
  Initialized = false;
}

}  // namespace Lumaris
