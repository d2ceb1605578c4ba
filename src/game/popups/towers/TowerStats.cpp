/*
 * Turns a tower's sheet row into the texts that the tower popup shows. A list in the sheet is
 * split at commas, with the first entry as the base value and the later ones shown as their gain
 * over it; special values are members of JSON texts. Tower levels count from 1, so level n adds n
 * - 1 steps of the delta. The Random and Infinity towers take their own paths for damage.
 */
#include "game/popups/towers/TowerStats.h"

#include "base/Json.h"
#include "base/Numbers.h"
#include "base/Text.h"
#include "game/data/records/RuleRecords.h"
#include "game/skills/EBlockSkillType.h"

namespace Lumaris::TowerStats {
namespace {

using Texts = std::vector<std::string>;

constexpr const char* RandomDamageKey = "random_damage";
constexpr int BlockLevelCount = 7;

bool Is(const StaticBlockSkill& row, EBlockSkillType type) { return row.Id == ToInt(type); }

Texts Entries(std::string_view list) { return Split(list, ','); }

std::optional<std::string> Member(std::string_view json, std::string_view key) {
  const Json object = Json::Parse(json);
  if (!object.Has(key)) return {};
  return object.GetString(key);
}

int64_t Whole(std::string_view text) { return ToInt(text); }

// "10-250" gives 250; a text without a second part gives 0.
int64_t HighEnd(std::string_view range) {
  const Texts ends = Split(range, '-');
  return ends.size() > 1 ? Whole(ends[1]) : 0;
}

/// How far each entry's `value` lies above the first's.
Texts Gains(const Texts& entries, auto value) {
  // "10,25,45" gives "0", "15" and "35". An empty list gives no gains, as front() is read only
  // inside the loop.
  Texts gains;
  for (const std::string& entry : entries) {
    gains.push_back(ToText(value(entry) - value(entries.front())));
  }
  return gains;
}

// The level raises only the upper end. With the range "0-100", an attack damage of 20, a step of
// 10 and level 3, the text is "20 ~ 120".
std::string RandomDamage(const StaticBlockSkill& row, int level) {
  const auto ranges = Member(row.SkillInfo, RandomDamageKey);
  const auto step = Member(row.SkillInfoDelta, RandomDamageKey);
  if (!ranges || !step) return "";

  const std::string range = Entries(*ranges).front();
  const int64_t base = Whole(Entries(row.AttackDamage).front());
  std::string low = Split(range, '-').front();
  if (low == "0" && base > 0) low = ToText(base);
  return Format("{0} ~ {1}", low, HighEnd(range) + Whole(*step) * (level - 1));
}

// Shows the first range and keeps the growth of the upper ends: "1-3,2-5" gives "1 ~ 3:" with the
// gains "0" and "2".
SkillInfoItem::ItemData RangeContents(const Texts& ranges) {
  SkillInfoItem::ItemData data;
  const Texts first = Split(ranges.front(), '-');
  if (first.size() == 2) data.Current = Format("{0} ~ {1}:", first[0], first[1]);
  for (const std::string& range : ranges) {
    if (Split(range, '-').size() != 2) continue;
    data.BlockUpgrade.push_back(ToText(HighEnd(range) - HighEnd(ranges.front())));
  }
  return data;
}

}  // namespace

std::string GetAttackDamageByClass(const StaticBlockSkill& row, int level) {
  if (Is(row, EBlockSkillType::Random)) return RandomDamage(row, level);
  // A damage of 30 with a delta of 5 is 45 at level 4. The delta is widened first, so the product
  // is computed in 64 bits.
  const int64_t damage =
      Whole(Entries(row.AttackDamage).front()) + int64_t{row.DamageDelta} * (level - 1);
  // PopupSkillInfo compares with this same text to leave out the attack speed row.
  return damage == 0 ? NotAttackingTowerDamageDisplay : ToText(damage);
}

std::string GetDamageByTowerLevelUp(const StaticBlockSkill& row) {
  if (Is(row, EBlockSkillType::Random)) {
    return Member(row.SkillInfoDelta, RandomDamageKey).value_or("");
  }
  // An empty text tells the row that there is no level-up change to mark.
  return row.DamageDelta > 0 ? ToText(row.DamageDelta) : "";
}

Texts GetDamageByBlockUpgrade(const StaticBlockSkill& row) {
  if (Is(row, EBlockSkillType::Random)) {
    const auto ranges = Member(row.SkillInfo, RandomDamageKey);
    return ranges ? Gains(Entries(*ranges), HighEnd) : Texts{row.AttackDamage};
  }
  if (!Is(row, EBlockSkillType::Infinity)) return Gains(Entries(row.AttackDamage), Whole);

  Texts gains;
  // Infinity's gains are multiples of its damage and not read from a list: 10 gives 0, 10, 20 and
  // so on up to 60.
  for (int merges = 0; merges < BlockLevelCount; ++merges) {
    gains.push_back(ToText(merges * Whole(row.AttackDamage)));
  }
  return gains;
}

float GetAttackSpeedByClass(const StaticBlockSkill& row, int level) {
  return ToFloat(Entries(row.AttackSpeed).front()) + row.SpeedDelta * (level - 1);
}

Texts GetAttackSpeedByTowerUpgrade(const StaticBlockSkill& row) {
  const Texts speeds = Entries(row.AttackSpeed);
  Texts changes;
  for (const std::string& speed : speeds) {
    // Faster attacks give negative changes: "1.2,1.1" gives "0" and "-0.1", with at most two
    // decimals.
    changes.push_back(FormatNumber(ToFloat(speed) - ToFloat(speeds.front()), "0.##"));
  }
  return changes;
}

// With "10,15,20", a delta of 2, the unit "%" and level 3, the value is "14%", the block gains are
// 0, 5 and 10, and the level-up text is "2".
SkillInfoItem::ItemData GetSpecialAbilityContents(const StaticBlockSkill& row, std::string_view key,
                                                  std::string_view unit, int level) {
  const auto value = Member(row.SkillInfo, key);
  if (!value) return SkillInfoItem::ItemData::Null();

  const float delta = ToFloat(Member(row.SkillInfoDelta, key).value_or(""));
  const Texts entries = Entries(*value);
  const bool isList = entries.size() > 1;
  SkillInfoItem::ItemData data;
  // In a list of ranges the delta does not enter the shown value; it appears only as the level-up
  // text.
  if (isList && Contains(entries.front(), "-")) {
    data = RangeContents(entries);
  } else {
    data.Current = ToText(ToFloat(entries.front()) + delta * (level - 1));
    if (isList) data.BlockUpgrade = Gains(entries, ToFloat);
  }
  // The unit goes last, where the row's change marking looks for it to repeat it after the change.
  data.Current += unit;
  if (delta != 0) data.TowerLevelUp = ToText(delta);
  return data;
}

}  // namespace Lumaris::TowerStats
