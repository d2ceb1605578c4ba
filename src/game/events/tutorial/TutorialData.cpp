/*
 * Turns a tutorial's JSON into a list of scenes, each made of optional parts. ImportSceneData
 * walks the scene nodes, TutorialSceneData::Parse hands each child node to its part's Parse, and a
 * missing child comes back as nullopt, while a field missing within a part takes a default.
 * Parsing leaves the match alone except to read the board's size; GetIndexToTouch is the
 * exception, searching the live board when it is called.
 */
#include "game/events/tutorial/TutorialData.h"

#include "base/Log.h"
#include "base/Numbers.h"
#include "base/Text.h"
#include "game/framework/locale/LocaleUtil.h"
#include "game/match/Match3.h"
#include "game/match/Match3Config.h"
#include "game/match/board/BlockData.h"
#include "game/match/board/BlockWrapper.h"
#include "game/match/finding/MatchFinder.h"
#include "game/match/stage/StageData.h"

namespace Lumaris {
namespace {

constexpr int Local = Match3Config::LocalUserGroupId;

/// A string keeps its text, a number its digits: "30" and 30 read the same.
std::string TextOf(const Json& value) {
  if (!value) return {};
  std::string text = value.Dump();
  if (text.size() >= 2 && text.front() == '"' && text.back() == '"') {
    text = text.substr(1, text.size() - 2);
  }
  return text;
}

// Callers pass the field's own initial value as the fallback, so a missing key leaves the field as
// the struct set it.
template <typename E>
E EnumOf(const Json& node, std::string_view key, E fallback) {
  return node.Has(key) ? static_cast<E>(node[key].AsInt()) : fallback;
}

std::pair<int, int> PairOf(const std::vector<int>& values) {
  // Two numbers or none: "3,4" gives 3 and 4, while "3" or "3,4,5" gives -1 and -1.
  if (values.size() != 2) return {-1, -1};
  return {values[0], values[1]};
}

}  // namespace

// Lists are written as text with commas, not as JSON arrays: "3, 4" gives 3 and 4, and a bare
// number 7 gives a list of one.
std::vector<int> TutorialImporter::ParseIntList(const Json& value) {
  std::vector<int> numbers;
  const std::string text = TextOf(value);
  if (text.empty()) return numbers;
  for (const std::string& piece : Split(text, ',')) numbers.push_back(ToInt(Trim(piece)));
  return numbers;
}

std::optional<TutorialDataPosition> TutorialDataPosition::Parse(const Json& node) {
  if (!node) return std::nullopt;
  TutorialDataPosition data;
  data.Type = EnumOf(node, "type", data.Type);
  data.Target = node.GetInt("target", -1);
  if (const Json offset = node["relative_pos"]) {
    // With an offset that names only x as 40, the position is 40 and -1; without any offset the
    // initial value stays.
    data.RelativePos = {offset.GetInt("x", -1), offset.GetInt("y", -1)};
  }
  return data;
}

std::optional<TutorialDataTouch> TutorialDataTouch::Parse(const Json& node) {
  if (!node) return std::nullopt;
  TutorialDataTouch data;
  data.Enable = node.GetBool("enable", false);
  data.EnableAfter = node.GetFloat("enable_after", 0);
  if (node.Has("swap_index")) {
    data.SwapIndex = PairOf(TutorialImporter::ParseIntList(node["swap_index"]));
  }
  // Two ways to find the cell by block type, each switched off by -1. Their exceptions, cell 0 and
  // cell 1 by default, are the answers when the search finds nothing.
  data.IndexByType = node.GetInt("index_by_type_ascending", -1);
  data.IndexByTypeException = node.GetInt("index_by_type_exception", 0);
  data.IndexToMatchWith = node.GetInt("index_to_match_with_descending", -1);
  data.IndexToMatchWithException = node.GetInt("index_to_match_with_exception", 1);
  return data;
}

// Gives the cell to touch, or -1 when neither search is set. The search by type wins if both are,
// and it runs from the first cell up; the search for a match runs from the last cell down.
int TutorialDataTouch::GetIndexToTouch() const {
  const Ref<BlockWrapper> blocks = Match3::Blocks[Local];
  if (IndexByType != -1) {
    // Without a board the loop is skipped and the exception is returned.
    for (int cell = 0; blocks && cell < StageData::BlockTotal; ++cell) {
      const BlockDataPtr block = blocks->DataAt(cell);
      if (block && ToInt(block->Type) == IndexByType) return cell;
    }
    return IndexByTypeException;
  }
  if (IndexToMatchWith == -1) return -1;

  const Ref<MatchFinder> finder = Match3::MatchFinders[Local];
  if (!blocks || !finder) return IndexToMatchWithException;
  // A copy of the board's types, so that trying out a block does not change the match itself.
  // Cells without a block stay NotDefined.
  std::vector<EBlockType> types(StageData::BlockTotal, EBlockType::NotDefined);
  for (int cell = 0; cell < StageData::BlockTotal; ++cell) {
    if (const BlockDataPtr block = blocks->DataAt(cell)) types[cell] = block->Type;
  }
  const auto wanted = static_cast<EBlockType>(IndexToMatchWith);
  for (int cell = StageData::BlockTotal - 1; cell >= 0; --cell) {
    // A cell that already holds the wanted type would not be changed by the trial.
    if (types[cell] == wanted) continue;
    const EBlockType kept = types[cell];
    // Tries the wanted type in this cell and asks whether a match arises there. With 2 wanted and
    // a row of 2, 2, 5, the 5 is tried as a 2.
    types[cell] = wanted;
    // One finder serves every trial, so it is cleared before each.
    finder->ClearMatchedIndexes();
    if (finder->Find(cell, types, EFindReason::Swap).IsNotNull()) return cell;
    // Put back before the next trial, so that the copy differs from the board in one cell at a
    // time.
    types[cell] = kept;
  }
  return IndexToMatchWithException;
}

std::optional<TutorialDataText> TutorialDataText::Parse(const Json& node) {
  if (!node) return std::nullopt;
  TutorialDataText data;
  // A number works as contents too, since TextOf turns it into its digits before the locale
  // lookup.
  data.Contents = LocaleUtil::ToLocale(TextOf(node["contents"]));
  data.ShowBg = node.GetBool("show_bg", false);
  data.Position = TutorialDataPosition::Parse(node["pos"]);
  return data;
}

std::optional<TutorialDataNextScene> TutorialDataNextScene::Parse(const Json& node) {
  if (!node) return std::nullopt;
  TutorialDataNextScene data;
  data.Trigger = EnumOf(node, "trigger", data.Trigger);
  data.Delay = node.GetFloat("delay", 0);
  // Stays text whatever the trigger is; no number is parsed from it here.
  data.Data = TextOf(node["data"]);
  return data;
}

std::optional<TutorialDataDimmed> TutorialDataDimmed::Parse(const Json& node) {
  if (!node) return std::nullopt;
  TutorialDataDimmed data;
  data.Target = EnumOf(node, "target", data.Target);
  data.SubTarget = EnumOf(node, "sub_target", data.SubTarget);
  // For AllBlocks the node's "index" is ignored. The target therefore has to be read first, and
  // the cells are counted at parse time, so the board's size must be set before the import.
  data.Indexes = data.Target == TutorialManager::EDimmedTarget::AllBlocks
                     ? GetAllBlockIndexes()
                     : TutorialImporter::ParseIntList(node["index"]);
  data.BlockTypes = TutorialImporter::ParseIntList(node["block_types"]);
  return data;
}

std::vector<int> TutorialDataDimmed::GetAllBlockIndexes() {
  // A negative total would turn into a huge size for the vector, so it is raised to 0. A total of
  // 54 gives the cells 0 to 53.
  std::vector<int> cells(std::max(StageData::BlockTotal, 0));
  for (int cell = 0; cell < std::ssize(cells); ++cell) cells[cell] = cell;
  return cells;
}

std::optional<TutorialDataArrow> TutorialDataArrow::Parse(const Json& node) {
  if (!node) return std::nullopt;
  TutorialDataArrow data;
  data.Type = EnumOf(node, "type", data.Type);
  // An arrow without "pos" is still an arrow; only its position is nullopt.
  data.Pos = TutorialDataPosition::Parse(node["pos"]);
  data.Rotate = node.GetInt("rotate", 0);
  return data;
}

std::optional<TutorialDataSize> TutorialDataSize::Parse(const Json& node) {
  if (!node) return std::nullopt;
  // A node with just one of the two sides is kept, with 0 for the other.
  return TutorialDataSize{node.GetInt("w", 0), node.GetInt("h", 0)};
}

std::optional<TutorialDataBubble> TutorialDataBubble::Parse(const Json& node) {
  if (!node) return std::nullopt;
  TutorialDataBubble data;
  data.Pos = TutorialDataPosition::Parse(node["pos"]);
  data.Size = TutorialDataSize::Parse(node["size"]);
  data.ArrowX = node.GetInt("arrow_x", 0);
  return data;
}

std::optional<TutorialDataCustomAction> TutorialDataCustomAction::Parse(const Json& node) {
  if (!node) return std::nullopt;
  TutorialDataCustomAction data;
  data.Type = EnumOf(node, "type", data.Type);
  return data;
}

std::shared_ptr<TutorialSceneData> TutorialSceneData::Parse(const Json& node) {
  // Unlike the parts, a scene is made even from an empty node, so the list keeps one entry per
  // node.
  auto scene = std::make_shared<TutorialSceneData>();
  scene->EnemyStop = node.GetBool("enemy_stop", false);
  scene->Skip = EnumOf(node, "skip", scene->Skip);
  scene->Touch = TutorialDataTouch::Parse(node["touch"]);
  scene->Text = TutorialDataText::Parse(node["text"]);
  scene->NextScene = TutorialDataNextScene::Parse(node["next_scene"]);
  scene->Dimmed = TutorialDataDimmed::Parse(node["dimmed"]);
  scene->Arrow = TutorialDataArrow::Parse(node["arrow"]);
  scene->Bubble = TutorialDataBubble::Parse(node["bubble"]);
  scene->CustomAction = TutorialDataCustomAction::Parse(node["custom_action"]);
  return scene;
}

std::optional<TutorialScenes> TutorialImporter::ImportSceneData(const Json& root, bool) {
  // A missing "scene" gives nullopt, whereas one without items gives an empty list, so callers can
  // tell the two apart.
  if (!root.Has("scene")) {
    Log::Warning("tutorial data doesn't have scene node");
    return std::nullopt;
  }
  TutorialScenes scenes;
  for (const Json& node : root["scene"].Items()) scenes.push_back(TutorialSceneData::Parse(node));
  return scenes;
}

}  // namespace Lumaris
