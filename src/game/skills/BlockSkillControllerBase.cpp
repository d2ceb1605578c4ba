/*
 * Turns a skill's sheet row into numbers for one board and fills the tower info text from them.
 * `Init` must come first: it finds the card's class, raises the damage, speed and skill info lists
 * by their deltas, and then resolves the row's tower info entries against the raised lists. Later
 * calls only read these lists by block level. `GetTowerInfo` pairs each entry with the placeholder
 * of the same number.
 */
#include "game/skills/BlockSkillControllerBase.h"

#include <algorithm>

#include "base/Log.h"
#include "base/Numbers.h"
#include "base/Text.h"
#include "game/data/records/RuleRecords.h"
#include "game/framework/locale/LocaleUtil.h"
#include "game/framework/util/ExtensionMethod.h"
#include "game/match/board/BlockData.h"
#include "game/realtime/RelayServer.h"
#include "game/server/Server.h"
#include "game/skills/EBlockSkillTypeExtension.h"

namespace Lumaris {
namespace {

// The product is taken in 64 bits, so a large delta ends at the limit of `int` instead of
// overflowing.
int Raise(int value, int delta, int steps) { return SaturateToInt(value + int64_t{delta} * steps); }
float Raise(float value, float delta, int steps) {
  return value + delta * static_cast<float>(steps);
}

/// The last delta serves the entries beyond it.
template <typename T>
void RaiseAll(std::vector<T>& values, const std::vector<T>& deltas, int steps) {
  // Values 10, 20, 30 with deltas 1, 2 and 3 steps become 13, 26, 36. `deltas` must not be empty
  // when there are values, because `size() - 1` would wrap around.
  for (size_t i = 0; i < values.size(); ++i) {
    values[i] = Raise(values[i], deltas[std::min(i, deltas.size() - 1)], steps);
  }
}

/// Removes the first `marker`, and tells whether there was one.
bool TakeMarker(std::string& key, std::string_view marker) {
  const size_t at = key.find(marker);
  if (at != std::string::npos) key.erase(at, marker.size());
  return at != std::string::npos;
}

}  // namespace

void BlockSkillControllerBase::Init(int groupId, EBlockSkillType skillType,
                                    const StaticBlockSkill& row) {
  SetGroup(groupId);
  SkillType = skillType;
  // The lookup goes by group and skill type, so both are set before it.
  TowerLevel = GetTowerLevel();

  AttackDamageByLevel = ExtensionMethod::ToIntList(row.AttackDamage);
  AttackSpeedByLevel = ExtensionMethod::ToFloatList(row.AttackSpeed);
  if (AttackDamageByLevel.empty() || AttackSpeedByLevel.empty()) {
    Log::Error("[BlockSkill] {} has no valid attack_damage or attack_speed", skillType);
    // Either bad list empties the damage, so `GetAttackDamageByLevel` gives 0 at every level.
    AttackDamageByLevel.clear();
  }
  // Both calls must precede the tower info below, whose entries copy the raised numbers.
  UpdateByTowerLevel(row);
  CacheSkillInfo(row);

  if (IsNullOrEmpty(row.TowerInfo)) return;
  for (const std::string& entry : Split(row.TowerInfo, ','))
    _towerInfo.push_back(ParseTowerInfoEntry(entry));
}

int BlockSkillControllerBase::GetTowerLevel() const {
  const int cardClass =
      Server::Instance()->Relay->GetPlayerInfoByGroup(GroupId).GetSkillLevel(SkillType);
  return EBlockSkillTypeExtension::ToClassBase1(EBlockSkillTypeExtension::ToRareness(SkillType),
                                                cardClass);
}

void BlockSkillControllerBase::UpdateByTowerLevel(const StaticBlockSkill& row) {
  // One delta serves all block levels, and class 1 keeps the row's numbers. Damage 20, 40 with a
  // delta of 3 at class 4 becomes 29, 49.
  RaiseAll(AttackDamageByLevel, {row.DamageDelta}, TowerLevel - 1);
  RaiseAll(AttackSpeedByLevel, {row.SpeedDelta}, TowerLevel - 1);
}

void BlockSkillControllerBase::CacheSkillInfo(const StaticBlockSkill& row) {
  const Json info = Json::Parse(row.SkillInfo);
  if (!info) return;
  const Json delta = Json::Parse(row.SkillInfoDelta);
  for (const auto& [key, value] : info.Members()) {
    _skillInfo[key] = info.GetFloatList(key, "0", ',');
    // The fallback "0" leaves a key without a delta at its base numbers.
    RaiseAll(_skillInfo[key], delta.GetFloatList(key, "0", ','), TowerLevel - 1);
  }
  // Gets the unraised `info`, so an override has to apply the deltas itself, as `ReadIntList` and
  // `ReadFloatList` do. The cached lists are ready by now.
  ParseSkillInfoData(info, delta);
}

const std::vector<float>* BlockSkillControllerBase::GetSkillInfoByKey(std::string_view key) const {
  const auto found = _skillInfo.find(key);
  return found == _skillInfo.end() ? nullptr : &found->second;
}

void BlockSkillControllerBase::AddSkillInfoDeltaData(const Json& delta, std::string_view key,
                                                     std::vector<int>& target) const {
  RaiseAll(target, delta.GetIntList(key, "0", ','), TowerLevel - 1);
}

void BlockSkillControllerBase::AddSkillInfoDeltaData(const Json& delta, std::string_view key,
                                                     std::vector<float>& target) const {
  std::vector<float> deltas = delta.GetFloatList(key, "0", ',');
  // The added 0 becomes the last delta, which `RaiseAll` repeats for the remaining entries. Values
  // 1, 2, 3 with a delta of 0.5 at class 3 become 2, 2, 3; the lists cached by `CacheSkillInfo`
  // get no such 0 and would become 2, 3, 4.
  deltas.push_back(0);
  RaiseAll(target, deltas, TowerLevel - 1);
}

std::vector<int> BlockSkillControllerBase::ReadIntList(const Json& info, const Json& delta,
                                                       std::string_view key,
                                                       std::string_view fallback) const {
  std::vector<int> list = info.GetIntList(key, fallback, ',');
  // The fallback numbers are raised too when `info` lacks the key but `delta` has it.
  AddSkillInfoDeltaData(delta, key, list);
  return list;
}

std::vector<float> BlockSkillControllerBase::ReadFloatList(const Json& info, const Json& delta,
                                                           std::string_view key,
                                                           std::string_view fallback) const {
  std::vector<float> list = info.GetFloatList(key, fallback, ',');
  AddSkillInfoDeltaData(delta, key, list);
  return list;
}

auto BlockSkillControllerBase::ParseTowerInfoEntry(const std::string& text) const
    -> TowerInfoEntry {
  if (text.starts_with("attack_damage")) {
    return {.Values = {AttackDamageByLevel.begin(), AttackDamageByLevel.end()},
            .ScalesWithGalaxyPower = true};
  }
  // An entry that cannot be read still comes back, empty, so that the entries after it keep their
  // placeholder numbers.
  if (!text.starts_with("skill_info")) return {};
  std::vector<std::string> parts = Split(text, '.');
  if (parts.size() < 2)
    Log::Error("Parse tower info error : type : {}, data : {}", SkillType, text);
  if (parts.size() != 2) return {};

  std::string& key = parts[1];
  TowerInfoEntry entry;
  // The markers must be cut out before the lookup: "skill_info.x[GP][NL]" sets both flags and
  // looks for "x".
  entry.ScalesWithGalaxyPower = TakeMarker(key, "[GP]");
  entry.ShowsNextLevel = TakeMarker(key, "[NL]");
  if (const std::vector<float>* values = GetSkillInfoByKey(key)) {
    entry.Values = *values;
  } else {
    Log::Error("SkillInfo doesn't have key '{}'", key);
  }
  return entry;
}

std::string BlockSkillControllerBase::GetTowerInfo(const BlockData& block) const {
  std::vector<TowerInfoValue> values;
  int level = block.Level;
  for (int i = 0; const TowerInfoEntry& entry : _towerInfo) {
    // The raised level carries over to the entries after this one. For a block of level 2, a plain
    // entry, a marked one and another plain one show levels 2, 3 and 3. A marked entry with a
    // single value raises nothing.
    if (entry.ShowsNextLevel && entry.Values.size() > 1) ++level;
    values.push_back(
        GetTowerInfoValue(i++, level, entry.ScalesWithGalaxyPower ? block.GalaxyPower : 1));
  }
  return FillTowerInfo(block, "", values);
}

std::string BlockSkillControllerBase::FillTowerInfo(
    const BlockData& block, std::string_view keySuffix,
    const std::vector<TowerInfoValue>& values) const {
  if (_towerInfo.empty() || !block.IsTower()) return {};
  std::string text =
      LocaleUtil::ToLocale(fmt::format("INGAME_TOWER_INFO_{0}{1}", ToInt(SkillType), keySuffix));
  // The number is the entry's place in the row's list: a value "12" for entry 0 replaces "[0]".
  for (const auto& [entry, value] : values)
    text = Replace(text, fmt::format("[{0}]", entry), value);
  return text;
}

auto BlockSkillControllerBase::GetTowerInfoValue(int entry, int level, int multiplier) const
    -> TowerInfoValue {
  if (entry >= std::ssize(_towerInfo) || _towerInfo[entry].Values.empty()) return {entry, ".."};
  // The level is clamped to the list, so a next level past the end shows the last value again.
  const float value = GetSkillDataByLevel(_towerInfo[entry].Values, level);
  return {entry, NumberText(value * static_cast<float>(multiplier))};
}

const char* BlockSkillControllerBase::GetTowerInfoModeSuffix() {
  // Asked first, so a solo event gets its own text whatever `IsCoOpMode` says.
  if (Match3Config::IsSoloEvent()) return "_SUPPORT_TOWER";
  return Match3Config::IsCoOpMode() ? "_COOP" : "_PVP";
}

}  // namespace Lumaris
