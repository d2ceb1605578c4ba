/*
 * Builds a table's rows from a downloaded sheet or from the cache, and drops those meant for other
 * builds. New rows are gathered in a local list and checked before SetRows replaces the old ones,
 * so a Refusal thrown on the way leaves the table as it was.
 */
#include "game/data/statics/StaticTable.h"

namespace Velmora {

void StaticTableBase::Parse(const Json& sheet) {
  Rows rows;
  // Row 0 is the header that names the columns.
  for (int i = 1; i < sheet.Count(); ++i) {
    const bool isComment = sheet[i][0].AsString().starts_with('_');
    if (isComment || !sheet[i].IsArray()) continue;
    rows.emplace_back(NewRow())->ParseJson(sheet[0], sheet[i]);
  }
  CheckKeys(rows);
  SetRows(rows);
}

void StaticTableBase::Load(const Json& cachedRows) {
  Rows rows;
  for (const Json& cached : cachedRows.Items()) rows.emplace_back(NewRow())->LoadJsonData(cached);
  // A sheet without rows is not held, and is asked for anyway.
  if (!rows.empty()) CheckKeys(rows);
  SetRows(rows);
}

Json StaticTableBase::ToJsonArray() const {
  Json cachedRows = Json::Array();
  for (const auto& row : AllRows()) cachedRows.Add(row->ToJsonObject());
  return cachedRows;
}

void StaticTableBase::RemoveNotAvailableItems() {
  Rows rows = AllRows();
  if (std::erase_if(rows, [](const auto& row) { return !row->IsAvailable(); }) > 0) SetRows(rows);
}

}  // namespace Velmora
