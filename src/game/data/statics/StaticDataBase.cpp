#include "game/data/statics/StaticDataBase.h"

#include "base/Text.h"
#include "game/framework/config/VmGameConfig.h"
#include "protocol/sheets/Sheet.h"

namespace Velmora {
namespace {

constexpr std::string_view FilterColumns[] = {StaticDataBase::CommonKeyMarketCheck,
                                              StaticDataBase::CommonKeyVersionCheck};

void AddCell(StaticDataBase::Cells& cells, std::string_view column,
             std::optional<std::string> text) {
  if (!cells.Add(std::string(column), std::move(text))) {
    throw std::invalid_argument(Format("The column '{0}' is repeated", column));
  }
}

void Assign(int& field, const std::string& text) { field = ToInt(text); }
void Assign(float& field, const std::string& text) { field = ToFloat(text); }
void Assign(std::string& field, const std::string& text) { field = text; }

Json CachedText(const std::string& text) { return IsNullOrEmpty(text) ? "" : text; }

}  // namespace

void StaticDataBase::ParseStatic(const Cells& cells) {
  _data.Clear();
  for (const auto& [column, text] : cells) AddCell(_data, WithoutTypeMark(column), text);
  for (const Column& column : Columns()) {
    const auto* text = cells.Find(column.name);
    if (text) std::visit([&](auto* field) { Assign(*field, text->value_or("")); }, column.field);
  }
}

void StaticDataBase::ParseJson(const Json& header, const Json& row) {
  Cells cells;
  for (int i = 0; i < header.Count(); ++i) {
    AddCell(cells, header[i].AsString(),
            i < row.Count() ? std::optional(row[i].AsString()) : std::nullopt);
  }
  ParseStatic(cells);
}

void StaticDataBase::ParseJson(const Json& object) {
  Cells cells;
  for (const auto& [column, value] : object.Members()) cells.Add(column, value.AsString());
  ParseStatic(cells);
}

Json StaticDataBase::ToJsonObject() {
  Json cached = Json::Object();
  for (const Column& column : Columns()) {
    const Json value = std::visit([](const auto* field) { return Json(*field); }, column.field);
    cached.Set(column.name,
               value.IsString() && !column.keepsNullText ? CachedText(value.AsString()) : value);
  }
  // The mere presence of these decides whether the row is kept, so it has to survive the cache.
  for (const std::string_view column : FilterColumns) {
    if (const auto text = Cell(column)) {
      cached.Set(column, CachedText(*text));
    } else {
      cached.Remove(column);
    }
  }
  return cached;
}

void StaticDataBase::LoadJsonData(const Json& cached) {
  Cells cells;
  const auto copy = [&](std::string_view column) {
    if (cached.Has(column)) cells.Add(std::string(column), cached[column].AsString());
  };
  for (const Column& column : Columns()) copy(column.name);
  for (const std::string_view column : FilterColumns) copy(column);
  ParseStatic(cells);
}

bool StaticDataBase::IsAvailable() const {
  const auto markets = Cell(CommonKeyMarketCheck);
  if (markets && !Contains(*markets, VmGameConfig::MarketName())) return false;
  const auto limit = Cell(CommonKeyVersionCheck);
  if (!limit) return true;
  const auto [version, sign] = VersionUtil::ParseLimitVersion(*limit);
  return VersionUtil::Compare(VmGameConfig::GameVersionInfo(), sign, version);
}

}  // namespace Velmora
