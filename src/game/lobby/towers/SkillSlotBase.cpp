/*
 * Fills a slot from a tower's type and level, and works out its card gauge from the player's own
 * data. Level text, gauge and button are optional, and each is tested before use, so one class
 * serves several layouts.
 */
#include "game/lobby/towers/SkillSlotBase.h"

#include "base/Numbers.h"
#include "base/Text.h"
#include "engine/assets/Fields.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/data/statics/Statics.h"
#include "game/lobby/towers/TowerLook.h"
#include "game/server/ServerModel.h"

namespace Lumaris {

void SkillSlotBase::BindFields(Fields& fields) {
  BIND(imgClassBg, imgSkill);
  BIND_OPTIONAL(txtClass, txtGauge, btnClick);
  // A slot with a gauge text must also have the gauge's two images.
  if (txtGauge) BIND(imgGauge, imgSlider);
}

void SkillSlotBase::OnAttach() {
  if (btnClick) btnClick->Clicked.Subscribe(this, [this] { OnSkillClicked(); });
}

void SkillSlotBase::SetBaseData(EBlockType blockType, EBlockSkillType skillType, int rareness,
                                int level) {
  BlockType = blockType;
  // Set before UpdateGauge, which looks up the owned tower by SkillType.
  SkillType = skillType;
  TowerLook::Show(imgClassBg, imgSkill, skillType);
  // Remove switches the picture off, so filling the slot again has to switch it on.
  imgSkill->SetEnabled(true);
  if (txtClass) {
    txtClass->SetText(Format("Lv.{0}", level));
    txtClass->SetColor(Color::White());
  }
  if (txtGauge) UpdateGauge(rareness);
}

void SkillSlotBase::UpdateGauge(int rareness) {
  const auto owned = ServerModel::Instance()->UserInit.Tower.GetSkillDataBySkillType(SkillType);
  imgGauge->SetActive(owned.has_value());
  if (!owned) return;
  const int need = Statics::Instance()->GetRequiredDeckCountByClass(
      static_cast<EBlockSkillRareness>(rareness), SaturateToInt(owned->Lv));
  // With 30 cards of 50 the text is 30/50 and the bar stands at 0.6. A negative need shows the
  // bare card count and a full bar.
  txtGauge->SetText(need < 0 ? ToText(owned->Exp) : Format("{0}/{1}", owned->Exp, need));
  // A need of 0 would divide by nothing; such a class is as good as full.
  imgSlider->SetFillAmount(need > 0 ? static_cast<float>(owned->Exp) / need : 1);
}

void SkillSlotBase::Remove() {
  imgSkill->SetEnabled(false);
  if (txtGauge) imgGauge->SetActive(false);
  if (txtClass) txtClass->SetActive(false);
  SkillType = EBlockSkillType::None;
}

}  // namespace Lumaris
