// The questions that the wave scheduler asks of a mode's waves, and the answers that every mode's
// table gives alike.
#pragma once

#include <map>
#include <span>

#include "game/match/defence/WaveRecords.h"

namespace Lumaris {

class WaveDataBase {
 public:
  virtual ~WaveDataBase() = default;

  /// Empties the tables and the generator settings.
  virtual void Init() = 0;
  /// Rebuilds the tables from the mode's sheet.
  virtual void UpdateDataByStatic() = 0;
  /// Appends one generated set of waves with its boss, and drops the oldest. Draws no random
  /// numbers, so that a rejoining client can catch up by repeating the calls.
  virtual void UpdateDefenceData() = 0;

  /// Null when there is no such row.
  virtual const DefenceEnemyDataBase* GetDataAt(int index) const = 0;
  virtual int GetDataCount() const = 0;

  // A wave beyond the table is answered, with a warning, from the last row.
  virtual EEnemyType GetEnemyTypeAt(int wave) const = 0;
  virtual int GetRepeatCount(int wave) const = 0;
  virtual int GetEnemyHpAt(int wave) const = 0;
  virtual int GetEnemyHpDeltaAt(int) const { return 0; }
  virtual float GetEnemyDelayAt(int wave) const = 0;

  virtual EEnemyType GetNextBossType(int wave) const = 0;
  virtual int GetEnemyHalfPointAt(int wave) const = 0;
  virtual int GetEnemyPointAt(int waveId, EEnemyType type) const = 0;
  virtual std::span<const DefenceEnemyData> GetChildData(int wave) const = 0;
};

/// Wave data that holds one kind of row by wave number.
template <typename Row>
class WaveTable : public WaveDataBase {
 public:
  const DefenceEnemyDataBase* GetDataAt(int index) const override { return Find(index); }
  int GetDataCount() const override { return static_cast<int>(Data.size()); }
  EEnemyType GetEnemyTypeAt(int wave) const override;
  int GetRepeatCount(int wave) const override;
  int GetEnemyHpAt(int wave) const override;
  float GetEnemyDelayAt(int wave) const override;
  EEnemyType GetNextBossType(int wave) const override;
  int GetEnemyPointAt(int waveId, EEnemyType type) const override;
  std::span<const DefenceEnemyData> GetChildData(int wave) const override;

  std::map<int, Row> Data;

 protected:
  /// What a wave that is in no row pays.
  static constexpr int FallbackPoint = 100;
  /// A generated boss pays as much as this many enemies of the wave before it.
  static constexpr int BossPointScale = 10;
  /// The tables that are not pruned by phase are pruned once they are longer than this.
  static constexpr size_t MaxRowCount = 50;

  /// `name` stands in warnings; `usualDelay` serves an empty table and generated child rows.
  WaveTable(const char* name, float usualDelay) : _name(name), _usualDelay(usualDelay) {}

  const Row* Find(int wave) const;
  /// Null only when the table is empty.
  const Row* FindOrLast(int wave) const;
  /// The row before the last, from which waves are generated. Null, and logged, when missing.
  const Row* FindReferenceRow() const;
  const Row& LastRow() const { return Data.rbegin()->second; }

  /// Appends a normal wave, the `index`th of its generated set, with its child row.
  Row& AddWave(const Row& reference, const UnlimitedDataBase& settings, int index, int phase,
               int hp);
  Row& AddBossWave(EEnemyType type, int phase, int hp);

 private:
  Row& Append(int phase);

  const char* _name;
  float _usualDelay;
};

extern template class WaveTable<DefenceEnemyData>;
extern template class WaveTable<DefenceWaveData>;

}  // namespace Lumaris
