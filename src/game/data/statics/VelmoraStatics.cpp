/*
 * Fills the tables from the cache on the device or from downloaded sheets, and writes them back
 * together with their versions. The tables enter themselves in one list, so the loops here reach a
 * new table without a change. A sheet that the cache lacks, or holds without usable rows, has
 * NoVersion, which marks it as one to fetch.
 */
#include "game/data/statics/VelmoraStatics.h"

#include <numeric>

#include "base/CompactJson.h"
#include "base/Log.h"
#include "base/Text.h"
#include "game/data/store/DataSaver.h"

namespace Velmora {
namespace {

// A missing, an empty and a damaged cache all come back as an empty Json, so the caller has one
// case to handle.
Json ReadCache() {
  if (!DataSaver::Exists(DataSaverKey::StaticData)) return {};
  const std::string text = DataSaver::Load(DataSaverKey::StaticData, "");
  if (IsNullOrEmpty(text)) return {};
  try {
    return CompactJson::FromCompressedForm(text);
  } catch (const CompactJson::Error& error) {
    Log::Error("[Statics] The cached sheets are damaged and will be downloaded again - {}",
               error.what());
    return {};
  }
}

}  // namespace

VelmoraStatics::VelmoraStatics() = default;

std::vector<int> VelmoraStatics::EveryBlockSkill() {
  std::vector<int> skills(Lumaris::BlockSkillTypeCount);
  // Counts up from 1, not 0: three skills would give 1, 2, 3.
  std::iota(skills.begin(), skills.end(), 1);
  return skills;
}

VelmoraStatics::~VelmoraStatics() = default;

void VelmoraStatics::Initialize() {
  // The qualified name keeps the call in this class; an override of Clear in a derived class is
  // not run.
  VelmoraStatics::Clear();
  LoadFromJson();
}

void VelmoraStatics::Clear() {
  for (StaticTableBase* table : _staticDictionaries) table->SetRows({});
  _localeRows = Json::Array();
  localStaticVersionInfo.Clear();
}

void VelmoraStatics::CheckAvailableData() {
  for (StaticTableBase* table : _staticDictionaries) table->RemoveNotAvailableItems();
}

bool VelmoraStatics::ParseStatics(std::string_view name, const Json& sheet) {
  try {
    for (StaticTableBase* table : _staticDictionaries) {
      if (table->SheetName() == name) table->Parse(sheet);
    }
  } catch (const StaticDataBase::Refusal& refusal) {
    Log::Error("[Statics] The sheet '{}' is refused, and the last good one kept - {}", name,
               refusal.what());
    return false;
  }
  // Reached only when no table refused the sheet, so a refused one leaves the cached texts alone
  // too. The version is not recorded here, and SaveToJson writes the one that
  // localStaticVersionInfo holds by then.
  if (Locale.SheetName() == name) _localeRows = Locale.ToJsonArray();
  return true;
}

void VelmoraStatics::LoadFromJson() {
  const Json cache = ReadCache();
  for (StaticTableBase* table : _staticDictionaries) {
    if (!cache.Has(table->SheetName())) continue;
    const Json sheet = cache[table->SheetName()];
    // A sheet without rows counts as not held: version 7 with empty data is recorded as NoVersion.
    bool hasRows = !sheet["data"].Items().empty();
    try {
      table->Load(sheet["data"]);
    } catch (const StaticDataBase::Refusal& refusal) {
      // A cache damaged into rows that the game cannot use counts as missing, and is fetched.
      Log::Error("[Statics] The cached sheet '{}' is damaged and will be downloaded again - {}",
                 table->SheetName(), refusal.what());
      hasRows = false;
    }
    localStaticVersionInfo.Set(table->SheetName(),
                               hasRows ? sheet.GetInt("version", NoVersion) : NoVersion);
    // Kept as read, since the table itself may be empty by the time SaveToJson runs.
    if (table == &Locale && hasRows) _localeRows = sheet["data"];
  }
}

void VelmoraStatics::SaveToJson() const {
  Json cache = Json::Object();
  for (const StaticTableBase* table : _staticDictionaries) {
    cache.Set(table->SheetName(),
              Json::Object({{"version", GetCachedStaticVersion(table->SheetName())},
                            {"data", table == &Locale ? _localeRows : table->ToJsonArray()}}));
  }
  DataSaver::Save(DataSaverKey::StaticData, CompactJson::ToCompressedForm(cache));
}

int VelmoraStatics::GetCachedStaticVersion(std::string_view name) const {
  return localStaticVersionInfo.Get(name, NoVersion);
}

}  // namespace Velmora
