// The records of a tutorial script: its scenes, and what each scene shows, allows and waits for.
//
// A section that the script leaves out stays empty; a key that it leaves out takes its default.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/Json.h"
#include "game/Namespace.h"
#include "game/events/tutorial/TutorialManager.h"

namespace Lumaris {

struct TutorialDataPosition {
  TutorialManager::EPosType Type = TutorialManager::EPosType::Center;
  int Target = -1;
  /// In the 720 by 1280 reference space; (-1, -1) when the script gives none.
  std::pair<int, int> RelativePos{-1, -1};

  static std::optional<TutorialDataPosition> Parse(const Json& node);
};

struct TutorialDataTouch {
  bool Enable = false;
  float EnableAfter = 0;
  /// The one swap allowed, in either direction; (-1, -1) allows none.
  std::pair<int, int> SwapIndex{-1, -1};
  int IndexByType = -1;
  int IndexByTypeException = 0;
  int IndexToMatchWith = -1;
  int IndexToMatchWithException = 1;

  static std::optional<TutorialDataTouch> Parse(const Json& node);
  /// The cell the scene points at on the local board, or -1.
  int GetIndexToTouch() const;
};

struct TutorialDataText {
  /// Already in the player's language.
  std::string Contents;
  bool ShowBg = false;
  std::optional<TutorialDataPosition> Position;

  static std::optional<TutorialDataText> Parse(const Json& node);
};

struct TutorialDataNextScene {
  TutorialManager::ESceneTrigger Trigger = TutorialManager::ESceneTrigger::None;
  float Delay = 0;
  std::string Data;

  static std::optional<TutorialDataNextScene> Parse(const Json& node);
};

struct TutorialDataDimmed {
  TutorialManager::EDimmedTarget Target = TutorialManager::EDimmedTarget::None;
  TutorialManager::EDimmedTarget SubTarget = TutorialManager::EDimmedTarget::None;
  std::vector<int> Indexes;
  std::vector<int> BlockTypes;

  static std::optional<TutorialDataDimmed> Parse(const Json& node);
  /// Every cell of the board size now in force.
  static std::vector<int> GetAllBlockIndexes();
};

struct TutorialDataArrow {
  TutorialManager::EArrowType Type = TutorialManager::EArrowType::Focus;
  std::optional<TutorialDataPosition> Pos;
  int Rotate = 0;

  static std::optional<TutorialDataArrow> Parse(const Json& node);
};

struct TutorialDataSize {
  int Width = 0;
  int Height = 0;

  static std::optional<TutorialDataSize> Parse(const Json& node);
};

struct TutorialDataBubble {
  std::optional<TutorialDataPosition> Pos;
  std::optional<TutorialDataSize> Size;
  int ArrowX = 0;

  static std::optional<TutorialDataBubble> Parse(const Json& node);
};

struct TutorialDataCustomAction {
  enum class ECustomActionType { NotDefined = -1, UnlockGalaxyPower = 0, CreateGalaxyPower = 1 };
  ECustomActionType Type = ECustomActionType::NotDefined;

  static std::optional<TutorialDataCustomAction> Parse(const Json& node);
};

struct TutorialSceneData {
  enum class ESkipType { NotDefined = 0, SwitchTutorial = 1 };

  bool EnemyStop = false;
  ESkipType Skip = ESkipType::NotDefined;
  std::optional<TutorialDataTouch> Touch;
  std::optional<TutorialDataText> Text;
  std::optional<TutorialDataNextScene> NextScene;
  std::optional<TutorialDataDimmed> Dimmed;
  std::optional<TutorialDataArrow> Arrow;
  std::optional<TutorialDataBubble> Bubble;
  std::optional<TutorialDataCustomAction> CustomAction;

  static std::shared_ptr<TutorialSceneData> Parse(const Json& node);
};

using TutorialScenes = std::vector<std::shared_ptr<TutorialSceneData>>;

namespace TutorialImporter {

/// Empty, with a warning, when the root has no scene list.
std::optional<TutorialScenes> ImportSceneData(const Json& root, bool compressed);

/// A text of integers joined by commas, or one number; a piece that is no integer reads as 0.
std::vector<int> ParseIntList(const Json& value);

}  // namespace TutorialImporter

}  // namespace Lumaris
