// The waves of each game mode, with the formulas that extend them without end.
#pragma once

#include "game/match/defence/WaveDataBase.h"

namespace Lumaris {

/// Versus: phases of waves, each ended by a boss from a table of its own.
class PvpWaveData final : public WaveTable<DefenceEnemyData> {
 public:
  PvpWaveData() : WaveTable("EnemyData", 1.0f) {}

  void Init() override;
  void UpdateDataByStatic() override;
  void UpdateDefenceData() override { AddUnlimitedNormalDataSet(); }
  const DefenceEnemyDataBase* GetDataAt(int) const override { return nullptr; }
  int GetDataCount() const override { return 0; }
  EEnemyType GetNextBossType(int wave) const override;
  /// The wave id that a boss carries is its phase.
  int GetEnemyHalfPointAt(int phase) const override;
  int GetEnemyPointAt(int waveId, EEnemyType type) const override;

  const DefenceEnemyBossData* FindBoss(int phase) const;

  /// By phase.
  std::map<int, DefenceEnemyBossData> EnemyBossData;

 private:
  void AddUnlimitedNormalDataSet();

  UnlimitedDefenceEnemyData _unlimitedDefenceEnemyData;
};

/// The challenge event: bosses come as ordinary waves.
class SingleChallengeWaveData final : public WaveTable<DefenceEnemyData> {
 public:
  SingleChallengeWaveData() : WaveTable("SingleSupportWaveData", 1.0f) {}

  void Init() override;
  void UpdateDataByStatic() override;
  void UpdateDefenceData() override { AddUnlimitedWaveDataSet(); }
  int GetEnemyHalfPointAt(int wave) const override;

 private:
  void AddUnlimitedWaveDataSet();

  UnlimitedDefenceEnemyData _unlimitedDefenceEnemyData;
};

/// The modes whose enemies grow within a wave and whose bosses are waves of their own.
class CoopStyleWaveData : public WaveTable<DefenceWaveData> {
 public:
  void Init() override;
  void UpdateDefenceData() override { AddUnlimitedCoOpDataSet(); }
  int GetEnemyHpDeltaAt(int wave) const override;
  int GetEnemyHalfPointAt(int wave) const override;

 protected:
  explicit CoopStyleWaveData(const char* name) : WaveTable(name, 1.2f) {}

  UnlimitedDefenceEnemyDataWave _unlimitedDefenceEnemyDataWave;

 private:
  void AddUnlimitedCoOpDataSet();
};

class CoopWaveData final : public CoopStyleWaveData {
 public:
  CoopWaveData() : CoopStyleWaveData("CoOpData") {}
  void UpdateDataByStatic() override;
};

class SingleSupportWaveData : public CoopStyleWaveData {
 public:
  SingleSupportWaveData() : CoopStyleWaveData("SingleSupportWaveData") {}
  void UpdateDataByStatic() override;
};

/// A single game outside the events plays the support tower's waves.
class SingleTestWaveData final : public SingleSupportWaveData {
 public:
  const DefenceEnemyDataBase* GetDataAt(int) const override { return nullptr; }
};

}  // namespace Lumaris
