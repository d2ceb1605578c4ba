// The defence half of a stage: starting points, prices, the gauge and the mode's waves.
#pragma once

#include <memory>

#include "game/match/defence/WaveDataBase.h"

namespace Lumaris {

class EnemyObject;

class DefenceData {
 public:
  /// Takes the wave data of the mode that is set now.
  DefenceData() { InitData(); }

  void InitData();
  void UpdateDataByStatic() { WaveData->UpdateDataByStatic(); }
  void UpdateDefenceData() { WaveData->UpdateDefenceData(); }

  EEnemyType GetEnemyTypeAt(int wave) const { return WaveData->GetEnemyTypeAt(wave); }
  EEnemyType GetNextBossType(int wave) const { return WaveData->GetNextBossType(wave); }
  int GetRepeatCount(int wave) const { return WaveData->GetRepeatCount(wave); }
  int GetEnemyHpAt(int wave) const { return WaveData->GetEnemyHpAt(wave); }
  int GetEnemyHpDeltaAt(int wave) const { return WaveData->GetEnemyHpDeltaAt(wave); }
  float GetEnemyDelayAt(int wave) const { return WaveData->GetEnemyDelayAt(wave); }
  int GetEnemyPointAt(int waveId, EEnemyType type) const {
    return WaveData->GetEnemyPointAt(waveId, type);
  }
  std::span<const DefenceEnemyData> GetChildData(int wave) const {
    return WaveData->GetChildData(wave);
  }
  /// The bonus for bringing a boss below half its hit points; 0 for any other enemy.
  int GetEnemyHalfPointAt(const EnemyObject& target) const;
  /// -1 outside versus.
  int GetFirstWaveIdAtPhase(int phase) const;

  std::unique_ptr<WaveDataBase> WaveData;
  int InitialPoint = 0;
  int InitialMovePrice = 0;
  int MovePriceDelta = 0;
  int InitialShufflePrice = 0;
  int ShufflePriceDelta = 0;
  int InitialRainbowGaugeMax = 0;
  int RainbowGaugeMaxDelta = 0;
  /// The share of the remaining enemies' hit points that a boss takes on.
  float BossAssembleHpScale = 0;
  float Match4GalaxyPowerExp = 0;
  float Match5GalaxyPowerExp = 0;
  /// Set by the solo events; no stage names them.
  int InitialSwitchBlockPrice = 0;
  int SwitchBlockPriceDelta = 0;
};

/// The loaded stage's. Throws when no stage is loaded.
DefenceData& CurrentDefenceData();

}  // namespace Lumaris
