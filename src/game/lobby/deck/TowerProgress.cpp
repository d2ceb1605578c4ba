/*
 * Gathers a tower's level, cards and next requirement from the server model and the static tables,
 * then draws them as a level text and a bar. TowerProgress is a snapshot: after the model changes,
 * Of has to be called again.
 */
#include "game/lobby/deck/TowerProgress.h"

#include "base/Numbers.h"
#include "base/Text.h"
#include "engine/assets/Fields.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/data/statics/Statics.h"
#include "game/framework/assets/SpriteManager.h"
#include "game/server/ServerModel.h"
#include "game/skills/EBlockSkillTypeExtension.h"

namespace Lumaris {
namespace {

constexpr float BarHeight = 32;

}  // namespace

TowerProgress TowerProgress::Of(EBlockSkillType type) {
  const Ref<Statics> statics = Statics::Instance();
  const EBlockSkillRareness rareness = EBlockSkillTypeExtension::ToRareness(type);
  const auto owned = ServerModel::Instance()->UserInit.Tower.GetSkillDataBySkillType(type);
  const int level =
      owned ? SaturateToInt(owned->Lv) : statics->GetMinClassLevelByRareness(rareness);
  return {.Rareness = rareness,
          .IsOwned = owned.has_value(),
          .Level = level,
          .Cards = owned ? SaturateToInt(owned->Exp) : 0,
          .Required = statics->GetRequiredDeckCountByClass(rareness, level)};
}

// Prices are looked up by the class being reached, so a tower at level 3 asks for class 4. The
// addition saturates because Level may already be the largest int.
int TowerProgress::UpgradePrice() const {
  return Statics::Instance()->GetPriceToUpgradeDeckByClass(Rareness, SaturatingAdd(Level, 1));
}

void CardGauge::BindFields(Fields& fields) { BIND(txtLevel, imgSlider, imgArrow, txtExp); }

void CardGauge::Show(const TowerProgress& progress, float fullWidth) const {
  txtLevel->SetText(Format("Lv.{0}", progress.Level));
  txtExp->SetText(
      Format(progress.Required < 0 ? "{0}" : "{0} / {1}", progress.Cards, progress.Required));

  const std::string colour = progress.CanUpgrade() ? "green" : "blue";
  imgArrow->SetSprite(SpriteManager::Instance()->GetUiSprite("ui_deck_gauge_arrow_" + colour));
  imgArrow->SetNativeSize();
  imgSlider->SetSprite(SpriteManager::Instance()->GetUiSprite("ui_deck_gauge_" + colour));
  // With 15 of 20 cards and a full width of 136, the bar is 0.75 * 136 = 102 wide. At the highest
  // class Required is -1, so the bar is drawn full without dividing.
  const float share = progress.Required > 0 ? InverseLerp(0, progress.Required, progress.Cards) : 1;
  imgSlider->GetRect()->SetSize({fullWidth * share, BarHeight});
}

}  // namespace Lumaris
