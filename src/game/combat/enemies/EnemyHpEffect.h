// The number that floats up from an enemy for each hit or heal.
#pragma once

#include "game/combat/enemies/EnemyHitData.h"
#include "game/presentation/effects/AnimationEffect.h"
#include "game/presentation/hud/ITowerInfoFocusable.h"

namespace Lumaris {

class SpriteAtlasFont;

class EnemyHpEffect : public AnimationEffect, public ITowerInfoFocusable {
 public:
  using EType = EEnemyHpEffectType;

  /// The number returns to its pool by itself.
  Task<> Display(int hp, EType type);

  void SetTowerInfoFocus() override;
  void ReleaseTowerInfoFocus() override;
  void BindFields(Fields& fields) override;

 private:
  void OnFinished();

  Ref<SpriteAtlasFont> txtHp;
  bool _isTowerInfoFocused = false;
};

}  // namespace Lumaris
