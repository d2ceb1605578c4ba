// The rows of the wave tables, and the settings from which further rows are generated.
#pragma once

#include <map>
#include <string_view>
#include <vector>

#include "game/combat/enemies/EnemyData.h"

namespace Velmora {
class Json;
}

namespace Lumaris {

/// A count of enemies or of waves that a wave row's additional data gives, held to what a row's
/// own repeat column may say: the text is the server's, and one huge count would ask for more
/// enemies or waves than memory holds, or hold the match up for good.
int WaveCountIn(const Json& data, std::string_view key, int fallback);

struct DefenceEnemyData;

struct DefenceEnemyDataBase {
  EEnemyType Type = EEnemyType::Normal;
  /// Of the wave's first enemy.
  int Hp = 0;
  int RepeatCount = 0;
  /// Seconds between two spawns.
  float Delay = 0;
  int Point = 0;
  /// Extra enemies that come at random moments of the wave.
  std::vector<DefenceEnemyData> ChildDefenceEnemyData;
};

/// A wave of the versus and challenge tables, and every child row.
struct DefenceEnemyData : DefenceEnemyDataBase {
  int Wave = 0;
  int Phase = 0;
  /// When not 0, a child row's count is drawn from `RepeatCount` up to, but excluding, this.
  int MaxRepeatCount = 0;
};

/// A wave of the co-op and support-tower tables, where a boss is a wave of its own.
struct DefenceWaveData : DefenceEnemyDataBase {
  int Id = 0;
  /// Added for each further enemy of the wave.
  int HpDelta = 0;
  int HalfPoint = 0;
};

/// The boss that ends a versus phase.
struct DefenceEnemyBossData {
  int Phase = 0;
  EEnemyType Type = EEnemyType::BossMeteo;
  int Hp = 0;
  /// Seconds of the countdown.
  float SpawnTime = 0;
  int Point = 0;
  int HalfPoint = 0;
};

/// What both wave generators read from a sheet's settings row.
struct UnlimitedDataBase {
  struct ChildInfo {
    int Type = 0;
    float HpScale = 0;
    float PointScale = 0;
  };
  struct ChildWaveInfo {
    int Index = 0;
    int Type = 0;
    int Repeat = 0;
  };

  /// Waves in a generated set.
  int EnemyCount = 0;
  int HpDelta = 0;
  int PointDelta = 0;
  int BossHpScale = 0;
  /// By enemy type.
  std::map<int, ChildInfo> ChildData;
  /// By the wave's place in its set.
  std::map<int, ChildWaveInfo> ChildWaveData;
};

/// Generator settings of versus and the challenge.
struct UnlimitedDefenceEnemyData : UnlimitedDataBase {
  /// Overwrites only the sections that `text` holds.
  static void ParseData(UnlimitedDefenceEnemyData& target, std::string_view text);

  int HpDeltaExtra = 0;
  int HpDeltaPhase = 0;
  int HpDeltaExtraPhase = 0;
  int BossTime = 0;
};

/// Generator settings of co-op and the support tower.
struct UnlimitedDefenceEnemyDataWave : UnlimitedDataBase {
  /// Overwrites only the sections that `text` holds.
  static void ParseData(UnlimitedDefenceEnemyDataWave& target, std::string_view text);

  /// Generated bosses cycle through these.
  std::vector<int> BossTypes;
};

}  // namespace Lumaris
