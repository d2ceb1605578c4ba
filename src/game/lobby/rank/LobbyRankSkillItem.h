// A tower of a ranked player's deck.
#pragma once

#include "game/match/Match3Config.h"
#include "game/skills/EBlockSkillType.h"
#include "game/ui/UiItem.h"

namespace Velmora {
class Image;
}  // namespace Velmora

namespace Lumaris {

class LobbyRankSkillItem : public UiItem {
 public:
  void BindFields(Fields& fields) override;
  /// `type` chooses the size; the event rankings pass `Single`.
  void SetUp(EGameType type, EBlockSkillType tower);

 private:
  Ref<Image> imgClassBg, imgSkillType;
};

}  // namespace Lumaris
