// orbitile-convert: turns JSON text into the compact forms, by hand or for the build.
#include <CLI/CLI.hpp>

#include <cstdio>

#include "base/CompactJson.h"
#include "base/Files.h"
#include "base/Text.h"
#include "protocol/sheets/Sheet.h"

namespace Velmora {
namespace {

constexpr std::string_view SharingKeyColumn = "sharingKey";

std::string ReadFile(const std::string& path) {
  const auto text = Files::Read(path);
  if (!text) throw std::runtime_error(path + ": cannot be read");
  return *text;
}

void WriteFile(const std::string& path, std::string_view text) {
  // The error code is true only on failure, so the throw is skipped after a good write.
  if (const auto error = Files::Write(path, text))
    throw std::runtime_error(path + ": " + error.message());
}

Json ReadJson(const std::string& path) {
  std::string error;
  const auto tree = Json::TryParse(ReadFile(path), &error);
  if (!tree) throw std::runtime_error(path + ": " + error);
  return *tree;
}

// Turns a row into an object with a field for each column. The sharing column becomes a list,
// "a,b" giving two entries, and is left out when its cell is empty; other columns stay even when
// empty.
Json LocaleEntry(const Sheet& sheet, const SheetRow& row) {
  Json entry = Json::Object();
  for (const std::string& column : sheet.Header()) {
    const std::string& cell = row.Text(column);
    if (column != SharingKeyColumn) {
      entry.Set(column, cell);
    } else if (!cell.empty()) {
      entry.Set(column, Json::ArrayOf(SplitNonEmpty(cell, ',')));
    }
  }
  return entry;
}

Json ReadLocale(const std::vector<std::string>& paths) {
  Json entries = Json::Array();
  for (const std::string& path : paths) {
    const Sheet sheet = Sheet::Parse(ReadFile(path), path);
    // Rows are appended in the order of the paths, and a key found in two sheets is kept twice.
    for (const SheetRow& row : sheet.Rows()) entries.Add(LocaleEntry(sheet, row));
  }
  return Json::Object({{"data", entries}});
}

void Convert(const std::vector<std::string>& inputs, const std::string& output, bool isLocale) {
  // The locale form may merge several sheets, so it comes before the check for a single input.
  if (isLocale) return WriteFile(output, CompactJson::ToCompressedForm(ReadLocale(inputs)));
  if (inputs.size() != 1) throw std::runtime_error("Name one JSON file. See --help.");
  const Json tree = ReadJson(inputs[0]);
  if (!output.empty()) return WriteFile(output, CompactJson::ToCompressedForm(tree));
  // The endings go after the whole name: "a.json" gives "a.json_compressed".
  WriteFile(inputs[0] + "_compressed", CompactJson::ToCompressedForm(tree));
  WriteFile(inputs[0] + "_binary_compressed", CompactJson::ToBinaryForm(tree));
}

}  // namespace
}  // namespace Velmora

int main(int argc, char** argv) {
  std::vector<std::string> inputs;
  std::string output;
  bool isLocale = false;
  CLI::App app("Writes FILE_compressed and FILE_binary_compressed from a JSON text FILE.");
  app.add_option("FILE", inputs, "The file to convert");
  auto* outputOption =
      app.add_option("-o,--output", output, "Write only the compressed form, to this path");
  app.add_flag("--locale", isLocale, "Merge locale sheets (.tsv) into the built-in locale file")
      ->needs(outputOption);
  // This macro returns from main itself on --help or a wrong argument, so nothing is converted
  // then.
  CLI11_PARSE(app, argc, argv);

  try {
    Velmora::Convert(inputs, output, isLocale);
    return 0;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "%s\n", error.what());
    // A failure gives a non-zero exit code, which lets a build stop on it.
    return 1;
  }
}
