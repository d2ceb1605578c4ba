// All the sheets of a content folder, as the backend serves and consults them.
#pragma once

#include <filesystem>

#include "protocol/sheets/Sheet.h"

namespace Velmora {

class SheetBook {
 public:
  /// Each `<name>.tsv` is a sheet, and so is each folder `<name>/`, whose files are merged. Throws
  /// SheetError, naming the file, for one that cannot be read or is malformed.
  static SheetBook Load(const std::filesystem::path& folder);
  /// The content folder beside the program.
  static std::filesystem::path ShippedFolder();

  /// In alphabetical order.
  std::vector<std::string> Names() const;
  bool Has(std::string_view name) const { return _sheets.contains(name); }
  /// An empty sheet for an unknown name.
  const Sheet& Get(std::string_view name) const;
  void Set(const std::string& name, Sheet sheet) { _sheets[name] = std::move(sheet); }

  /// {name: version}, as the access token announces it.
  Json Versions() const;
  /// {name: sheet} for those of `names` that exist: the "statik" member of an answer.
  Json ToJson(const std::vector<std::string>& names) const;

 private:
  std::map<std::string, Sheet, std::less<>> _sheets;
};

}  // namespace Velmora
