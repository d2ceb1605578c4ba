/*
 * Loads a content folder into sheets held by name and answers with their contents and versions.
 * Load goes one level into subfolders and hands the files to AppendIfSheet, which skips what is
 * not a .tsv file and appends the rest to the sheet of that name.
 */
#include "protocol/sheets/SheetBook.h"

#include <set>

#include "base/Files.h"

namespace Velmora {
namespace {

namespace fs = std::filesystem;

/// Sorted, so that a merged sheet has the same version on every machine.
std::set<fs::path> EntriesOf(const fs::path& folder) {
  std::error_code error;
  const fs::directory_iterator entries(folder, error);
  if (error) throw SheetError(folder.string() + ": " + error.message());
  return {begin(entries), end(entries)};
}

void AppendIfSheet(std::map<std::string, Sheet, std::less<>>& sheets, const std::string& name,
                   const fs::path& file) {
  if (file.extension() != ".tsv") return;
  const auto text = Files::Read(file);
  if (!text) throw SheetError(file.string() + ": cannot be read");
  // The lookup creates the sheet for the first file, and later files add their rows to it.
  sheets[name].Append(*text, file.string());
}

}  // namespace

SheetBook SheetBook::Load(const fs::path& folder) {
  SheetBook book;
  for (const fs::path& entry : EntriesOf(folder)) {
    // A file towers.tsv and a folder towers/ share the stem, so both go into one sheet, the folder
    // first as it sorts earlier.
    const std::string name = entry.stem().string();
    if (!fs::is_directory(entry)) {
      AppendIfSheet(book._sheets, name, entry);
      continue;
    }
    for (const fs::path& file : EntriesOf(entry)) AppendIfSheet(book._sheets, name, file);
  }
  return book;
}

fs::path SheetBook::ShippedFolder() { return Files::ExecutableFolder() / "content"; }

std::vector<std::string> SheetBook::Names() const {
  std::vector<std::string> names;
  for (const auto& [name, sheet] : _sheets) names.push_back(name);
  return names;
}

const Sheet& SheetBook::Get(std::string_view name) const {
  // Static, because a reference to it is returned.
  static const Sheet empty;
  const auto found = _sheets.find(name);
  return found == _sheets.end() ? empty : found->second;
}

Json SheetBook::Versions() const {
  Json versions = Json::Object();
  for (const auto& [name, sheet] : _sheets) versions.Set(name, sheet.Version());
  return versions;
}

Json SheetBook::ToJson(const std::vector<std::string>& names) const {
  Json sheets = Json::Object();
  for (const std::string& name : names) {
    // A name given twice is converted once, and an unknown one is left out.
    if (Has(name) && !sheets.Has(name)) sheets.Set(name, Get(name).ToJson());
  }
  return sheets;
}

}  // namespace Velmora
