/*
 * Compares the screen with a reference resolution to give the pixels per unit by which a canvas
 * sizes itself.
 */
#include "engine/ui/CanvasScaler.h"

#include <algorithm>
#include <cmath>

#include "engine/assets/Fields.h"
#include "engine/ui/Canvas.h"

namespace Velmora {

void CanvasScaler::BindFields(Fields& fields) {
  fields.Optional("reference", _settings.referenceResolution);
  // Naming a match value also leaves Expand mode, where it would have no effect.
  if (fields.Optional("match", _settings.matchWidthOrHeight)) {
    _settings.screenMatchMode = EScreenMatchMode::MatchWidthOrHeight;
  }
}

void CanvasScaler::SetSettings(const Settings& settings) {
  _settings = settings;
  if (const Ref<Canvas> canvas = OwnRect().roles.canvas) canvas->FitToScreen();
}

float CanvasScaler::PixelsPerUnit(Vec2 screenSize) const {
  const Vec2 scale = screenSize / glm::max(_settings.referenceResolution, 1.f);
  if (_settings.screenMatchMode == EScreenMatchMode::Expand) return std::min(scale.x, scale.y);
  const float match = _settings.matchWidthOrHeight;
  // A 1440 by 1280 screen against 720 by 1280 scales by 2 and 1. A match of 0.5 gives about 1.41,
  // and Expand gives 1.
  return std::pow(scale.x, 1 - match) * std::pow(scale.y, match);
}

}  // namespace Velmora
