// One sheet of game data as its editors write it: tab-separated text with a header row.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "base/Json.h"

namespace Velmora {

struct SheetError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

/// The column's name without a trailing "[i]", "[f]" or "[s]".
std::string_view WithoutTypeMark(std::string_view column);

/// Cells are found by column name without its type mark. An unknown column reads as empty, or 0.
class SheetRow {
 public:
  bool Has(std::string_view column) const { return _cells.Contains(column); }
  const std::string& Text(std::string_view column) const;
  int Int(std::string_view column) const;
  float Float(std::string_view column) const;

 private:
  friend class Sheet;
  OrderedMap<std::string, std::string> _cells;
};

class Sheet {
 public:
  /// Skips blank lines and rows that begin with "_", and pads short rows with empty cells. Throws
  /// SheetError, naming `source` and the line, for a repeated column or key or a row too long.
  /// A cell of "compact:" and JSON text becomes the compact form of that JSON.
  static Sheet Parse(std::string_view text, std::string_view source);

  /// Adds the rows of further text with the same header.
  void Append(std::string_view text, std::string_view source);

  const std::vector<std::string>& Header() const { return _header; }
  const std::vector<SheetRow>& Rows() const { return _rows; }
  /// The row whose first cell is `key`, or null.
  const SheetRow* Find(std::string_view key) const;
  const SheetRow* Find(int id) const { return Find(std::to_string(id)); }

  /// As it is sent: an array of the header and the rows.
  Json ToJson() const;
  /// Positive, and a function of the header and the rows alone.
  int Version() const { return static_cast<int>(_digest % 999'999'999) + 1; }

 private:
  void SetHeader(std::vector<std::string> header);
  void AddRow(std::vector<std::string> cells);
  void Digest(const std::vector<std::string>& cells);

  std::vector<std::string> _header;
  std::vector<SheetRow> _rows;
  std::map<std::string, size_t, std::less<>> _rowByKey;
  uint32_t _digest = 0;
};

}  // namespace Velmora
