// The sheets, both as the client downloads them and as rows for the rules.
#pragma once

#include <filesystem>
#include <map>

#include "protocol/sheets/SheetBook.h"

namespace Velmora::Backend {

class Catalog {
 public:
  /// `firstStart` anchors the event calendar. Throws std::runtime_error for an unreadable sheet.
  Catalog(const std::filesystem::path& folder, int64_t firstStart);

  /// Brings the sheets that follow the calendar up to date.
  void AdvanceTo(int64_t now);

  const SheetBook& Book() const { return _book; }
  /// The sheets of `names` that the book holds, as they are downloaded. Each sheet's tree is made
  /// once and shared by every answer until the sheet changes, and nothing may change it: a crowd
  /// that asked for the sheets back to back had each made anew and written out under the game
  /// server's lock, for which the room service's every question waited.
  Json Download(const std::vector<std::string>& names) const;

  /// Each row is an object of texts by column name.
  const std::vector<Json>& Rows(std::string_view sheet) const;
  /// The rows whose `column` holds that number.
  std::vector<Json> Where(std::string_view sheet, std::string_view column, int64_t value) const;
  /// The row with that id, or null.
  Json Row(std::string_view sheet, int64_t id) const;
  /// A value of the `system` sheet.
  std::string Setting(std::string_view key, std::string_view fallback) const;

  /// The `user_class` row for a trophy count.
  Json ClassOf(int64_t trophy) const;
  /// The ids of all towers of one rareness, 1 to 4.
  std::vector<int> TowersOf(int rareness) const;
  /// "normal", "rare", "hero" or "legend"; empty for an id that is no tower.
  std::string_view RarenessName(int64_t tower) const;
  /// The level at which a tower is first owned.
  int FirstLevel(int64_t tower) const;

  /// The announcements of content/notices.json.
  const Json& Notices() const { return _notices; }

  static constexpr std::string_view RarenessNames[] = {"normal", "rare", "hero", "legend"};

 private:
  void Replace(const std::string& name, const std::vector<Json>& rows);

  SheetBook _book;
  /// Made for a sheet when a rule first reads it.
  mutable std::map<std::string, std::vector<Json>, std::less<>> _rows;
  /// Made for a sheet when it is first downloaded.
  mutable std::map<std::string, Json, std::less<>> _downloads;
  /// The calendar's sheets as they are written, from which each edition is made.
  std::map<std::string, std::vector<Json>> _patterns;
  Json _notices;
  int64_t _firstStart;
  int64_t _nextChange = std::numeric_limits<int64_t>::min();
};

}  // namespace Velmora::Backend
