// A sheet as the backend serves it, a row of column names and then rows of values, read as rows of
// objects by column name.
#pragma once

#include <algorithm>
#include <vector>

#include "base/Json.h"

namespace Velmora::Testing {

inline std::vector<Json> SheetRows(const Json& sheet) {
  std::vector<Json> rows(std::max(sheet.Count() - 1, 0));
  for (int row = 0; row < std::ssize(rows); ++row) {
    for (int column = 0; column < sheet[0].Count(); ++column) {
      rows[row].Set(sheet[0][column].AsString(), sheet[row + 1][column]);
    }
  }
  return rows;
}

}  // namespace Velmora::Testing
