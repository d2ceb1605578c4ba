/*
 * Holds the game's sheets and serves them as download trees and as rows, each made on first use
 * and then cached. Three sheets depend on the calendar: their original rows are set aside at
 * construction, and `AdvanceTo` writes the editions of the moment over them in the book. `Replace`
 * drops the cached forms of a sheet it rewrites, so both views follow the book.
 */
#include "backend/store/Catalog.h"

#include "backend/store/Calendar.h"
#include "base/Files.h"
#include "base/Text.h"

namespace Velmora::Backend {
namespace {

Json ReadNotices(const std::filesystem::path& file) {
  // A file that cannot be read counts as an empty list, but one that holds something other than an
  // array stops the start.
  const Json notices = Json::Parse(Files::Read(file).value_or("[]"));
  if (!notices.IsArray()) throw std::runtime_error(file.string() + " is no JSON array");
  return notices;
}

}  // namespace

Catalog::Catalog(const std::filesystem::path& folder, int64_t firstStart)
    : _book(SheetBook::Load(folder)),
      _notices(ReadNotices(folder / "notices.json")),
      _firstStart(firstStart) {
  // Must come before `AdvanceTo`, which overwrites these sheets. Editions made from already
  // shifted rows would be shifted again.
  for (const char* name : {"events", "event_reward", "season_pass"}) _patterns[name] = Rows(name);
  AdvanceTo(firstStart);
}

void Catalog::AdvanceTo(int64_t now) {
  // Cheap enough to call often. The initial minimum lets the first call through, and a time
  // earlier than the last one changes nothing.
  if (now < _nextChange) return;
  const std::vector<Json> editions = Calendar::Editions(_patterns["events"], _firstStart, now);
  Replace("events", editions);
  Replace("event_reward", Calendar::RankRewards(_patterns["event_reward"], editions));
  Replace("season_pass", Calendar::SeasonSteps(_patterns["season_pass"], editions));

  _nextChange = std::numeric_limits<int64_t>::max();
  for (const Json& edition : editions) {
    // `Editions` drops an edition at its reward date, so the earliest of these is when the sheets
    // next differ.
    _nextChange = std::min(_nextChange, Calendar::DateOf(edition, "reward_date"));
  }
}

void Catalog::Replace(const std::string& name, const std::vector<Json>& rows) {
  if (!_book.Has(name)) return;
  const std::vector<std::string> header = _book.Get(name).Header();
  std::string text = Join(header, "\t");
  for (const Json& row : rows) {
    std::vector<std::string> cells;
    // The header keeps its type marks for the parser, while the rows are keyed by the bare column
    // names.
    for (const std::string& column : header) cells.push_back(row.GetText(WithoutTypeMark(column)));
    text += "\n" + Join(cells, "\t");
  }
  _book.Set(name, Sheet::Parse(text, name));
  // Ends the life of references that `Rows` gave out for this sheet, so none may be held across
  // `AdvanceTo`.
  _rows.erase(name);
  _downloads.erase(name);
}

Json Catalog::Download(const std::vector<std::string>& names) const {
  Json sheets = Json::Object();
  for (const std::string& name : names) {
    // Unknown names and repeated ones are passed over without an error.
    if (!_book.Has(name) || sheets.Has(name)) continue;
    auto [entry, isNew] = _downloads.try_emplace(name);
    if (isNew) entry->second = _book.Get(name).ToJson();
    sheets.Set(name, entry->second);
  }
  return sheets;
}

const std::vector<Json>& Catalog::Rows(std::string_view name) const {
  // A first read fills the cache although the method is const, so threads that share a catalog
  // need a lock. Adding a sheet leaves references to the others valid, as a map does not move its
  // entries.
  const auto [entry, isNew] = _rows.try_emplace(std::string(name));
  if (!isNew) return entry->second;
  const Sheet& sheet = _book.Get(name);
  for (const SheetRow& cells : sheet.Rows()) {
    Json& row = entry->second.emplace_back();
    for (const std::string& column : sheet.Header()) {
      row.Set(WithoutTypeMark(column), cells.Text(WithoutTypeMark(column)));
    }
  }
  return entry->second;
}

std::vector<Json> Catalog::Where(std::string_view sheet, std::string_view column,
                                 int64_t value) const {
  std::vector<Json> rows;
  for (const Json& row : Rows(sheet)) {
    if (row.GetLong(column) == value) rows.push_back(row);
  }
  return rows;
}

Json Catalog::Row(std::string_view name, int64_t id) const {
  const Sheet& sheet = _book.Get(name);
  const SheetRow* row = sheet.Find(std::to_string(id));
  // `Rows` keeps the sheet's order, so the found row's offset in the sheet is also its index
  // there.
  return row ? Rows(name)[row - sheet.Rows().data()] : Json();
}

std::string Catalog::Setting(std::string_view key, std::string_view fallback) const {
  const SheetRow* row = _book.Get("system").Find(key);
  return row ? row->Text("value") : std::string(fallback);
}

Json Catalog::ClassOf(int64_t trophy) const {
  Json found;
  for (const Json& row : Rows("user_class")) {
    found = row;
    // `trophy` is the highest count a class covers, and the rows must rise. With rows of 100 and
    // 500, a player with 100 is in the first class and one with 101 in the second. Above the last
    // limit the last class holds.
    if (row.GetLong("trophy") >= trophy) break;
  }
  return found;
}

std::vector<int> Catalog::TowersOf(int rareness) const {
  std::vector<int> towers;
  for (const Json& row : Where("block_skill", "rareness", rareness)) {
    towers.push_back(row.GetInt("id"));
  }
  return towers;
}

std::string_view Catalog::RarenessName(int64_t tower) const {
  const int rareness = Row("block_skill", tower).GetInt("rareness");
  return rareness >= 1 && rareness <= std::ssize(RarenessNames) ? RarenessNames[rareness - 1] : "";
}

int Catalog::FirstLevel(int64_t tower) const {
  const std::string_view rareness = RarenessName(tower);
  for (const Json& row : Rows("block_lv")) {
    // The level sheet has a column for each rareness name. If "legend" is first above 0 in the row
    // with id 7, such towers start at level 7.
    if (row.GetInt(rareness) > 0) return row.GetInt("id");
  }
  return 1;
}

}  // namespace Velmora::Backend
