// A developer's panel in the HUD, for forcing a match along. The live service never shows it.
#pragma once

#include "engine/scene/Node.h"
#include "game/Namespace.h"

namespace Velmora {
class Button;
class RectTransform;
class Text;
}  // namespace Velmora

namespace Lumaris {

class Match3TestUi : public Component {
 public:
  /// Whether the HUD is to show it: outside the live service, when the system sheet asks for it.
  static bool IsEnabled();
  /// Kills a board's first attackable enemy, in the name of the board's first coloured block.
  static void RemoveAheadEnemyByGroup(int groupId);

  void SetMasterOrSlave(bool isMaster);
  void BindFields(Fields& fields) override;

 private:
  void OnAwake() override;
  void Place();
  void ShowFreeMove();

  Ref<RectTransform> rtContainer;
  Ref<Button> btnFreeMove, btnRemoveLocal, btnRemoveRemote, btnPause, btnFail, btnWinPvp;
  Ref<Text> txtFreeMove, txtMasterOrSlave;
};

}  // namespace Lumaris
