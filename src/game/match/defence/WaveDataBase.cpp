/*
 * Implements the lookups and the row building that the wave tables share, over a map ordered by
 * wave number. Type, count, hit points and delay go through FindOrLast, so a wave outside the
 * table borrows the last row and an empty table gives a fixed answer. Generators take their
 * pattern from FindReferenceRow and then call AddWave and AddBossWave, which number new rows
 * through Append and need a table that already has a row.
 */
#include "game/match/defence/WaveDataBase.h"

#include "base/Log.h"
#include "base/Numbers.h"

namespace Lumaris {
namespace {

using EnemyDataExtensions::IsBoss;

constexpr int FallbackHp = 1'000'000;

void Place(DefenceEnemyData& row, int wave, int phase) {
  row.Wave = wave;
  row.Phase = phase;
}

// Co-op style rows have no phase, so it is ignored; the overload lets Append serve both kinds.
void Place(DefenceWaveData& row, int wave, int) { row.Id = wave; }

int Scale(int value, float factor) { return RoundToInt(factor * static_cast<float>(value)); }

}  // namespace

template <typename Row>
const Row* WaveTable<Row>::Find(int wave) const {
  const auto found = Data.find(wave);
  return found == Data.end() ? nullptr : &found->second;
}

template <typename Row>
const Row* WaveTable<Row>::FindOrLast(int wave) const {
  // A wave already pruned from the front also ends up with the last row, not the nearest one.
  if (const Row* row = Find(wave)) return row;
  Log::Warning("{0} does not contain {1} key. Use last one of {0}", _name, wave);
  return Data.empty() ? nullptr : &LastRow();
}

template <typename Row>
const Row* WaveTable<Row>::FindReferenceRow() const {
  // In a table whose bosses are rows, this is the normal wave before the closing boss. Keys ending
  // in 19, 20 give row 19; keys ending in 18, 20 give null.
  const Row* row = Data.size() < 2 ? nullptr : Find(Data.rbegin()->first - 1);
  if (!row)
    Log::Error("[{}] No waves generated: the table must end in two consecutive waves", _name);
  return row;
}

template <typename Row>
EEnemyType WaveTable<Row>::GetEnemyTypeAt(int wave) const {
  const Row* row = FindOrLast(wave);
  return row ? row->Type : EEnemyType::Normal;
}

template <typename Row>
int WaveTable<Row>::GetRepeatCount(int wave) const {
  const Row* row = FindOrLast(wave);
  return row ? row->RepeatCount : 1;
}

template <typename Row>
int WaveTable<Row>::GetEnemyHpAt(int wave) const {
  const Row* row = FindOrLast(wave);
  return row ? row->Hp : FallbackHp;
}

template <typename Row>
float WaveTable<Row>::GetEnemyDelayAt(int wave) const {
  const Row* row = FindOrLast(wave);
  return row ? row->Delay : _usualDelay;
}

template <typename Row>
EEnemyType WaveTable<Row>::GetNextBossType(int wave) const {
  // Starts with the given wave itself and stops at the first gap in the numbers, even if a boss
  // follows later.
  for (const Row* row = Find(wave); row; row = Find(++wave)) {
    if (IsBoss(row->Type)) return row->Type;
  }
  return EEnemyType::BossMeteo;
}

template <typename Row>
int WaveTable<Row>::GetEnemyPointAt(int waveId, EEnemyType type) const {
  const Row* row = FindOrLast(waveId);
  // Has to precede any use of the row, which is null for an empty table and a borrowed one for a
  // missing wave.
  if (!Data.contains(waveId)) return FallbackPoint;
  if (row->Type == type) return row->Point;
  for (const DefenceEnemyData& child : row->ChildDefenceEnemyData) {
    if (child.Type == type) return child.Point;
  }
  // Types that the wave does not list are paid like its main enemy, except skill enemies in a boss
  // wave.
  if (!EnemyDataExtensions::IsEnemyBySkill(type) || !IsBoss(row->Type)) return row->Point;

  // A ghost sent into a boss wave must not pay like the boss.
  for (int wave = waveId - 1; wave >= 0; --wave) {
    const Row* earlier = Find(wave);
    if (!earlier) break;
    // Walks back to the nearest normal wave: if wave 20 is a boss paying 300 and wave 19 pays 30,
    // the ghost pays 30. Wave 0 ends the search whatever its type.
    if (wave == 0 || !IsBoss(earlier->Type)) return earlier->Point;
  }
  return row->Point;
}

template <typename Row>
std::span<const DefenceEnemyData> WaveTable<Row>::GetChildData(int wave) const {
  // Uses Find, so a missing wave gets no children instead of the last row's. The span points into
  // the row and must not outlive it.
  const Row* row = Find(wave);
  if (!row) return {};
  return row->ChildDefenceEnemyData;
}

template <typename Row>
Row& WaveTable<Row>::Append(int phase) {
  const int wave = SaturatingAdd(Data.rbegin()->first, 1);
  Row& row = Data[wave];
  Place(row, wave, phase);
  return row;
}

template <typename Row>
Row& WaveTable<Row>::AddWave(const Row& reference, const UnlimitedDataBase& settings, int index,
                             int phase, int hp) {
  // Type is left at the row's default, Normal; the reference's type and children are not copied.
  Row& row = Append(phase);
  row.Hp = hp;
  row.RepeatCount = reference.RepeatCount;
  row.Delay = reference.Delay;
  // The reference stays the same for a whole set, so all its waves pay alike: 20 with a PointDelta
  // of 10 gives 30 each.
  row.Point = SaturatingAdd(reference.Point, settings.PointDelta);

  const auto childWave = settings.ChildWaveData.find(index);
  if (childWave == settings.ChildWaveData.end()) return row;
  const auto childKind = settings.ChildData.find(childWave->second.Type);
  if (childKind == settings.ChildData.end()) return row;

  DefenceEnemyData& child = row.ChildDefenceEnemyData.emplace_back();
  Place(child, Data.rbegin()->first, phase);
  child.Type = static_cast<EEnemyType>(childWave->second.Type);
  // Scaled from the new wave, not the reference: 400 hit points at a scale of 3 make a child of
  // 1200.
  child.Hp = Scale(row.Hp, childKind->second.HpScale);
  child.RepeatCount = childWave->second.Repeat;
  child.Delay = _usualDelay;
  child.Point = Scale(row.Point, childKind->second.PointScale);
  return row;
}

template <typename Row>
Row& WaveTable<Row>::AddBossWave(EEnemyType type, int phase, int hp) {
  // Taken before Append, after which LastRow would be the boss itself. The reference survives the
  // insertion into the map.
  const Row& previous = LastRow();
  Row& row = Append(phase);
  row.Type = type;
  row.Hp = hp;
  row.RepeatCount = 1;
  row.Delay = previous.Delay;
  row.Point = SaturatingMultiply(previous.Point, BossPointScale);
  return row;
}

// The member templates are defined only in this file, so a further row type needs its own line
// here, an extern one in the header and a Place overload.
template class WaveTable<DefenceEnemyData>;
template class WaveTable<DefenceWaveData>;

}  // namespace Lumaris
