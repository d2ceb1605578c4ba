// Keeps a panel, or a camera's picture, clear of notches and system bars.
#pragma once

#include <utility>

#include "engine/ui/RectTransform.h"
#include "game/Namespace.h"

namespace Lumaris {

class SafeArea : public Component {
 public:
  bool ConformX = true;
  bool ConformY = true;
  bool Logging = false;

  /// Applies the safe area if it, or the screen, has changed.
  void Refresh();
  void ApplySafeArea(Rect area);

  /// Half the difference between the two insets of one axis, in reference units.
  static Vec2 GetPositionBySafeArea(bool isPortrait, bool reverse);
  /// Moves `node` by that offset.
  static void SetPositionBySafeArea(Ref<Node> node, bool isPortrait, bool reverse);
  /// The safe area in fractions of the screen: its minimum and its maximum.
  static std::pair<Vec2, Vec2> GetAnchorMinMax(bool ignoreX, bool ignoreY);

  void BindFields(Fields& fields) override;

 private:
  void OnAwake() override;
  void OnUpdate() override;

  Ref<RectTransform> _panel;
  Rect _lastSafeArea;
  /// A turn of the device shows as a change of this.
  Vec2 _lastScreenSize{};
};

}  // namespace Lumaris
