/*
 * Builds a stage from the text of a map, compact or plain, and falls back on defaults for much of
 * what the map lacks. Parse logs an unreadable text and gives an empty Json, so the caller still
 * gets a stage and not null.
 */
#include "game/match/stage/FileImporter.h"

#include "base/CompactJson.h"
#include "base/Files.h"
#include "base/Json.h"
#include "base/Log.h"
#include "base/Text.h"
#include "game/match/Match3Config.h"
#include "game/match/board/EBlockType.h"
#include "game/match/defence/DefenceDataImporter.h"
#include "game/match/stage/StageData.h"

namespace Lumaris::FileImporter {
namespace {

Json Parse(std::string_view text, bool isCompressed) {
  std::string error;
  try {
    if (isCompressed) return CompactJson::FromCompressedForm(text);
    // The compact reader throws, while this one fills in the text of the error; both failures end
    // in the log below.
    if (auto map = Json::TryParse(text, &error)) return *map;
  } catch (const CompactJson::Error& failure) {
    error = failure.what();
  }
  Log::Error("[FileImporter] The stage map cannot be read: {}", error);
  return {};
}

/// Empty when any item is not a type of block.
std::vector<EBlockType> ParseSpawnableTypes(const std::string& text) {
  std::vector<std::string> items = Split(text, ',');
  // A trailing comma, as in "1,2,", leaves an empty last item that is not a type.
  if (items.back().empty()) items.pop_back();
  std::vector<EBlockType> types;
  for (const std::string& item : items) {
    const auto type = static_cast<EBlockType>(ToInt(item));
    if (!IsPlaceableBlock(type)) return {};
    types.push_back(type);
  }
  return types;
}

}  // namespace

std::unique_ptr<StageData> ImportByJsonData(std::string_view jsonData, bool isCompressed) {
  const Json map = Parse(jsonData, isCompressed);
  auto stage = std::make_unique<StageData>(map.Has("name") ? map["name"].Dump() : "");
  stage->InitForMapEditorLoad();

  stage->SetSpawnableTypes(ParseSpawnableTypes(map.GetString("spawnable_types")));
  if (stage->SpawnableTypes.empty()) stage->SetDefaultSpawnableTypes();
  // Added after the test for an empty list, or gray alone would keep the default types from being
  // set.
  if (Match3Config::IsSingleSupportTower()) stage->SpawnableTypes.push_back(EBlockType::NormalGray);

  if (map.Has("spawner_data")) stage->SetCustomBlockSpawner(map["spawner_data"]);
  for (int cell = 0; const Json& entry : map["blocks"].Items()) {
    const auto type = static_cast<EBlockType>(entry.AsInt());
    // The cell number moves on even for an unusable type, so later entries keep their places.
    stage->SetBlockTypeAt(cell++, IsPlaceableBlock(type) ? type : EBlockType::Random);
  }
  if (!map.Has("boards")) stage->SetAllNormalBoards();
  stage->SetDefaultGravity();
  if (map.Has("defence_data")) {
    stage->DefenceData = DefenceDataImporter::ImportByJson(map["defence_data"]);
  }
  return stage;
}

std::unique_ptr<StageData> ImportByFilePath(const std::string& path) {
  // A path with "compressed" anywhere in it is read as compact, which fits the suffix that Export
  // adds.
  return ImportByJsonData(Files::Read(path).value_or(""), Contains(path, "compressed"));
}

}  // namespace Lumaris::FileImporter
