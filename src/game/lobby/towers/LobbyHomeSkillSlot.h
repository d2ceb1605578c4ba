// An equipped tower on the home tab and the event pages. A tap opens its information.
#pragma once

#include "game/lobby/towers/SkillSlotBase.h"
#include "game/match/board/EBlockType.h"
#include "game/skills/EBlockSkillType.h"

namespace Velmora {
class Image;
}  // namespace Velmora

namespace Lumaris {

class LobbyHomeSkillSlot : public SkillSlotBase {
 public:
  void BindFields(Fields& fields) override;

  void Init(EBlockType blockType, EBlockSkillType skillType, int level);
  void UpdateItem(EBlockSkillType skillType);
  /// False for a tower without a row. It does not undo `SetUnavailableBySupportTower`.
  bool Equip(EBlockSkillType skillType);
  /// Until the next `Init` or `UpdateItem`.
  void SetUnavailableBySupportTower();

  void OnSkillClicked() override;

 private:
  void ShowAvailable(bool available);

  Ref<Image> imgUnavailable;
};

}  // namespace Lumaris
