// Stands in for the tower list while the player picks the slot that a tower is to take.
#pragma once

#include "engine/scene/Component.h"
#include "game/Namespace.h"
#include "game/skills/EBlockSkillType.h"

namespace Velmora {
class Button;
class Image;
class Text;
}  // namespace Velmora

namespace Lumaris {

class LobbySkillItem;

class LobbySkillChangeSkillView : public Component {
 public:
  void BindFields(Fields& fields) override;
  void SetData(EBlockSkillType type);
  void OnBackButtonTouched();
  /// Lifts its parts above the tutorial's dimmer, and gives them for the caller to drop again.
  std::vector<Ref<Node>> Focus();

  EBlockSkillType TypeToChange = EBlockSkillType::None;

 private:
  void OnAwake() override;
  void OnEnable() override;
  void OnDisable() override;

  Ref<Text> txtInfo;
  Ref<Button> btnCancel;
  Ref<LobbySkillItem> lobbySkillItem;
  Ref<Image> imgArrow;
};

}  // namespace Lumaris
