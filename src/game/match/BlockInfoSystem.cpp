/*
 * Holds a record for each tower skill in the block skill sheet, built by Initialize and looked up
 * by Get, which hands out references into one shared table. The popup lists in a record come from
 * compact strings that two small parsers split up. The multi-shot queries bypass the table and ask
 * the given board's skill controller, so that board must already have its entry in Match3::Skills.
 */
#include "game/match/BlockInfoSystem.h"

#include <algorithm>
#include <map>

#include "base/Enum.h"
#include "base/Json.h"
#include "base/Log.h"
#include "base/Text.h"
#include "game/data/statics/Statics.h"
#include "game/match/Match3.h"
#include "game/skills/Match3BlockSkillController.h"
#include "game/skills/SkillCapabilities.h"

namespace Lumaris::BlockInfoSystem {
namespace {

std::map<EBlockSkillType, BlockInfo> _blockInfos;

// A target number outside the enum falls back to Front, and only an ldc of exactly 1 turns level
// detection on.
BlockInfo ParseData(const StaticBlockSkill& row) {
  const Json popupInfo = Json::Parse(row.PopupInfo);
  return {
      .Type = static_cast<EBlockSkillType>(row.Id),
      .Category = static_cast<EBlockSkillCategory>(row.Category),
      .TargetingWay = EnumFromInt<EEnemyTargetingWay>(popupInfo.GetInt("target"))
                          .value_or(EEnemyTargetingWay::Front),
      .LevelChangeDetectable = popupInfo.GetInt("ldc") == 1,
      .SkillInfos = GetBlockSkillInfos(popupInfo.GetString("info")),
      .GalaxyInfo = GetGalaxyInfos(popupInfo.GetString("gp")),
  };
}

IBulletMultiShootable* FindMultiShooter(int groupId, EBlockSkillType skillType) {
  return Match3::Skills[groupId]->GetCapability<IBulletMultiShootable>(skillType);
}

}  // namespace

void Initialize() {
  // References handed out by Get end here, so none may be kept across a reload.
  _blockInfos.clear();
  for (const auto& [id, row] : Statics::Instance()->BlockSkill) {
    BlockInfo info = ParseData(*row);
    _blockInfos.emplace(info.Type, std::move(info));
  }
}

const BlockInfo& Get(EBlockSkillType type) {
  if (const auto found = _blockInfos.find(type); found != _blockInfos.end()) return found->second;
  Log::Error("Not defined key - {0}", ToInt(type));
  // Static, because the caller gets a reference. It serves when even Fire is absent, as before
  // Initialize has run.
  static const BlockInfo none;
  const auto fire = _blockInfos.find(EBlockSkillType::Fire);
  return fire != _blockInfos.end() ? fire->second : none;
}

std::vector<BlockSkillInfo> GetBlockSkillInfos(std::string_view info) {
  if (IsNullOrEmpty(info)) return {};
  std::vector<BlockSkillInfo> lines;
  for (const std::string& entry : Split(info, ',')) {
    const std::vector<std::string> parts = Split(entry, ':');
    // The line is added before its parts are counted, so a malformed entry still takes its place:
    // "a:3:x,b" gives a full line and then a blank one with image 0.
    BlockSkillInfo& line = lines.emplace_back();
    if (parts.size() != 2 && parts.size() != 3) continue;
    line.SkillInfo = parts[0];
    line.ImageId = ToInt(parts[1]);
    if (parts.size() == 3) line.DataType = parts[2];
  }
  return lines;
}

std::vector<int> GetGalaxyInfos(std::string_view info) {
  if (IsNullOrEmpty(info)) return {};
  std::vector<int> values;
  for (const std::string& part : Split(info, ',')) values.push_back(ToInt(part));
  return values;
}

int GetMultiShotBulletCount(int groupId, EBlockSkillType skillType, int level) {
  IBulletMultiShootable* shooter = FindMultiShooter(groupId, skillType);
  return shooter ? shooter->GetCount(level) : 1;
}

int GetMostMultiShotBulletCount(int groupId, EBlockSkillType skillType) {
  IBulletMultiShootable* shooter = FindMultiShooter(groupId, skillType);
  // A shooter that reports less than 1 is still answered as 1.
  return shooter ? std::max(1, shooter->GetMostCount()) : 1;
}

float GetMultiShotBulletDelay(int groupId, EBlockSkillType skillType, int level) {
  IBulletMultiShootable* shooter = FindMultiShooter(groupId, skillType);
  return shooter ? shooter->GetDelay(level) : 0;
}

}  // namespace Lumaris::BlockInfoSystem
