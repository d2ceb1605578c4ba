/*
 * Reads the generator settings from a settings row's JSON text and bounds the counts found in wave
 * data. Both ParseData functions run ReadShared with their own defaults and then add the fields
 * that only their generator has. A missing section leaves the target as it was, but within a
 * section that is present, a missing key takes its default and not the earlier value.
 */
#include "game/match/defence/WaveRecords.h"

#include "base/Enum.h"
#include "base/Json.h"
#include "base/Log.h"
#include "base/Numbers.h"
#include "game/data/records/WaveSheetRecords.h"
#include "protocol/MatchRules.h"

namespace Lumaris {
namespace {

/// The values of the settings that the two generators default differently.
struct SharedDefaults {
  int bossHpScale;
  int enemyCount;
  int hpDelta;
  float childHpScale;
  float childPointScale;
  // Counted from 0 within the set, so 4 means the fifth wave.
  int childIndex;
  EEnemyType childType;
};

// The values follow the field order of SharedDefaults, so reordering the fields changes their
// meaning.
constexpr SharedDefaults PhaseStyleDefaults{11, 8, 200, 1, 1, 1, EEnemyType::Small};
constexpr SharedDefaults CoopStyleDefaults{5, 10, 10, 3, 5, 4, EEnemyType::Big};
constexpr int DefaultPointDelta = 10;
constexpr int DefaultBossTime = MatchRules::DefaultBossSeconds;
// The order matters: generated bosses follow one another as listed.
constexpr const char* DefaultBossTypes = "1001,1003,1004";

void ReadChildren(UnlimitedDataBase& target, const Json& child, const SharedDefaults& defaults) {
  // A list that is present replaces the old one entirely, so an empty list removes all entries; an
  // absent one keeps them.
  if (child.Has("info")) target.ChildData.clear();
  for (const Json& info : child["info"].Items()) {
    const int type = info.GetInt("tp", ToInt(EEnemyType::Big));
    target.ChildData[type] = {type, info.GetFloat("hp_scale", defaults.childHpScale),
                              info.GetFloat("pt_scale", defaults.childPointScale)};
  }
  if (child.Has("wave")) target.ChildWaveData.clear();
  for (const Json& wave : child["wave"].Items()) {
    const int index = wave.GetInt("idx", defaults.childIndex);
    // One entry per place in the set, so a repeated index keeps only the last. Its type must also
    // occur in ChildData, or AddWave makes no child.
    target.ChildWaveData[index] = {index, wave.GetInt("tp", ToInt(defaults.childType)),
                                   WaveCountIn(wave, "rp", 1)};
  }
}

void ReadShared(UnlimitedDataBase& target, const Json& settings, const SharedDefaults& defaults) {
  if (const Json boss = settings["boss_data"]) {
    target.BossHpScale = boss.GetInt("hp_scale", defaults.bossHpScale);
  }
  const Json wave = settings["wave_data"];
  // Without this section the child settings stay untouched too.
  if (!wave) return;
  target.EnemyCount = WaveCountIn(wave, "enemy_count", defaults.enemyCount);
  target.HpDelta = wave.GetInt("hp_delta", defaults.hpDelta);
  target.PointDelta = wave.GetInt("point_delta", DefaultPointDelta);
  ReadChildren(target, wave["child"], defaults);
}

}  // namespace

// The fallback is bounded like a given count. A count of -3 becomes 0, which makes a generator
// loop add no normal waves.
int WaveCountIn(const Json& data, std::string_view key, int fallback) {
  const int count = data.GetInt(key, fallback);
  const int bounded = Clamp(count, 0, StaticWaveBase::MostRepeats);
  if (bounded != count) {
    Log::Warning("[Waves] The count {0} of '{1}' is taken as {2}", count, key, bounded);
  }
  return bounded;
}

void UnlimitedDefenceEnemyData::ParseData(UnlimitedDefenceEnemyData& target,
                                          std::string_view text) {
  const Json settings = Json::Parse(text);
  ReadShared(target, settings, PhaseStyleDefaults);
  if (const Json boss = settings["boss_data"]) {
    // Used for the versus boss's countdown; the challenge generator does not read it.
    target.BossTime = boss.GetInt("time", DefaultBossTime);
  }
  if (const Json wave = settings["wave_data"]) {
    target.HpDeltaExtra = wave.GetInt("hp_delta_extra");
    target.HpDeltaPhase = wave.GetInt("hp_delta_phase");
    target.HpDeltaExtraPhase = wave.GetInt("hp_delta_extra_phase");
  }
}

void UnlimitedDefenceEnemyDataWave::ParseData(UnlimitedDefenceEnemyDataWave& target,
                                              std::string_view text) {
  const Json settings = Json::Parse(text);
  ReadShared(target, settings, CoopStyleDefaults);
  if (const Json boss = settings["boss_data"]) {
    // Kept in text order, which GetFollowingBossType walks through.
    target.BossTypes = boss.GetIntList("type", DefaultBossTypes, ',');
  }
}

}  // namespace Lumaris
