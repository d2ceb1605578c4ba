// The rows that carry the rules of a match and of card progression.
#pragma once

#include "base/Enum.h"
#include "game/data/statics/StaticDataBase.h"
#include "game/skills/EBlockSkillType.h"

namespace Velmora {

/// A tower skill. Its lists and JSON cells stay text until their readers parse them.
class StaticBlockSkill : public StaticDataBase {
 public:
  int DictionaryKey() const { return Id; }

  int Id = 0;
  int Rareness = 0;
  int Category = 0;
  std::string Name;
  std::string AttackDamage;
  int DamageDelta = 0;
  std::string AttackSpeed;
  float SpeedDelta = 0;
  std::string SkillInfo;
  std::string SkillInfoDelta;
  std::string TowerInfo;
  std::string PopupInfo;
  std::string VersionCheck;

 private:
  std::vector<Column> Columns() override {
    return {{"id", &Id},
            // The rareness picks the card's deck counts and prices, which know only the four.
            Bounded("rareness", &Rareness, ToInt(Lumaris::EBlockSkillRareness::Normal),
                    ToInt(Lumaris::EBlockSkillRareness::Legend)),
            {"category", &Category},
            {"name", &Name},
            {"attack_damage", &AttackDamage},
            {"damage_delta", &DamageDelta},
            {"attack_speed", &AttackSpeed},
            {"speed_delta[f]", &SpeedDelta},
            {"skill_info", &SkillInfo},
            {"skill_info_delta", &SkillInfoDelta},
            {"tower_info", &TowerInfo},
            {"popup_info", &PopupInfo},
            {"version_check", &VersionCheck}};
  }
};

/// The cards and the gold that take a tower from class `Id` to `NextClass`.
class StaticRequiredDeckByClass : public StaticDataBase {
 public:
  int DictionaryKey() const { return Id; }

  int Id = 0;
  int NextClass = 0;
  int Normal = 0;
  int Rare = 0;
  int Hero = 0;
  int Legend = 0;
  int Price = 0;
  int LegendPrice = 0;

 private:
  std::vector<Column> Columns() override {
    return {{"id", &Id},         {"next_class", &NextClass},
            {"normal", &Normal}, {"rare", &Rare},
            {"hero", &Hero},     {"legend", &Legend},
            {"price", &Price},   {"legend_price", &LegendPrice}};
  }
};

/// A row of the block_lv sheet. Both questions throw std::out_of_range for a rareness that is not
/// one of the four.
class StaticBlockLv : public StaticRequiredDeckByClass {
 public:
  int GetDeckCountByRareness(Lumaris::EBlockSkillRareness rareness) const;
  int GetPriceToUpgradeDeckByClass(Lumaris::EBlockSkillRareness rareness) const;
};

/// An enemy kind, with one JSON cell for each mode. Readers find it by `Type`.
class StaticEnemy : public StaticDataBase {
 public:
  int DictionaryKey() const { return Id; }
  /// The cell of the mode being played.
  const std::string& GetSkillInfoByGameType() const;
  /// The walking speed in the mode being played.
  int GetSpeed() const;
  static int ParseSpeedData(std::string_view modeCell);

  int Id = 0;
  int Type = 0;
  std::string Name;
  int Speed = 0;
  std::string SkillInfo;
  std::string Pvp;
  std::string Coop;
  std::string SingleSupport;
  std::string SingleChallenge;

 private:
  std::vector<Column> Columns() override {
    return {{"id", &Id},
            {"type", &Type},
            {"name", &Name},
            {"speed", &Speed},
            {"skill_info", &SkillInfo},
            {"pvp", &Pvp},
            {"coop", &Coop},
            {"single_support", &SingleSupport},
            {"single_challenge", &SingleChallenge}};
  }
  std::pair<const std::string&, int&> CurrentModeCellAndSpeed() const;

  mutable int _speedPvp = 0, _speedCoop = 0, _speedSingleSupport = 0, _speedSingleChallenge = 0;
};

/// A board layout.
class StaticStageData : public StaticDataBase {
 public:
  int DictionaryKey() const { return Id; }

  int Id = 0;
  int Type = 0;
  std::string Data;

 private:
  std::vector<Column> Columns() override { return {{"id", &Id}, {"type", &Type}, {"data", &Data}}; }
};

}  // namespace Velmora
