// The mode of the current or next match, and the fixed numbers of every match.
#pragma once

#include "game/Namespace.h"
#include "protocol/MatchRules.h"

namespace Lumaris {

/// Lengths are in units of the 720 by 1280 reference space, times in seconds.
class Match3Config {
 public:
  enum class EGameType { Single = 0, Pvp = 1, CoOp = 2 };
  enum class ESingleGameType { None = 0, SupportTower = 1, ChallengeMode = 2 };

  static constexpr int BlockWidth = 80, BlockHeight = 80;
  static constexpr int BlockHalfWidth = 40, BlockHalfHeight = 40;

  static constexpr int BottomUiHeight = 60;
  static constexpr int BottomUiHeightCoOpModeDelta = 60;
  static constexpr int BottomUiHeightSoloModeDelta = 150;
  static constexpr int BottomUiHeightChallengeModeDelta = 220;
  static constexpr int ChallengeModeObjectStartPointDelta = 100;

  static constexpr float BlockSlidingInitialSpeed = 300;
  static constexpr float BlockSkipSlideTime = 0.01f;
  static constexpr float BlockSlidingAcceleration = 2500;
  /// Per second of frame time.
  static constexpr float BlockSlidingMaxDistancePerFrame = 1500;
  static constexpr float BlockMoveSpeedDefault = 4.f / 3;
  static constexpr float SwappingTime = 0.2f;
  static constexpr float BlockSlidingDelay = 0.2f;
  static constexpr float BlockSlidingSpringTime = 0.8f;
  static constexpr float BlockHintAnimationTime = 1;
  static constexpr float BlockNotAbleToSwapTime = 0.6f;

  static constexpr const char* SortingLayerDefault = "Default";
  static constexpr const char* SortingLayerUi = "UI";
  static constexpr const char* SortingLayerMatch3UpperUi = "Match3UpperUI";
  static constexpr const char* SortingLayerMatch3Effect = "Match3Effect";
  static constexpr const char* SortingLayerMatch3TowerInfo = "Match3TowerInfo";
  static constexpr const char* SortingLayerMatch3UpperEffect = "Match3UpperEffect";
  static constexpr const char* SortingLayerMatch3Highest = "Match3Highest";
  static constexpr const char* SortingLayerPopup = "Popup";

  static constexpr int UserClassForAiLevel1 = 3, UserClassForAiLevel2 = 8;
  static constexpr int MaxBlockLevel = 7;
  static constexpr int BulletSpeed = 1400;
  static constexpr bool DisplayHint = false;

  static constexpr int EnemyAttackDamage = MatchRules::EnemyDamage;
  static constexpr int EnemyBossAttackDamage = MatchRules::BossDamage;
  static constexpr int TotalGoalHp = MatchRules::VersusGoalHearts, CoOpGoalHp = 1;
  static constexpr int EventSupportTowerGoalHp = 1, EventChallengeModeGoalHp = 50;
  static constexpr float WavePvpDelay = 2.5f;
  static constexpr float WaveCoopDelay = MatchRules::CoopWaveWaitSeconds;
  static constexpr int EnemyBossSizeWidth = 110, EnemyBossSizeHalfWidth = 55;
  static constexpr int EnemyBossSizeHeight = 110, EnemyBossSizeHalfHeight = 55;

  static constexpr int MultiGamePlayerCount = 2;
  static constexpr int LocalUserGroupId = 0, RemoteUserGroupId = 1;
  /// The board of every match that is not a solo event.
  static constexpr int DefaultRowCount = 5, DefaultColCount = 6;

  static inline EGameType GameType = EGameType::Single;
  static inline ESingleGameType SingleGameType = ESingleGameType::None;
  static inline bool IsGameWithFriend = false;
  static inline int PlayerCount = 1;
  static inline bool AiPlay = false;
  /// The player's swaps are accepted only while no cell is busy.
  static inline bool StableSwap = true;

  static bool IsSingleMode() { return GameType == EGameType::Single; }
  static bool IsPvpMode() { return GameType == EGameType::Pvp; }
  static bool IsCoOpMode() { return GameType == EGameType::CoOp; }
  static bool IsMultiGame() { return IsPvpMode() || IsCoOpMode(); }
  static bool IsSingleSupportTower() {
    return IsSingleMode() && SingleGameType == ESingleGameType::SupportTower;
  }
  static bool IsSingleChallengeMode() {
    return IsSingleMode() && SingleGameType == ESingleGameType::ChallengeMode;
  }
  static bool IsSoloEvent() { return IsSingleSupportTower() || IsSingleChallengeMode(); }
  static bool IsCoopWaveStyle() { return IsCoOpMode() || IsSingleSupportTower(); }

  /// Also sets the player count and whether this client decides everything itself.
  static void SetGameType(EGameType type);
  static void SetSingleGameType(ESingleGameType type);
  /// The type of the running solo event in the events sheet, or -1.
  static int EventGameTypeToEventType();
  /// How many colours are dealt on the board.
  static int GetBlockTypeCount();
  /// The geometry and everything sized by the cell total must be made again afterwards.
  static void UpdateBoardSize(int rows, int columns);
  static int BoardBottomEdgePosY();
};

using EGameType = Match3Config::EGameType;
using ESingleGameType = Match3Config::ESingleGameType;

}  // namespace Lumaris
