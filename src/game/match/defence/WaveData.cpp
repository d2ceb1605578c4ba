/*
 * Extends the wave tables of versus, the challenge and the co-op style modes, and answers the
 * questions on which these modes differ from the common table. UpdateDataByStatic fills a table
 * and its settings from a sheet; each UpdateDefenceData call then derives a new set from the row
 * before the last and ends it with a boss. Every set builds on the one before it, so the result
 * depends on how often the generator has run. Versus keeps its bosses in a second map by phase,
 * while the other modes store them as rows.
 */
#include "game/match/defence/WaveData.h"

#include <algorithm>

#include "base/Enum.h"
#include "base/Log.h"
#include "base/Numbers.h"
#include "game/match/defence/DefenceDataImporter.h"
#include "game/match/defence/WaveRecords.h"

namespace Lumaris {
namespace {

/// Hit points grow without end, but must fit the 32 bits that they have on the wire.
int MultiplyAdd(int value, int factor, int addend) {
  // Widening before the multiplication keeps the full product: 100,000 times 50,000 is
  // 5,000,000,000, which then comes out as the largest int.
  return SaturateToInt(int64_t{value} * factor + addend);
}

/// Answers the phase that it removed.
int RemoveFirstPhase(std::map<int, DefenceEnemyData>& waves) {
  // The table must not be empty. The phase is copied because the row it comes from is erased next.
  const int phase = waves.begin()->second.Phase;
  std::erase_if(waves, [phase](const auto& entry) { return entry.second.Phase == phase; });
  return phase;
}

// With the cycle 1001, 1003, 1004, 1001 is followed by 1003, and 1004 wraps round to 1001. A type
// outside the cycle, or an empty cycle, gives BossMeteo.
EEnemyType GetFollowingBossType(EEnemyType previous, const std::vector<int>& cycle) {
  const auto found = std::ranges::find(cycle, ToInt(previous));
  if (found == cycle.end()) return EEnemyType::BossMeteo;
  return static_cast<EEnemyType>(found + 1 == cycle.end() ? cycle.front() : found[1]);
}

}  // namespace

void PvpWaveData::Init() { *this = {}; }

// Clears both tables but not the generator settings: a section that the sheet's settings row lacks
// keeps its earlier values until Init resets them.
void PvpWaveData::UpdateDataByStatic() {
  Data.clear();
  EnemyBossData.clear();
  DefenceDataImporter::ImportNormalEnemyDataByStatic(Data, EnemyBossData,
                                                     _unlimitedDefenceEnemyData);
}

const DefenceEnemyBossData* PvpWaveData::FindBoss(int phase) const {
  const auto found = EnemyBossData.find(phase);
  return found == EnemyBossData.end() ? nullptr : &found->second;
}

EEnemyType PvpWaveData::GetNextBossType(int wave) const {
  const DefenceEnemyData* row = Find(wave);
  // A wave without a row is treated like one with a negative phase.
  if (!row || row->Phase < 0) {
    Log::Error("[DefenceData] PhaseId < 0");
    return EEnemyType::BossMeteo;
  }
  const DefenceEnemyBossData* boss = FindBoss(row->Phase);
  return boss ? boss->Type : EEnemyType::BossMeteo;
}

int PvpWaveData::GetEnemyHalfPointAt(int phase) const {
  const DefenceEnemyBossData* boss = FindBoss(phase);
  return boss ? boss->HalfPoint : 0;
}

int PvpWaveData::GetEnemyPointAt(int waveId, EEnemyType type) const {
  // For a boss the id is a phase, so it must not be looked up among the waves: phase 3 and wave 3
  // are unrelated.
  if (EnemyDataExtensions::IsBoss(type)) {
    const DefenceEnemyBossData* boss = FindBoss(waveId);
    return boss ? boss->Point : 0;
  }
  // The common table pays FallbackPoint for a missing wave, but versus pays what its last row
  // pays, so only existing waves are passed on.
  if (Find(waveId)) return WaveTable::GetEnemyPointAt(waveId, type);
  const DefenceEnemyData* last = FindOrLast(waveId);
  return last ? last->Point : FallbackPoint;
}

void PvpWaveData::AddUnlimitedNormalDataSet() {
  // The pointer stays good while waves are added, since std::map does not move its elements.
  const DefenceEnemyData* reference = FindReferenceRow();
  if (!reference) return;
  const UnlimitedDefenceEnemyData& settings = _unlimitedDefenceEnemyData;
  const int phase = SaturatingAdd(LastRow().Phase, 1);
  // The step grows with the phase. With HpDelta 200, no extra, phase 6 and a reference of 5000,
  // the step is 1200 and the waves get 6200, 7400, 8600 and so on.
  const int hpStep = MultiplyAdd(settings.HpDelta, phase, settings.HpDeltaExtra);
  for (int index = 0; index < settings.EnemyCount; ++index) {
    AddWave(*reference, settings, index, phase, MultiplyAdd(hpStep, index + 1, reference->Hp));
  }

  // Must follow the loop, because LastRow is now the set's final wave. If that has 14,600 hit
  // points, a scale of 11 gives the boss 160,600.
  EnemyBossData[phase] = {.Phase = phase,
                          .Type = EEnemyType::BossRandom1,
                          .Hp = SaturatingMultiply(LastRow().Hp, settings.BossHpScale),
                          .SpawnTime = static_cast<float>(settings.BossTime),
                          .Point = SaturatingMultiply(LastRow().Point, BossPointScale),
                          .HalfPoint = SaturatingMultiply(LastRow().Point, BossPointScale / 2)};

  // The phase's boss record has to go with its waves. The reference row may be among those erased,
  // so it is not used from here on.
  const int removed = RemoveFirstPhase(Data);
  EnemyBossData.erase(removed);
  Log::Info("UpdateDefenceData - Remove phase : {0}", removed);
}

void SingleChallengeWaveData::Init() { *this = {}; }

void SingleChallengeWaveData::UpdateDataByStatic() {
  Data.clear();
  DefenceDataImporter::ImportSingleChallengeDataByStatic(Data, _unlimitedDefenceEnemyData);
}

// Halved on request, as rows of this kind have no field for it.
int SingleChallengeWaveData::GetEnemyHalfPointAt(int wave) const {
  const DefenceEnemyData* row = Find(wave);
  return row ? RoundToInt(row->Point * 0.5) : 0;
}

void SingleChallengeWaveData::AddUnlimitedWaveDataSet() {
  const DefenceEnemyData* reference = FindReferenceRow();
  if (!reference) return;
  const UnlimitedDefenceEnemyData& settings = _unlimitedDefenceEnemyData;
  const int lastPhase = LastRow().Phase;
  const int phase = SaturatingAdd(lastPhase, 1);
  // Here the phase multiplies the extra settings, the reverse of versus. With reference 1000, last
  // phase 3, HpDeltaExtraPhase 20 and HpDeltaPhase 100, the first wave gets 1000 + 160 = 1160.
  const int firstHp = SaturatingAdd(
      reference->Hp, MultiplyAdd(settings.HpDeltaExtraPhase, lastPhase, settings.HpDeltaPhase));
  const int hpStep = MultiplyAdd(settings.HpDeltaExtra, phase, settings.HpDelta);
  // The boss takes the last place of the set, so an EnemyCount of 8 makes seven normal waves and a
  // boss.
  for (int index = 0; index + 1 < settings.EnemyCount; ++index) {
    AddWave(*reference, settings, index, phase, MultiplyAdd(hpStep, index, firstHp));
  }
  AddBossWave(EEnemyType::BossRandom1, phase,
              SaturatingMultiply(LastRow().Hp, settings.BossHpScale));

  // Drops at most one phase per call, and only after the new set is in.
  if (Data.size() > MaxRowCount) RemoveFirstPhase(Data);
}

void CoopStyleWaveData::Init() {
  // Cleared field by field because this class is abstract, so no fresh object can be assigned to
  // it.
  Data.clear();
  _unlimitedDefenceEnemyDataWave = {};
}

int CoopStyleWaveData::GetEnemyHpDeltaAt(int wave) const {
  constexpr int FallbackHpDelta = 10;
  const DefenceWaveData* row = FindOrLast(wave);
  return row ? row->HpDelta : FallbackHpDelta;
}

int CoopStyleWaveData::GetEnemyHalfPointAt(int wave) const {
  const DefenceWaveData* row = Find(wave);
  return row ? row->HalfPoint : 0;
}

void CoopStyleWaveData::AddUnlimitedCoOpDataSet() {
  // Each wave starts about where a wave of this many enemies before it would have ended.
  constexpr int EnemiesPerWave = 10;
  const DefenceWaveData* reference = FindReferenceRow();
  if (!reference) return;
  const UnlimitedDefenceEnemyDataWave& settings = _unlimitedDefenceEnemyDataWave;
  // Read before any wave is added: afterwards the last row would be a normal wave and the cycle
  // would lose its place.
  const EEnemyType bossType = GetFollowingBossType(LastRow().Type, settings.BossTypes);
  const int normalWaves = SaturatingSubtract(settings.EnemyCount, 1);

  // With reference hit points 100 and HpDelta 10, a settings HpDelta of 10 and EnemyCount 10,
  // hpDelta starts at 30 and hp at 100 + 90 + 30 = 220.
  int hpDelta = MultiplyAdd(settings.HpDelta, 2, reference->HpDelta);
  int hp = SaturatingAdd(MultiplyAdd(reference->HpDelta, normalWaves, reference->Hp), hpDelta);
  for (int index = 0; index < normalWaves; ++index) {
    AddWave(*reference, settings, index, 0, hp).HpDelta = hpDelta;
    // Uses the delta of the wave just added, so it must come before the delta grows: 220 with 30
    // leads to 530 with 40, then 940 with 50.
    hp = SaturatingAdd(MultiplyAdd(hpDelta, EnemiesPerWave, hp), settings.HpDelta);
    hpDelta = SaturatingAdd(hpDelta, settings.HpDelta);
  }

  // Enemies grow within a wave, so the boss is scaled from a late enemy of the last normal wave,
  // not from its first.
  const int strongestHp = MultiplyAdd(LastRow().HpDelta, normalWaves, LastRow().Hp);
  DefenceWaveData& boss =
      AddBossWave(bossType, 0, SaturatingMultiply(strongestHp, settings.BossHpScale));
  boss.HalfPoint = boss.Point / 2;

  if (Data.size() <= MaxRowCount) return;
  // Without phases, the oldest set is cut by wave number: first wave 1 and EnemyCount 10 drop
  // waves 1 to 10. Gaps do no harm, as lower_bound needs no exact key.
  Data.erase(Data.begin(),
             Data.lower_bound(SaturatingAdd(Data.begin()->first, settings.EnemyCount)));
}

void CoopWaveData::UpdateDataByStatic() {
  Data.clear();
  DefenceDataImporter::ImportCoOpEnemyDataByStatic(Data, _unlimitedDefenceEnemyDataWave);
}

void SingleSupportWaveData::UpdateDataByStatic() {
  Data.clear();
  DefenceDataImporter::ImportSingleSupportDataByStatic(Data, _unlimitedDefenceEnemyDataWave);
}

}  // namespace Lumaris
