// The number that floats up from an enemy for each hit or heal.
#pragma once

#include <vector>

#include "base/Geometry.h"
#include "game/combat/enemies/EnemyHitData.h"
#include "game/presentation/effects/AnimationEffect.h"
#include "game/presentation/hud/ITowerInfoFocusable.h"

namespace Lumaris {

class SpriteAtlasFont;

class EnemyHpEffect : public AnimationEffect, public ITowerInfoFocusable {
 public:
  using EType = EEnemyHpEffectType;

  /// How long a number shows in full before it fades, and how long it fades.
  static constexpr double SolidSeconds = 0.5;
  static constexpr float FadeSeconds = 0.3f;

  /// The number returns to its pool by itself.
  Task<> Display(int hp, EType type);

  /// The number's text and its size in the world, as posed now.
  Ref<Node> TextNode() const;
  Vec2 TextSize() const;
  /// How far its text climbs in the world from where it starts, and how much larger than
  /// `TextSize` it swells on the way, as its animation has them.
  float RiseHeight() const;
  static constexpr float MostSwell = 1.25f;
  /// Where the texts of the numbers now shown lie in the world, at the most that they swell.
  static std::vector<Rect> ShownTexts();

  void SetTowerInfoFocus() override;
  void ReleaseTowerInfoFocus() override;
  void BindFields(Fields& fields) override;

 private:
  void OnFinished();

  Ref<SpriteAtlasFont> txtHp;
  bool _isTowerInfoFocused = false;
};

}  // namespace Lumaris
