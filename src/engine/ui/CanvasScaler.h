// Decides how many units wide and high a root canvas is on a screen of any size.
#pragma once

#include "engine/ui/RectTransform.h"

namespace Velmora {

enum class EScreenMatchMode {
  MatchWidthOrHeight,
  /// The whole reference resolution shows, with room to spare on one axis.
  Expand,
};

class CanvasScaler : public Widget {
 public:
  struct Settings {
    Vec2 referenceResolution{720, 1280};
    EScreenMatchMode screenMatchMode = EScreenMatchMode::Expand;
    /// 0 matches the width and 1 the height.
    float matchWidthOrHeight = 0;
  };

  const Settings& GetSettings() const { return _settings; }
  /// The canvas follows at once.
  void SetSettings(const Settings& settings);
  float PixelsPerUnit(Vec2 screenSize) const;

  void BindFields(Fields& fields) override;

 private:
  Settings _settings;
};

}  // namespace Velmora
