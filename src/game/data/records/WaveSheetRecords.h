// The rows of the four wave sheets, which come in two shapes.
#pragma once

#include "game/data/statics/StaticDataBase.h"
#include "protocol/MatchRules.h"

namespace Velmora {

/// What every wave row has.
class StaticWaveBase : public StaticDataBase {
 public:
  /// The `Wave` of a versus boss row.
  static constexpr int BossWave = MatchRules::BossWave;
  /// The `Wave` of the row whose `AdditionalData` describes the endless waves.
  static constexpr int EndlessWave = MatchRules::EndlessWave;

  /// The most enemies that one row may send, and the longest wait between two of them: more
  /// would hold a match up for good.
  static constexpr int MostRepeats = 1000;
  static constexpr float LongestDelaySeconds = 600;

  int DictionaryKey() const { return Id; }

  int Id = 0;
  int Wave = 0;
  int Type = 0;
  int Hp = 0;
  int Repeat = 0;
  float Delay = 0;
  int Point = 0;
  std::string AdditionalData;
};

/// A wave that belongs to a phase.
class StaticPhasedWave : public StaticWaveBase {
 public:
  int Phase = 0;

 private:
  std::vector<Column> Columns() override {
    return {{"id", &Id},
            {"wave", &Wave},
            {"phase", &Phase},
            {"type", &Type},
            Bounded("hp", &Hp, 0, LargestNumber),
            Bounded("repeat", &Repeat, 0, MostRepeats),
            Bounded("delay[f]", &Delay, 0, LongestDelaySeconds),
            Bounded("point", &Point, 0, LargestNumber),
            {"additional_data", &AdditionalData}};
  }
};

/// A wave in which each enemy is tougher than the one before.
class StaticRisingWave : public StaticWaveBase {
 public:
  int HpDelta = 0;

 private:
  std::vector<Column> Columns() override {
    return {{"id", &Id},
            {"wave", &Wave},
            {"type", &Type},
            Bounded("hp", &Hp, 0, LargestNumber),
            Bounded("hp_delta", &HpDelta, 0, LargestNumber),
            Bounded("repeat", &Repeat, 0, MostRepeats),
            Bounded("delay", &Delay, 0, LongestDelaySeconds),
            Bounded("point", &Point, 0, LargestNumber),
            {"additional_data", &AdditionalData}};
  }
};

class StaticWaveNormal : public StaticPhasedWave {};
class StaticWaveSingleChallenge : public StaticPhasedWave {};
class StaticWaveCoop : public StaticRisingWave {};
class StaticWaveSingleSupport : public StaticRisingWave {};

}  // namespace Velmora
