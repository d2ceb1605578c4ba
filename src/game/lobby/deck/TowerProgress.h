// How far the player is with one tower, and the gauge that shows it.
#pragma once

#include "engine/lifetime/Ref.h"
#include "game/Namespace.h"
#include "game/skills/EBlockSkillType.h"

namespace Velmora {
class Fields;
class Image;
class Text;
}  // namespace Velmora

namespace Lumaris {

struct TowerProgress {
  /// A tower that the player lacks stands at its rareness's first class, without cards.
  static TowerProgress Of(EBlockSkillType type);

  bool CanUpgrade() const { return Required > 0 && Cards >= Required; }
  /// In gold.
  int UpgradePrice() const;

  EBlockSkillRareness Rareness;
  bool IsOwned;
  int Level;
  int Cards;
  /// Cards for the next class; -1 at the highest.
  int Required;
};

/// The level text and the card bar of a tower card.
class CardGauge {
 public:
  void BindFields(Fields& fields);
  void Show(const TowerProgress& progress, float fullWidth) const;

  Ref<Text> txtLevel;

 private:
  Ref<Image> imgSlider, imgArrow;
  Ref<Text> txtExp;
};

}  // namespace Lumaris
