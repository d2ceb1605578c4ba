// The cameras of a match, from the board's up to the one above every dimming.
#pragma once

#include <array>
#include <optional>

#include "base/Geometry.h"
#include "engine/render/Camera.h"
#include "game/Namespace.h"
#include "game/framework/singletons/SceneSingleton.h"

namespace Lumaris {

class Match3Camera : public SceneSingleton<Match3Camera> {
 public:
  static constexpr std::string_view ResourcePath = "Match3/Match3Camera";
  static constexpr bool DontDestroyOnLoad = false;

  /// Sees the boards and the lanes.
  static Ref<Camera> Main() { return Instance()->main; }
  static Ref<Camera> Ui() { return Instance()->ui; }
  static Ref<Camera> UpperEffect() { return Instance()->upperEffect; }
  static Ref<Camera> TowerInfo() { return Instance()->towerInfo; }
  static Ref<Camera> HighestEffect() { return Instance()->highestEffect; }
  /// The world that the main camera shows, if a match's is on.
  static std::optional<Rect> SeenArea();

  /// Fits the cameras to the screen and its safe area.
  void Init();
  /// In shares of the screen.
  void ChangeViewPort(float x, float y, float width, float height);
  void BindFields(Fields& fields) override;

 private:
  void OnUpdate() override;

  Ref<Camera> main, ui, upperUi, effect, upperEffect, towerInfo, highestEffect;
  /// Those that `Init` and `ChangeViewPort` adjust: every one.
  std::array<Ref<Camera>, 7> allCameras;
  Vec2 _screenSize{};
};

}  // namespace Lumaris
