/*
 * Turns tab-separated text into rows found by key and column name. Append reads line by line,
 * gives the first line that is not blank to SetHeader and the later rows to AddRow, and adds
 * source and line number to an error raised by either. Both feed the running digest behind
 * Version, so the order of the rows counts too.
 */
#include "protocol/sheets/Sheet.h"

#include <set>

#include "base/CompactJson.h"
#include "base/Text.h"

namespace Velmora {
namespace {

constexpr std::string_view CompactMark = "compact:";

/// Lets editors write plain JSON where the client expects the compact form.
void PackIfMarked(std::string& cell) {
  if (!cell.starts_with(CompactMark)) return;
  std::string error;
  const auto tree = Json::TryParse(cell.substr(CompactMark.size()), &error);
  if (!tree) throw SheetError(error);
  cell = CompactJson::ToCompressedForm(*tree);
}

}  // namespace

std::string_view WithoutTypeMark(std::string_view column) {
  for (const std::string_view mark : {"[i]", "[f]", "[s]"}) {
    if (column.ends_with(mark)) return column.substr(0, column.size() - mark.size());
  }
  return column;
}

const std::string& SheetRow::Text(std::string_view column) const {
  static const std::string empty;
  const std::string* cell = _cells.Find(column);
  return cell ? *cell : empty;
}

int SheetRow::Int(std::string_view column) const { return ToInt(Text(column)); }

float SheetRow::Float(std::string_view column) const { return ToFloat(Text(column)); }

Sheet Sheet::Parse(std::string_view text, std::string_view source) {
  Sheet sheet;
  sheet.Append(text, source);
  return sheet;
}

void Sheet::Append(std::string_view text, std::string_view source) {
  int lineNumber = 0;
  bool hasHeader = false;
  try {
    for (const std::string& line : Split(WithoutByteOrderMark(text), '\n')) {
      ++lineNumber;
      if (!IsValidUtf8(line)) throw SheetError("the text is not UTF-8");
      if (Trim(line).empty()) continue;
      // Trailing tabs go too, so empty cells past the last column do not make a row too long.
      std::vector<std::string> cells = Split(TrimEnd(line, "\t\r"), '\t');
      // The flag is local, so each appended text must bring its own header row.
      if (!std::exchange(hasHeader, true)) {
        SetHeader(std::move(cells));
      } else if (!line.starts_with('_')) {
        AddRow(std::move(cells));
      }
    }
    if (!hasHeader) throw SheetError("there is no header row");
  } catch (const SheetError& error) {
    throw SheetError(Format("{0}:{1}: {2}", source, lineNumber, error.what()));
  }
}

void Sheet::SetHeader(std::vector<std::string> header) {
  if (!_header.empty()) {
    if (header != _header) throw SheetError("the header should be " + Join(_header, ", "));
    return;
  }
  std::set<std::string_view> names;
  for (const std::string& column : header) {
    // Compared without type marks, because rows store cells under the bare name: hp[i] and hp
    // would collide.
    if (!names.insert(WithoutTypeMark(column)).second) {
      throw SheetError(Format("the column '{0}' is repeated", column));
    }
  }
  // Reached for the first header alone, so splitting a sheet into several files with the rows in
  // the same order leaves its version unchanged.
  Digest(header);
  _header = std::move(header);
}

void Sheet::AddRow(std::vector<std::string> cells) {
  if (cells.size() > _header.size()) {
    throw SheetError(Format("{0} cells under {1} columns", cells.size(), _header.size()));
  }
  // The current size is the index that the row is about to get. An index stays right when the
  // vector grows, where a pointer would not.
  if (!_rowByKey.emplace(cells.front(), _rows.size()).second) {
    throw SheetError(Format("the key '{0}' is repeated", cells.front()));
  }
  cells.resize(_header.size());
  // Taken after padding and before packing, so the version depends on the text as written and not
  // on the compact form.
  Digest(cells);
  std::ranges::for_each(cells, PackIfMarked);
  SheetRow& row = _rows.emplace_back();
  for (size_t i = 0; i < cells.size(); ++i) {
    row._cells.Add(std::string(WithoutTypeMark(_header[i])), std::move(cells[i]));
  }
}

void Sheet::Digest(const std::vector<std::string>& cells) {
  _digest = TextHash(std::to_string(_digest) + '\t' + Join(cells, "\t"));
}

const SheetRow* Sheet::Find(std::string_view key) const {
  const auto found = _rowByKey.find(key);
  return found == _rowByKey.end() ? nullptr : &_rows[found->second];
}

Json Sheet::ToJson() const {
  Json table = Json::Array({Json::ArrayOf(_header)});
  for (const SheetRow& row : _rows) table.Add(Json::ArrayOf(row._cells.Values()));
  return table;
}

}  // namespace Velmora
