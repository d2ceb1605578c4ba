// A small tower icon, with or without its level.
#pragma once

#include <optional>

#include "game/skills/EBlockSkillType.h"
#include "game/ui/UiItem.h"

namespace Velmora {
class Image;
class Text;
}  // namespace Velmora

namespace Lumaris {

class SimpleUserTowerInfo : public UiItem {
 public:
  static constexpr const char* AssetKey = "Assets/Orbitile/AA/Local/Lobby/Deck/SimpleUserTowerInfo";

  void BindFields(Fields& fields) override;
  void Display(EBlockSkillType type, std::optional<int> level = {});

 private:
  Ref<Image> imgClassBg, imgSkillType;
  Ref<Text> txtLevel;
};

}  // namespace Lumaris
