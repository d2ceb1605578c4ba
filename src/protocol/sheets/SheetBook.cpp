#include "protocol/sheets/SheetBook.h"

#include <set>

#include "base/CompactJson.h"
#include "base/Files.h"
#include "base/Text.h"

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

std::string ReadFile(const fs::path& file) {
  const auto text = Files::Read(file);
  if (!text) throw SheetError(file.string() + ": cannot be read");
  return *text;
}

/// A cell "@name.json" stands for the compact form of that file, which lies beside the sheet.
std::string WithPackedFiles(const std::string& text, const fs::path& folder) {
  std::string packed = text;
  for (const std::string& cell : Split(Replace(text, "\n", "\t"), '\t')) {
    if (!cell.starts_with('@') || !cell.ends_with(".json")) continue;
    const fs::path file = folder / fs::path(cell.substr(1)).filename();
    std::string error;
    const std::optional<Json> tree = Json::TryParse(ReadFile(file), &error);
    if (!tree) throw SheetError(file.string() + ": " + error);
    packed = Replace(packed, cell, CompactJson::ToCompressedForm(*tree));
  }
  return packed;
}

void AppendIfSheet(std::map<std::string, Sheet, std::less<>>& sheets, const std::string& name,
                   const fs::path& file) {
  if (file.extension() != ".tsv") return;
  sheets[name].Append(WithPackedFiles(ReadFile(file), file.parent_path()), file.string());
}

}  // namespace

SheetBook SheetBook::Load(const fs::path& folder) {
  SheetBook book;
  for (const fs::path& entry : EntriesOf(folder)) {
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
    if (Has(name) && !sheets.Has(name)) sheets.Set(name, Get(name).ToJson());
  }
  return sheets;
}

}  // namespace Velmora
