/*
 * Fills a sheet row from texts, writes it to the cache and reads it back, driven by the column
 * list of the record class. Downloaded and cached rows both end in ParseStatic, so they pass the
 * same checks. It keeps the raw texts beside the typed fields, and the market and version filters
 * are later read from those raw texts.
 */
#include "game/data/statics/StaticDataBase.h"

#include <cmath>

#include "base/Numbers.h"
#include "base/Text.h"
#include "game/framework/config/VmGameConfig.h"
#include "protocol/sheets/Sheet.h"

namespace Velmora {
namespace {

constexpr std::string_view FilterColumns[] = {StaticDataBase::CommonKeyMarketCheck,
                                              StaticDataBase::CommonKeyVersionCheck};

using Refusal = StaticDataBase::Refusal;

void AddCell(StaticDataBase::Cells& cells, std::string_view column,
             std::optional<std::string> text) {
  // Add reports false for a name already present. ParseStatic adds names without their type marks,
  // so two headers that differ only in the mark are refused too.
  if (!cells.Add(std::string(column), std::move(text))) {
    throw Refusal(Format("The column '{0}' is repeated", column));
  }
}

/// The number that a cell of a number column stands for, or nothing when it stands for none.
std::optional<double> NumberIn(const int*, const std::string& text) {
  if (Trim(text).empty()) return 0;
  return ParseInt(text);
}
std::optional<double> NumberIn(const float*, const std::string& text) {
  if (Trim(text).empty()) return 0;
  const std::optional<float> number = ParseFloat(text);
  // NaN has to be caught here, because it compares false with both bounds in CheckNumber and would
  // pass as in range.
  if (!number || !std::isfinite(*number)) return std::nullopt;
  return *number;
}

void CheckNumber(const std::string_view column, const auto* field, const std::string& text,
                 double min, double max) {
  // The field pointer serves only to pick the overload by type and is not read. Text columns skip
  // the check, so their bounds have no effect.
  if constexpr (!std::is_same_v<decltype(field), const std::string*>) {
    const std::optional<double> number = NumberIn(field, text);
    if (!number || *number < min || *number > max) {
      throw Refusal(Format("The cell '{0}' of the column '{1}' is not a number from {2} to {3}",
                           text, column, min, max));
    }
  }
}

void CheckVersionLimit(const std::optional<std::string>& limit) {
  if (!limit) return;
  try {
    VersionUtil::ParseLimitVersion(*limit);
  } catch (const std::out_of_range& error) {
    // Turned into a Refusal so that callers handle one exception type for an unusable sheet.
    throw Refusal(Format("The version limit '{0}' is not understood - {1}", *limit, error.what()));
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
  // Reads the limit from _data, so it has to follow the loop that fills it. Checking here also
  // means that IsAvailable can parse the limit again without meeting an unknown sign.
  CheckVersionLimit(Cell(CommonKeyVersionCheck));
  for (const Column& column : Columns()) {
    const auto* text = cells.Find(column.name);
    // An absent column leaves its field as it was, unchecked. A column without text reads as empty
    // instead: with bounds 1 to 10 it becomes 0 and refuses the sheet.
    if (!text) continue;
    std::visit(
        [&](auto* field) {
          CheckNumber(column.name, field, text->value_or(""), column.min, column.max);
          Assign(*field, text->value_or(""));
        },
        column.field);
  }
}

void StaticDataBase::ParseJson(const Json& header, const Json& row) {
  Cells cells;
  for (int i = 0; i < header.Count(); ++i) {
    // With the header [id, name] and the row [7], id gets "7" and name is present without a text.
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
      // A record may list a filter column as its own, and the loop above then wrote an empty text
      // for it. Left in, that would come back from the cache as a filter the row never had.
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
  // A filter column that was already copied as the record's own is simply not added again.
  for (const std::string_view column : FilterColumns) copy(column);
  ParseStatic(cells);
}

bool StaticDataBase::IsAvailable() const {
  const auto markets = Cell(CommonKeyMarketCheck);
  // A row without a market_check suits every market, and one without a version_check suits every
  // version.
  if (markets && !Contains(*markets, VmGameConfig::MarketName())) return false;
  const auto limit = Cell(CommonKeyVersionCheck);
  if (!limit) return true;
  const auto [version, sign] = VersionUtil::ParseLimitVersion(*limit);
  return VersionUtil::Compare(VmGameConfig::GameVersionInfo(), sign, version);
}

}  // namespace Velmora
