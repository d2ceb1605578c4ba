/*
 * Turns wave sheet rows and JSON texts into the rows and generator settings that the wave tables
 * run on. Both sheet styles pass through ReadWave for the columns they share and then add their
 * own key fields, while a row with the settings number is parsed into the generator settings and
 * never becomes a wave. The sheet importers add to the maps they are given without clearing them,
 * so the caller empties them first. Wave rows in the map tool's format take another path,
 * ParseStageRow, with key names and defaults of their own.
 */
#include "game/match/defence/DefenceDataImporter.h"

#include "base/Json.h"
#include "base/Numbers.h"
#include "game/data/statics/Statics.h"
#include "game/match/defence/WaveRecords.h"
#include "protocol/MatchRules.h"

namespace Lumaris::DefenceDataImporter {
namespace {

// The wave numbers that mark a sheet's special rows.
constexpr int BossRowWave = -1;
// Has to be tested before a row reaches the map, or the settings would be stored as wave -9999 and
// sort to the front of the table.
constexpr int SettingsRowWave = -9999;

constexpr int DefaultBossSpawnTime = MatchRules::DefaultBossSeconds;

int HalfOf(int point) { return RoundToInt(point * 0.5); }

// Fills just the fields that both row kinds share; the caller sets the wave number and whatever
// else its kind has. The child list is replaced as a whole, so a repeated wave does not gather
// children twice.
template <typename SheetRow>
void ReadWave(DefenceEnemyDataBase& wave, const SheetRow& row, int childPhase) {
  wave.Type = static_cast<EEnemyType>(row.Type);
  wave.Hp = row.Hp;
  wave.RepeatCount = row.Repeat;
  wave.Delay = row.Delay;
  wave.Point = row.Point;
  wave.ChildDefenceEnemyData =
      GetChildDefenceEnemyData(childPhase, Json::Parse(row.AdditionalData));
}

template <typename SheetRow>
void ImportPhaseStyleRow(const SheetRow& row, int childPhase, std::map<int, DefenceEnemyData>& data,
                         UnlimitedDefenceEnemyData& settings) {
  if (row.Wave == SettingsRowWave) {
    UnlimitedDefenceEnemyData::ParseData(settings, row.AdditionalData);
    return;
  }
  // Makes the row on first sight and reuses it for a repeated wave number, whose fields are then
  // overwritten one by one.
  DefenceEnemyData& wave = data[row.Wave];
  ReadWave(wave, row, childPhase);
  wave.Wave = row.Wave;
  wave.Phase = row.Phase;
}

template <typename Sheet>
void ImportCoopStyleSheet(const Sheet& sheet, std::map<int, DefenceWaveData>& data,
                          UnlimitedDefenceEnemyDataWave& settings) {
  for (const auto& [id, row] : sheet) {
    if (row->Wave == SettingsRowWave) {
      UnlimitedDefenceEnemyDataWave::ParseData(settings, row->AdditionalData);
      continue;
    }
    DefenceWaveData& wave = data[row->Wave];
    // Rows of this kind have no phase, so their children are given 0.
    ReadWave(wave, *row, 0);
    wave.Id = row->Wave;
    wave.HpDelta = row->HpDelta;
    wave.HalfPoint = HalfOf(row->Point);
  }
}

// Children are read in the same format through ParseChildrenDefenceEnemyData, so rows nest as deep
// as the text does. Wave stays 0 here because only the caller knows it. An absent key takes its
// default: an empty object yields a normal enemy with 10 hit points that pays 10.
DefenceEnemyData ParseStageRow(const Json& json) {
  DefenceEnemyData row;
  row.Phase = json.GetInt("phase", 1);
  row.Type = static_cast<EEnemyType>(json.GetInt("type", ToInt(EEnemyType::Normal)));
  row.Hp = json.GetInt("hp", 10);
  row.RepeatCount = WaveCountIn(json, "repeat_count", 10);
  row.Delay = json.GetFloat("delay", 1);
  row.Point = json.GetInt("point", 10);
  row.ChildDefenceEnemyData = ParseChildrenDefenceEnemyData(json["child_defence_data"]);
  return row;
}

}  // namespace

// Constructing DefenceData already runs InitData, so the mode must be set before this call. The
// waves stay as that left them.
std::unique_ptr<DefenceData> ImportByJson(const Json& data) {
  auto defence = std::make_unique<DefenceData>();
  defence->InitialPoint = data.GetInt("initial_point", 100);
  defence->InitialMovePrice = data.GetInt("initial_move_price", 10);
  defence->MovePriceDelta = data.GetInt("move_price_delta", 10);
  defence->InitialShufflePrice = data.GetInt("initial_shuffle_price", 10);
  defence->ShufflePriceDelta = data.GetInt("shuffle_price_delta", 10);
  defence->InitialRainbowGaugeMax = data.GetInt("initial_rainbow_gauge_max", 10);
  defence->RainbowGaugeMaxDelta = data.GetInt("rainbow_gauge_max_delta", 10);
  defence->Match4GalaxyPowerExp = data.GetFloat("4match_bonus_point", 1);
  defence->Match5GalaxyPowerExp = data.GetFloat("5match_bonus_point", 1);
  defence->BossAssembleHpScale = data.GetFloat("boss_assemble_hp_scale", 0.8f);
  return defence;
}

void ImportNormalEnemyDataByStatic(std::map<int, DefenceEnemyData>& enemyData,
                                   std::map<int, DefenceEnemyBossData>& bossData,
                                   UnlimitedDefenceEnemyData& unlimitedData) {
  for (const auto& [id, row] : Statics::Instance()->WaveNormal) {
    // Boss rows are split off first because they are keyed by phase; ImportPhaseStyleRow would
    // file them as wave -1.
    if (row->Wave != BossRowWave) {
      ImportPhaseStyleRow(*row, row->Phase, enemyData, unlimitedData);
      continue;
    }
    const int spawnTime = GetBossSpawnTime(Json::Parse(row->AdditionalData));
    bossData[row->Phase] = {.Phase = row->Phase,
                            .Type = static_cast<EEnemyType>(row->Type),
                            .Hp = row->Hp,
                            .SpawnTime = static_cast<float>(spawnTime),
                            .Point = row->Point,
                            .HalfPoint = HalfOf(row->Point)};
  }
}

void ImportSingleChallengeDataByStatic(std::map<int, DefenceEnemyData>& data,
                                       UnlimitedDefenceEnemyData& unlimitedData) {
  for (const auto& [id, row] : Statics::Instance()->WaveSingleChallenge) {
    // The 0 is for the children only; the wave itself keeps the phase of its row.
    ImportPhaseStyleRow(*row, 0, data, unlimitedData);
  }
}

void ImportCoOpEnemyDataByStatic(std::map<int, DefenceWaveData>& data,
                                 UnlimitedDefenceEnemyDataWave& unlimitedData) {
  ImportCoopStyleSheet(Statics::Instance()->WaveCoop, data, unlimitedData);
}

void ImportSingleSupportDataByStatic(std::map<int, DefenceWaveData>& data,
                                     UnlimitedDefenceEnemyDataWave& unlimitedData) {
  ImportCoopStyleSheet(Statics::Instance()->WaveSingleSupport, data, unlimitedData);
}

int GetBossSpawnTime(const Json& additionalData) {
  return additionalData["boss"].GetInt("time", DefaultBossSpawnTime);
}

// The sheets' child format differs from the stage rows: the count stands under "repeat" and
// defaults to 1 instead of 10, and hit points default to 100 instead of 10.
std::vector<DefenceEnemyData> GetChildDefenceEnemyData(int phase, const Json& additionalData) {
  std::vector<DefenceEnemyData> children;
  for (const Json& json : additionalData["child"].Items()) {
    // This reference holds only until the next emplace_back, which may move the elements.
    DefenceEnemyData& child = children.emplace_back();
    child.Phase = phase;
    child.Type = static_cast<EEnemyType>(json.GetInt("type", ToInt(EEnemyType::Small)));
    child.Hp = json.GetInt("hp", 100);
    child.RepeatCount = WaveCountIn(json, "repeat", 1);
    child.Delay = json.GetFloat("delay", 1);
    child.Point = json.GetInt("point", 10);
  }
  return children;
}

std::map<int, DefenceEnemyData> ParseDefenceEnemyData(const Json& rows) {
  std::map<int, DefenceEnemyData> waves;
  int index = 0;
  for (const Json& json : rows.Items()) {
    // The index advances for each row, whether or not the row names its wave, so the default is
    // the row's position: no number, 7, no number gives waves 0, 7 and 2.
    const int wave = json.GetInt("wave", index++);
    waves[wave] = ParseStageRow(json);
    // The assignment above replaces the whole row, so the number must be set after it.
    waves[wave].Wave = wave;
  }
  return waves;
}

std::vector<DefenceEnemyData> ParseChildrenDefenceEnemyData(const Json& rows) {
  std::vector<DefenceEnemyData> children;
  for (const Json& json : rows.Items()) children.push_back(ParseStageRow(json));
  return children;
}

}  // namespace Lumaris::DefenceDataImporter
