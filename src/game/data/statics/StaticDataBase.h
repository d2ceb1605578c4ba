// The base of every sheet row. A record class lists its columns once, and that list drives
// parsing, saving and loading.
#pragma once

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "base/Json.h"

namespace Velmora {

class StaticDataBase {
 public:
  /// Texts by column name. A row shorter than its header has columns without a text.
  using Cells = OrderedMap<std::string, std::optional<std::string>>;

  static constexpr const char* CommonKeyMarketCheck = "market_check";
  static constexpr const char* CommonKeyVersionCheck = "version_check";

  virtual ~StaticDataBase() = default;

  /// A cell or a header that the game cannot use, which refuses the whole sheet.
  struct Refusal : std::invalid_argument {
    using std::invalid_argument::invalid_argument;
  };

  /// Fills the row from cells named as they are sent, type marks included. Throws a `Refusal`
  /// when two columns have one name, when a number column holds what is not a number or lies
  /// outside its bounds, or when the version limit has no sign that is known.
  void ParseStatic(const Cells& cells);
  void ParseJson(const Json& header, const Json& row);
  void ParseJson(const Json& object);

  /// The cached form: the record's own columns, and the filter columns that the row had.
  Json ToJsonObject();
  void LoadJsonData(const Json& cached);

  /// Beyond this no game number goes, and the sum of a few such numbers still fits an int.
  static constexpr double LargestNumber = 100'000'000;

  /// Whether the row is meant for this build's market and version.
  bool IsAvailable() const;

  // The raw cells, by column name without its type mark.
  bool HasKey(std::string_view column) const { return _data.Contains(column); }
  std::string Item(std::string_view column) const { return Cell(column).value_or(""); }
  /// Nothing for a column that is absent or has no text.
  std::optional<std::string> Cell(std::string_view column) const { return _data.Get(column); }

 protected:
  static constexpr bool KeepNullText = true;

  struct Column {
    std::string_view name;
    std::variant<int*, float*, std::string*> field;
    /// Otherwise a cell that reads "null" is cached as empty.
    bool keepsNullText = false;
    /// For a number column: the least and the greatest value that the game can use. An empty
    /// cell reads as 0 and must lie within them too.
    double min = -LargestNumber, max = LargestNumber;
  };

  /// A number column whose readers rely on a narrower range than any number.
  template <typename Number>
  static Column Bounded(std::string_view name, Number* field, double min, double max) {
    return {.name = name, .field = field, .min = min, .max = max};
  }

 private:
  virtual std::vector<Column> Columns() = 0;

  Cells _data;
};

}  // namespace Velmora
